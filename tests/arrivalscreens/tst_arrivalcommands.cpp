// The commands of other screens that open arrivals: order tracking's
// "生成到货单" (what each line still awaits, completed rows left out),
// "我的任务"'s "生成采购到货单",
// the facade and the main menu entry, and the order list's "调出单据" of an
// order deleted meanwhile.
#include "arrivalscreens/ArrivalScreenFixture.h"

#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QtTest>

using namespace arrui;

class TestArrivalCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertScreenMasterRows();
    }
    void cleanup()
    {
        Mall.Clear();
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // Two lines of one order, 4 of the first already arrived: the arrival
    // of the selected tracking rows proposes 6 and 5, 30 pixels right of
    // and below the tracking screen.
    void orderTrackingMakesAnArrival()
    {
        const ROrder order = OrderOf({OrderLine(1, 10, 2), OrderLine(2, 5, 3)}, false, 1, 9);
        ArrivalOf(order, {{0, 4}});
        TbuOrderReportsFrm r;
        r.show();
        r.Query();
        QCOMPARE(r.Progress()->DataSet()->RecordCount(), 2);
        r.Grid()->selectAll();
        sink->Clear();
        r.MenuAction(S("生成到货单"))->trigger();
        QCOMPARE(sink->Messages, QStringList());
        TBuyBillFrm *f = VisibleWindow<TBuyBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->State(), TBillEditorFrm::bsNew);
        QCOMPARE(f->pos(), r.frameGeometry().topLeft() + QPoint(30, 30));
        QCOMPARE(f->SupplierBox()->SelectedId(), 1);
        QCOMPARE(f->TaxRateEdit()->text(), S("9"));
        TBuydlSet *lines = f->Lines();
        QCOMPARE(Numbers(*lines, lines->QtyFld), (QList<double>{6, 5}));
        QCOMPARE(Numbers(*lines, lines->PriceFld), (QList<double>{2, 3}));
        QCOMPARE(Column(lines->DataSet(), S("OrdlId")), (QList<int>{order.Lines[0].dlId, order.Lines[1].dlId}));
        QCOMPARE(f->WarningLabel()->text(), QString());
        QVERIFY(f->SaveBill());
        // Every line delivered now.
        r.Query();
        QCOMPARE(Column(r.Progress()->DataSet(), S("ResidualQty")), (QList<int>{0, 0}));
    }

    // "生成到货单" with a completed row selected: the row makes no line and
    // is counted; selected alone, nothing opens.
    void orderTrackingLeavesOutCompletedRows()
    {
        const ROrder order = OrderOf({OrderLine(1, 10, 2), OrderLine(2, 5, 3)}, false);
        ArrivalOf(order, {{0, 10}});
        TbuOrderReportsFrm r;
        r.show();
        r.Query();
        TMemDataSet *rows = r.Progress()->DataSet();
        QCOMPARE(rows->RecordCount(), 2);
        r.Grid()->selectAll();
        sink->Clear();
        r.MenuAction(S("生成到货单"))->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现有 1 条记录已经没有未到数量, 我们已将其消除\t")});
        TBuyBillFrm *f = VisibleWindow<TBuyBillFrm>();
        QVERIFY(f);
        QCOMPARE(Numbers(*f->Lines(), f->Lines()->QtyFld), QList<double>{5});
        QCOMPARE(Column(f->Lines()->DataSet(), S("OrdlId")), QList<int>{order.Lines[1].dlId});
        f->close();
        QVERIFY(!VisibleWindow<TBuyBillFrm>());

        QVERIFY(rows->Locate(S("OrderdlId"), order.Lines[0].dlId));
        const int done = rows->RecNo();
        r.Grid()->clearSelection();
        r.Grid()->selectionModel()->select(r.Grid()->model()->index(done, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sink->Clear();
        sink->Answers = {true}; // only one row: made anyway
        r.MenuAction(S("生成到货单"))->trigger();
        QCOMPARE(sink->Messages.size(), 2);
        QCOMPARE(sink->Messages.last(), S("\r\n发现全部的1条记录均已没有未到数量, 请重新选择\t"));
        QVERIFY(!VisibleWindow<TBuyBillFrm>());
    }

    // "我的任务": the ticked application lines, with what has not arrived.
    void missionMakesAnArrival()
    {
        const RApp app = SavedApp(true, 2);
        TAppMissionFrm m;
        m.show();
        m.Query();
        TAppProgress *set = m.Progress();
        QCOMPARE(set->DataSet()->RecordCount(), 2);
        sink->Clear();
        m.MenuAction(S("生成采购到货单"))->trigger(); // nothing ticked: nothing made
        QVERIFY(!VisibleWindow<TBuyBillFrm>());
        QVERIFY(set->DataSet()->Locate(S("AppdlId"), app.Lines[1].dlId));
        set->ToggleCheck();
        m.MenuAction(S("生成采购到货单"))->trigger();
        QCOMPARE(sink->Messages, QStringList());
        TBuyBillFrm *f = VisibleWindow<TBuyBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->State(), TBillEditorFrm::bsNew);
        TBuydlSet *lines = f->Lines();
        QCOMPARE(lines->DataSet()->RecordCount(), 1);
        QCOMPARE(lines->AppdlIdFld->AsInteger(), app.Lines[1].dlId);
        QCOMPARE(lines->AppCodeFld->AsString(), app.Code);
        QCOMPARE(lines->QtyFld->AsFloat(), VariantToDouble(app.Lines[1].Qty));
    }

    // The facade opens the arrival editor (the menu's "采购收货" and every
    // "调出" of an arrival); an unknown Id says so and still opens it.
    void facadeOpensTheEditor()
    {
        RegisterPurchasingScreens(Mall);
        const RBuy arrival = SavedArrival(NewArrival({ArrivalLine(1, 2, 5)}));
        Mall.OpenBill(FacadeKind::Buy, nullptr, -1);
        TBuyBillFrm *f = VisibleWindow<TBuyBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->Current().Id, arrival.Id);
        QCOMPARE(f->windowTitle(), QStringLiteral("采购收货 - 浏览"));
        f->close();
        CloseTopLevels();
        sink->Clear();
        Mall.OpenBill(FacadeKind::Buy, nullptr, arrival.Id + 5);
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起,找不到单据(%1),请刷新检查.\t").arg(arrival.Id + 5)});
        QVERIFY(VisibleWindow<TBuyBillFrm>());
    }

    // The order list's "调出单据" of an order deleted since the list was
    // read: the message, and the editor still opens as for any unknown
    // document.
    void orderListOpensADeletedOrder()
    {
        const ROrder kept = OrderOf({OrderLine(1, 1, 1)}, false);
        ROrder gone = OrderOf({OrderLine(2, 1, 1)}, false);
        TbuOrderReportsFrm r;
        r.show();
        r.SetReport(TbuOrderReportsFrm::List);
        r.ConditionControls()->BeginDate()->SetAsDate(QDate(2026, 1, 1));
        r.Query();
        QCOMPARE(Column(r.OrderList()->DataSet(), S("Id")), (QList<int>{kept.Id, gone.Id}));
        QString message;
        QVERIFY(TOrderBill2::DeleteBill(gone, message));
        r.OrderList()->DataSet()->SetRecNo(1);
        sink->Clear();
        r.MenuAction(S("调出单据"))->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起,找不到单据(%1),请刷新检查.\t").arg(gone.Id)});
        TbuOrderBillFrm *f = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->Current().Id, 0);
        // It walks the list still.
        f->PriorBill();
        QCOMPARE(f->Current().Id, kept.Id);
    }
};

XIANGBO_TEST(TestArrivalCommands);
#include "tst_arrivalcommands.moc"
