/*
 * One form shows three arrival reports in turn, chosen in a combo box: line details (TBuyDetails),
 * arrival bills (TBuyBillSums) and payment settlement (TBuyGathering). All three share one
 * condition panel plus a goods picker and a catalogue picker; SetReport swaps the grid's layout
 * and bound rows, and Query writes the same conditions into the chosen report's Where set before
 * loading it. Preset fills the panel from another screen's request, including an order-line or
 * plan-line restriction that has no control of its own. OpenDetails chains Reset, Preset, show and
 * Query, and a double click or the menu opens the arrival of the current row.
 */
#include "analysis/ui/BuyReportsFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/WareCaptions.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "payables/payment/BuyGathering.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace BuyReportsCaption
{
const QString Supplier = QStringLiteral("供货商");
const QString Dept = QStringLiteral("部门");
const QString Buyman = QStringLiteral("采购员");
const QString Type = QStringLiteral("类别");
const QString Code = QStringLiteral("编号");
const QString Audit = QStringLiteral("审核");
const QString Invoice = QStringLiteral("开票");
const QString Quality = QStringLiteral("质检");
const QString PlanCode = QStringLiteral("计划号");
const QString Cata = QStringLiteral("货品类别");
const QString Ware = QStringLiteral("货物");
} // namespace BuyReportsCaption

// All three report sets, the panel, the report combo, both pickers and the check box are children
// of the form; it opens on the line details layout.
TBuyReportsFrm::TBuyReportsFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("采购到货报表"), QStringLiteral("请选择一个报表"), DetailsLayout, parent),
      details_(new TBuyDetails(this)), list_(new TBuyBillSums(this)), settlement_(new TBuyGathering(this)),
      conditions_(new TBillConditions(this, Conditions())), report_(new QComboBox(this)), cata_(new TPickEdit(this)),
      ware_(new TPickEdit(this)), more_(new QCheckBox(QStringLiteral("更多条件"), this))
{
    namespace C = BuyReportsCaption;
    setObjectName(QStringLiteral("BuyReportsFrm"));
    QGridLayout *g = Conditions();
    // The item order must match TReport's values: Report and SetReport take the combo's index as
    // the report.
    report_->addItems({QStringLiteral("收货明细表"), QStringLiteral("收货单列表"), QStringLiteral("付款汇总表")});
    g->addWidget(new QLabel(QStringLiteral("报表"), this), 0, 0);
    g->addWidget(report_, 0, 1);
    TBillConditions &c = *conditions_;
    // The date range sits in row 0 after the report combo, the keys in row 1, code, audit and
    // pickers in row 2, the details-only values in row 3.
    c.AddDateRange(0, 2);
    c.AddKey(
        1, 0, C::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c.AddKey(
        1, 2, C::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"));
    c.AddKey(
        1, 4, C::Buyman, [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    c.AddKey(
        1, 6, C::Type, [](TComboBox &b) { LoadBuyTypes(b); }, QStringLiteral("TypeId"), QStringLiteral("TypeName"),
        false);
    c.AddText(2, 0, C::Code, QStringLiteral("Code"));
    c.AddAudit(2, 2, QStringLiteral("CheckStatus"), C::Audit);
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    g->addWidget(new QLabel(C::Cata, this), 2, 4);
    g->addWidget(cata_, 2, 5);
    g->addWidget(new QLabel(C::Ware, this), 2, 6);
    g->addWidget(ware_, 2, 7);
    // The invoice and quality controls are kept in members; the plan code control is looked up by
    // caption instead.
    invoice_ = c.AddValue(
        3, 0, C::Invoice, [](TComboBox &b) { LoadInvoiceStates(b); }, QStringLiteral("InvType"));
    quality_ = c.AddValue(
        3, 2, C::Quality, [](TComboBox &b) { LoadQualityStates(b); }, QStringLiteral("QuaType"));
    c.AddText(3, 4, C::PlanCode, QStringLiteral("PlanCode"));
    g->addWidget(more_, 3, 6, 1, 2);
    // Row 4 holds the goods text edits; showMore shows or hides the first three with their
    // captions.
    c.AddWareTexts(4, 0);
    // Starts with those texts hidden, matching the unchecked box.
    connect(more_, &QCheckBox::toggled, this, &TBuyReportsFrm::showMore);
    showMore(false);

    // The spare goods texts, package and brand wait in the column chooser:
    // shown, they push the figures off the screen.
    for (int i = 4; i < 11; ++i)
        details_->WareSFld[i]->Visible = false;
    // Only the settlement set reports progress here, straight to the progress bar with no status
    // text.
    settlement_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };
    Grid()->setSelectionBehavior(QAbstractItemView::SelectRows);

    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    AddMenuItem(QStringLiteral("调出单据"), [this] { OpenArrival(); });
    // A double click opens the arrival just as the menu item does.
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenArrival(); });
    // Choosing in the combo and calling SetReport end in the same code, since the index is the
    // report.
    connect(report_, &QComboBox::currentIndexChanged, this, [this](int index) { SetReport(TReport(index)); });
    SetReport(Details);
}

// The panel looks controls up by caption; the cast relies on AddKey having made a TComboBox for
// it.
TComboBox *TBuyReportsFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(conditions_->Control(BuyReportsCaption::Supplier));
}

TComboBox *TBuyReportsFrm::DeptBox() const
{
    return static_cast<TComboBox *>(conditions_->Control(BuyReportsCaption::Dept));
}

TComboBox *TBuyReportsFrm::BuymanBox() const
{
    return static_cast<TComboBox *>(conditions_->Control(BuyReportsCaption::Buyman));
}

// Only the first three goods texts are toggled; their captions are found by the caption of each
// text's name.
void TBuyReportsFrm::showMore(bool on)
{
    for (int i = 0; i < 3; ++i) {
        conditions_->WareEdit(i)->setVisible(on);
        // A text without a caption label is skipped.
        if (QLabel *label = conditions_->Caption(WareCaption(WareTextName(i))))
            label->setVisible(on);
    }
}

// Any other index, including -1 for an empty combo, counts as line details.
TBuyReportsFrm::TReport TBuyReportsFrm::Report() const
{
    switch (report_->currentIndex()) {
    case List:
        return List;
    case Settlement:
        return Settlement;
    default:
        return Details;
    }
}

// When the combo shows another report, setting its index fires currentIndexChanged, which calls
// SetReport again with a matching index, so the body below runs once per change.
void TBuyReportsFrm::SetReport(TReport report)
{
    if (report_->currentIndex() != report) {
        report_->setCurrentIndex(report); // comes back here
        return;
    }
    // The heading names the report shown, and so does its printout.
    TitleLabel()->setText(report_->currentText());
    namespace C = BuyReportsCaption;
    // The invoice, quality and plan conditions are the line details' own.
    const bool details = report == Details;
    for (const QString &caption : {C::Invoice, C::Quality, C::PlanCode}) {
        conditions_->Caption(caption)->setVisible(details);
        conditions_->Control(caption)->setVisible(details);
    }
    // The layout first: loading it sets the columns, the sums go on them.
    const int layout = report == List ? ListLayout : report == Settlement ? SettlementLayout : DetailsLayout;
    Grid()->Tag = layout;
    Grid()->SetLayoutId(layout);
    // Each case binds the report's own rows and names the fields the grid totals.
    switch (report) {
    case Details:
        BindGrid(details_->DataSet(),
                 {details_->QtyFld, details_->FundFld, details_->PureFundFld, details_->UnqualifiedFld});
        break;
    case List:
        BindGrid(list_->DataSet(), {list_->TotalFundFld, list_->DetailCountFld, list_->QtyFld, list_->FundFld});
        break;
    case Settlement:
        BindGrid(settlement_->DataSet(), {settlement_->TotalFundFld, settlement_->PaymentFundFld,
                                          settlement_->DiscountFundFld, settlement_->BalanceFundFld});
        break;
    }
    // The count is of the rows just bound, which keep what that report's last search loaded.
    ShowRowCount();
}

// Always switches to line details first, so the preset fills the panel of that report.
void TBuyReportsFrm::Preset(const RBuyDetailsPreset &preset)
{
    SetReport(Details);
    conditions_->BeginDate()->SetAsDate(preset.BeginDate);
    conditions_->EndDate()->SetAsDate(preset.EndDate);
    const QPair<TComboBox *, int> keys[] = {
        {SupplierBox(), preset.SupplierId}, {DeptBox(), preset.DeptId}, {BuymanBox(), preset.BuymanId}};
    // Ids of 0 or less select -1 in their boxes.
    for (const auto &[box, id] : keys)
        box->SelectId(id > 0 ? id : -1);
    static_cast<TzqEdit *>(conditions_->Control(BuyReportsCaption::PlanCode))->setText(preset.PlanCode);
    RWare ware;
    // The goods picker is cleared when the id is 0 or less or the goods cannot be loaded.
    if (preset.WareId > 0 && TWareSet::LoadWare(preset.WareId, ware))
        ware_->ShowPicked(ware);
    else
        ware_->ClearPicked();
    // Negative ids are kept as 0, so 0 alone means no order-line or plan-line restriction.
    ordlId_ = preset.OrdlId > 0 ? preset.OrdlId : 0;
    plandlId_ = preset.PlandlId > 0 ? preset.PlandlId : 0;
    // One note shows; with both ids set it names the order line, while writeWhere still passes
    // both ids.
    if (ordlId_ > 0 || plandlId_ > 0)
        ShowPresetCondition(ordlId_ > 0 ? QStringLiteral("只查所选订单明细的到货") : QStringLiteral("只查所选计划明细的到货"),
                            [this] {
                                // Dismissing the note drops both restrictions for the next Query.
                                ordlId_ = 0;
                                plandlId_ = 0;
                            });
    else
        ClearPresetCondition();
}

// Unlike Preset, this leaves the chosen report and its layout as they are.
void TBuyReportsFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    ware_->ClearPicked();
    ClearPresetCondition();
    ordlId_ = 0;
    plandlId_ = 0;
}

// Every report's Where set goes through here, so all three see the same conditions.
void TBuyReportsFrm::writeWhere(TBuyWhere *w) const
{
    conditions_->Write(w);
    if (!more_->isChecked()) // hidden texts do not restrict
        for (TField *f : w->WareSFld)
            f->Clear();
    const RWare ware = ware_->GetPicked<RWare>();
    // No goods picked (Id 0) writes NULL, not 0.
    w->WareIdFld->SetValue(ware.Id > 0 ? QVariant(ware.Id) : QVariant());
    // A branch or a fixed node ("已分类", "未分类"): a condition of every report.
    w->CataCodeFld->SetValue(PickedCataCode(cata_));
    w->CataNameFld->SetValue(cata_->HasPicked() ? cata_->text() : QString());
    // The preset ids go in the same way: 0 becomes NULL.
    w->OrdlIdFld->SetValue(ordlId_ > 0 ? QVariant(ordlId_) : QVariant());
    w->PlandlIdFld->SetValue(plandlId_ > 0 ? QVariant(plandlId_) : QVariant());
    w->PostEdits();
}

// Each report loads through RunLoad into its own set; the others keep their rows.
void TBuyReportsFrm::Query()
{
    switch (Report()) {
    case Details: {
        writeWhere(details_->Where());
        RunLoad([this] { details_->OpenWhere(); });
        // "已分类"/"未分类" work on the loaded rows.
        const QString cata = PickedCataCode(cata_);
        details_->FilterByCatalogue(cata.startsWith(QStringLiteral("sys-")) ? cata : QString());
        break;
    }
    case List:
        writeWhere(list_->Where());
        RunLoad([this] { list_->OpenWhere(); });
        break;
    case Settlement:
        writeWhere(settlement_->Where());
        RunLoad([this] { settlement_->OpenWhere(); });
        break;
    }
    ShowRowCount();
}

// Falls back to the line details rows, as Report does.
TMemDataSet *TBuyReportsFrm::shownRows() const
{
    switch (Report()) {
    case List:
        return list_->DataSet();
    case Settlement:
        return settlement_->DataSet();
    default:
        return details_->DataSet();
    }
}

// Each report keeps the arrival's id in its own field: IdFld for line details and bills, BillIdFld
// for settlement. The current row's value goes to the facade, which opens the arrival bill.
void TBuyReportsFrm::OpenArrival()
{
    TMemDataSet *rows = shownRows();
    // With no search run or no rows there is no current row to read.
    if (!rows->Active() || rows->IsEmpty())
        return;
    int id = 0;
    switch (Report()) {
    case Details:
        id = details_->IdFld->AsInteger();
        break;
    case List:
        id = list_->IdFld->AsInteger();
        break;
    case Settlement:
        id = settlement_->BillIdFld->AsInteger();
        break;
    }
    Mall.OpenBill(FacadeKind::Buy, this, id);
}

void TBuyReportsFrm::Print()
{
    namespace C = BuyReportsCaption;
    // The printed conditions follow the report: the invoice, quality and plan values only for line
    // details, where they are shown.
    const TReport report = Report();
    QList<QPair<QString, QString>> names{{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                         {QStringLiteral("EndDate"), QStringLiteral("至")},
                                         {QStringLiteral("Supplier"), C::Supplier},
                                         {QStringLiteral("Dept"), C::Dept},
                                         {QStringLiteral("Buyman"), C::Buyman},
                                         {QStringLiteral("Type"), C::Type},
                                         {QStringLiteral("Code"), C::Code},
                                         {QStringLiteral("Checked"), C::Audit}};
    if (report == Details)
        names += {{QStringLiteral("InvType"), C::Invoice},
                  {QStringLiteral("QuaType"), C::Quality},
                  {QStringLiteral("PlanCode"), C::PlanCode}};
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, names);
    vars.append({QStringLiteral("Cata"), C::Cata, cata_->text()});
    vars.append({QStringLiteral("Ware"), C::Ware, ware_->text()});
    // Unchecked, the goods texts are also cleared from the search, so they are left off the
    // printout.
    if (more_->isChecked())
        for (int i = 0; i < 3; ++i)
            vars.append({WareTextName(i), WareCaption(WareTextName(i)), conditions_->WareEdit(i)->text()});
    // Each report prints its own columns under its own print group.
    switch (report) {
    case Details: {
        const TBuyDetails *d = details_;
        PrintRows(DetailsPrint,
                  {d->CodeFld, d->BizDateFld, d->SupplierNameFld, d->WareSFld[0], d->WareSFld[1], d->WareSFld[11],
                   d->QtyFld, d->PriceFld, d->FundFld, d->TaxRateFld, d->PureFundFld, d->OrderCodeFld, d->InvNoFld},
                  vars, {d->PriceFld, d->TaxRateFld});
        break;
    }
    case List: {
        const TBuyBillSums *l = list_;
        PrintRows(ListPrint,
                  {l->CodeFld, l->OldCodeFld, l->BizDateFld, l->DeptNameFld, l->SupplierNameFld, l->BuymanNameFld,
                   l->TypeNameFld, l->DetailCountFld, l->QtyFld, l->FundFld, l->TotalFundFld, l->NoteFld},
                  vars);
        break;
    }
    case Settlement: {
        const TBuyGathering *s = settlement_;
        PrintRows(SettlementPrint,
                  {s->CodeFld, s->OldCodeFld, s->BizDateFld, s->SupplierNameFld, s->BuymanNameFld, s->TypeNameFld,
                   s->TotalFundFld, s->PaymentFundFld, s->DiscountFundFld, s->BalanceFundFld, s->NoteFld},
                  vars);
        break;
    }
    }
}

// Parented to the owner's top-level window; Reset makes it start empty on line details.
TBuyReportsFrm *ShowBuyReports(QWidget *owner)
{
    auto *frm = new TBuyReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}

// Checks TBuyReportsFrm::Right itself, since callers reach it from other screens without the
// facade's check.
TBuyReportsFrm *OpenDetails(QWidget *owner, const RBuyDetailsPreset &preset)
{
    CheckRight(TBuyReportsFrm::Right);
    auto *frm = new TBuyReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->Preset(preset);
    frm->show();
    // Query runs after show, so the form is on screen while the rows load.
    frm->Query();
    return frm;
}

namespace {
// Tracking screens open the line details through ArrivalDetailsLink.h.
const bool buyDetailsOpenerInstalled = [] {
    // Runs during this file's static initialisation, installing OpenDetails as the opener the
    // tracking screens call.
    SetArrivalDetailsOpener([](QWidget *owner, const RBuyDetailsPreset &preset) { OpenDetails(owner, preset); });
    return true;
}();
} // namespace
