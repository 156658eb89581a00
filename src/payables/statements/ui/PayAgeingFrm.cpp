/*
 * Drives the ageing screen: an as-of date and a supplier text in the conditions panel are written
 * into the set's where by Query before it loads, and the grid shows the set's rows with footer
 * sums over its amount fields. Print takes the conditions as shown on screen, while ShowStatement
 * reads the date from the where, so it follows the last query rather than later edits.
 */
#include "payables/statements/ui/PayAgeingFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "payables/otherpayables/ui/ShldoutScreens.h"
#include "payables/statements/PayAgeing.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

namespace PayAgeingCaption
{
inline const QString AsOf = QStringLiteral("截止日期");
inline const QString Supplier = QStringLiteral("供应商");
} // namespace PayAgeingCaption

TPayAgeingFrm::TPayAgeingFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("账龄分析"), QStringLiteral("账龄分析"), Layout, parent),
      set_(new TPayAgeing(this)), conditions_(new TBillConditions(this, Conditions()))
{
    setObjectName(QStringLiteral("PayAgeingFrm"));
    // Row 0 holds the date at column 0 and the supplier text at column 2, under the names AsOfDate
    // and SupplierKey.
    conditions_->AddDate(0, 0, PayAgeingCaption::AsOf, QStringLiteral("AsOfDate"));
    conditions_->AddText(0, 2, PayAgeingCaption::Supplier, QStringLiteral("SupplierKey"))
        ->setToolTip(QStringLiteral("助记码、名称或电话包含的文字"));
    Conditions()->setColumnStretch(4, 1); // the controls keep their size
    BindGrid(set_->DataSet(), set_->AmountFields());
    // While the set loads, its (count, position) reports feed the frame's progress display.
    set_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };

    AddMenuItem(QStringLiteral("打印"), [this] { Print(); });
    AddMenuItem(QStringLiteral("查阅明细"), [this] { ShowStatement(); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { ShowStatement(); });
    // Runs last, once the conditions exist, so the screen opens on today.
    Reset();
}

void TPayAgeingFrm::Reset()
{
    conditions_->Reset();
    // Found by caption, so the cast holds only while AddDate above makes this control a date
    // picker.
    auto *day = static_cast<TzqDateTimePicker *>(conditions_->Control(PayAgeingCaption::AsOf));
    day->SetAsDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void TPayAgeingFrm::Query()
{
    conditions_->Write(set_->Where());
    // Posted before loading, so OpenWhere reads the values just written.
    set_->Where()->PostEdits();
    RunLoad([this] { set_->OpenWhere(); });
}

void TPayAgeingFrm::Print()
{
    // Six columns, the supplier, the four age bands and the total, with the as-of date and
    // supplier as print variables.
    PrintRows(TPayAgeing::PrintGroup,
              {set_->SupplierNameFld, set_->Fund30Fld, set_->Fund60Fld, set_->Fund90Fld, set_->FundOverFld,
               set_->TotalFundFld},
              ConditionsOf(*conditions_, {{QStringLiteral("AsOfDate"), PayAgeingCaption::AsOf},
                                          {QStringLiteral("Supplier"), PayAgeingCaption::Supplier}}));
}

void TPayAgeingFrm::ShowStatement()
{
    const TMemDataSet *ds = set_->DataSet();
    // Nothing to open without a loaded, non-empty set and a current row.
    if (!ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    // The day the rows were computed for (today when none was set).
    QDate day = set_->Where()->AsOfDateFld->AsDateTime().date();
    if (!day.isValid())
        day = QDate::currentDate();
    // A day D opens the statement from D minus 90 days through D.
    OpenStatement(set_->SupplierIdFld->AsInteger(), day.addDays(-90), day, this);
}

TPayAgeingFrm *ShowPayAgeing(QWidget *owner)
{
    // Parented to the owner's top-level window, or to none without an owner.
    auto *frm = new TPayAgeingFrm(owner ? owner->window() : nullptr);
    frm->show();
    return frm;
}
