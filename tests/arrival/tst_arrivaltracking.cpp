// Plan, application and order tracking over arrivals saved through their
// store: arrivals add to the arrived quantities along the chain a line was
// made through, returns lower them, and deleting an arrival makes its order
// line open again.
#include "ArrivalFixtures.h"

#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace arrfix;

class TestArrivalTracking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Plan line 10 -> application line 5 -> order line 5 at 3.
    struct TChain {
        RPlan Plan;
        RApp App;
        ROrder Order;
    };
    TChain chain()
    {
        TChain c;
        QString message;
        c.Plan = NewPlan(1);
        if (!TPlanBill2::SaveBill(c.Plan, message))
            qFatal("plan: %s", qPrintable(message));
        c.App = NewApp(1);
        c.App.Lines[0].PlandlId = c.Plan.Lines[0].dlId;
        if (!TAppBill2::SaveBill(c.App, message))
            qFatal("application: %s", qPrintable(message));
        TOrderBill2::NewFromApp(c.App, c.Order);
        c.Order.SupplierId = 1;
        c.Order.BizDate = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
        c.Order = SavedOrder(c.Order);
        return c;
    }

    static ROrderProgress orderRow(int ordlId)
    {
        TOrderProgress set;
        set.OpenWhere();
        if (!set.DataSet()->Locate(S("OrderdlId"), ordlId))
            return {};
        return set.AsData();
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        LogIn(S("zhang"), kArrivalRights);
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // The arrival made from the order carries the plan and application
    // links of the order line: all three tracking sets count it, and the
    // return of 2 out of 5 leaves 3 arrived everywhere.
    void returnsLowerArrivedQuantitiesAlongTheChain()
    {
        const TChain c = chain();
        const RBuy arrival = ArrivalOf(c.Order, {{0, 5}});
        QCOMPARE(arrival.Lines[0].PlandlId, c.Plan.Lines[0].dlId);
        QCOMPARE(arrival.Lines[0].AppdlId, c.App.Lines[0].dlId);
        RBuy ret = ArrivalOf(c.Order, {{0, 2}}, 2);
        QVERIFY(TBuyBill2::CheckBill(ret)); // audited or not, it counts

        const ROrderProgress o = orderRow(c.Order.Lines[0].dlId);
        QCOMPARE(VariantToDouble(o.OrderQty), 5.0);
        QCOMPARE(VariantToDouble(o.CompleteQty), 3.0);
        QCOMPARE(VariantToDouble(o.ResidualQty), 2.0);
        QCOMPARE(VariantToDouble(o.ArrFund), 9.0); // (5 - 2) x 3
        QVERIFY(o.ComFlag.isEmpty());

        TPlanProgress plans;
        plans.Query();
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), c.Plan.Lines[0].dlId));
        QCOMPARE(VariantToDouble(plans.AsData().ArriveQty), 3.0);
        QCOMPARE(VariantToDouble(plans.AsData().PlanQty), 10.0);

        TAppProgress apps;
        apps.Query();
        QVERIFY(apps.DataSet()->Locate(S("AppdlId"), c.App.Lines[0].dlId));
        QCOMPARE(VariantToDouble(apps.AsData().ArriveQty), 3.0);
        QCOMPARE(VariantToDouble(apps.AsData().ResidualQty), 2.0);
    }

    // An arrival straight from a plan counts for the plan line only.
    void directArrivalFromAPlanCountsForThePlan()
    {
        RPlan plan = NewPlan(2);
        QString message;
        QVERIFY(TPlanBill2::SaveBill(plan, message));
        RBuy b;
        TBuyBill2::NewFromPlan(plan, b);
        b.SupplierId = 1;
        b.BuymanId = 1;
        b.Lines[1].Qty = 4;
        SavedArrival(b);
        TPlanProgress plans;
        plans.Query();
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), plan.Lines[1].dlId));
        QCOMPARE(VariantToDouble(plans.AsData().ArriveQty), 4.0);
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), plan.Lines[0].dlId));
        QCOMPARE(VariantToDouble(plans.AsData().ArriveQty), 10.0);
        QCOMPARE(Count(S("select count(*) from buydl where OrdlId is not null or AppdlId is not null")), 0);
    }

    // A fully arrived line leaves the open lines (the picker's source);
    // deleting its arrival brings it back with its whole quantity, and an
    // over-delivery shows as a negative remainder.
    void deletingAnArrivalReopensItsOrderLine()
    {
        ROrder o = SavedOrder(NewOrder({OrderLine(1, 5, 2), OrderLine(2, 3, 1)}));
        RBuy full = ArrivalOf(o, {{0, 5}});
        TOrderProgress open;
        QCOMPARE(open.OpenOpenLines(1), 1);
        QVERIFY(!open.DataSet()->Locate(S("OrderdlId"), o.Lines[0].dlId));

        QString message;
        QVERIFY(TBuyBill2::DeleteBill(full, message));
        QCOMPARE(open.OpenOpenLines(1), 2);
        QVERIFY(open.DataSet()->Locate(S("OrderdlId"), o.Lines[0].dlId));
        QCOMPARE(VariantToDouble(open.AsData().ResidualQty), 5.0);
        QVERIFY(open.AsData().CompleteQty.isNull());

        ArrivalOf(o, {{1, 4}});
        const ROrderProgress over = orderRow(o.Lines[1].dlId);
        QCOMPARE(VariantToDouble(over.ResidualQty), -1.0);
        QCOMPARE(over.ComFlag, S("√"));
    }
};

XIANGBO_TEST(TestArrivalTracking);

#include "tst_arrivaltracking.moc"
