// Order tracking and the order summary by goods: arrived and remaining
// quantities with returns and over-arrivals, the finish status and its
// filter, termination by hand and its failure message, the amounts with a
// discount never typed, the conditions, the open lines of one supplier, and
// the summary by goods against the same figures taken per goods.
#include "OrderFixtures.h"

#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QHash>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace ordfix;

namespace
{

// Inserts the termination mark directly, as another workstation would, and bypasses
// TOrderProgress, so a loaded set does not know about the mark.
void terminate(int ordlId)
{
    Exec(S("insert into buordercom(OrdlId) values (:Id)"), {DBParam(S("Id"), ordlId)});
}

// Arrivals of Qty each (a negative one is a return), a day apart.
void arrive(int ordlId, const QList<double> &arrivals)
{
    // The first arrival falls on 10 March and each later one a day after, so n arrivals end on day
    // 10 + n - 1; lineFigures checks ArrDate this way.
    QDate date(2026, 3, 10);
    for (double q : arrivals) {
        // A negative entry is booked as its absolute quantity with kind 2, the return; for example
        // {10, -3} books 10 arrived on the 10th and 3 returned on the 11th.
        Arrive(ordlId, std::abs(q), date, q < 0 ? 2 : 1);
        date = date.addDays(1);
    }
}

// The summary row of goods WareId in colour Color; -1 when absent.
int summaryRow(const TOrderWareSums &sums, int wareId, const QString &color)
{
    const TMemDataSet &ds = *sums.DataSet();
    // Scans every record and returns the first record that matches both the goods and the colour.
    for (int r = 0; r < ds.RecordCount(); ++r)
        if (VariantToInt(ds.ValueAt(r, sums.WareIdFld->Index())) == wareId &&
            ds.ValueAt(r, sums.WareColorFld->Index()).toString() == color)
            return r;
    return -1;
}

// Reads a cell by row index without moving the current record.
QVariant cell(const TZqClientDataSet &set, int row, const TField *f)
{
    return set.DataSet()->ValueAt(row, f->Index());
}

// Sums a column over all loaded records; in summaryFiguresPerVariant the arrived amounts 24 and 18
// plus one null cell sum to 42, so a null cell counts as 0.
double columnSum(const TZqClientDataSet &set, const TField *f)
{
    double sum = 0;
    for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
        sum += VariantToDouble(cell(set, r, f));
    return sum;
}

} // namespace

class TestOrderTracking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        // Each test gets a fresh database, so order, line and mark counts start from zero.
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        // Fixed formats keep the compared figures independent of stored settings.
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        // Supplier 2 is the second supplier, used by the supplier condition and by the open-lines
        // tests.
        master::AddSupplier(S("西部五金"), 2);
        LogIn(S("zhang"), S(",1055,,1054,,1053,"));
    }
    void cleanup()
    {
        // Clears the clock override before the database goes away.
        Database->SetClockOverride({});
        db.reset();
    }

    // Every row uses one order line of 10. A residual of 0 shows as null; a net arrival of 0 shows
    // as a null completed quantity. Status 1 is open, 2 complete and 3 terminated.
    void lineFigures_data()
    {
        QTest::addColumn<QList<double>>("arrivals");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QVariant>("complete");
        QTest::addColumn<QVariant>("residual");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("status");
        // An order line of 10.
        QTest::newRow("4 + 6 of 10: complete")
            << QList<double>{4, 6} << false << QVariant(10.0) << QVariant() << S("√") << 2;
        // An over-arrival still counts as complete: 12 arrived against 10 ordered leaves a
        // residual of -2.
        QTest::newRow("12 of 10: -2, over")
            << QList<double>{12} << false << QVariant(12.0) << QVariant(-2.0) << S("√") << 2;
        QTest::newRow("a return of 3 reopens")
            << QList<double>{10, -3} << false << QVariant(7.0) << QVariant(3.0) << QString() << 1;
        // An arrival of 4 followed by a return of 4 nets to 0, so the line reads as if nothing had
        // arrived.
        QTest::newRow("delivered and returned: empty")
            << QList<double>{4, -4} << false << QVariant() << QVariant(10.0) << QString() << 1;
        QTest::newRow("nothing arrived") << QList<double>{} << false << QVariant() << QVariant(10.0) << QString() << 1;
        // Termination keeps the open residual of 6 visible but moves the status to 3.
        QTest::newRow("terminated while open")
            << QList<double>{4} << true << QVariant(4.0) << QVariant(6.0) << S("中止") << 3;
        QTest::newRow("terminated after arriving")
            << QList<double>{10} << true << QVariant(10.0) << QVariant() << S("中止") << 3;
    }
    void lineFigures()
    {
        QFETCH(QList<double>, arrivals);
        QFETCH(bool, terminated);
        QFETCH(QVariant, complete);
        QFETCH(QVariant, residual);
        QFETCH(QString, flag);
        QFETCH(int, status);
        // The line is for goods 1: 10 ordered at 2.5.
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2.5)}));
        const int line = o.Lines[0].dlId;
        arrive(line, arrivals);
        if (terminated)
            terminate(line);

        TOrderProgress set;
        // OpenWhere returns the number of rows it loaded.
        QCOMPARE(set.OpenWhere(), 1);
        const ROrderProgress row = set.AsData();
        QCOMPARE(row.OrderdlId, line);
        QCOMPARE(row.Code, o.Code);
        QCOMPARE(row.SupplierName, S("东方钢材"));
        QCOMPARE(VariantToDouble(row.OrderQty), 10.0);
        QCOMPARE(row.CompleteQty.isNull(), complete.isNull());
        QCOMPARE(VariantToDouble(row.CompleteQty), VariantToDouble(complete));
        QCOMPARE(row.ResidualQty.isNull(), residual.isNull());
        QCOMPARE(VariantToDouble(row.ResidualQty), VariantToDouble(residual));
        QCOMPARE(row.ComFlag, flag);
        // The status is derived from whether a mark exists and from the residual: a mark gives 3;
        // without a mark, a null or negative residual gives 2 and a positive residual gives 1.
        QCOMPARE(TOrderProgress::FinishStatus(!row.ComId.isNull(), row.ResidualQty), status);
        if (!arrivals.isEmpty())
            QCOMPARE(row.ArrDate.toDate(), QDate(2026, 3, 10).addDays(int(arrivals.size()) - 1));
        else
            QVERIFY(row.ArrDate.isNull());

        // The finish status as a condition keeps the row under its own
        // status only.
        for (int s = 1; s <= 3; ++s) {
            // Each finish condition keeps the row only when it equals the row's status.
            set.Where()->FinishedFld->SetValue(s);
            QCOMPARE(set.OpenWhere(), s == status ? 1 : 0);
        }
    }

    void rowsInDateAndLineOrder()
    {
        // The later order is saved first, yet its lines sort after the earlier order's lines;
        // within one order the lines keep their line order.
        const ROrder later = SavedOrder(NewOrder({OrderLine(1, 1, 1), OrderLine(2, 1, 1)}, QDate(2026, 3, 10)));
        const ROrder earlier = SavedOrder(NewOrder({OrderLine(3, 1, 1)}, QDate(2026, 3, 5)));
        TOrderProgress set;
        QCOMPARE(set.OpenWhere(), 3);
        const ROrderProgresses rows = set.AsDatas({0, 1, 2});
        QCOMPARE(rows[0].OrderdlId, earlier.Lines[0].dlId);
        QCOMPARE(rows[1].OrderdlId, later.Lines[0].dlId);
        QCOMPARE(rows[2].OrderdlId, later.Lines[1].dlId);
    }

    // A null discount counts as 1 in the amount: 10 × 2.5 = 25. A discount of 0.9 gives 22.5, and
    // a missing price gives 0. The discount field itself stays null and is not filled with 1.
    void amountCountsANullDiscountAsOne_data()
    {
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<double>("fund");
        QTest::newRow("no discount") << QVariant() << QVariant(2.5) << 25.0;
        QTest::newRow("0.9") << QVariant(0.9) << QVariant(2.5) << 22.5;
        QTest::newRow("no price") << QVariant(0.9) << QVariant() << 0.0;
    }
    void amountCountsANullDiscountAsOne()
    {
        QFETCH(QVariant, discount);
        QFETCH(QVariant, price);
        QFETCH(double, fund);
        SavedOrder(NewOrder({OrderLine(1, 10, price, discount)}));
        TOrderProgress set;
        set.OpenWhere();
        QCOMPARE(set.FundFld->AsFloat(), fund);
        QCOMPARE(set.DiscountFld->Value().isNull(), discount.isNull());
    }

    void terminateAndToggleBack()
    {
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2)}));
        const int line = o.Lines[0].dlId;
        Arrive(line, 4);
        // Opens a fresh summary on each call, so it reflects the database at that moment; with one
        // line there is only one row.
        auto summary = [] {
            TOrderWareSums sums;
            sums.OpenWhere();
            return std::make_pair(sums.ResidualQtyFld->Value(), sums.TerminateQtyFld->Value());
        };
        // 10 ordered and 4 arrived leave 6 open, and nothing is terminated yet.
        QCOMPARE(VariantToDouble(summary().first), 6.0);
        QVERIFY(summary().second.isNull());

        TOrderProgress set;
        set.OpenWhere();
        // The first toggle writes the mark and sets ComId to the line id; the summary moves the 6
        // open units from residual to terminated.
        QVERIFY(set.ToggleDone());
        QCOMPARE(set.ComFlagFld->AsString(), S("中止"));
        QCOMPARE(set.ComIdFld->AsInteger(), line);
        QCOMPARE(Count(S("select count(*) from buordercom where OrdlId=:Id"), {DBParam(S("Id"), line)}), 1);
        QCOMPARE(VariantToDouble(summary().first), 0.0);
        QCOMPARE(VariantToDouble(summary().second), 6.0);

        // The second toggle removes the mark, and the summary returns to 6 open with no terminated
        // quantity.
        QVERIFY(set.ToggleDone());
        QVERIFY(set.ComFlagFld->AsString().isEmpty());
        QCOMPARE(Count(S("select count(*) from buordercom")), 0);
        QCOMPARE(VariantToDouble(summary().first), 6.0);
        QVERIFY(summary().second.isNull());
    }

    void toggleDoneRowsCountsFailures()
    {
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2), OrderLine(2, 5, 2), OrderLine(3, 5, 2)}));
        TOrderProgress set;
        QCOMPARE(set.OpenWhere(), 3);
        // Another workstation terminates the second line meanwhile: this
        // copy would set a mark that is there already.
        terminate(o.Lines[1].dlId);
        QString message;
        // The set still treats row 1 as open, so toggling it tries to add a second mark and fails;
        // the call returns the failure count, 1, and a message that starts with a line break.
        QCOMPARE(set.ToggleDoneRows({0, 1, 2}, message), 1);
        QCOMPARE(message, S("\r\n至少有 1 条记录没有操作正确, 请检查"));
        // Rows 0 and 2 gained marks and row 1 kept the outside mark, so the table holds 3 marks.
        QCOMPARE(Count(S("select count(*) from buordercom")), 3);
        // A row that succeeded shows its new flag in place, without the set being reopened.
        QCOMPARE(set.DataSet()->ValueAt(0, set.ComFlagFld->Index()).toString(), S("中止"));

        // With no rows given, the current row alone; all of them work.
        set.OpenWhere();
        set.DataSet()->Last();
        QCOMPARE(set.ToggleDoneRows({}, message), 0);
        QVERIFY(message.isEmpty());
        // Toggling with an empty list leaves the cursor on the record it acted on.
        QCOMPARE(set.DataSet()->RecNo(), 2);
        QCOMPARE(Count(S("select count(*) from buordercom where OrdlId=:Id"), {DBParam(S("Id"), o.Lines[2].dlId)}), 0);

        // Under "未完成" a terminated row leaves the rows shown: every row
        // given is still toggled once.
        Exec(S("delete from buordercom"));
        // All three lines are open again after the marks were deleted, so condition 1 shows all
        // three.
        set.Where()->FinishedFld->SetValue(1);
        QCOMPARE(set.OpenWhere(), 3);
        // Terminating row 0 takes it out of condition 1, but rows 1 and 2 are still toggled by
        // their original indices, so all three get marks and none fail.
        QCOMPARE(set.ToggleDoneRows({0, 1, 2}, message), 0);
        QCOMPARE(Count(S("select count(*) from buordercom")), 3);
    }

    void conditionsAndCatalogueFilter_data()
    {
        QTest::addColumn<QString>("field");
        // Three of the values are placeholders that the test replaces with the plan code, the plan
        // line id and the application line id it creates.
        QTest::addColumn<QString>("value"); // "plan", "plan line", "app line": the fixture's own
        QTest::addColumn<QList<int>>("wares");
        QTest::newRow("plan number") << "PlanCode"
                                     << "plan" << QList<int>{1};
        QTest::newRow("plan line") << "PlandlId"
                                   << "plan line" << QList<int>{1};
        QTest::newRow("application line") << "AppdlId"
                                          << "app line" << QList<int>{2};
        QTest::newRow("look-up code") << "WareS03"
                                      << "GB2" << QList<int>{2};
        QTest::newRow("goods name") << "WareS02"
                                    << "钢板3" << QList<int>{3};
        QTest::newRow("supplier") << "SupplierId"
                                  << "2" << QList<int>{3};
        QTest::newRow("line note") << "dlNote"
                                   << "加急" << QList<int>{2};
        // Only goods 3 is moved into the catalogue class below, so the "1." condition finds goods
        // 3 alone.
        QTest::newRow("catalogue") << "CataCode"
                                   << "1." << QList<int>{3};
    }
    void conditionsAndCatalogueFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QList<int>, wares);
        master::AddCatalogue(S("1."), S("五金"), 1, 0, 1);
        // Puts goods 3 into class 1; the other goods keep their class.
        Exec(S("update ware set ClassId=1 where Id=3"));
        RPlan plan = NewPlan(1);
        QString message;
        // The plan and the application are saved first, so that their line ids exist for the order
        // lines to point to.
        QVERIFY(TPlanBill2::SaveBill(plan, message));
        RApp app = NewApp(1);
        QVERIFY(TAppBill2::SaveBill(app, message));
        ROrderdl fromPlan = OrderLine(1, 2, 1);
        fromPlan.PlandlId = plan.Lines[0].dlId;
        ROrderdl fromApp = OrderLine(2, 2, 1);
        fromApp.AppdlId = app.Lines[0].dlId;
        fromApp.dlNote = S("加急");
        // Supplier 1's order carries goods 1 taken from the plan and goods 2 taken from the
        // application with the note; supplier 2's order carries goods 3.
        SavedOrder(NewOrder({fromPlan, fromApp}));
        ROrder other = NewOrder({OrderLine(3, 1, 1)});
        other.SupplierId = 2;
        SavedOrder(other);

        // Placeholders become the real code or line id; other values are passed as text, including
        // the supplier id "2".
        QVariant v = value;
        if (value == S("plan"))
            v = plan.Code;
        else if (value == S("plan line"))
            v = plan.Lines[0].dlId;
        else if (value == S("app line"))
            v = app.Lines[0].dlId;
        TOrderProgress set;
        set.Where()->SetValue(field, v);
        set.OpenWhere();
        QList<int> found;
        for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
            found << VariantToInt(cell(set, r, set.WareIdFld));
        QCOMPARE(found, wares);
        // The row also shows the plan code, or the application code, of the line it came from.
        if (field == S("PlanCode"))
            QCOMPARE(set.PlanCodeFld->AsString(), plan.Code);
        if (field == S("AppdlId"))
            QCOMPARE(set.AppCodeFld->AsString(), app.Code);

        // The catalogue filter on loaded rows.
        set.Where()->Reset();
        QCOMPARE(set.OpenWhere(), 3);
        // FilterByCata works on the loaded rows without a new query: "1." keeps goods 3,
        // "sys-classed" keeps 1 row, "sys-nulled" keeps 2, "sys-all" keeps all 3, and "2." keeps
        // none.
        const QList<QPair<QString, int>> filters{
            {S("1."), 1}, {S("sys-classed"), 1}, {S("sys-nulled"), 2}, {S("sys-all"), 3}, {S("2."), 0}};
        for (const auto &[code, rows] : filters) {
            set.FilterByCata(code);
            QCOMPARE(set.DataSet()->RecordCount(), rows);
        }
    }

    void openLinesOfOneSupplier()
    {
        const ROrder a = SavedOrder(NewOrder({OrderLine(1, 10, 2.5), OrderLine(2, 5, 3), OrderLine(3, 7, 1)}));
        Arrive(a.Lines[0].dlId, 4);
        Arrive(a.Lines[1].dlId, 5);
        terminate(a.Lines[2].dlId);
        ROrder b = NewOrder({OrderLine(1, 3, 2)});
        b.SupplierId = 2;
        b = SavedOrder(b);

        TOrderProgress set;
        QCOMPARE(set.OpenOpenLines(1), 1);
        const ROrderProgress row = set.AsData();
        QCOMPARE(row.OrderdlId, a.Lines[0].dlId);
        QCOMPARE(VariantToDouble(row.ResidualQty), 6.0);
        QCOMPARE(VariantToDouble(row.Price), 2.5);
        QCOMPARE(set.OpenOpenLines(0), 2);
        // AsDatas returns rows in the order of the indices given, so both[0] is row 1, order b's
        // line.
        const ROrderProgresses both = set.AsDatas({1, 0});
        QCOMPARE(both.size(), 2);
        QCOMPARE(both[0].OrderdlId, b.Lines[0].dlId);
        QCOMPARE(both[0].SupplierId, 2);
    }

    void summaryFiguresPerVariant()
    {
        // Goods 1 in blue: 10 ordered at 2, 12 arrived. Goods 1 in red: 5
        // at 3, 5 arrived and 1 returned, and 2 at 3, all arrived. Goods 2:
        // 8 at 1, nothing arrived, terminated.
        ROrderdl red = OrderLine(1, 5, 3);
        red.WareColor = S("红");
        ROrderdl red2 = red;
        red2.Qty = 2;
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2), red, OrderLine(2, 8, 1), red2}));
        Arrive(o.Lines[0].dlId, 12);
        arrive(o.Lines[1].dlId, {5, -1});
        terminate(o.Lines[2].dlId);
        Arrive(o.Lines[3].dlId, 2);

        TOrderWareSums sums;
        QStringList hints;
        // Records each hint only when it differs from the last one, so repeated progress calls for
        // the same stage collapse into one entry.
        sums.OnProgress2 = [&hints](int, int, const QString &hint) {
            if (hints.isEmpty() || hints.last() != hint)
                hints << hint;
        };
        QCOMPARE(sums.OpenWhere(), 3);
        // Two stage hints, then an empty hint once loading ends.
        QCOMPARE(hints, (QStringList{S("正在查询订单..."), S("正在提取数据..."), QString()}));
        // The lines made by OrderLine are blue unless given a colour, so goods 2's terminated line
        // falls in the blue row.
        const int blue = summaryRow(sums, 1, S("蓝")), redRow = summaryRow(sums, 1, S("红")),
                  stopped = summaryRow(sums, 2, S("蓝"));
        QVERIFY(blue >= 0 && redRow >= 0 && stopped >= 0);
        auto num = [&sums](int row, const TField *f) { return VariantToDouble(cell(sums, row, f)); };
        QCOMPARE(num(blue, sums.OrderQtyFld), 10.0);
        QCOMPARE(num(blue, sums.BuyQtyFld), 12.0);
        // Blue: 12 arrived against 10 gives over -2 and residual 0; ordered 10 × 2 = 20, arrived
        // 12 × 2 = 24.
        QCOMPARE(num(blue, sums.OverQtyFld), -2.0);
        QCOMPARE(num(blue, sums.ResidualQtyFld), 0.0);
        QCOMPARE(num(blue, sums.OrderFundFld), 20.0);
        QCOMPARE(num(blue, sums.BuyFundFld), 24.0);
        // Red merges both red lines: ordered 5 + 2 = 7 at 3 = 21; net arrived 5 - 1 + 2 = 6;
        // residual 1; no over-arrival.
        QCOMPARE(num(redRow, sums.OrderQtyFld), 7.0);
        QCOMPARE(num(redRow, sums.OrderFundFld), 21.0);
        QCOMPARE(num(redRow, sums.BuyQtyFld), 6.0);
        QCOMPARE(num(redRow, sums.ResidualQtyFld), 1.0);
        QVERIFY(cell(sums, redRow, sums.OverQtyFld).isNull());
        QCOMPARE(num(redRow, sums.BuyFundFld), 18.0); // 21 delivered, 3 returned
        // Goods 2's 8 units go to terminated, not to residual, and with nothing arrived its
        // arrived amount is null.
        QCOMPARE(num(stopped, sums.TerminateQtyFld), 8.0);
        QCOMPARE(num(stopped, sums.ResidualQtyFld), 0.0);
        QVERIFY(cell(sums, stopped, sums.BuyFundFld).isNull());
        // Footers count each line once.
        QCOMPARE(columnSum(sums, sums.BuyQtyFld), 18.0);
        QCOMPARE(columnSum(sums, sums.BuyFundFld), 42.0);
        QCOMPARE(columnSum(sums, sums.OrderQtyFld), 25.0);

        // "未完成": the rows with an open quantity; the ordered figures count
        // every line, the tracking figures the open lines only.
        sums.Where()->FinishedFld->SetValue(1);
        // Only the red row has an open quantity. Its ordered 7 still covers both red lines, but
        // its arrived 4 comes from the open line alone (5 - 1), since the second red line is
        // complete.
        QCOMPARE(sums.OpenWhere(), 1);
        QCOMPARE(sums.WareColorFld->AsString(), S("红"));
        QCOMPARE(sums.OrderQtyFld->AsFloat(), 7.0);
        QCOMPARE(sums.BuyQtyFld->AsFloat(), 4.0);
        QCOMPARE(sums.ResidualQtyFld->AsFloat(), 1.0);
    }

    // A line without a colour and one with an empty colour are the same
    // variant; each row carries its goods' texts; the rows come by goods,
    // then colour.
    void summaryKeysAndGoodsTexts()
    {
        ROrderdl none = OrderLine(2, 3, 1), empty = OrderLine(2, 4, 1), red = OrderLine(2, 5, 1);
        none.WareColor = QString();
        red.WareColor = S("红");
        const ROrder o = SavedOrder(NewOrder({red, OrderLine(1, 2, 1), none, empty}));
        // These are written directly after saving, so the stored colours are a real null and a
        // real empty string.
        Exec(S("update buorderfrmdl set WareColor=null where dlId=:Id"), {DBParam(S("Id"), o.Lines[2].dlId)});
        Exec(S("update buorderfrmdl set WareColor='' where dlId=:Id"), {DBParam(S("Id"), o.Lines[3].dlId)});

        TOrderWareSums sums;
        // The null and empty colours merge into one row of 3 + 4 = 7, and it sorts before red;
        // goods 1 comes first.
        QCOMPARE(sums.OpenWhere(), 3);
        const ROrderWareSums rows = sums.AsDatas();
        QCOMPARE(rows[0].WareId, 1);
        QCOMPARE(rows[0].WareColor, S("蓝"));
        QCOMPARE(rows[1].WareId, 2);
        QVERIFY(rows[1].WareColor.isEmpty());
        QCOMPARE(VariantToDouble(rows[1].OrderQty), 7.0);
        QCOMPARE(rows[2].WareColor, S("红"));
        QCOMPARE(VariantToDouble(rows[2].OrderQty), 5.0);
        for (const ROrderWareSum &row : rows) {
            const QString n = QString::number(row.WareId);
            // The goods texts come from the master rows: code W00n, name 钢板n, look-up code GBn.
            QCOMPARE(row.WareS[0], S("W00") + n);
            QCOMPARE(row.WareS[1], S("钢板") + n);
            QCOMPARE(row.WareS[2], S("GB") + n);
        }
    }

    void unfinishedSummaryRoundsHalvesToEven_data()
    {
        QTest::addColumn<double>("ordered");
        QTest::addColumn<bool>("kept");
        // 10 arrived of each.
        QTest::newRow("0.5 open: dropped") << 10.5 << false;
        QTest::newRow("0.6 open: kept") << 10.6 << true;
        QTest::newRow("1.5 open: kept") << 11.5 << true;
        QTest::newRow("0.4 open: dropped") << 10.4 << false;
    }
    void unfinishedSummaryRoundsHalvesToEven()
    {
        QFETCH(double, ordered);
        QFETCH(bool, kept);
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, ordered, 1)}));
        Arrive(o.Lines[0].dlId, 10);
        TOrderWareSums sums;
        sums.Where()->FinishedFld->SetValue(1);
        QCOMPARE(sums.OpenWhere(), kept ? 1 : 0);
    }

    void summaryEqualsPerGoodsFigures_data()
    {
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("seed");
        // Supplier 0 sets no supplier condition; the seeds make each data row reproducible.
        QTest::newRow("all, seed 1") << 0 << 1;
        QTest::newRow("all, seed 2") << 0 << 2;
        QTest::newRow("supplier 2") << 2 << 3;
    }
    void summaryEqualsPerGoodsFigures()
    {
        QFETCH(int, supplier);
        QFETCH(int, seed);
        // Goods 4 to 6 join goods 1 to 3 from the master rows, so random lines can pick any of
        // goods 1 to 6.
        for (int id = 4; id <= 6; ++id)
            master::AddWare(S("W00%1").arg(id), S("钢管%1").arg(id), 0, id);
        QRandomGenerator random{quint32(seed)};
        const QStringList colors{S("蓝"), S("红"), QString()};
        for (int n = 0; n < 8; ++n) {
            QList<ROrderdl> lines;
            for (int l = 0, count = 1 + random.bounded(5); l < count; ++l) {
                // Goods 1 to 6; quantity 1 to 20.5 in steps of 0.5; price 1 to 9; the colour is
                // blue, red or empty.
                ROrderdl line = OrderLine(1 + random.bounded(6), 1 + random.bounded(40) / 2.0, 1 + random.bounded(9));
                line.WareColor = colors[random.bounded(3)];
                lines << line;
            }
            // One order per day from 1 March; even-numbered orders go to supplier 1 and
            // odd-numbered ones to supplier 2.
            ROrder o = NewOrder(lines, QDate(2026, 3, 1 + n));
            o.SupplierId = 1 + n % 2;
            o = SavedOrder(o);
            for (const ROrderdl &line : std::as_const(o.Lines)) {
                const double qty = VariantToDouble(line.Qty);
                // 1: full arrival. 2: a partial arrival, for example qty 7.5 gives 3.5 and qty 7
                // gives 3.5. 3: qty + 2 arrived, then 1 returned, so an over-arrival of 1. Any
                // other value books nothing.
                switch (random.bounded(5)) {
                case 1:
                    Arrive(line.dlId, qty);
                    break;
                case 2:
                    Arrive(line.dlId, std::floor(qty / 2) + 0.5);
                    break;
                case 3:
                    arrive(line.dlId, {qty + 2, -1});
                    break;
                default:
                    break;
                }
                // About one line in five is terminated, whatever has arrived on it.
                if (random.bounded(5) == 0)
                    terminate(line.dlId);
            }
        }

        TOrderWareSums sums;
        TOrderProgress tracking;
        if (supplier > 0) {
            sums.Where()->SupplierIdFld->SetValue(supplier);
            tracking.Where()->SupplierIdFld->SetValue(supplier);
        }
        sums.OpenWhere();
        tracking.OpenWhere();
        // The random data must yield more than five tracking rows, so the comparison covers a real
        // mix of cases.
        QVERIFY(tracking.DataSet()->RecordCount() > 5);
        QHash<int, TOrderWareFigures> summed;
        QHash<int, double> ordered;
        // Adds the summary rows per goods across colours, so the totals can be compared with the
        // tracking set's per-goods figures.
        for (int r = 0; r < sums.DataSet()->RecordCount(); ++r) {
            TOrderWareFigures &f = summed[VariantToInt(cell(sums, r, sums.WareIdFld))];
            f.Ordered += VariantToDouble(cell(sums, r, sums.OrderQtyFld));
            f.Arrived += VariantToDouble(cell(sums, r, sums.BuyQtyFld));
            f.TerminatedOpen += VariantToDouble(cell(sums, r, sums.TerminateQtyFld));
            f.Open += VariantToDouble(cell(sums, r, sums.ResidualQtyFld));
            f.Over += VariantToDouble(cell(sums, r, sums.OverQtyFld));
        }
        for (int r = 0; r < tracking.DataSet()->RecordCount(); ++r)
            ordered[VariantToInt(cell(tracking, r, tracking.WareIdFld))] +=
                VariantToDouble(cell(tracking, r, tracking.OrderQtyFld));
        // Both sets must cover the same goods.
        QCOMPARE(summed.size(), ordered.size());
        for (auto it = summed.cbegin(); it != summed.cend(); ++it) {
            // SumsForWare derives the same figures from the tracking rows; the arrived,
            // terminated, open and over quantities are compared with a tolerance because they are
            // sums of fractional doubles.
            const TOrderWareFigures per = tracking.SumsForWare(it.key());
            QCOMPARE(it->Ordered, ordered.value(it.key()));
            QCOMPARE(it->Ordered, per.Ordered);
            QVERIFY(qAbs(it->Arrived - per.Arrived) < 1e-9);
            QVERIFY(qAbs(it->TerminatedOpen - per.TerminatedOpen) < 1e-9);
            QVERIFY(qAbs(it->Open - per.Open) < 1e-9);
            QVERIFY(qAbs(it->Over - per.Over) < 1e-9);
        }
        // The totals also agree: summary arrived quantity equals tracking completed quantity, and
        // the arrived amounts match within 1e-6.
        QVERIFY(qAbs(columnSum(sums, sums.BuyQtyFld) - columnSum(tracking, tracking.CompleteQtyFld)) < 1e-9);
        QVERIFY(qAbs(columnSum(sums, sums.BuyFundFld) - columnSum(tracking, tracking.ArrFundFld)) < 1e-6);

        // "未完成" keeps exactly the variants whose open quantity rounds
        // (halves to even) above 0, with the same open quantity.
        QHash<QString, double> open;
        auto keyOf = [](const TOrderWareSums &set, int r) {
            return S("%1/%2")
                .arg(VariantToInt(cell(set, r, set.WareIdFld)))
                .arg(cell(set, r, set.WareColorFld).toString());
        };
        for (int r = 0; r < sums.DataSet()->RecordCount(); ++r) {
            const double rest = VariantToDouble(cell(sums, r, sums.ResidualQtyFld));
            // nearbyint in the default rounding mode rounds halves to even, the same rule as the
            // summary, so 0.5 counts as closed and 2.5 as open.
            if (std::nearbyint(rest) > 0)
                open.insert(keyOf(sums, r), rest);
        }
        sums.Where()->FinishedFld->SetValue(1);
        QCOMPARE(sums.OpenWhere(), int(open.size()));
        for (int r = 0; r < sums.DataSet()->RecordCount(); ++r)
            QCOMPARE(VariantToDouble(cell(sums, r, sums.ResidualQtyFld)), open.value(keyOf(sums, r), -1));
    }
};

XIANGBO_TEST(TestOrderTracking);
#include "tst_ordertracking.moc"
