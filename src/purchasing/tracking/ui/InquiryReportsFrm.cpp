/*
 * Builds the inquiry line report screen. The constructor lays out the condition grid through
 * TBillConditions, adds two pick edits for catalogue and goods, binds the TInquiryDetails rows to
 * the grid with quantity and amount sums, and wires up the menu. Query writes every condition into
 * the details' Where object, loads the rows, then filters them on fixed catalogue nodes. Print
 * reads the same controls back as printout conditions. Both Show functions create the screen under
 * the owner's top-level window; the plan variant presets the plan number and goods before its
 * first load.
 */
#include "purchasing/tracking/ui/InquiryReportsFrm.h"

#include "data/Field.h"
#include "data/Labels.h"
#include "data/MemDataSet.h"
#include "master/WareCaptions.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QGridLayout>
#include <QLabel>

namespace InquiryReportsCaption {

const QString Validity = QStringLiteral("有效期限");
const QString Dept = QStringLiteral("部门");
const QString Supplier = QStringLiteral("供应商");
const QString Code = QStringLiteral("编号");
const QString PlanCode = QStringLiteral("计划号");
const QString Notes = QStringLiteral("备注");
const QString Cata = QStringLiteral("分类");
const QString Ware = QStringLiteral("货物");

// A label of the inquiry screens ("询价单", "单号", "采购员"), its own name
// while none is stored.
QString Label(const QString &name, const QString &fallback)
{
    // A stored label equal to its own key counts as unset, so GetLabel("InquiryBillName")
    // returning "" or "InquiryBillName" yields the fallback "询价单".
    const QString text = TLabels().GetLabel(name);
    return text.isEmpty() || text == name ? fallback : text;
}

} // namespace InquiryReportsCaption

// Caption and title share one label, so with no stored label they read "询价单明细表" and "询价单报表".
TInquiryReportsFrm::TInquiryReportsFrm(QWidget *parent)
    : TTrackingFrm(InquiryReportsCaption::Label(QStringLiteral("InquiryBillName"), QStringLiteral("询价单"))
                       + QStringLiteral("明细表"),
                   InquiryReportsCaption::Label(QStringLiteral("InquiryBillName"), QStringLiteral("询价单"))
                       + QStringLiteral("报表"),
                   LayoutId, parent),
      set_(new TInquiryDetails(this)), conditions_(new TBillConditions(this, Conditions())),
      cata_(new TPickEdit(this)), ware_(new TPickEdit(this))
{
    namespace C = InquiryReportsCaption;
    setObjectName(QStringLiteral("InquiryReportsFrm"));
    TBillConditions &c = *conditions_;
    // Positions are (row, column) in the condition grid, with each caption in its column and its
    // control in the next one; after the date range, the next condition on row 0 starts at column
    // 4.
    c.AddDateRange(0, 0);
    c.AddDate(0, 4, C::Validity, QStringLiteral("TimeLimit"));
    c.AddKey(
        0, 6, C::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"));
    c.AddKey(
        1, 0, C::Label(QStringLiteral("InquiryBuyman"), QStringLiteral("采购员")),
        [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"));
    c.AddKey(
        1, 2, C::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"));
    c.AddText(1, 4, C::Code, QStringLiteral("Code"));
    c.AddText(1, 6, C::Label(QStringLiteral("InquiryBillCode"), QStringLiteral("单号")), QStringLiteral("BillCode"));
    c.AddAudit(2, 0, QStringLiteral("Checked"));
    c.AddText(2, 2, C::PlanCode, QStringLiteral("PlanCode"));
    c.AddText(2, 4, C::Notes, QStringLiteral("Notes"));
    QGridLayout *g = Conditions();
    // The catalogue and goods edits live outside TBillConditions, so Reset, Query and Print each
    // handle them apart from conditions_.
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    g->addWidget(new QLabel(C::Cata, this), 2, 6);
    g->addWidget(cata_, 2, 7);
    c.AddWareTexts(3, 0);
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    g->addWidget(new QLabel(C::Ware, this), 3, 6);
    g->addWidget(ware_, 3, 7);

    BindGrid(set_->DataSet(), {set_->QtyFld, set_->FundFld});
    AddMenuItem(QStringLiteral("调出单据"), [this] { OpenInquiry(); });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenInquiry(); });
}

void TInquiryReportsFrm::SetPlanAndWare(const QString &planCode, int wareId)
{
    // The goods pick is cleared when wareId is 0 or less or the goods cannot be loaded, so a pick
    // left from earlier never narrows the plan's query.
    static_cast<TzqEdit *>(conditions_->Control(InquiryReportsCaption::PlanCode))->setText(planCode);
    RWare ware;
    if (wareId > 0 && TWareSet::LoadWare(wareId, ware))
        ware_->ShowPicked(ware);
    else
        ware_->ClearPicked();
}

void TInquiryReportsFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    ware_->ClearPicked();
}

void TInquiryReportsFrm::Query()
{
    TInquiryDetailWhere *w = set_->Where();
    conditions_->Write(w);
    const RWare ware = ware_->GetPicked<RWare>();
    // A goods id of 0 or less sends a null value, so goods are not filtered.
    w->WareIdFld->SetValue(ware.Id > 0 ? QVariant(ware.Id) : QVariant());
    // A node of the tree is a condition of the query, a fixed node
    // ("全部", "已分类", "未分类") a filter on the loaded rows.
    const QString code = PickedCataCode(cata_);
    // A code starting with "sys-" gives the query an empty catalogue condition and is used
    // afterwards to filter the loaded rows. Any other code goes into the query, and the filter
    // gets an empty string.
    const bool fixedNode = code.startsWith(QStringLiteral("sys-"));
    w->WareCataCodeFld->SetValue(fixedNode ? QString() : code);
    w->PostEdits();
    RunLoad([this] { set_->Query(); });
    // The filter runs after the load and before ShowRowCount, so the count is taken once the
    // filter is applied.
    set_->FilterByCatalogue(fixedNode ? code : QString());
    ShowRowCount();
}

void TInquiryReportsFrm::OpenInquiry()
{
    // Without loaded rows there is no current row whose id could be read.
    if (!set_->DataSet()->Active() || set_->DataSet()->IsEmpty())
        return;
    Mall.OpenBill(BillType(TBillKind::Inquiry).FacadeKind, this, set_->IdFld->AsInteger());
}

void TInquiryReportsFrm::Print()
{
    namespace C = InquiryReportsCaption;
    QList<TPrintCondition> vars =
        ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                    {QStringLiteral("EndDate"), QStringLiteral("至")},
                                    {QStringLiteral("TimeLimit"), C::Validity},
                                    {QStringLiteral("Dept"), C::Dept},
                                    {QStringLiteral("Buyman"), C::Label(QStringLiteral("InquiryBuyman"), QStringLiteral("采购员"))},
                                    {QStringLiteral("Supplier"), C::Supplier},
                                    {QStringLiteral("Code"), C::Code},
                                    {QStringLiteral("BillCode"), C::Label(QStringLiteral("InquiryBillCode"), QStringLiteral("单号"))},
                                    {QStringLiteral("Checked"), QStringLiteral("审核")},
                                    {QStringLiteral("PlanCode"), C::PlanCode},
                                    {QStringLiteral("Notes"), C::Notes}});
    // Adds the goods text conditions 0 to 2, each under the caption WareCaption gives for its
    // variable name.
    for (int i = 0; i < 3; ++i)
        vars.append({WareTextName(i), WareCaption(WareTextName(i)), conditions_->WareEdit(i)->text()});
    vars.append({QStringLiteral("Cata"), C::Cata, cata_->text()});
    vars.append({QStringLiteral("Ware"), C::Ware, ware_->text()});
    PrintRows(PrintGroup,
              {set_->CodeFld, set_->BizDateFld, set_->SupplierNameFld, set_->WareSFld[0], set_->WareSFld[1],
               set_->WareSFld[11], set_->QtyFld, set_->PriceFld, set_->FundFld, set_->PlanCodeFld, set_->AppCodeFld},
              vars, {set_->PriceFld});
}

TInquiryReportsFrm *ShowInquiryReports(QWidget *owner)
{
    // The screen is parented to the owner's top-level window, or to nothing when owner is null;
    // each call makes a new screen.
    auto *frm = new TInquiryReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}

TInquiryReportsFrm *ShowInquiryReportsOfPlan(QWidget *owner, const QString &planCode, int wareId)
{
    // The right is checked before the screen is built. Reset must come before SetPlanAndWare,
    // which it would otherwise undo, and Query runs last so the screen opens already loaded.
    CheckRight(TInquiryReportsFrm::Right);
    auto *frm = new TInquiryReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->SetPlanAndWare(planCode, wareId);
    frm->show();
    frm->Query();
    return frm;
}
