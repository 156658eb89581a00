/*
 * Runs two reports over one set of conditions: order execution rows from TOrderProgress and order
 * headers from TOrderSet. The report combo drives SetReport, which swaps the grid's data set,
 * layout id and sum fields, the menu actions held in trackingItems_ or listItems_, and whether the
 * plan number and completion conditions are shown. Query writes the shared conditions, the goods,
 * the catalogue and the upstream line ids into the Where of the report shown, then loads it.
 * Tracking actions work on the selected grid rows.
 */
#include "purchasing/tracking/ui/OrderReportsFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/arrival/ui/ArrivalDetailsLink.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/shared/ui/GenerateFromRows.h"
#include "purchasing/tracking/OrderProgress.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>

namespace
{

// These captions also serve as keys for conditions_->Caption and Control in SetReport and Print,
// so they must match the captions passed to AddText and AddValue.
const QString PlanCodeCaption = QStringLiteral("计划号");
const QString CompletionCaption = QStringLiteral("完成");

} // namespace

TbuOrderReportsFrm::TbuOrderReportsFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("采购订单报表"), QStringLiteral("请选择一个报表"), TrackingLayout, parent),
      progress_(new TOrderProgress(this)), list_(new TOrderSet(this)),
      conditions_(new TBillConditions(this, Conditions())), report_(new QComboBox(this)), cata_(new TPickEdit(this)),
      ware_(new TPickEdit(this))
{
    setObjectName(QStringLiteral("buOrderReportsFrm"));
    QGridLayout *g = Conditions();
    // Item order must follow TReport: index 0 is Tracking and index 1 is List.
    report_->addItems({QStringLiteral("订单执行明细表"), QStringLiteral("订单列表")});
    g->addWidget(new QLabel(QStringLiteral("报表"), this), 0, 0);
    g->addWidget(report_, 0, 1);
    TBillConditions &c = *conditions_;
    c.AddDateRange(0, 2);
    c.AddDate(0, 6, QStringLiteral("交货期"), QStringLiteral("TimeLimit"));
    c.AddKey(
        1, 0, QStringLiteral("供货商"), [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c.AddKey(
        1, 2, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        1, 4, QStringLiteral("采购员"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    c.AddKey(
        1, 6, QStringLiteral("类别"), [](TComboBox &b) { LoadOrderTypes(b); }, QStringLiteral("OrderTypeId"),
        QStringLiteral("OrderTypeName"), false);
    c.AddText(2, 0, QStringLiteral("单号"), QStringLiteral("UserCode"));
    c.AddAudit(2, 2, QStringLiteral("Checks"));
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    ware_->SetKind(WarePickKind());
    ChoiceOnlyEdit(*ware_);
    g->addWidget(new QLabel(QStringLiteral("货品类别"), this), 2, 4);
    g->addWidget(cata_, 2, 5);
    g->addWidget(new QLabel(QStringLiteral("货物"), this), 2, 6);
    g->addWidget(ware_, 2, 7);
    c.AddWareTexts(3, 0);
    c.AddText(3, 6, QStringLiteral("备注"), QStringLiteral("dlNote"));
    c.AddText(4, 0, PlanCodeCaption, QStringLiteral("PlanCode"));
    // completion_ is kept so that Print can read its text directly.
    completion_ = c.AddValue(
        4, 2, CompletionCaption, [](TComboBox &b) { LoadCompletionStates(b); }, QStringLiteral("Finished"));

    // The tax rate, the order's note, package, barcode and the spare goods
    // texts wait in the column chooser: shown, they push the figures off the
    // screen.
    for (int i = 5; i < 11; ++i)
        progress_->WareSFld[i]->Visible = false;
    progress_->TaxRateFld->Visible = false;
    progress_->NoteFld->Visible = false;
    progress_->OnProgress = [this](int count, int position) {
        // For example, position 3 of count 10 shows "请稍候,正在提取 3 / 10"; at 10 of 10 the label is
        // left to ShowProgress alone.
        if (position < count)
            StatusLabel()->setText(QStringLiteral("请稍候,正在提取 %1 / %2").arg(position).arg(count));
        ShowProgress(count, position);
    };
    // Whole-row extended selection (Ctrl and Shift) is what MakeArrival and ToggleDone read
    // through SelectedRows.
    Grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    trackingItems_ << AddMenuItem(QStringLiteral("查看到货信息"), [this] {
        if (!progress_->IsOpen() || progress_->DataSet()->IsEmpty())
            return;
        // The current order line's arrivals from the begin date on.
        const ROrderProgress row = progress_->AsData();
        RBuyDetailsPreset preset;
        preset.BeginDate = conditions_->BeginDate()->AsDate();
        preset.DeptId = row.DeptId;
        preset.WareId = row.WareId;
        preset.OrdlId = row.OrderdlId;
        OpenArrivalDetails(this, preset);
    });
    trackingItems_ << AddMenuItem(QStringLiteral("调出订单"), [this] { OpenOrder(); });
    trackingItems_ << AddMenuItem(QStringLiteral("生成到货单"), [this] { MakeArrival(); });
    // "调出单据" and "调出订单" both call OpenOrder, which picks its branch by the report shown; SetReport
    // hides the other report's item.
    listItems_ << AddMenuItem(QStringLiteral("调出单据"), [this] { OpenOrder(); });
    trackingItems_ << AddBottomMenuItem(QStringLiteral("完成/取消"), [this] { ToggleDone(); });

    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenOrder(); });
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        // Colouring applies only to the tracking report; in the list the handler returns without
        // touching the cell.
        if (Report() != Tracking)
            return;
        // The completion flag is painted red whenever the row's ComIdFld value is non-null.
        if (field == progress_->ComFlagFld && !CellValue(option, progress_->ComIdFld).isNull())
            PaintCellText(option, Qt::red);
        else if (field == progress_->ResidualQtyFld && VariantToDouble(CellValue(option, field)) < 0)
            PaintCellText(option, Qt::red); // more arrived than ordered
    };
    // The signal is connected only after the items are added, so filling the combo does not call
    // SetReport; the explicit call below sets up the first report.
    connect(report_, &QComboBox::currentIndexChanged, this, [this](int index) { SetReport(TReport(index)); });
    // The combo already stands at index 0 here, so SetReport(Tracking) passes its first check and
    // configures the screen directly.
    SetReport(Tracking);
}

TbuOrderReportsFrm::TReport TbuOrderReportsFrm::Report() const
{
    // Any index other than 1, including -1 when nothing is chosen, counts as Tracking.
    return report_->currentIndex() == List ? List : Tracking;
}

void TbuOrderReportsFrm::SetReport(TReport report)
{
    // Setting the index emits currentIndexChanged, whose handler calls SetReport again with a
    // matching index, so the screen is set up once, in that inner call.
    if (report_->currentIndex() != report) {
        report_->setCurrentIndex(report); // comes back here
        return;
    }
    // The heading names the report shown, and so does its printout.
    TitleLabel()->setText(report_->currentText());
    const bool tracking = report == Tracking;
    // A condition the list does not read is not offered with it.
    for (const QString &caption : {PlanCodeCaption, CompletionCaption}) {
        conditions_->Caption(caption)->setVisible(tracking);
        conditions_->Control(caption)->setVisible(tracking);
    }
    for (QAction *a : std::as_const(trackingItems_))
        a->setVisible(tracking);
    for (QAction *a : std::as_const(listItems_))
        a->setVisible(!tracking);
    // Both Tag and the layout id follow the report: 1257 for tracking and 1256 for the list.
    Grid()->Tag = tracking ? TrackingLayout : ListLayout;
    Grid()->SetLayoutId(tracking ? TrackingLayout : ListLayout);
    // Each report sums its own fields: ordered, completed and residual quantity plus amount for
    // tracking; total amount, line count, quantity and amount for the list.
    if (tracking)
        BindGrid(progress_->DataSet(),
                 {progress_->OrderQtyFld, progress_->CompleteQtyFld, progress_->ResidualQtyFld, progress_->FundFld});
    else
        BindGrid(list_->DataSet(), {list_->TotalFundFld, list_->DetailCountFld, list_->QtyFld, list_->FundFld});
    ShowRowCount();
}

void TbuOrderReportsFrm::SetUpstreamLine(int plandlId, int appdlId)
{
    plandlId_ = plandlId;
    appdlId_ = appdlId;
    // When both ids are set, the application line wins the caption. Removing the preset condition
    // zeros both ids, so the next Query leaves them out.
    if (plandlId_ > 0 || appdlId_ > 0)
        ShowPresetCondition(appdlId_ > 0 ? QStringLiteral("只查所选申请明细的订单") : QStringLiteral("只查所选计划明细的订单"),
                            [this] {
                                plandlId_ = 0;
                                appdlId_ = 0;
                            });
    else
        ClearPresetCondition();
}

void TbuOrderReportsFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    ClearPresetCondition();
    ware_->ClearPicked();
    // The ids are zeroed here as well as the preset cleared, so a Query after Reset sends null
    // upstream conditions.
    plandlId_ = 0;
    appdlId_ = 0;
}

void TbuOrderReportsFrm::Query()
{
    const bool tracking = Report() == Tracking;
    // Only the Where of the report shown is written; the other set's Where is not touched by this
    // call.
    TOrderWhere *w = tracking ? progress_->Where() : list_->Where();
    conditions_->Write(w);
    const RWare ware = ware_->GetPicked<RWare>();
    w->WareIdFld->SetValue(ware.Id > 0 ? QVariant(ware.Id) : QVariant());
    const QString cata = PickedCataCode(cata_);
    const bool fixedNode = cata.startsWith(QStringLiteral("sys-"));
    w->CataCodeFld->SetValue(cata); // the list and the tracking alike
    // An id of 0 or less becomes null, which means no upstream condition.
    w->PlandlIdFld->SetValue(plandlId_ > 0 ? QVariant(plandlId_) : QVariant());
    w->AppdlIdFld->SetValue(appdlId_ > 0 ? QVariant(appdlId_) : QVariant());
    w->PostEdits();
    if (tracking) {
        RunLoad([this] { progress_->OpenWhere(); });
        // "已分类"/"未分类" work on the loaded rows.
        progress_->FilterByCata(fixedNode ? cata : QString());
    } else {
        RunLoad([this] { list_->OpenWhere(); });
    }
    ShowRowCount();
}

void TbuOrderReportsFrm::OpenOrder()
{
    const bool tracking = Report() == Tracking;
    TMemDataSet *rows = tracking ? progress_->DataSet() : list_->DataSet();
    if (!rows->Active() || rows->IsEmpty())
        return;
    if (tracking) {
        // Tracking rows open through the facade by BillIdFld; only the list path builds its own
        // editor.
        Mall.OpenBill(FacadeKind::Order, this, progress_->BillIdFld->AsInteger());
        return;
    }
    // The editor steps through this list with "上一单" and "下一单". An
    // order deleted meanwhile is told, and the editor opens empty as for any
    // unknown document, still walking the list.
    auto *frm = new TbuOrderBillFrm(window());
    // The id comes from the list's current row, so id 42 missing shows "对不起,找不到单据(42),请刷新检查.";
    // WalkList and ShowBeside run either way.
    const int id = list_->IdFld->AsInteger();
    if (!frm->OpenBill(id))
        ShowMsg(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(id));
    frm->WalkList(rows);
    frm->ShowBeside(this);
}

void TbuOrderReportsFrm::MakeArrival()
{
    if (!progress_->IsOpen())
        return;
    const QList<int> rows = Grid()->SelectedRows();
    if (rows.isEmpty()) {
        ShowMsg(QStringLiteral("发现您没有选择任何记录, 请选择相关记录再操作."));
        return;
    }
    // With one row selected the user must confirm; Cancel returns so that more rows can be picked
    // with Ctrl held.
    if (rows.size() == 1 &&
        !MessageSink().Ask(
            QStringLiteral("\r\n发现您只选择了一条记录, 系统支持多条记录合并生成到货\t\r\n\r\n确定,"
                           "这张到货单只有一条货物记录\r\n取消,选择更多的记录,提示您按住Ctrl键再单击记录\r\n"),
            TMessageSink::Icon::Question, TMessageSink::Buttons::OkCancel))
        return;
    // Rows from suppliers 5, 5 and 7 give the set {5, 7} of size 2 and are refused; any number of
    // rows from a single supplier pass.
    QSet<int> suppliers;
    for (const ROrderProgress &row : progress_->AsDatas(rows))
        suppliers.insert(row.SupplierId);
    if (suppliers.size() > 1) {
        ShowMsg(QStringLiteral("发现您选择的记录不是同一个供货商, 请重新选择"));
        return;
    }
    // GenerateFromRows gets the selected rows, the text "未到", the factory
    // TBuyBill2::NewFromOrderProgress and a callback that shows the generated arrival in a
    // TBuyBillFrm.
    GenerateFromRows<RBuy>(progress_->AsDatas(rows), QStringLiteral("未到"), &TBuyBill2::NewFromOrderProgress,
                           [this](const RBuy &arrival) { ShowGeneratedBill<TBuyBillFrm>(this, arrival); });
}

void TbuOrderReportsFrm::ToggleDone()
{
    if (!progress_->IsOpen() || progress_->DataSet()->IsEmpty())
        return;
    QString message;
    const QList<int> rows = Grid()->SelectedRows();
    const int failed = progress_->ToggleDoneRows(rows, message);
    // Walking the rows moved the cursor: the user's selection comes back.
    QItemSelection selection;
    // Each row is reselected across all its columns, from 0 to columnCount() - 1; with an empty
    // selection nothing is restored.
    for (int r : rows)
        selection.select(Grid()->model()->index(r, 0), Grid()->model()->index(r, Grid()->model()->columnCount() - 1));
    if (!rows.isEmpty())
        Grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The message is shown only when failed is above 0.
    if (failed > 0)
        MessageSink().Show(message, TMessageSink::Icon::Information);
}

void TbuOrderReportsFrm::Print()
{
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                                              {QStringLiteral("EndDate"), QStringLiteral("至")},
                                                              {QStringLiteral("TimeLimit"), QStringLiteral("交货期")},
                                                              {QStringLiteral("Supplier"), QStringLiteral("供货商")},
                                                              {QStringLiteral("Dept"), QStringLiteral("部门")},
                                                              {QStringLiteral("Buyman"), QStringLiteral("采购员")},
                                                              {QStringLiteral("OrderType"), QStringLiteral("类别")},
                                                              {QStringLiteral("UserCode"), QStringLiteral("单号")},
                                                              {QStringLiteral("Checked"), QStringLiteral("审核")},
                                                              {QStringLiteral("dlNote"), QStringLiteral("备注")}});
    vars.append({QStringLiteral("Cata"), QStringLiteral("货品类别"), cata_->text()});
    vars.append({QStringLiteral("Ware"), QStringLiteral("货物"), ware_->text()});
    // The list report prints its header columns in group 1053 and returns before the plan number
    // and completion conditions, which it does not offer.
    if (Report() == List) {
        const TOrderSet *l = list_;
        PrintRows(ListPrint,
                  {l->CodeFld, l->BizDateFld, l->DeptNameFld, l->SupplierNameFld, l->BuymanNameFld, l->TimeLimitFld,
                   l->DetailCountFld, l->QtyFld, l->FundFld, l->TotalFundFld, l->NoteFld},
                  vars);
        return;
    }
    vars.append({QStringLiteral("PlanCode"), PlanCodeCaption, ConditionText(conditions_->Control(PlanCodeCaption))});
    vars.append({QStringLiteral("Finished"), CompletionCaption, ConditionText(completion_)});
    const TOrderProgress *p = progress_;
    PrintRows(TrackingPrint,
              {p->CodeFld, p->BizDateFld, p->SupplierNameFld, p->WareSFld[0], p->WareSFld[1], p->WareSFld[11],
               p->OrderQtyFld, p->CompleteQtyFld, p->ResidualQtyFld, p->PriceFld, p->FundFld, p->ArrDateFld,
               p->ComFlagFld},
              vars, {p->PriceFld});
}

TbuOrderReportsFrm *ShowOrderReports(QWidget *owner)
{
    // Each call makes a new screen under the owner's top-level window; Reset does not touch the
    // report combo, so the tracking report set by the constructor stays chosen.
    auto *frm = new TbuOrderReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}

TbuOrderReportsFrm *ShowOrderReportsOfLine(QWidget *owner, int plandlId, int appdlId)
{
    // Right 1053 is checked before the screen is built. Reset runs before SetUpstreamLine because
    // it zeros the ids and clears the preset condition, and Query runs after show so the screen
    // opens loaded.
    CheckRight(TbuOrderReportsFrm::Right);
    auto *frm = new TbuOrderReportsFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->SetUpstreamLine(plandlId, appdlId);
    frm->show();
    frm->Query();
    return frm;
}
