/*
 * Shared base of the line tracking screens. A subclass builds its conditions through conditions_
 * and AddCatalogue, then calls BindLines; from then on the row actions, tick click and printout
 * work on that TLineProgress set.
 */
#include "purchasing/tracking/ui/LineTrackingFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/LineProgress.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"

#include <QGridLayout>
#include <QLabel>

TLineTrackingFrm::TLineTrackingFrm(const QString &caption, const QString &title, int printGroup, QWidget *parent)
    : TTrackingFrm(caption, title, printGroup, parent), conditions_(new TBillConditions(this, Conditions())),
      cata_(new TPickEdit(this))
{
}

void TLineTrackingFrm::BindLines(TLineProgress *set, const QList<TField *> &sumFields)
{
    // lines_ stays null until this call, and HasRow, both toggles, OpenBillOfRow, the tick click
    // and PrintLines all dereference it, so BindLines must run before any of them.
    lines_ = set;
    BindGrid(set->DataSet(), sumFields);
    set->OnProgress = [this](int count, int position) { ShowProgress(count, position); };
}

void TLineTrackingFrm::AddCatalogue(int row, int column)
{
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    Conditions()->addWidget(new QLabel(QStringLiteral("分类"), this), row, column);
    Conditions()->addWidget(cata_, row, column + 1);
}

void TLineTrackingFrm::TickOnClick()
{
    // Only a click in the set's CheckBoxFld column ticks the row; clicks elsewhere do nothing
    // here.
    Grid()->OnFieldClick = [this](TField *field) {
        if (field == lines_->CheckBoxFld)
            ToggleCheck();
    };
}

// Both toggles and OpenBillOfRow do nothing unless the set is open and has rows.
bool TLineTrackingFrm::HasRow() const { return lines_->IsOpen() && !lines_->DataSet()->IsEmpty(); }

void TLineTrackingFrm::ToggleCheck()
{
    if (HasRow())
        lines_->ToggleCheck();
}

void TLineTrackingFrm::ToggleTerminate()
{
    if (HasRow())
        lines_->ToggleTerminate();
}

void TLineTrackingFrm::OpenBillOfRow(TBillKind kind)
{
    if (HasRow())
        Mall.OpenBill(BillType(kind).FacadeKind, this, lines_->BillIdFld->AsInteger());
}

void TLineTrackingFrm::PrintLines(int group, const QList<TField *> &figures,
                                  const QList<QPair<QString, QString>> &names, const QList<TPrintCondition> &more)
{
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, names);
    // Printout conditions come in this order: Names, then the catalogue, then More.
    vars.append({QStringLiteral("Cata"), QStringLiteral("分类"), cata_->text()});
    vars.append(more);
    const TLineProgress &s = *lines_;
    PrintRows(group,
              QList<TField *>{s.CodeFld, s.BizDateFld, s.DeptNameFld, s.WareSFld[0], s.WareSFld[1], s.WareSFld[11]}
                  + figures + QList<TField *>{s.ArrDateFld, s.ComFlagFld},
              vars);
}
