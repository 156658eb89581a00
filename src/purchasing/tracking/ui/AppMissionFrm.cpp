/*
 * The "我的任务" screen. The constructor places the date, catalogue, audit, task person and completion
 * conditions, preselects the employee linked to the login, binds the TAppProgress lines with five
 * quantity columns, and adds menu items that make inquiries, orders or arrivals from the ticked
 * rows. Query writes the conditions into the set's Where and loads through LoadByCatalogue;
 * ShowAppMission builds the screen, shows it and queries at once.
 */
#include "purchasing/tracking/ui/AppMissionFrm.h"

#include "data/Field.h"
#include "master/EmployeeSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/GenerateFromRows.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/CataAssign.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"

#include <QCursor>

TAppMissionFrm::TAppMissionFrm(QWidget *parent)
    : TLineTrackingFrm(QStringLiteral("采购任务"), QStringLiteral("我的任务"), PrintGroup, parent),
      set_(new TAppProgress(this))
{
    setObjectName(QStringLiteral("AppMissionFrm"));
    TBillConditions &c = *conditions_;
    // The two arguments of each Add call are the grid row and column of the condition.
    c.AddDateRange(0, 0);
    AddCatalogue(0, 4);
    audit_ = c.AddAudit(1, 0, QStringLiteral("Checks"), QStringLiteral("审核"), true);
    buyer_ = c.AddKey(
        1, 2, QStringLiteral("任务人"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    completion_ = c.AddValue(
        1, 4, QStringLiteral("到货"), [](TComboBox &b) { LoadCompletionStates(b); }, QStringLiteral("Finished"));

    // The operator's own tasks first; all tasks when no employee is linked.
    REmployee me;
    // When no employee is linked to the login, the box is left blank rather than holding a stale
    // choice.
    if (TCataAssignSet::EmployeeOfLogin(CurOperator.LoginId, me))
        buyer_->SelectRecord(me);
    else
        buyer_->setCurrentIndex(-1);

    // The same five quantity columns, plus the buyer name, are the ones passed to PrintLines in
    // Print.
    BindLines(set_, {set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld, set_->ResidualQtyFld});

    AddMenuItem(QStringLiteral("选定/取消"), [this] { ToggleCheck(); });
    AddMenuItem(QStringLiteral("生成询价单"), [this] {
        // Each generator receives the ticked rows, the label "未订" (or "未到" for arrivals) and the
        // bill's NewFromAppProgress, and each bill it makes opens in its own editor.
        GenerateFromRows<RInquiry>(set_->AsDataChecked(), QStringLiteral("未订"), &TInquiryBill2::NewFromAppProgress,
                                   [this](const RInquiry &inquiry) { ShowBillEditor<TInquiryBillFrm>(this, inquiry); });
    });
    AddMenuItem(QStringLiteral("生成采购订单"), [this] {
        GenerateFromRows<ROrder>(set_->AsDataChecked(), QStringLiteral("未订"), &TOrderBill2::NewFromAppProgress,
                                 [this](const ROrder &order) { ShowBillEditor<TbuOrderBillFrm>(this, order); });
    });
    AddMenuItem(QStringLiteral("生成采购到货单"), [this] {
        GenerateFromRows<RBuy>(set_->AsDataChecked(), QStringLiteral("未到"), &TBuyBill2::NewFromAppProgress,
                               [this](const RBuy &arrival) { ShowBillEditor<TBuyBillFrm>(this, arrival); });
    });
    AddMenuItem(QStringLiteral("打开订单信息"), [this] {
        // Without a current row, nothing opens.
        if (HasRow())
            ShowOrderReportsOfLine(this, 0, set_->AppdlIdFld->AsInteger());
    });
    AddMenuItem(QStringLiteral("调出申请单"), [this] { OpenApplication(); });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });

    TickOnClick();
    // A double click opens the menu at the mouse position instead of opening a bill.
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { PopupMenu(QCursor::pos()); });
    // Uses the same colours as the application report screen.
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        AppProgressCellStyle(*set_, option, field);
    };
}

// The task person and the audit choice are left as they are, so a reset keeps showing the same
// buyer's tasks.
void TAppMissionFrm::Reset()
{
    conditions_->BeginDate()->SetAsDate(QVariant());
    conditions_->EndDate()->SetAsDate(QVariant());
    cata_->ClearPicked();
    completion_->setCurrentIndex(-1);
}

// Conditions are written into Where before loading, so the catalogue load sees the current
// choices.
void TAppMissionFrm::Query()
{
    TAppDetailWhere *w = set_->Where();
    conditions_->Write(w);
    LoadByCatalogue(set_, cata_);
    ShowRowCount();
}

void TAppMissionFrm::OpenApplication() { OpenBillOfRow(TBillKind::App); }

void TAppMissionFrm::Print()
{
    PrintLines(PrintGroup,
               {set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld, set_->ResidualQtyFld,
                set_->BuymanNameFld},
               {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                {QStringLiteral("EndDate"), QStringLiteral("至")},
                {QStringLiteral("Checked"), QStringLiteral("审核")},
                {QStringLiteral("Buyman"), QStringLiteral("任务人")},
                {QStringLiteral("Finished"), QStringLiteral("到货")}});
}

TAppMissionFrm *ShowAppMission(QWidget *owner)
{
    // The screen is parented to the owner's top window, or has no parent when there is no owner.
    auto *frm = new TAppMissionFrm(owner ? owner->window() : nullptr);
    frm->show();
    frm->Query();
    return frm;
}
