/*
 * Builds the plan execution details screen over a TPlanProgress set. Conditions on dates,
 * department, plan type, name, batch, audit, time limit, completion, catalogue and a goods key go
 * into the set's where record and are loaded by catalogue. Two local combo boxes then filter the
 * loaded rows by inquiry and order progress without reloading. Menu items generate application or
 * inquiry documents from ticked rows, open the row's plan, and open the application, inquiry,
 * order or arrival tracking of the current line. Cell drawing colours quantities against the
 * planned quantity.
 */
#include "purchasing/tracking/ui/PlanReportsFrm.h"

#include "data/Field.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/arrival/ui/ArrivalDetailsLink.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/GenerateFromRows.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/InquiryReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TbuPlanReportsFrm::TbuPlanReportsFrm(QWidget *parent)
    : TLineTrackingFrm(QStringLiteral("计划执行明细表"), QStringLiteral("采购计划报表"), PrintGroup, parent),
      set_(new TPlanProgress(this)), wareKey_(new TzqEdit(this)), inquiry_(new QComboBox(this)),
      order_(new QComboBox(this))
{
    setObjectName(QStringLiteral("buPlanReportsFrm"));
    TBillConditions &c = *conditions_;
    c.AddDateRange(0, 0);
    // dept_, audit_ and completion_ keep the boxes the conditions helper returns, so outside code
    // can preset them through the accessors, as ShowPlanReports does with completion_.
    dept_ = c.AddKey(
        0, 4, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        0, 6, QStringLiteral("计划类别"), [](TComboBox &b) { LoadPlanTypes(b); }, QStringLiteral("TypeId"),
        QStringLiteral("TypeName"));
    c.AddText(1, 0, QStringLiteral("名称"), QStringLiteral("PlanName"));
    c.AddText(1, 2, QStringLiteral("批号"), QStringLiteral("BatchNo"));
    audit_ = c.AddAudit(1, 4, QStringLiteral("CheckStatus"));
    c.AddDate(1, 6, QStringLiteral("期限"), QStringLiteral("TimeLimit"));
    completion_ = c.AddValue(
        2, 4, QStringLiteral("完成"), [](TComboBox &b) { LoadCompletionStates(b); }, QStringLiteral("Arrive"));

    AddCatalogue(2, 0);
    QGridLayout *g = Conditions();
    g->addWidget(new QLabel(QStringLiteral("货物"), this), 2, 2);
    g->addWidget(wareKey_, 2, 3);
    // Item order matters because ApplyFilters passes the current index: index 0 is always "不限",
    // and the other positions are the progress states in the order listed.
    inquiry_->addItems({QStringLiteral("不限"), QStringLiteral("未询价"), QStringLiteral("已询价")});
    order_->addItems({QStringLiteral("不限"), QStringLiteral("从未定购"), QStringLiteral("部份定购"),
                      QStringLiteral("刚好定购"), QStringLiteral("超额定购")});
    g->addWidget(new QLabel(QStringLiteral("询价"), this), 3, 0);
    g->addWidget(inquiry_, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("订货"), this), 3, 2);
    g->addWidget(order_, 3, 3);
    // Changing either box filters again at once; before the first query ApplyFilters returns early
    // because the set is not open.
    connect(inquiry_, &QComboBox::currentIndexChanged, this, &TbuPlanReportsFrm::ApplyFilters);
    connect(order_, &QComboBox::currentIndexChanged, this, &TbuPlanReportsFrm::ApplyFilters);

    // These six quantity fields are the same list that Print prints.
    BindLines(set_, {set_->PlanQtyFld, set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld,
                     set_->ResidualQtyFld});

    AddMenuItem(QStringLiteral("选定/取消"), [this] { ToggleCheck(); });
    AddMenuItem(QStringLiteral("生成申请单"), [this] { NewApplication(); });
    AddMenuItem(QStringLiteral("生成询价单"), [this] {
        GenerateFromRows<RInquiry>(set_->AsDataChecked(), QStringLiteral("未订"), &TInquiryBill2::NewFromPlanProgress,
                                   [this](const RInquiry &inquiry) { ShowBillEditor<TInquiryBillFrm>(this, inquiry); });
    });
    AddMenuItem(QStringLiteral("调出计划单"), [this] { OpenPlan(); });
    AddMenuItem(QStringLiteral("查看申请信息"), [this] { ShowApplications(); });
    AddMenuItem(QStringLiteral("查看询价信息"), [this] {
        // Inquiry tracking is keyed by the plan code and goods id, whereas the other view items
        // use the plan line id.
        if (set_->IsOpen() && !set_->DataSet()->IsEmpty())
            ShowInquiryReportsOfPlan(this, set_->CodeFld->AsString(), set_->WareIdFld->AsInteger());
    });
    AddMenuItem(QStringLiteral("查看订单信息"), [this] {
        if (HasRow())
            ShowOrderReportsOfLine(this, set_->PlandlIdFld->AsInteger(), 0);
    });
    AddMenuItem(QStringLiteral("查看到货信息"), [this] {
        // The arrivals of the current plan line, whatever their date.
        if (!HasRow())
            return;
        // Only the plan line id is filled in on the preset before the arrival details open.
        RBuyDetailsPreset preset;
        preset.PlandlId = set_->PlandlIdFld->AsInteger();
        OpenArrivalDetails(this, preset);
    });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    AddBottomMenuItem(QStringLiteral("完成/取消"), [this] { ToggleTerminate(); });

    TickOnClick();
    TzqDBGrid *grid = Grid();
    // A double click on any other column toggles the current row's tick.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A click in "选定" has ticked already.
        if (Grid()->ColumnField(index.column()) != set_->CheckBoxFld)
            ToggleCheck();
    });
    // Every cell paint passes through cellStyle, which changes only the tick column, the three
    // compared quantities and the completion flag.
    grid->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        cellStyle(option, field);
    };
}

void TbuPlanReportsFrm::Reset()
{
    // Resetting the filter boxes to index 0 emits currentIndexChanged only if the index actually
    // changes; when the set is open, that also filters the loaded rows again.
    conditions_->Reset();
    cata_->ClearPicked();
    wareKey_->clear();
    inquiry_->setCurrentIndex(0);
    order_->setCurrentIndex(0);
}

void TbuPlanReportsFrm::Query()
{
    TPlanProgressWhere *w = set_->Where();
    conditions_->Write(w);
    w->WareKeyFld->SetValue(wareKey_->text());
    // Loads the set with the category picked in cata_; ApplyFilters afterwards applies the inquiry
    // and order choices to the fresh rows.
    LoadByCatalogue(set_, cata_);
    ApplyFilters();
}

void TbuPlanReportsFrm::ApplyFilters()
{
    if (!set_->IsOpen())
        return;
    // currentIndex is -1 when a box has no current item, and std::max turns that into 0, "不限". The
    // third argument is always 0, and Print always reports "到货" as "不限".
    set_->FilterByProgress(std::max(inquiry_->currentIndex(), 0), std::max(order_->currentIndex(), 0), 0);
    ShowRowCount();
}

void TbuPlanReportsFrm::NewApplication()
{
    // Before the first query there are no rows, so nothing is generated.
    if (!set_->IsOpen())
        return;
    GenerateFromRows<RApp>(set_->AsDataChecked(), QStringLiteral("未到"), &TAppBill2::NewFromPlanProgress,
                           [this](const RApp &app) { ShowBillEditor<TAppBillFrm>(this, app); });
}

void TbuPlanReportsFrm::OpenPlan() { OpenBillOfRow(TBillKind::Plan); }

void TbuPlanReportsFrm::ShowApplications()
{
    if (!HasRow())
        return;
    ShowAppReportsOfPlanLine(this, set_->PlandlIdFld->AsInteger());
}

void TbuPlanReportsFrm::Print()
{
    // Takes the quantity columns first, then pairs of print variable and condition caption read
    // from the controls, then explicit values for the goods key and the texts shown in the two
    // filter boxes.
    PrintLines(PrintGroup,
               {set_->PlanQtyFld, set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld,
                set_->ResidualQtyFld},
               {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                {QStringLiteral("EndDate"), QStringLiteral("至")},
                {QStringLiteral("Dept"), QStringLiteral("部门")},
                {QStringLiteral("PlanType"), QStringLiteral("计划类别")},
                {QStringLiteral("PlanName"), QStringLiteral("名称")},
                {QStringLiteral("BatchNo"), QStringLiteral("批号")},
                {QStringLiteral("Checked"), QStringLiteral("审核")},
                {QStringLiteral("TimeLimit"), QStringLiteral("期限")},
                {QStringLiteral("Finished"), QStringLiteral("完成")}},
               {{QStringLiteral("Ware"), QStringLiteral("货物"), wareKey_->text()},
                {QStringLiteral("Inquirys"), QStringLiteral("询价"), inquiry_->currentText()},
                {QStringLiteral("Orders"), QStringLiteral("订货"), order_->currentText()},
                {QStringLiteral("Arrives"), QStringLiteral("到货"), QStringLiteral("不限")}});
}

// Worked example with plan 100: ordered 120 paints the order cell red. Arrived 80 paints the
// arrival cell blue, but applied 80 is left plain, since only arrival is marked for falling short.
// On the completion flag, arrived 120 is red, and arrived 80 is blue only when ComIdFld holds a
// value.
void TbuPlanReportsFrm::cellStyle(QStyleOptionViewItem &option, const TField *field) const
{
    if (field == set_->CheckBoxFld) {
        PaintTickCell(option, field);
        return;
    }
    const bool quantity = field == set_->OrderQtyFld || field == set_->ArriveQtyFld || field == set_->AppQtyFld;
    if (!quantity && field != set_->ComFlagFld)
        return;
    // Plan and arrival are read through CellValue from the same row as the cell being painted.
    const double plan = VariantToDouble(CellValue(option, set_->PlanQtyFld));
    const double arrived = VariantToDouble(CellValue(option, set_->ArriveQtyFld));
    if (quantity) {
        const double value = VariantToDouble(CellValue(option, field));
        if (value > plan)
            PaintCellText(option, Qt::red);
        else if (field == set_->ArriveQtyFld && value < plan)
            PaintCellText(option, Qt::blue);
        return;
    }
    // A non-null ComIdFld counts as terminated; when arrival equals plan, the flag is left
    // unpainted.
    const bool terminated = !CellValue(option, set_->ComIdFld).isNull();
    if (arrived > plan)
        PaintCellText(option, Qt::red);
    else if (arrived < plan && terminated)
        PaintCellText(option, Qt::blue);
}

TbuPlanReportsFrm *ShowPlanReports(QWidget *owner)
{
    // The completion preset comes after Reset, because Reset resets the condition controls that
    // completion_ belongs to; the screen is then shown and queried straight away.
    auto *frm = new TbuPlanReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->CompletionBox()->SetValue(TrackingCompletion::Unfinished);
    frm->show();
    frm->Query();
    return frm;
}
