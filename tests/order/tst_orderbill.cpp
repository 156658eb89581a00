// The order store: a new order's defaults and total, the discount kept as
// typed, the delete checks naming the arrival, the documents made from
// plans, applications, inquiries and tracking rows, the order list with its
// amount and conditions, and the last purchase prices of a goods.
#include "OrderFixtures.h"

#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "purchasing/order/OrderLastPrices.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/order/OrderdlSet.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace ordfix;

namespace
{

// The own numbers (OldCode) of the list's orders, sorted.
QStringList userCodesOf(const TOrderSet &set)
{
    // The list data set holds each order's Id, so OldCode is looked up by Id. Sorting makes the
    // result independent of the list's row order.
    QStringList codes;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        codes << Scalar(S("select OldCode from buorderfrm where Id=:Id"),
                        {DBParam(S("Id"), ds.ValueAt(i, set.IdFld->Index()))})
                     .toString();
    codes.sort();
    return codes;
}

} // namespace

class TestOrderBill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Saves a two-line plan from NewPlan and stops the whole run with the store's message if
    // saving fails, so no check ever runs against an unsaved plan.
    RPlan savedPlan()
    {
        RPlan p = NewPlan(2);
        QString message;
        if (!TPlanBill2::SaveBill(p, message))
            qFatal("plan not saved: %s", qPrintable(message));
        return p;
    }

    // An application of two lines, the first made from plan line PlandlId.
    RApp savedApp(int plandlId)
    {
        RApp a = NewApp(2);
        // Linking the first line to a plan line lets orders made from this application carry the
        // plan's code and line as well.
        a.Lines[0].PlandlId = plandlId;
        QString message;
        if (!TAppBill2::SaveBill(a, message))
            qFatal("application not saved: %s", qPrintable(message));
        return a;
    }

  private slots:
    // Each test gets a new database, a fixed clock for codes and dates, and two- and three-decimal
    // formats. It also gets the shared master rows, a second supplier with a linkman and a phone,
    // a second order type, and a login with rights 1055 and 1054.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2, {{S("Linkman"), S("刘经理")}, {S("Tel"), S("028-1234")}});
        master::AddOrderType(S("紧急"), 2);
        LogIn(S("zhang"), S(",1055,,1054,"));
    }
    void cleanup()
    {
        // The clock override is cleared before the database is dropped, so no later test inherits
        // the fixed clock.
        Database->SetClockOverride({});
        db.reset();
    }

    void newOrderSavesWithDefaultsAndTotal()
    {
        ROrder o = NewOrder({OrderLine(1, 3, 2.5), OrderLine(2, 4, 1.25, 0.9)});
        // Clearing TimeLimit checks that a NULL deadline survives saving and loading.
        o.TimeLimit = QVariant();
        o = SavedOrder(o);
        // The code is OD, the year and month of the fixed clock, and four more digits.
        QVERIFY(QRegularExpression(S("^OD2603\\d{4}$")).match(o.Code).hasMatch());
        // The total is the sum of Qty x Price: 3 x 2.5 + 4 x 1.25 = 7.5 + 5 = 12.5. The 0.9
        // discount on the second line does not lower it.
        QCOMPARE(VariantToDouble(o.TotalFund), 12.5); // 7.5 + 5, the discount left out

        ROrder loaded;
        loaded.Id = o.Id;
        QVERIFY(TOrderBill2::LoadBill(loaded));
        // Loading fills names beside the ids: type 1 as 常规 and supplier 1 as 东方钢材.
        QCOMPARE(loaded.TypeId, 1);
        QCOMPARE(loaded.TypeName, S("常规"));
        QCOMPARE(loaded.TaxRate, 0);
        QVERIFY(loaded.TimeLimit.isNull());
        QCOMPARE(loaded.SupplierName, S("东方钢材"));
        QCOMPARE(loaded.Paymethod, S("月结"));
        QCOMPARE(VariantToDouble(loaded.TotalFund), 12.5);
        QCOMPARE(loaded.Lines.size(), 2);
        // A discount never typed stays NULL in storage rather than becoming 1.
        QVERIFY(loaded.Lines[0].Discount.isNull()); // never typed: stays NULL
        QCOMPARE(VariantToDouble(loaded.Lines[1].Discount), 0.9);
        QCOMPARE(VariantToDouble(loaded.Lines[1].Fund), 5.0);
        QCOMPARE(loaded.Lines[0].WareS[2], S("GB1"));

        // A changed quantity changes the total on the next save.
        loaded.Lines[0].Qty = 4;
        QString message;
        QVERIFY2(TOrderBill2::SaveBill(loaded, message), qPrintable(message));
        // With the first quantity raised to 4, the saved total becomes 4 x 2.5 + 5 = 15.
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buorderfrm where Id=:Id"), {DBParam(S("Id"), o.Id)})),
                 15.0);
    }

    void lineSetKeepsDiscountAndLinks()
    {
        // The line data set round-trips one line. A posted quantity change recomputes Fund as 5 x
        // 3 = 15, the NULL discount stays NULL, and the hidden plan link comes back unchanged.
        TOrderdlSet set;
        ROrderdl line = OrderLine(1, 2, 3);
        line.PlanCode = S("PL1");
        line.PlandlId = 7;
        set.SetAsDatas({line});
        QCOMPARE(set.DiscountFld->Caption(), S("折扣"));
        QCOMPARE(set.PlanCodeFld->Caption(), S("计划号"));
        QCOMPARE(set.AppCodeFld->Caption(), S("申请号"));
        QVERIFY(!set.PlandlIdFld->Visible);
        set.DataSet()->Edit();
        set.QtyFld->SetValue(5);
        set.DataSet()->Post();
        const ROrderdl back = set.AsData();
        QCOMPARE(VariantToDouble(back.Fund), 15.0); // Qty x Price, the discount not read
        QVERIFY(back.Discount.isNull());
        QCOMPARE(back.PlandlId, 7);
        QCOMPARE(back.PlanCode, S("PL1"));
    }

    void deleteChecksNameTheArrival()
    {
        // An arrival coded AR0042 on the second line blocks deleting the bill and that line, and
        // both messages name the arrival. The first line, with no arrival, stays deletable.
        ROrder o = SavedOrder(NewOrder({OrderLine(1, 3, 2), OrderLine(2, 5, 2)}));
        Arrive(o.Lines[1].dlId, 5, QDate(2026, 3, 9), 1, S("AR0042"));
        QString message;
        QVERIFY(!TOrderBill2::CanDeleteBill(o, message));
        QCOMPARE(message, S("收货单AR0042已经引用本订单明细,不允许删除,除非先删除相应的收货单记录.\r\n"));
        QVERIFY(!TOrderBill2::CanDeleteLine(o.Lines[1].dlId, message));
        QCOMPARE(message, S("收货单AR0042已引用此订单记录,不能删除; 除非先删除收货单上的记录\r\n"));
        QVERIFY(TOrderBill2::CanDeleteLine(o.Lines[0].dlId, message));

        TOrderdlSet lines;
        lines.SetAsDatas(o.Lines);
        // The data-set overload checks the current record: Last is the line with the arrival,
        // First the free one.
        lines.DataSet()->Last();
        QVERIFY(!TOrderBill2::CanDeleteLine(lines, message));
        lines.DataSet()->First();
        QVERIFY(TOrderBill2::CanDeleteLine(lines, message));

        // Removing the arrival's rows from buydl and buy lifts the block. Deleting the bill then
        // removes every line row.
        Exec(S("delete from buydl"));
        Exec(S("delete from buy"));
        QVERIFY(TOrderBill2::CanDeleteBill(o, message));
        QVERIFY2(TOrderBill2::DeleteBill(o, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from buorderfrmdl")), 0);
    }

    void newFromPlan()
    {
        // A plan becomes an unsaved order with no Id or code, no supplier or buyer (-1), type 1,
        // no tax and no deadline, and the logged-in operator as billman. Each line copies the
        // goods, quantity and note, takes price 2.5 and discount 1, and leaves Fund NULL. It links
        // back to the plan's code and line.
        const RPlan plan = savedPlan();
        ROrder o;
        TOrderBill2::NewFromPlan(plan, o);
        QCOMPARE(o.Id, 0);
        QVERIFY(o.Code.isEmpty());
        QCOMPARE(o.DeptId, 1);
        QCOMPARE(o.Note, S("急用"));
        QCOMPARE(o.SupplierId, -1);
        QCOMPARE(o.BuymanId, -1);
        QCOMPARE(o.TypeId, 1);
        QCOMPARE(o.TaxRate, 0);
        QVERIFY(o.TimeLimit.isNull());
        QCOMPARE(o.Billman, S("zhang"));
        QCOMPARE(o.Lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const ROrderdl &l = o.Lines[i];
            QCOMPARE(l.dlId, 0);
            QCOMPARE(l.WareId, plan.Lines[i].WareId);
            QCOMPARE(VariantToDouble(l.Qty), VariantToDouble(plan.Lines[i].Qty));
            QCOMPARE(VariantToDouble(l.Price), 2.5);
            QCOMPARE(VariantToDouble(l.Discount), 1.0);
            QVERIFY(l.Fund.isNull());
            QCOMPARE(l.dlNote, plan.Lines[i].dlNote);
            QCOMPARE(l.PlanCode, plan.Code);
            QCOMPARE(l.PlandlId, plan.Lines[i].dlId);
            QCOMPARE(l.AppdlId, 0);
            QCOMPARE(l.WareColor, S("蓝"));
        }
    }

    void newFromApp()
    {
        // From an application, the applicant becomes the buyer and the deadline is kept. The first
        // line carries the application link and, through its plan line, the plan's code and line.
        // The second line, made from no plan, has neither.
        const RPlan plan = savedPlan();
        RApp app = savedApp(plan.Lines[0].dlId);
        QVERIFY(TAppBill2::LoadBill(app));
        ROrder o;
        TOrderBill2::NewFromApp(app, o);
        QCOMPARE(o.DeptId, 1);
        QCOMPARE(o.BuymanId, 1); // the applicant
        QCOMPARE(o.SupplierId, -1);
        QCOMPARE(o.TimeLimit.toDate(), QDate(2026, 4, 30));
        QCOMPARE(o.Note, S("三月"));
        QCOMPARE(o.Lines.size(), 2);
        QCOMPARE(VariantToDouble(o.Lines[0].Qty), 5.0);
        QCOMPARE(VariantToDouble(o.Lines[0].Price), 3.0);
        QCOMPARE(VariantToDouble(o.Lines[0].Discount), 1.0);
        QCOMPARE(o.Lines[0].AppCode, app.Code);
        QCOMPARE(o.Lines[0].AppdlId, app.Lines[0].dlId);
        QCOMPARE(o.Lines[0].PlanCode, plan.Code);
        QCOMPARE(o.Lines[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(o.Lines[1].PlandlId, 0);
        QVERIFY(o.Lines[1].PlanCode.isEmpty());
        QCOMPARE(o.Lines[1].dlNote, S("备注"));
    }

    void newFromInquiryWholeAndAtExecutedPrices()
    {
        // One inquiry, two routes. The whole loaded bill gives every line at its quoted price. The
        // price manager, after CheckExecuted, gives just one row: the line with an executed price
        // of 4.2, still linked to its plan line.
        const RPlan plan = savedPlan();
        RInquiry q = NewInquiry(QDate(2026, 3, 4), {InquiryLine(1, 10, 4.5), InquiryLine(2, 6, 7)});
        q.SupplierId = 2;
        q.Lines[0].PlandlId = plan.Lines[0].dlId;
        q.Lines[1].dlNote = S("询价行");
        q = SavedInquiry(q);
        SetPrices(q.Lines[0].dlId, 4.4, 4.2);
        SetPrices(q.Lines[1].dlId, 7.1, QVariant());

        RInquiry loaded;
        loaded.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(loaded));
        ROrder whole;
        TOrderBill2::NewFromInquiry(loaded, whole);
        QCOMPARE(whole.SupplierId, 2);
        QCOMPARE(whole.BuymanId, 1);
        QCOMPARE(whole.DeptId, 1);
        QCOMPARE(whole.Note, S("比价"));
        QCOMPARE(whole.Lines.size(), 2);
        QCOMPARE(VariantToDouble(whole.Lines[0].Price), 4.5); // the quoted price
        QCOMPARE(VariantToDouble(whole.Lines[0].Discount), 1.0);
        QCOMPARE(whole.Lines[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(whole.Lines[0].PlanCode, plan.Code);
        QCOMPARE(whole.Lines[1].dlNote, S("询价行"));

        // Price management: only the ticked rows, at their executed prices,
        // with the links of the stored lines.
        TInquiryPriceMgr mgr;
        QVERIFY(mgr.LoadInquiry(q.Id));
        mgr.CheckExecuted();
        ROrder executed;
        TOrderBill2::NewFromInquiry(mgr.AsInquiry(), executed);
        QCOMPARE(executed.SupplierId, 2);
        QCOMPARE(executed.Lines.size(), 1);
        QCOMPARE(VariantToDouble(executed.Lines[0].Price), 4.2);
        QCOMPARE(VariantToDouble(executed.Lines[0].Qty), 10.0);
        QCOMPARE(executed.Lines[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(executed.Lines[0].PlanCode, plan.Code);
        QString message;
        // An order made this way must also save.
        QVERIFY2(TOrderBill2::SaveBill(executed, message), qPrintable(message));
    }

    void newFromTrackingRows()
    {
        const RPlan plan = savedPlan();          // lines of 10 and 11
        RApp app = savedApp(plan.Lines[0].dlId); // lines of 5 and 6
        // Plans and applications are audited first; the progress lists then offer what is left to
        // order.
        Exec(S("update buplanfrm set CheckTime=:T, Checkman='sa'"), {DBParam(S("T"), kMarch)});
        Exec(S("update buappfrm set CheckTime=:T, Checkman='sa'"), {DBParam(S("T"), kMarch)});
        // 4 of the first plan line and 2 of the first application line
        // ordered already.
        ROrderdl fromPlan = OrderLine(1, 4, 2.5);
        fromPlan.PlandlId = plan.Lines[0].dlId;
        ROrderdl fromApp = OrderLine(1, 2, 3);
        fromApp.AppdlId = app.Lines[0].dlId;
        SavedOrder(NewOrder({fromPlan, fromApp}));

        ROrder o;
        // An empty selection makes no order and leaves the lines empty.
        QVERIFY(!TOrderBill2::NewFromAppProgress({}, o));
        QVERIFY(o.Lines.isEmpty());
        QVERIFY(!TOrderBill2::NewFromPlanProgress({}, o));

        TAppProgress apps;
        apps.Query();
        QCOMPARE(apps.DataSet()->RecordCount(), 2);
        // Locate moves to the application line and ToggleCheck ticks it, so AsDataChecked holds
        // just that row.
        QVERIFY(apps.DataSet()->Locate(S("AppdlId"), app.Lines[0].dlId));
        apps.ToggleCheck();
        QVERIFY(TOrderBill2::NewFromAppProgress(apps.AsDataChecked(), o));
        QCOMPARE(o.DeptId, 1);
        QCOMPARE(o.Note, S("三月"));
        QCOMPARE(o.SupplierId, -1);
        QCOMPARE(o.Lines.size(), 1);
        // 5 applied minus 2 already ordered leaves 3; no price comes from the application.
        QCOMPARE(VariantToDouble(o.Lines[0].Qty), 3.0); // 5 applied, 2 ordered
        QVERIFY(o.Lines[0].Price.isNull());
        QCOMPARE(o.Lines[0].AppdlId, app.Lines[0].dlId);
        QCOMPARE(o.Lines[0].AppCode, app.Code);
        QCOMPARE(o.Lines[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(o.Lines[0].PlanCode, plan.Code);

        TPlanProgress plans;
        plans.Query();
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), plan.Lines[0].dlId));
        plans.ToggleCheck();
        ROrder p;
        QVERIFY(TOrderBill2::NewFromPlanProgress(plans.AsDataChecked(), p));
        QCOMPARE(p.Lines.size(), 1);
        // 10 planned minus 4 ordered leaves 6. The 2 ordered through the application do not lower
        // the plan's remainder, and the plan's price of 2.5 comes along.
        QCOMPARE(VariantToDouble(p.Lines[0].Qty), 6.0); // 10 planned, 4 ordered
        QCOMPARE(VariantToDouble(p.Lines[0].Price), 2.5);
        QCOMPARE(p.Lines[0].PlandlId, plan.Lines[0].dlId);
    }

    void pickerLines()
    {
        // A plan-progress row becomes a line with the planned quantity and the plan link, but with
        // no price and no note.
        RPlanProgress planRow;
        planRow.WareId = 2;
        planRow.PlanQty = 8;
        planRow.Price = 2.5;
        planRow.dlNote = S("x");
        planRow.Code = S("PL9");
        planRow.PlandlId = 9;
        const ROrderdl fromPlan = TOrderBill2::LineFromPlanProgress(planRow);
        QCOMPARE(VariantToDouble(fromPlan.Qty), 8.0);
        QVERIFY(fromPlan.Price.isNull());
        QVERIFY(fromPlan.dlNote.isEmpty());
        QCOMPARE(fromPlan.PlandlId, 9);

        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 3, 4), {InquiryLine(3, 12, 6.5)}));
        SavedInquiry(NewInquiry(QDate(2026, 3, 5), {InquiryLine(1, 1, 1)})); // supplier 1 too
        RInquiry other = NewInquiry(QDate(2026, 3, 6), {InquiryLine(2, 1, 1)});
        other.SupplierId = 2;
        SavedInquiry(other);
        // Supplier 1 has two inquiries and its lines come newest first, so the older inquiry is
        // second. Supplier 0 gives the lines of all three inquiries.
        const QList<RInquirydl> lines = TOrderBill2::InquiryLinesOfSupplier(1);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].MastId, q.Id); // newest first
        const ROrderdl fromInquiry = TOrderBill2::LineFromInquiryLine(lines[1]);
        QCOMPARE(fromInquiry.WareId, 3);
        QCOMPARE(fromInquiry.WareS[1], S("钢板3"));
        QCOMPARE(VariantToDouble(fromInquiry.Qty), 12.0);
        QCOMPARE(VariantToDouble(fromInquiry.Price), 6.5);
        QCOMPARE(TOrderBill2::InquiryLinesOfSupplier(0).size(), 3);
    }

    // The list's Fund sums Qty x Price x Discount, with a NULL discount counted as 1. Both NULL
    // gives 10 + 10 = 20; 0.9 on both gives 9 + 9 = 18; 0.9 on the first only gives 9 + 10 = 19.
    // TotalFund stays 20.
    void listAmountCountsANullDiscountAsOne_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<double>("fund");
        // Lines of 2 x 5 and 4 x 2.5: TotalFund 20 in every case.
        QTest::newRow("no discount") << QVariant() << QVariant() << 20.0;
        QTest::newRow("0.9 on every line") << QVariant(0.9) << QVariant(0.9) << 18.0;
        QTest::newRow("0.9 and none") << QVariant(0.9) << QVariant() << 19.0;
    }
    void listAmountCountsANullDiscountAsOne()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(double, fund);
        SavedOrder(NewOrder({OrderLine(1, 2, 5, first), OrderLine(2, 4, 2.5, second)}));
        TOrderSet set;
        // OpenWhere returns the number of records, one order here.
        QCOMPARE(set.OpenWhere(), 1);
        QCOMPARE(set.TotalFundFld->AsFloat(), 20.0);
        QCOMPARE(set.FundFld->AsFloat(), fund);
        // Qty sums the two lines, 2 + 4, and DetailCount counts them.
        QCOMPARE(set.QtyFld->AsFloat(), 6.0);
        QCOMPARE(set.DetailCountFld->AsInteger(), 2);
        QCOMPARE(set.SupplierNameFld->AsString(), S("东方钢材"));
        QCOMPARE(set.FundFld->Caption(), S("金额"));
        // The stored lines keep what was typed.
        QCOMPARE(Count(S("select count(*) from buorderfrmdl where Discount is null")),
                 int(first.isNull()) + int(second.isNull()));
    }

    // Each row sets one condition field and lists the OldCodes expected among the three orders
    // that listConditions builds.
    void listConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("begin date") << "BeginDate" << QVariant(QDateTime(QDate(2026, 3, 10), QTime(0, 0)))
                                    << QStringList{S("HT-B"), S("HT-C")};
        // The end date covers its whole day, so B, dated that day, is included.
        QTest::newRow("end date, whole day")
            << "EndDate" << QVariant(QDateTime(QDate(2026, 3, 10), QTime(0, 0))) << QStringList{S("HT-A"), S("HT-B")};
        QTest::newRow("supplier") << "SupplierId" << QVariant(2) << QStringList{S("HT-B")};
        QTest::newRow("department") << "DeptId" << QVariant(2) << QStringList{S("HT-B")};
        QTest::newRow("buyer") << "BuymanId" << QVariant(1) << QStringList{S("HT-A"), S("HT-C")};
        QTest::newRow("goods") << "WareId" << QVariant(1) << QStringList{S("HT-A")};
        // An order with no deadline is never due: B is left out, and C is left out because its
        // deadline is later.
        QTest::newRow("deadline: none never due")
            << "TimeLimit" << QVariant(QDateTime(QDate(2026, 3, 31), QTime(0, 0))) << QStringList{S("HT-A")};
        QTest::newRow("type") << "OrderTypeId" << QVariant(2) << QStringList{S("HT-B")};
        QTest::newRow("own number") << "UserCode" << QVariant(S("T-C")) << QStringList{S("HT-C")};
        QTest::newRow("audited") << "Checks" << QVariant(true) << QStringList{S("HT-A")};
        QTest::newRow("not audited") << "Checks" << QVariant(false) << QStringList{S("HT-B"), S("HT-C")};
        // The % in the value is matched literally. 品% is found in C's note 样品%, while 样% is not; a
        // wildcard % would have matched it.
        QTest::newRow("line note, literal %") << "dlNote" << QVariant(S("品%")) << QStringList{S("HT-C")};
        QTest::newRow("line note, % is no wildcard") << "dlNote" << QVariant(S("样%")) << QStringList{};
        // A catalogue code includes its branch, so 1. takes goods filed under 1. and 1.2., while
        // 1.2. takes only its own.
        QTest::newRow("catalogue branch") << "CataCode" << QVariant(S("1.")) << QStringList{S("HT-B"), S("HT-C")};
        QTest::newRow("catalogue leaf") << "CataCode" << QVariant(S("1.2.")) << QStringList{S("HT-C")};
        QTest::newRow("goods code") << "WareS01" << QVariant(S("W00")) << QStringList{S("HT-A")};
        QTest::newRow("goods name") << "WareS02" << QVariant(S("GB9")) << QStringList{S("HT-B")};
        // WareS03 matches the look-up code alone. GB9 finds C's goods, not B's whose name contains
        // GB9, and 螺母 from B's name finds nothing.
        QTest::newRow("look-up code only") << "WareS03" << QVariant(S("GB9")) << QStringList{S("HT-C")};
        QTest::newRow("look-up code, not the name") << "WareS03" << QVariant(S("螺母")) << QStringList{};
    }
    void listConditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        const int top = master::AddCatalogue(S("1."), S("五金"), 1, 0);
        const int leaf = master::AddCatalogue(S("1.2."), S("螺丝"), 2, 1);
        master::AddWare(S("X004"), S("螺母GB9"), top, 4, {{S("LookId"), S("LM4")}});
        master::AddWare(S("X005"), S("螺栓"), leaf, 5, {{S("LookId"), S("GB9")}});
        // A: goods 1, 5 March, due 20 March, audited. B: supplier 2,
        // department 2, no buyer, type 2, goods 4, 10 March, no deadline.
        // C: goods 5, 12 March, due 1 April, line note "样品%".
        ROrder a = NewOrder({OrderLine(1, 1, 1)}, QDate(2026, 3, 5));
        a.OldCode = S("HT-A");
        a.TimeLimit = QDateTime(QDate(2026, 3, 20), QTime(0, 0));
        a = SavedOrder(a);
        // Audited by writing the check fields directly.
        Exec(S("update buorderfrm set CheckTime=:T, Checkman='sa' where Id=:Id"),
             {DBParam(S("T"), kMarch), DBParam(S("Id"), a.Id)});
        ROrder b = NewOrder({OrderLine(4, 1, 1)}, QDate(2026, 3, 10));
        b.OldCode = S("HT-B");
        b.SupplierId = 2;
        b.DeptId = 2;
        // -1 leaves the order with no buyer.
        b.BuymanId = -1;
        b.TypeId = 2;
        SavedOrder(b);
        ROrderdl sample = OrderLine(5, 1, 1);
        sample.dlNote = S("样品%");
        ROrder c = NewOrder({sample}, QDate(2026, 3, 12));
        c.OldCode = S("HT-C");
        c.TimeLimit = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        SavedOrder(c);

        TOrderSet set;
        set.Where()->SetValue(field, value);
        set.OpenWhere();
        QCOMPARE(userCodesOf(set), expected);
        // Goods texts are ignored once a goods is chosen.
        if (field.startsWith(S("WareS"))) {
            // With goods 1 chosen, the text condition is dropped, so only A remains whatever text
            // was set.
            set.Where()->WareIdFld->SetValue(1);
            set.OpenWhere();
            QCOMPARE(userCodesOf(set), QStringList{S("HT-A")});
        }
    }

    void lastPricesNewestFirst()
    {
        // Last prices of goods 1 come from its arrivals, newest first, and on the same day the
        // later entry comes first. Find(1) returns three of the four arrivals, Find(1, 10) returns
        // all four, and goods with no arrival give none.
        ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2), OrderLine(2, 10, 9)}));
        // Each arrival is one unit against an order line, at the given price from the given
        // supplier.
        auto arrive = [&](int line, const QDate &date, double price, int supplier) {
            DemoArrivals::RLine l = DemoArrivals::ForOrderLine(o.Lines[line].dlId, 1);
            l.Price = price;
            DemoArrivals::Insert(date, supplier, 1, {l});
        };
        arrive(0, QDate(2026, 3, 1), 2.0, 1);
        arrive(0, QDate(2026, 3, 5), 2.2, 2);
        arrive(0, QDate(2026, 3, 5), 2.3, 1); // same day, entered later
        arrive(0, QDate(2026, 3, 10), 2.1, 2);
        arrive(1, QDate(2026, 3, 11), 9.0, 1); // other goods

        const RLastPrices prices = TOrderLastPrices::Find(1);
        QCOMPARE(prices.size(), 3);
        QCOMPARE(VariantToDouble(prices[0].Price), 2.1);
        QCOMPARE(prices[0].SupplierName, S("西部五金"));
        QCOMPARE(prices[0].BizDate.toDate(), QDate(2026, 3, 10));
        QCOMPARE(VariantToDouble(prices[1].Price), 2.3);
        QCOMPARE(prices[1].SupplierId, 1);
        QCOMPARE(VariantToDouble(prices[2].Price), 2.2);
        QVERIFY(!prices[2].Code.isEmpty());
        QCOMPARE(TOrderLastPrices::Find(1, 10).size(), 4);
        QVERIFY(TOrderLastPrices::Find(3).isEmpty());
    }

    void printValuesNameTheSupplier()
    {
        // The print values take the supplier's name, linkman and phone from its master row, and
        // the total of 2 x 5 with two decimals.
        ROrder o = NewOrder({OrderLine(1, 2, 5)});
        o.SupplierId = 2;
        o = SavedOrder(o);
        ROrder loaded;
        loaded.Id = o.Id;
        QVERIFY(TOrderBill2::LoadBill(loaded));
        QHash<QString, QString> values;
        for (const auto &v : TOrderBill2::PrintValues(loaded))
            values.insert(v.first, v.second);
        QCOMPARE(values.value(S("Supplier")), S("西部五金"));
        QCOMPARE(values.value(S("SupplierLinkman")), S("刘经理"));
        QCOMPARE(values.value(S("SupplierTel")), S("028-1234"));
        QCOMPARE(values.value(S("TotalFund")), S("10.00"));
        QCOMPARE(values.value(S("UserCode")), S("HT-1"));
        QCOMPARE(values.value(S("TypeName")), S("常规"));
        QCOMPARE(values.value(S("Buyman")), S("王采购"));
    }
};

XIANGBO_TEST(TestOrderBill);
#include "tst_orderbill.moc"
