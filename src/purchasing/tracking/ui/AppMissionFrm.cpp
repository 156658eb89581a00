#include "purchasing/tracking/ui/AppMissionFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/EmployeeSet.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataPickerFrm.h"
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
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>

TAppMissionFrm::TAppMissionFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("采购任务"), QStringLiteral("我的任务"), PrintGroup, parent),
      set_(new TAppProgress(this)), conditions_(new TBillConditions(this, Conditions())), cata_(new TPickEdit(this))
{
    setObjectName(QStringLiteral("AppMissionFrm"));
    TBillConditions &c = *conditions_;
    c.AddDateRange(0, 0);
    QGridLayout *g = Conditions();
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    g->addWidget(new QLabel(QStringLiteral("分类"), this), 0, 4);
    g->addWidget(cata_, 0, 5);
    audit_ = c.AddAudit(1, 0, QStringLiteral("Checks"), QStringLiteral("审核"), true);
    buyer_ = c.AddKey(
        1, 2, QStringLiteral("任务人"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    completion_ = c.AddValue(
        1, 4, QStringLiteral("到货"), [](TComboBox &b) { LoadCompletionStates(b); }, QStringLiteral("Finished"));

    // The operator's own tasks first; all tasks when no employee is linked.
    REmployee me;
    if (TCataAssignSet::EmployeeOfLogin(CurOperator.LoginId, me))
        buyer_->SelectRecord(me);
    else
        buyer_->setCurrentIndex(-1);

    BindGrid(set_->DataSet(),
             {set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld, set_->ResidualQtyFld});
    set_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };

    AddMenuItem(QStringLiteral("选定/取消"), [this] { ToggleCheck(); });
    AddMenuItem(QStringLiteral("生成询价单"), [this] {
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
        if (set_->IsOpen() && !set_->DataSet()->IsEmpty())
            ShowOrderReportsOfLine(this, 0, set_->AppdlIdFld->AsInteger());
    });
    AddMenuItem(QStringLiteral("调出申请单"), [this] { OpenApplication(); });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });

    Grid()->OnFieldClick = [this](TField *field) {
        if (field == set_->CheckBoxFld)
            ToggleCheck();
    };
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { PopupMenu(QCursor::pos()); });
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        AppProgressCellStyle(*set_, option, field);
    };
}

void TAppMissionFrm::Reset()
{
    conditions_->BeginDate()->SetAsDate(QVariant());
    conditions_->EndDate()->SetAsDate(QVariant());
    cata_->ClearPicked();
    completion_->setCurrentIndex(-1);
}

void TAppMissionFrm::Query()
{
    TAppDetailWhere *w = set_->Where();
    conditions_->Write(w);
    LoadByCatalogue(set_, cata_);
    ShowRowCount();
}

void TAppMissionFrm::ToggleCheck()
{
    if (set_->IsOpen() && !set_->DataSet()->IsEmpty())
        set_->ToggleCheck();
}

void TAppMissionFrm::OpenApplication()
{
    if (!set_->IsOpen() || set_->DataSet()->IsEmpty())
        return;
    Mall.OpenBill(BillType(TBillKind::App).FacadeKind, this, set_->BillIdFld->AsInteger());
}

void TAppMissionFrm::Print()
{
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                                              {QStringLiteral("EndDate"), QStringLiteral("至")},
                                                              {QStringLiteral("Checked"), QStringLiteral("审核")},
                                                              {QStringLiteral("Buyman"), QStringLiteral("任务人")},
                                                              {QStringLiteral("Finished"), QStringLiteral("到货")}});
    vars.append({QStringLiteral("Cata"), QStringLiteral("分类"), cata_->text()});
    PrintRows(PrintGroup,
              {set_->CodeFld, set_->BizDateFld, set_->DeptNameFld, set_->WareSFld[0], set_->WareSFld[1],
               set_->WareSFld[11], set_->AppQtyFld, set_->OrderQtyFld, set_->OrderReQtyFld, set_->ArriveQtyFld,
               set_->ResidualQtyFld, set_->BuymanNameFld, set_->ArrDateFld, set_->ComFlagFld},
              vars);
}

TAppMissionFrm *ShowAppMission(QWidget *owner)
{
    auto *frm = new TAppMissionFrm(owner ? owner->window() : nullptr);
    frm->show();
    frm->Query();
    return frm;
}
