// Plan tracking, the plan goods summary and application tracking against
// figures worked out by hand (TrackingFixtures.h): a return arrival, a
// terminated line, an over-ordered line, the completion choices, the
// filters on loaded rows, termination and the buyer change.
#include "TrackingFixtures.h"

#include "master/EmployeeSet.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/order/OrderBill.h"
#include "purchasing/shared/TrackingSupport.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/PlanWareSums.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace trackfix;

namespace {

// The values of one column of the visible rows, sorted.
QStringList columnOf(const TZqClientDataSet &set, const QString &field)
{
    // Looks the field up once by name and then reads every row by position, so only the figures of
    // one column matter; sorting makes the result independent of the order the query returns rows
    // in.
    const TMemDataSet &ds = *set.DataSet();
    const int index = ds.FieldByName(field)->Index();
    QStringList out;
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, index).toString();
    out.sort();
    return out;
}

// Converts ids to decimal text and sorts them the same way columnOf does, so the two lists compare
// equal whatever the order; the sort is textual, so 10 comes before 9 on both sides.
QStringList ids(std::initializer_list<int> list)
{
    QStringList out;
    for (int id : list)
        out << QString::number(id);
    out.sort();
    return out;
}

// "Name:Qty" of each line of Bill, its row named by the line's link
// (AppdlId when ByApp, else PlandlId), sorted.
template <class Bill>
QStringList madeLines(const Bill &bill, bool byApp, const QHash<int, QString> &names)
{
    QStringList out;
    for (const auto &line : bill.Lines) {
        // A line is named by its PlandlId unless the bill's line type also has an AppdlId and
        // byApp is set; the requires test lets line types without AppdlId still compile. An id
        // missing from names shows as "?", and a quantity of 6.0 prints as "6".
        int link = line.PlandlId;
        if constexpr (requires { line.AppdlId; })
            if (byApp)
                link = line.AppdlId;
        out << names.value(link, S("?")) + QLatin1Char(':') + QString::number(VariantToDouble(line.Qty));
    }
    out.sort();
    return out;
}

QVariant valueOf(TZqClientDataSet &set, const QString &keyField, int key, const QString &field)
{
    // Locate moves the set's cursor to the row with that key; when none matches, the text "<no
    // row>" is returned so the comparison fails with a readable value instead of reading whatever
    // row the cursor was on.
    TMemDataSet &ds = *set.DataSet();
    if (!ds.Locate(keyField, key))
        return QStringLiteral("<no row>");
    return ds.FieldByName(field)->Value();
}

} // namespace

// Every test function gets its own database and a freshly built chain from init, so ids and
// figures never carry over between functions or data rows.
class TestTracking : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TChain chain;

    // Application AP (audited) instead of the chain's: A1 goods 1, 10 from L1, buyer 1, ordered 4,
    // arrived 10; A2 goods 2, 5, no buyer, one inquiry line.
    RApp makeApp()
    {
        // Only this application's lines: the chain's applied quantities go.
        Exec(S("delete from buappcom"));
        // Removing every application line and header also removes the chain's AP91 and AP92 lines,
        // so the applied quantity of L1 afterwards comes only from this application.
        Exec(S("delete from buappfrmdl"));
        Exec(S("delete from buappfrm"));
        RApp a = NewApp(0);
        RAppdl a1 = AppLine(1, 10, 1);
        // Linking A1 to L1 makes plan tracking count its 10 as applied on L1, which
        // appTrackingFigures checks.
        a1.PlandlId = chain.L1;
        RAppdl a2 = AppLine(2, 5, 0);
        a.Lines = {a1, a2};
        QString message;
        // A failed save or audit stops the whole process with qFatal, since every later figure
        // depends on this application existing and being audited.
        if (!TAppBill2::SaveBill(a, message) || !TAppBill2::CheckBill(a))
            qFatal("application not saved: %s", qPrintable(message));
        const QString link = S("AppdlId");
        // An order of 4 on A1 leaves 6 of its 10 still to order.
        InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 5, S("OD5"), link, a.Lines[0].dlId, 4);
        // Arrival of 10 on A1 on March 25: fully received, and the last arrival date tracking
        // reports.
        InsertDownstream(S("buy"), S("buydl"), 5, S("AR5"), link, a.Lines[0].dlId, 10, 1, QDate(2026, 3, 25));
        // The only inquiry line, on A2, which gives A2 an Inquirys count of 1 and A1 none.
        InsertDownstream(S("buinquiryfrm"), S("buinquiryfrmdl"), 5, S("IQ5"), link, a.Lines[1].dlId, 5, 0, {}, 2);
        return a;
    }

private slots:
    void init()
    {
        // The steps keep their order: the global Database exists only once the test database is
        // made, the clock is set on it, and master rows (goods, departments, employees) must be in
        // before logging in and building the chain that refers to them.
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        // Two-decimal quantity and price formats, so every test sees the same formatting whatever
        // an earlier test set.
        QtyFormat = S("0.00");
        PriceFormat = S("0.00");
        InsertMasterRows();
        LogIn(S("zhang"), S(",1056,,1064,"));
        chain = MakeChain();
    }
    void cleanup()
    {
        // The operator is cleared before the database goes, so the next init starts logged out;
        // resetting the pointer disconnects and removes the database.
        CurOperator.Clear();
        db.reset();
    }

    // Downstream figures are found by line id: a flat table for ids close
    // together, a hash for far apart or negative ones; a row without a key
    // is never found, of equal keys the last row counts.
    void rowsByKey_data()
    {
        // A NULL entry makes a row with no value in the key column.
        QTest::addColumn<QVariantList>("keys"); // per row; NULL: no key
        QTest::addColumn<QList<int>>("lookups");
        QTest::addColumn<QList<int>>("rows"); // found per lookup, -1 absent
        // Keys 1..3 sit on rows 0..2; 0 and 4 lie just outside the range and -1 below it, all not
        // found.
        QTest::newRow("ids close together") << QVariantList{1, 2, 3} << QList<int>{1, 2, 3, 0, 4, -1}
                                            << QList<int>{0, 1, 2, -1, -1, -1};
        // Keys span two billion, the case the comment above gives to a hash; 6 and 1999999999 lie
        // between keys and are absent.
        QTest::newRow("ids far apart") << QVariantList{7, 2000000000, 5} << QList<int>{7, 2000000000, 5, 6, 1999999999}
                                       << QList<int>{0, 1, 2, -1, -1};
        // A negative key is found like any other; -1 and 0 match nothing.
        QTest::newRow("a negative id") << QVariantList{-3, 4} << QList<int>{-3, 4, -1, 0}
                                       << QList<int>{0, 1, -1, -1};
        // Key 9 is on rows 1 and 2 and row 2 wins; the NULL key of row 0 is not found by 0.
        QTest::newRow("no key, equal keys") << QVariantList{QVariant(), 9, 9} << QList<int>{9, 0}
                                            << QList<int>{2, -1};
        // An empty store finds nothing.
        QTest::newRow("no rows") << QVariantList{} << QList<int>{1, 0} << QList<int>{-1, -1};
    }
    void rowsByKey()
    {
        QFETCH(QVariantList, keys);
        QFETCH(QList<int>, lookups);
        QFETCH(QList<int>, rows);
        TColumnStore store;
        // One integer column; AppendRow returns the new row's index, which Set fills at column 0.
        store.Reset({TFieldType::Integer});
        for (const QVariant &key : keys)
            store.Set(store.AppendRow(), 0, key);
        Tracking::TRowsByKey byKey;
        byKey.Build(store, 0);
        for (qsizetype i = 0; i < lookups.size(); ++i)
            QCOMPARE(byKey.Find(lookups[i]), rows[i]);
    }

    void planTrackingFigures_data()
    {
        QTest::addColumn<int>("line"); // 1..5
        QTest::addColumn<QVariantList>("figures"); // AppQty, OrderQty, OrderReQty, ArriveQty, ResidualQty, ComFlag
        const QVariant none;
        // L1 of 10: applied 3, since the 100 of AP92 is terminated; ordered 12, so 10 - 12 = -2
        // left to order; arrived 6 - 2 = 4; remaining 10 - 4 = 6.
        QTest::newRow("return and over-ordered") << 1 << QVariantList{3.0, 12.0, -2.0, 4.0, 6.0, S("")};
        // L2 terminated with nothing downstream: all 5 is still open, and the flag shows the
        // termination.
        QTest::newRow("terminated, nothing done") << 2 << QVariantList{none, none, 5.0, none, 5.0, S("中止")};
        // L3 of 8 ordered and received in full: nothing left, marked "√".
        QTest::newRow("done") << 3 << QVariantList{none, 8.0, 0.0, 8.0, 0.0, S("√")};
        // L4 of 4: ordered 1, so 3 left to order; its only arrival is a return of 1, giving -1 and
        // remaining 4 - (-1) = 5.
        QTest::newRow("only a return") << 4 << QVariantList{none, 1.0, 3.0, -1.0, 5.0, S("")};
        // L5 on the unaudited plan keeps its 0.4 open on both counts.
        QTest::newRow("small, untouched") << 5 << QVariantList{none, none, 0.4, none, 0.4, S("")};
    }
    void planTrackingFigures()
    {
        QFETCH(int, line);
        QFETCH(QVariantList, figures);
        const int dlIds[] = {chain.L1, chain.L2, chain.L3, chain.L4, chain.L5};
        TPlanProgress set;
        set.Query();
        QCOMPARE(set.DataSet()->RecordCount(), 5);
        const QStringList fields{S("AppQty"), S("OrderQty"), S("OrderReQty"), S("ArriveQty"), S("ResidualQty"), S("ComFlag")};
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = valueOf(set, S("PlandlId"), dlIds[line - 1], fields[i]);
            // A null figure demands a null value, not 0: a line without downstream rows shows
            // blank rather than zero.
            if (figures[i].isNull())
                QVERIFY2(v.isNull(), qPrintable(fields[i]));
            else if (i == 5)
                QCOMPARE(v.toString(), figures[i].toString());
            else
                QCOMPARE(v.toDouble(), figures[i].toDouble());
        }
    }

    void planTrackingRowCarriesHeaderGoodsAndLastArrival()
    {
        TPlanProgress set;
        set.Query();
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L1));
        const RPlanProgress r = set.AsData();
        QCOMPARE(r.BillId, chain.P1.Id);
        QCOMPARE(r.Code, chain.P1.Code);
        QCOMPARE(r.DeptName, S("采购部"));
        QCOMPARE(r.TypeName, S("生产计划"));
        QCOMPARE(r.BizDate.toDateTime().date(), QDate(2026, 3, 5));
        QCOMPARE(r.WareS[0], S("W001"));
        QCOMPARE(r.WareS[11], S("张"));
        QCOMPARE(r.WareColor, S("蓝"));
        QCOMPARE(r.Price.toDouble(), 2.5);
        QCOMPARE(r.PlanQty.toDouble(), 10.0);
        // The last arrival of L1 is the return on March 20, later than the March 12 arrival, so a
        // return also counts as an arrival date.
        QCOMPARE(r.ArrDate.toDateTime().date(), QDate(2026, 3, 20));
        QCOMPARE(r.dlNote, S("一"));
        QCOMPARE(r.CheckMan, S("zhang"));
        // L1 has no inquiry and shows null; L3 with one inquiry line shows 1.
        QVERIFY(r.Inquirys.isNull());
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L3));
        QCOMPARE(set.AsData().Inquirys.toInt(), 1);
        // Captions: a "|" makes a two-level title.
        QCOMPARE(set.ArriveQtyFld->DisplayLabel, S("数量|到货"));
        QVERIFY(!set.InquirysFld->Visible && !set.ComIdFld->Visible);
    }

    void completionChoiceWhileLoading_data()
    {
        QTest::addColumn<QVariant>("choice");
        QTest::addColumn<QList<int>>("lines");
        // No choice loads all five lines; 1 keeps the open ones, 2 the finished L3, 3 the
        // terminated L2.
        QTest::newRow("all") << QVariant() << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("unfinished") << QVariant(1) << QList<int>{1, 4, 5};
        QTest::newRow("finished") << QVariant(2) << QList<int>{3};
        QTest::newRow("terminated") << QVariant(3) << QList<int>{2};
    }
    void completionChoiceWhileLoading()
    {
        QFETCH(QVariant, choice);
        QFETCH(QList<int>, lines);
        const int dlIds[] = {chain.L1, chain.L2, chain.L3, chain.L4, chain.L5};
        QStringList expected;
        for (int l : lines)
            expected << QString::number(dlIds[l - 1]);
        expected.sort();

        TPlanProgress set;
        int reports = 0, lastTotal = -1;
        set.OnProgress = [&](int total, int) {
            ++reports;
            lastTotal = total;
        };
        set.Where()->ArriveFld->SetValue(choice);
        set.Query();
        QCOMPARE(columnOf(set, S("PlandlId")), expected);
        // The choice is applied while rows are loaded, so progress is reported once per loaded row
        // (five) even when only one is kept.
        QCOMPARE(reports, 5); // every loaded row reports, kept or not
        QCOMPARE(lastTotal, 5);
    }

    void planTrackingConditions_data()
    {
        QTest::addColumn<QVariantMap>("conditions");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("audited plans") << QVariantMap{{S("CheckStatus"), true}} << QList<int>{1, 2, 3, 4};
        QTest::newRow("not audited") << QVariantMap{{S("CheckStatus"), false}} << QList<int>{5};
        QTest::newRow("department by id") << QVariantMap{{S("DeptId"), 2}} << QList<int>{5};
        // Only the plan of department 2 matches this name.
        QTest::newRow("department by name") << QVariantMap{{S("DeptName"), S("生产")}} << QList<int>{5};
        // P2, dated March 15, is the only plan on or after March 10.
        QTest::newRow("from a date") << QVariantMap{{S("BeginDate"), QDate(2026, 3, 10)}} << QList<int>{5};
        QTest::newRow("goods keyword") << QVariantMap{{S("WareKey"), S("钢板3")}} << QList<int>{3};
        QTest::newRow("goods id") << QVariantMap{{S("WareId"), 1}} << QList<int>{1, 4};
        // A typed % is matched literally, not as a wildcard, so no plan code matches.
        QTest::newRow("typed % is plain text") << QVariantMap{{S("Code"), S("%")}} << QList<int>{};
        QTest::newRow("plan name") << QVariantMap{{S("PlanName"), S("补充")}} << QList<int>{5};
        // Goods 3 sits in catalogue 1.1., below 1., so the branch finds L3 alone.
        QTest::newRow("catalogue branch") << QVariantMap{{S("CataCode"), S("1.")}} << QList<int>{3};
        // Terminated L2 and finished L3 are left out.
        QTest::newRow("unfinished box") << QVariantMap{{S("UnFinished"), true}} << QList<int>{1, 4, 5};
    }
    void planTrackingConditions()
    {
        QFETCH(QVariantMap, conditions);
        QFETCH(QList<int>, lines);
        // A catalogue 1. with 1.1. below it, and goods 3 moved into the latter, give the catalogue
        // conditions one matching line.
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
        master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
        Exec(S("update ware set ClassId=2 where Id=3"));
        const int dlIds[] = {chain.L1, chain.L2, chain.L3, chain.L4, chain.L5};
        QStringList expected;
        for (int l : lines)
            expected << QString::number(dlIds[l - 1]);
        expected.sort();
        TPlanProgress set;
        for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it)
            set.Where()->SetValue(it.key(), it.value());
        set.Query();
        QCOMPARE(columnOf(set, S("PlandlId")), expected);
    }

    void filtersOnLoadedRows_data()
    {
        QTest::addColumn<QList<int>>("progress"); // inquiry, order, arrival
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QList<int>>("lines");
        // Progress codes by position: inquiry 1 not inquired, 2 inquired; order 1 never, 2 partly,
        // 3 exactly, 4 over; arrival 1 nothing, 2 partly, 3 exactly; 0 leaves that column
        // unfiltered.
        QTest::newRow("none") << QList<int>{0, 0, 0} << QString() << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("not inquired") << QList<int>{1, 0, 0} << QString() << QList<int>{1, 2, 4, 5};
        QTest::newRow("inquired") << QList<int>{2, 0, 0} << QString() << QList<int>{3};
        QTest::newRow("never ordered") << QList<int>{0, 1, 0} << QString() << QList<int>{2, 5};
        // L4 ordered 1 of 4 is the only partly ordered line.
        QTest::newRow("partly ordered") << QList<int>{0, 2, 0} << QString() << QList<int>{4};
        QTest::newRow("exactly ordered") << QList<int>{0, 3, 0} << QString() << QList<int>{3};
        QTest::newRow("over-ordered") << QList<int>{0, 4, 0} << QString() << QList<int>{1};
        // L4, whose arrivals add up to -1, counts neither as nothing arrived nor as partly
        // arrived.
        QTest::newRow("nothing arrived") << QList<int>{0, 0, 1} << QString() << QList<int>{2, 5};
        QTest::newRow("partly arrived") << QList<int>{0, 0, 2} << QString() << QList<int>{1};
        QTest::newRow("exactly arrived") << QList<int>{0, 0, 3} << QString() << QList<int>{3};
        QTest::newRow("over-ordered and partly arrived") << QList<int>{0, 4, 2} << QString() << QList<int>{1};
        QTest::newRow("catalogue branch") << QList<int>{0, 0, 0} << S("1.") << QList<int>{3};
        // The sys- names pick rows with a catalogue, without one, or all of them, rather than a
        // branch code.
        QTest::newRow("with a catalogue") << QList<int>{0, 0, 0} << S("sys-classed") << QList<int>{3};
        QTest::newRow("without a catalogue") << QList<int>{0, 0, 0} << S("sys-nulled") << QList<int>{1, 2, 4, 5};
        QTest::newRow("all catalogues") << QList<int>{0, 0, 0} << S("sys-all") << QList<int>{1, 2, 3, 4, 5};
        // Filters combine: L3 is in the branch but was ordered, so no row is left.
        QTest::newRow("branch and never ordered") << QList<int>{0, 1, 0} << S("1.") << QList<int>{};
    }
    void filtersOnLoadedRows()
    {
        QFETCH(QList<int>, progress);
        QFETCH(QString, catalogue);
        QFETCH(QList<int>, lines);
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
        master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
        Exec(S("update ware set ClassId=2 where Id=3"));
        const int dlIds[] = {chain.L1, chain.L2, chain.L3, chain.L4, chain.L5};
        QStringList expected;
        for (int l : lines)
            expected << QString::number(dlIds[l - 1]);
        expected.sort();
        TPlanProgress set;
        set.Query();
        set.FilterByCatalogue(catalogue);
        set.FilterByProgress(progress[0], progress[1], progress[2]);
        QCOMPARE(columnOf(set, S("PlandlId")), expected);
        // Removing both brings every loaded row back without a new query.
        set.FilterByProgress(0, 0, 0);
        set.FilterByCatalogue(QString());
        QCOMPARE(set.DataSet()->RecordCount(), 5);
    }

    void terminationToggleOnThePlanRow()
    {
        TPlanProgress set;
        set.Query();
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L1));
        // ToggleTerminate returns the line's new state, true once terminated; the row's ComId then
        // holds the line id, and the mark is stored, as IsTerminated shows.
        QVERIFY(set.ToggleTerminate());
        QCOMPARE(set.ComFlagFld->AsString(), S("中止"));
        QCOMPARE(set.ComIdFld->AsInteger(), chain.L1);
        QVERIFY(BillTracking::IsTerminated(TBillKind::Plan, chain.L1));
        QVERIFY(!set.ToggleTerminate());
        QCOMPARE(set.ComFlagFld->AsString(), QString());
        QVERIFY(set.ComIdFld->IsNull());
        QVERIFY(!BillTracking::IsTerminated(TBillKind::Plan, chain.L1));
        // A finished line whose mark goes shows "√" again.
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L3));
        QVERIFY(set.ToggleTerminate());
        QCOMPARE(set.ComFlagFld->AsString(), S("中止"));
        // Lifting the mark recomputes the flag from the figures: empty for open L1, "√" for
        // finished L3.
        QVERIFY(!set.ToggleTerminate());
        QCOMPARE(set.ComFlagFld->AsString(), S("√"));
    }

    void tickedRows()
    {
        TPlanProgress set;
        set.Query();
        QVERIFY(set.AsDataChecked().isEmpty());
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L4));
        set.ToggleCheck();
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L2));
        set.ToggleCheck();
        // A second toggle on L2 unticks it, so only L4 and L1 stay ticked.
        set.ToggleCheck(); // untick again
        QVERIFY(set.DataSet()->Locate(S("PlandlId"), chain.L1));
        set.ToggleCheck();
        const RPlanProgresses ticked = set.AsDataChecked();
        QCOMPARE(ticked.size(), 2);
        // The order of the ticked rows is not checked, so the ids are sorted before comparing.
        QStringList got{QString::number(ticked[0].PlandlId), QString::number(ticked[1].PlandlId)};
        got.sort();
        QCOMPARE(got, ids({chain.L1, chain.L4}));
        QCOMPARE(set.PlandlIdFld->AsInteger(), chain.L1); // the cursor stays
    }

    void goodsSummaryInOnePass_data()
    {
        QTest::addColumn<bool>("unfinished");
        QTest::addColumn<QStringList>("rows"); // WareId/Color: Plan, Inquiries, Ordered, Bought, Fund, Remaining
        // For goods 1 in blue: plan 10 + 4 = 14; ordered 12 + 1 + 5 from the plan-less order = 18;
        // bought 6 - 2 - 1 = 3 after both returns; remaining 14 - 3 = 11. Terminated L2 still
        // shows its 5 open.
        QTest::newRow("all") << false
                             << QStringList{S("1/蓝:14|0|18|3|6|11"), S("2/白:0.4|0|0|0|0|0.4"), S("2/蓝:5|0|0|0|0|5"),
                                            S("3/蓝:8|1|8|8|16|0")};
        // 0.4 still open rounds to 0: left out, like the finished row.
        QTest::newRow("unfinished") << true << QStringList{S("1/蓝:14|0|18|3|6|11"), S("2/蓝:5|0|0|0|0|5")};
    }
    void goodsSummaryInOnePass()
    {
        QFETCH(bool, unfinished);
        QFETCH(QStringList, rows);
        // An order of goods 1 without any plan counts as well.
        InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 2, S("OD2"), S("PlandlId"), 0, 5);
        // Without this the downstream lines keep their own attributes and would form groups apart
        // from the plan rows.
        GiveDownstreamThePlanAttributes();
        TPlanWareSums set;
        set.Where()->UnFinishedFld->SetValue(unfinished);
        set.Query();
        QStringList got;
        const TMemDataSet &ds = *set.DataSet();
        for (int i = 0; i < ds.RecordCount(); ++i) {
            // VariantToDouble turns a null sum into 0, so empty columns print as 0.
            auto n = [&](TField *f) { return QString::number(VariantToDouble(ds.ValueAt(i, f->Index()))); };
            got << QStringLiteral("%1/%2:%3|%4|%5|%6|%7|%8")
                       .arg(ds.ValueAt(i, set.WareIdFld->Index()).toString(),
                            ds.ValueAt(i, set.WareColorFld->Index()).toString(), n(set.PlanQtyFld),
                            n(set.InquiryTimesFld), n(set.OrderQtyFld), n(set.BuyQtyFld), n(set.BuyFundFld),
                            n(set.ResidualQtyFld));
        }
        got.sort();
        QCOMPARE(got, rows);
    }

    void appTrackingFigures()
    {
        const RApp app = makeApp();
        const int a1 = app.Lines[0].dlId, a2 = app.Lines[1].dlId;
        TAppProgress set;
        set.Query();
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        QVERIFY(set.DataSet()->Locate(S("AppdlId"), a1));
        RAppProgress r = set.AsData();
        QCOMPARE(r.AppQty.toDouble(), 10.0);
        QCOMPARE(r.OrderQty.toDouble(), 4.0);
        // A1: 10 applied, 4 ordered leaves 6 to order; 10 received leaves 0, so it is marked "√"
        // although only 4 were ordered.
        QCOMPARE(r.OrderReQty.toDouble(), 6.0);
        QCOMPARE(r.ArriveQty.toDouble(), 10.0);
        QCOMPARE(r.ResidualQty.toDouble(), 0.0);
        QCOMPARE(r.ComFlag, S("√"));
        QCOMPARE(r.ArrDate.toDateTime().date(), QDate(2026, 3, 25));
        QCOMPARE(r.PlanCode, chain.P1.Code);
        QCOMPARE(r.PlandlId, chain.L1);
        QCOMPARE(r.BuymanName, S("王采购"));
        QCOMPARE(r.AppmanName, S("王采购"));
        QCOMPARE(r.DeptName, S("采购部"));
        QVERIFY(r.Inquirys.isNull());
        QVERIFY(set.DataSet()->Locate(S("AppdlId"), a2));
        r = set.AsData();
        QVERIFY(r.OrderQty.isNull() && r.ArriveQty.isNull());
        // A2 has no downstream order or arrival: both stay null and all 5 is open on both counts.
        QCOMPARE(r.OrderReQty.toDouble(), 5.0);
        QCOMPARE(r.ResidualQty.toDouble(), 5.0);
        QCOMPARE(r.Inquirys.toInt(), 1);
        QVERIFY(r.BuymanName.isEmpty());
        QCOMPARE(r.ComFlag, QString());

        // The application line counts as applied on its plan line.
        TPlanProgress plan;
        plan.Query();
        // The 10 of A1 replaces the chain's applied 3 on L1, the chain's application lines having
        // been deleted.
        QCOMPARE(valueOf(plan, S("PlandlId"), chain.L1, S("AppQty")).toDouble(), 10.0);
    }

    void appTrackingConditions_data()
    {
        QTest::addColumn<QVariantMap>("conditions");
        QTest::addColumn<QList<int>>("lines"); // 1: A1, 2: A2
        QTest::newRow("buyer") << QVariantMap{{S("BuymanId"), 1}} << QList<int>{1};
        // The plan line condition is set to chain.L1 in the test function, as the id exists only
        // once the chain is built.
        QTest::newRow("plan line") << QVariantMap{{S("PlandlId"), 0}} << QList<int>{1};
        QTest::newRow("plan code") << QVariantMap{{S("PlanCode"), S("PL")}} << QList<int>{1};
        QTest::newRow("finished") << QVariantMap{{S("Finished"), 2}} << QList<int>{1};
        QTest::newRow("unfinished") << QVariantMap{{S("Finished"), 1}} << QList<int>{2};
        // Nothing is terminated, so no line matches.
        QTest::newRow("terminated") << QVariantMap{{S("Finished"), 3}} << QList<int>{};
        QTest::newRow("notes on both") << QVariantMap{{S("Notes"), S("备")}} << QList<int>{};
        // Catalogue codes are split on "|"; 9. matches nothing and 2. holds goods 2, the goods of
        // A2.
        QTest::newRow("catalogue list") << QVariantMap{{S("CataCodes"), S("9.|2.")}} << QList<int>{2};
        QTest::newRow("deadline") << QVariantMap{{S("TimeLimit"), QDate(2026, 4, 20)}} << QList<int>{1, 2};
        // The application is audited, so asking for unaudited ones finds nothing.
        QTest::newRow("not audited") << QVariantMap{{S("Checks"), false}} << QList<int>{};
    }
    void appTrackingConditions()
    {
        QFETCH(QVariantMap, conditions);
        QFETCH(QList<int>, lines);
        master::AddCatalogue(S("2."), S("型材"), 3, 0, 3);
        // Catalogue 2. gets goods 2, so only A2 falls inside it.
        Exec(S("update ware set ClassId=3 where Id=2"));
        const RApp app = makeApp();
        const int dl[] = {app.Lines[0].dlId, app.Lines[1].dlId};
        QStringList expected;
        for (int l : lines)
            expected << QString::number(dl[l - 1]);
        expected.sort();
        TAppProgress set;
        for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
            // CataCodes and the plan line are set directly on the conditions object; every other
            // key goes through SetValue by name.
            if (it.key() == QLatin1String("CataCodes"))
                set.Where()->CataCodes = it.value().toString().split(QLatin1Char('|'));
            else if (it.key() == QLatin1String("PlandlId"))
                set.Where()->PlandlIdFld->SetValue(chain.L1);
            else
                set.Where()->SetValue(it.key(), it.value());
        }
        set.Query();
        QCOMPARE(columnOf(set, S("AppdlId")), expected);
    }

    // Documents made from ticked tracking rows leave out the rows with
    // nothing left to order (inquiry, order) or to receive (application,
    // arrival), which would make lines of 0 or of a negative quantity, and
    // count them.
    void generateLeavesOutRowsWithNothingLeft_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("lines"); // row:quantity of the lines made
        QTest::addColumn<int>("skipped");
        // Plan rows L1-L4 ticked: left to receive 6, 5, 0, 5; left to order
        // -2 (ordered 12 of 10), 5, 0, 3.
        QTest::newRow("application from plan rows") << "app<plan" << QStringList{"L1:6", "L2:5", "L4:5"} << 1;
        QTest::newRow("order from plan rows") << "order<plan" << QStringList{"L2:5", "L4:3"} << 2;
        QTest::newRow("inquiry from plan rows") << "inquiry<plan" << QStringList{"L2:5", "L4:4"} << 2;
        // Application rows: A1 10, ordered 4, received 10; A2 5, ordered 5
        // ("我的任务" on a fully ordered line), nothing received.
        QTest::newRow("order from application rows") << "order<app" << QStringList{"A1:6"} << 1;
        QTest::newRow("arrival from application rows") << "arrival<app" << QStringList{"A2:5"} << 1;
        QTest::newRow("inquiry from application rows") << "inquiry<app" << QStringList{"A1:10"} << 1;
    }
    void generateLeavesOutRowsWithNothingLeft()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, lines);
        QFETCH(int, skipped);
        // The command's suffix decides which tracking set is queried and ticked.
        const bool fromApp = command.endsWith(S("<app"));
        QHash<int, QString> names;
        TPlanProgress plans;
        TAppProgress apps;
        if (fromApp) {
            const RApp app = makeApp();
            // A second order of 5 on A2 makes it fully ordered, so commands that order or inquire
            // skip it.
            InsertDownstream(S("buorderfrm"), S("buorderfrmdl"), 6, S("OD6"), S("AppdlId"), app.Lines[1].dlId, 5);
            names = {{app.Lines[0].dlId, S("A1")}, {app.Lines[1].dlId, S("A2")}};
            apps.Query();
            // Each named row is located and ticked; the order of the keys does not matter, as the
            // made lines are sorted.
            for (int id : names.keys()) {
                QVERIFY(apps.DataSet()->Locate(S("AppdlId"), id));
                apps.ToggleCheck();
            }
        } else {
            names = {{chain.L1, S("L1")}, {chain.L2, S("L2")}, {chain.L3, S("L3")}, {chain.L4, S("L4")}};
            plans.Query();
            for (int id : names.keys()) {
                QVERIFY(plans.DataSet()->Locate(S("PlandlId"), id));
                plans.ToggleCheck();
            }
        }
        // Starts at -1 so a call that never writes the count fails the comparison.
        int left = -1;
        QStringList made;
        bool ok = false;
        if (command == S("app<plan")) {
            RApp a;
            ok = TAppBill2::NewFromPlanProgress(plans.AsDataChecked(), a, &left);
            made = madeLines(a, false, names);
        } else if (command == S("order<plan")) {
            ROrder o;
            ok = TOrderBill2::NewFromPlanProgress(plans.AsDataChecked(), o, &left);
            made = madeLines(o, false, names);
        } else if (command == S("inquiry<plan")) {
            RInquiry q;
            ok = TInquiryBill2::NewFromPlanProgress(plans.AsDataChecked(), q, &left);
            made = madeLines(q, false, names);
        } else if (command == S("order<app")) {
            ROrder o;
            ok = TOrderBill2::NewFromAppProgress(apps.AsDataChecked(), o, &left);
            made = madeLines(o, true, names);
        } else if (command == S("arrival<app")) {
            RBuy b;
            ok = TBuyBill2::NewFromAppProgress(apps.AsDataChecked(), b, &left);
            made = madeLines(b, true, names);
        } else {
            RInquiry q;
            ok = TInquiryBill2::NewFromAppProgress(apps.AsDataChecked(), q, &left);
            made = madeLines(q, true, names);
        }
        // The call reports true when at least one line was made; the quantities and the count of
        // skipped rows are checked separately.
        QVERIFY(ok);
        QCOMPARE(made, lines);
        QCOMPARE(left, skipped);
    }

    // Only rows with nothing left ticked: nothing is made, the document
    // stays as it was, and every row is counted.
    void generateFromRowsWithNothingLeftMakesNothing()
    {
        TPlanProgress plans;
        plans.Query();
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), chain.L3));
        plans.ToggleCheck();
        RApp app;
        app.Note = S("原样");
        int skipped = -1;
        // L3 alone has nothing left to receive: the call returns false, counts one row and leaves
        // the Note as it was.
        QVERIFY(!TAppBill2::NewFromPlanProgress(plans.AsDataChecked(), app, &skipped));
        QCOMPARE(skipped, 1);
        QCOMPARE(app.Note, S("原样"));
        QVERIFY(plans.DataSet()->Locate(S("PlandlId"), chain.L1)); // over-ordered
        plans.ToggleCheck();
        ROrder order;
        // With L1 ticked beside L3, both have nothing left to order (-2 and 0), so both are
        // counted and no line is made.
        QVERIFY(!TOrderBill2::NewFromPlanProgress(plans.AsDataChecked(), order, &skipped));
        QCOMPARE(skipped, 2);
        QVERIFY(order.Lines.isEmpty());
        // No rows at all: nothing to count.
        QVERIFY(!TOrderBill2::NewFromPlanProgress({}, order, &skipped));
        // The count is reset to 0 for an empty selection instead of keeping the 2 from before.
        QCOMPARE(skipped, 0);
    }

    void appTrackingFiltersToggleAndBuyer()
    {
        // A second buyer, employee 2, for the buyer change.
        master::AddEmployee(S("李采购"), 2);
        const RApp app = makeApp();
        const int a1 = app.Lines[0].dlId, a2 = app.Lines[1].dlId;
        TAppProgress set;
        set.Query();
        // Inquiry filter 2 keeps the inquired A2, 1 the uninquired A1, 0 brings both back.
        set.FilterByInquiry(2);
        QCOMPARE(columnOf(set, S("AppdlId")), ids({a2}));
        set.FilterByInquiry(1);
        QCOMPARE(columnOf(set, S("AppdlId")), ids({a1}));
        set.FilterByInquiry(0);
        QCOMPARE(set.DataSet()->RecordCount(), 2);

        // Fully received, then terminated: "中止" right after the toggle,
        // "√" after a new query.
        QVERIFY(set.DataSet()->Locate(S("AppdlId"), a1));
        QVERIFY(set.ToggleTerminate());
        QCOMPARE(set.ComFlagFld->AsString(), S("中止"));
        set.Query();
        // After the new query the fully received line shows "√" again, yet the stored termination
        // mark still lets the terminated choice find it.
        QCOMPARE(valueOf(set, S("AppdlId"), a1, S("ComFlag")).toString(), S("√"));
        set.Where()->FinishedFld->SetValue(3);
        set.Query();
        QCOMPARE(columnOf(set, S("AppdlId")), ids({a1}));
        // Reset clears the conditions, so the next query loads both lines again.
        set.Where()->Reset();
        set.Query();

        // The buyer change writes at once, on an audited application too.
        QVERIFY(set.DataSet()->Locate(S("AppdlId"), a2));
        REmployee li;
        li.Id = 2;
        li.Name = S("李采购");
        // SetBuyer writes the buyer to the application line at once and updates the row's name and
        // id, as the select below confirms.
        QVERIFY(set.SetBuyer(li));
        QCOMPARE(set.BuymanNameFld->AsString(), S("李采购"));
        QCOMPARE(set.BuymanIdFld->AsInteger(), 2);
        QCOMPARE(VariantToInt(Scalar(S("select BuymanId from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), a2)})), 2);
        // A line removed meanwhile: nothing changes on the row.
        Exec(S("delete from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), a2)});
        REmployee wang;
        wang.Id = 1;
        wang.Name = S("王采购");
        // The line no longer exists, so SetBuyer returns false and the row keeps the previous
        // buyer.
        QVERIFY(!set.SetBuyer(wang));
        QCOMPARE(set.BuymanNameFld->AsString(), S("李采购"));
    }
};

// Registers the class with the shared main, which runs it with the other classes or alone when it
// is named as the first argument.
XIANGBO_TEST(TestTracking);
#include "tst_tracking.moc"
