/*
 * Builds the inspection editor's picker over arrival lines and reads them again on demand. The
 * constructor hides columns of its TBuyDetails and registers it as the one source. It then puts a
 * supplier list and a "..." button at the front of that source's condition row. LoadSource
 * rebuilds the conditions from scratch on each read: lines not yet inspected, plus the chosen
 * supplier if there is one. PickSource passes the current row to OnPick as an RBuyDetail.
 */
#include "purchasing/inspection/ui/QuaPickerFrm.h"

#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "screens/ui/zqDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TbuQualiPickerFrm::TbuQualiPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("搜索(F3)"), false), details_(new TBuyDetails(this))
{
    setObjectName(QStringLiteral("buQualiPickerFrm"));
    // The inspection columns are empty for lines not yet inspected, and the
    // invoice and tax columns say nothing here; the arrival's number, date
    // and supplier, the goods and the quantities come first (the rest waits
    // in the column chooser).
    for (TField *f : {details_->QuaDateFld, details_->UnqualifiedFld, details_->QuatxtFld, details_->TrtmntFld,
                      details_->InvNoFld, details_->InvDateFld, details_->DeptNameFld, details_->BuymanNameFld,
                      details_->TypeNameFld, details_->NoteFld, details_->CataNameFld, details_->TaxRateFld,
                      details_->PurePriceFld, details_->PureFundFld})
        f->Visible = false;
    for (int i = 4; i < 11; ++i)
        details_->WareSFld[i]->Visible = false;
    details_->CodeFld->DisplayWidth = 100;
    // This is the only source added, so the later calls that use index 0 (SourceGrid(0),
    // LoadSource(0)) refer to it.
    const int source = AddSource(QStringLiteral("到货记录"), details_->DataSet(), 1298, true);

    QWidget *conditions = ConditionRow(source);
    // The cast assumes ConditionRow lays its widgets out in a QHBoxLayout. Inserting at 0, 1 and 2
    // places the label, list and button ahead of whatever the row already holds.
    auto *row = static_cast<QHBoxLayout *>(conditions->layout());
    supplier_ = new TComboBox(conditions);
    LoadSuppliers(*supplier_);
    // The list starts with nothing chosen, so the first read covers every supplier. This happens
    // before the currentIndexChanged connection below, so it starts no read.
    supplier_->setCurrentIndex(-1);
    supplier_->setMinimumWidth(160);
    row->insertWidget(0, new QLabel(QStringLiteral("供货方"), conditions));
    row->insertWidget(1, supplier_);
    auto *dots = new QToolButton(conditions);
    dots->setText(QStringLiteral("..."));
    row->insertWidget(2, dots);
    // The button only opens the record pick; any change of choice it makes reaches the reload
    // through currentIndexChanged.
    connect(dots, &QToolButton::clicked, this, [this] { supplier_->PickRecord(); });
    // Every change of index, including back to none, reads source 0 again with the new supplier
    // condition.
    connect(supplier_, &QComboBox::currentIndexChanged, this, [this] { LoadSource(0); });
    FinishSources();
}

void TbuQualiPickerFrm::ShowPicker()
{
    // The first show reads through the source's first activation.
    if (SourceGrid(0)->DataSet()->Active())
        LoadSource(0);
    TCompanionPickerFrm::ShowPicker();
}

void TbuQualiPickerFrm::LoadSource(int)
{
    TBuyWhere *w = details_->Where();
    // Reset drops the previous supplier condition, so a supplier that is no longer chosen stops
    // filtering.
    w->Reset();
    w->QuaTypeFld->SetValue(BuyQuaType::NotInspected);
    // An id of 0 or below (nothing chosen) adds no supplier condition, and lines of all suppliers
    // are read.
    if (supplier_->SelectedId() > 0)
        w->SupplierIdFld->SetValue(supplier_->SelectedId());
    details_->OpenWhere();
}

void TbuQualiPickerFrm::FilterByCatalogue(int, const QString &code)
{
    details_->FilterByCatalogue(code);
}

bool TbuQualiPickerFrm::PickSource(int)
{
    // With no OnPick handler set, no row is ever accepted.
    return OnPick ? OnPick(details_->AsData()) : false;
}
