/*
 * Builds the average purchase price screen: a condition panel with date range, audit state,
 * supplier, department and buyer, plus a goods catalogue picker, over a grid bound to a TBuyAprice
 * list. Query copies the panel and the catalogue pick into the list's Where set, posts it and
 * opens the list under a busy message, while OnProgress feeds the status label and the progress
 * bar. ShowDetails reads that Where set, so it reflects the last search rather than the panel.
 * ShowBuyApriceReport makes a fresh, reset window on each call.
 */
#include "analysis/ui/BuyApriceReportFrm.h"

#include "analysis/ui/BuyReportsFrm.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>

namespace BuyApriceCaption
{
const QString Supplier = QStringLiteral("供货商");
const QString Dept = QStringLiteral("部门");
const QString Buyman = QStringLiteral("采购员");
const QString Audit = QStringLiteral("审核");
const QString Cata = QStringLiteral("货品类别");
} // namespace BuyApriceCaption

// The list, the condition panel (placed in the frame's Conditions grid) and the catalogue picker
// are all children of this form.
TBuyApriceReportFrm::TBuyApriceReportFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("采购收货报表"), QStringLiteral("收货价格平均表"), Layout, parent),
      prices_(new TBuyAprice(this)), conditions_(new TBillConditions(this, Conditions())), cata_(new TPickEdit(this))
{
    namespace C = BuyApriceCaption;
    setObjectName(QStringLiteral("BuyApriceReportFrm"));
    TBillConditions &c = *conditions_;
    // Row 0 holds the date range, the audit choice from column 4 and the catalogue picker in
    // columns 6 and 7; row 1 holds the three key combos.
    c.AddDateRange(0, 0);
    c.AddAudit(0, 4, QStringLiteral("Checks"), C::Audit);
    // Each key passes a loader for its box's choices and two field names of the Where set.
    c.AddKey(
        1, 0, C::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c.AddKey(
        1, 2, C::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"));
    c.AddKey(
        1, 4, C::Buyman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    Conditions()->addWidget(new QLabel(C::Cata, this), 0, 6);
    Conditions()->addWidget(cata_, 0, 7);

    // The spare goods texts wait in the column chooser.
    for (int i = 4; i < 11; ++i)
        prices_->WareSFld[i]->Visible = false;
    // Called with the row count and the current position while the list loads. The label only
    // changes at positions 1, 501, 1001, … and at the last row, while ShowProgress gets every
    // call. Example: with count 1200 the text changes at 1, 501, 1001 and 1199; position 0 never
    // matches because 0 % 500 is 0.
    prices_->OnProgress = [this](int count, int position) {
        // A label per row would cost more than the rows themselves.
        if (position < count && (position % 500 == 1 || position + 1 == count))
            StatusLabel()->setText(QStringLiteral("请稍候,正在提取 %1 / %2").arg(position).arg(count));
        ShowProgress(count, position);
    };
    // The grid shows the list's rows; bill count, amount and quantity are the fields it totals.
    BindGrid(prices_->DataSet(), {prices_->TbillFld, prices_->TfundFld, prices_->TqtyFld});
    Grid()->setSelectionBehavior(QAbstractItemView::SelectRows);

    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    AddMenuItem(QStringLiteral("详情"), [this] { ShowDetails(); });
}

// ShowBuyApriceReport calls this before the form is first shown.
void TBuyApriceReportFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
}

// Each search starts from the panel, so values from an earlier search are overwritten.
void TBuyApriceReportFrm::Query()
{
    TBuyApriceWhere *w = prices_->Where();
    conditions_->Write(w);
    // The fixed catalogue nodes ("已分类", ...) are understood by the list.
    w->CataCodeFld->SetValue(PickedCataCode(cata_));
    // With nothing picked the name is empty, so text typed into the picker never becomes a
    // condition.
    w->CataNameFld->SetValue(cata_->HasPicked() ? cata_->text() : QString());
    w->PostEdits();
    // The guard clears the status label when Query leaves, whether OpenWhere returns or throws, so
    // the last progress text does not linger.
    const auto cleared = qScopeGuard([this] { StatusLabel()->clear(); });
    BusyWhile(QStringLiteral("正在提取数据..."), [this] { prices_->OpenWhere(); });
}

void TBuyApriceReportFrm::ShowDetails()
{
    // Without a search or with no rows there is no current goods to open.
    if (!prices_->IsOpen() || prices_->DataSet()->IsEmpty())
        return;
    // The conditions of the last search, not what was typed since.
    const TBuyApriceWhere *w = prices_->Where();
    RBuyDetailsPreset preset;
    preset.BeginDate = w->BeginDateFld->Value();
    preset.EndDate = w->EndDateFld->Value();
    // An empty key becomes 0; Preset on the details screen turns any id of 0 or less into
    // selecting -1 in its box.
    preset.SupplierId = w->SupplierIdFld->IsNull() ? 0 : w->SupplierIdFld->AsInteger();
    preset.DeptId = w->DeptIdFld->IsNull() ? 0 : w->DeptIdFld->AsInteger();
    preset.BuymanId = w->BuymanIdFld->IsNull() ? 0 : w->BuymanIdFld->AsInteger();
    // The goods of the current grid row.
    preset.WareId = prices_->AsData().WareId;
    // OpenDetails checks the details screen's right, then presets, shows and searches it.
    OpenDetails(this, preset);
}

// The catalogue is appended by hand because it is the form's own picker, not one of the panel's
// conditions.
void TBuyApriceReportFrm::Print()
{
    namespace C = BuyApriceCaption;
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                                              {QStringLiteral("EndDate"), QStringLiteral("至")},
                                                              {QStringLiteral("Checked"), C::Audit},
                                                              {QStringLiteral("Supplier"), C::Supplier},
                                                              {QStringLiteral("Dept"), C::Dept},
                                                              {QStringLiteral("Buyman"), C::Buyman}});
    vars.append({QStringLiteral("Cata"), C::Cata, cata_->text()});
    const TBuyAprice *p = prices_;
    PrintRows(PrintGroup,
              {p->WareSFld[0], p->WareSFld[1], p->WareSFld[11], p->CataNameFld, p->ApriceFld, p->TbillFld, p->TqtyFld,
               p->TfundFld, p->LpriceFld, p->LdateFld},
              vars, {p->ApriceFld, p->LpriceFld});
}

// Parented to the owner's top-level window, or to nothing when there is no owner; every call makes
// another form.
TBuyApriceReportFrm *ShowBuyApriceReport(QWidget *owner)
{
    auto *frm = new TBuyApriceReportFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}
