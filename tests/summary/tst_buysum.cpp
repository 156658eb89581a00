// The purchase summaries: every object's signed totals over the same
// hand-computed arrivals (SummaryFixtures.h), each condition of the screen,
// the calculated month text and average price, and the catalogue object
// with its branch condition and looked-up names.
#include "SummaryFixtures.h"

#include "analysis/BuySumDateSets.h"
#include "analysis/BuySumObjects.h"
#include "analysis/BuySumPartySets.h"
#include "analysis/BuySumWareSets.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace sumfix;

namespace
{

// Renders a cell the way the expected strings spell it: null as empty, a date as its ISO day with
// the time dropped, a number with up to 10 significant digits (so 43 prints as "43" and -4 as
// "-4"), anything else as its own text.
QString cellText(const TField *f, const QVariant &v)
{
    // The average price of goods that net to zero is null, which is why W003's expected row ends
    // in an empty cell: "W003|螺钉|盒|0|0|".
    if (v.isNull())
        return {};
    if (f->DataType == TFieldType::DateTime)
        return Tracking::DayOf(v).toString(Qt::ISODate);
    if (f->IsNumeric())
        return QString::number(VariantToDouble(v), 'g', 10);
    return v.toString();
}

// Each row as its Fields' texts joined by "|", sorted (the engines order
// Chinese names alike, but the test need not rely on it).
QStringList rowsOf(const TBuySumSet &set, const QList<const TField *> &fields, bool sorted = true)
{
    QStringList out;
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QStringList cells;
        for (const TField *f : fields)
            cells << cellText(f, ds.ValueAt(r, f->Index()));
        out << cells.join(QLatin1Char('|'));
    }
    // The day and month checks pass sorted=false, so those comparisons also assert the set's own
    // row order.
    if (sorted)
        out.sort();
    return out;
}

struct TTotals {
    double Qty = 0;
    double Fund = 0;
};

// Adds up the signed Qty and Fund columns over all rows, so every object can be checked against
// one pair of figures however it groups them.
TTotals totalsOf(const TBuySumSet &set)
{
    TTotals t;
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        t.Qty += VariantToDouble(ds.ValueAt(r, set.QtyFld->Index()));
        t.Fund += VariantToDouble(ds.ValueAt(r, set.FundFld->Index()));
    }
    return t;
}

QVariant day(int y, int m, int d)
{
    // Conditions carry midnight QDateTimes, the same form the fixture gives each BizDate.
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

// Lets QTest::addColumn<RBuyWhere> and QFETCH carry a whole condition record as one column of test
// data.
Q_DECLARE_METATYPE(RBuyWhere)

class TestBuySum : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    // Every slot gets its own database holding the four fixture arrivals. QtyFormat is assigned
    // here so that no earlier test's setting carries over.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        QtyFormat = S("0.00");
        InsertArrivals();
    }
    void cleanup() { db.reset(); }

    void everyObjectTotalsAllArrivals_data()
    {
        QTest::addColumn<int>("object");
        // One row per object, named by its key, so a failure names the object that got the totals
        // wrong.
        for (int o = 0; o < BuySumObjects::Count; ++o)
            QTest::newRow(qPrintable(BuySumObjects::KeyOf(BuySumObjects::TObject(o)))) << o;
    }
    void everyObjectTotalsAllArrivals()
    {
        // Audited or not, receipts less returns: 8 + 2 - 5 + 4 + 3 - 4 units,
        // 80 + 10 - 50 + 10 + 3 - 10.
        QFETCH(int, object);
        const std::unique_ptr<TBuySumSet> set(BuySumObjects::Make(BuySumObjects::TObject(object), nullptr));
        // A newly made set is not open until its first Search.
        QVERIFY(!set->IsOpen());
        // Search returns the number of rows, so more than zero shows it ran over the fixture.
        QVERIFY(set->Search(RBuyWhere()) > 0);
        const TTotals t = totalsOf(*set);
        QCOMPARE(t.Qty, 8.0);
        QCOMPARE(t.Fund, 43.0);
    }

    void conditions_data()
    {
        QTest::addColumn<RBuyWhere>("where");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("fund");
        // Starts from a default RBuyWhere and changes only the fields a row names, so each row
        // tests one condition or one stated mix.
        auto w = [](auto change) {
            RBuyWhere where;
            change(where);
            return where;
        };
        QTest::newRow("none") << RBuyWhere() << 8.0 << 43.0;
        // Starting 2026-03-01 drops only A4 (-4 units, -10): 8 + 4 = 12 units and 43 + 10 = 53.
        QTest::newRow("from 2026-03-01") << w([](RBuyWhere &x) { x.BeginDate = day(2026, 3, 1); }) << 12.0 << 53.0;
        // Ending 2026-03-20 keeps A4, A1 and A2: -4 + 10 - 5 = 1 unit and -10 + 90 - 50 = 30, so
        // the arrival on the end day is included.
        QTest::newRow("to 2026-03-20, that day counting")
            << w([](RBuyWhere &x) { x.EndDate = day(2026, 3, 20); }) << 1.0 << 30.0;
        // One day earlier A2 drops out: -4 + 10 = 6 units and -10 + 90 = 80.
        QTest::newRow("to 2026-03-19") << w([](RBuyWhere &x) { x.EndDate = day(2026, 3, 19); }) << 6.0 << 80.0;
        // Supplier 2 has A3 and A4: 7 - 4 = 3 units and 13 - 10 = 3.
        QTest::newRow("supplier 2") << w([](RBuyWhere &x) { x.SupplierId = 2; }) << 3.0 << 3.0;
        QTest::newRow("department 2") << w([](RBuyWhere &x) { x.DeptId = 2; }) << -5.0 << -50.0;
        QTest::newRow("buyer 2") << w([](RBuyWhere &x) { x.BuymanId = 2; }) << -4.0 << -10.0;
        // Type 2 picks A2 and A4, both returns and so negative: -5 - 4 = -9 units and -50 - 10 =
        // -60.
        QTest::newRow("returns") << w([](RBuyWhere &x) { x.TypeId = 2; }) << -9.0 << -60.0;
        QTest::newRow("ids of 0 are no condition")
            << w([](RBuyWhere &x) { x.SupplierId = x.DeptId = x.BuymanId = x.TypeId = 0; }) << 8.0 << 43.0;
        // Checked is left unset in the other rows, which then match audited and unaudited alike.
        // true keeps A1 and A2 (10 - 5 = 5, 90 - 50 = 40). false keeps A3 and A4 (3 and 3).
        QTest::newRow("audited") << w([](RBuyWhere &x) { x.Checked = true; }) << 5.0 << 40.0;
        QTest::newRow("not audited") << w([](RBuyWhere &x) { x.Checked = false; }) << 3.0 << 3.0;
        // "1." takes in goods of its own and of the branch below it: W002 gives 2 units and 10,
        // and W001 gives 8 - 5 = 3 units and 30.
        QTest::newRow("catalogue 1. and below") << w([](RBuyWhere &x) { x.CataCode = S("1."); }) << 5.0 << 40.0;
        QTest::newRow("catalogue 1.2.") << w([](RBuyWhere &x) { x.CataCode = S("1.2."); }) << 3.0 << 30.0;
        // A "%" catalogue code matches no code at all. It is expected to be compared as text, not
        // used as a pattern.
        QTest::newRow("typed % matches literally") << w([](RBuyWhere &x) { x.CataCode = S("%"); }) << 0.0 << 0.0;
        // The quote and the text after it form one catalogue code that matches nothing, so zero
        // rows are expected rather than every row.
        QTest::newRow("a quote is plain text")
            << w([](RBuyWhere &x) { x.CataCode = S("1.' or '1'='1"); }) << 0.0 << 0.0;
        // Only A2 passes all three: A1 is dated 2026-03-02, before the start date, and A3 and A4
        // belong to supplier 2.
        QTest::newRow("supplier 1, audited, from March") << w([](RBuyWhere &x) {
            x.SupplierId = 1;
            x.Checked = true;
            x.BeginDate = day(2026, 3, 3);
        }) << -5.0 << -50.0;
    }
    void conditions()
    {
        QFETCH(RBuyWhere, where);
        QFETCH(double, qty);
        QFETCH(double, fund);
        TBuysum4daySet days;
        days.Search(where);
        // The set opens even when the conditions match no row, as with the "%" and quote rows.
        QVERIFY(days.IsOpen());
        const TTotals t = totalsOf(days);
        QCOMPARE(t.Qty, qty);
        QCOMPARE(t.Fund, fund);
        // The same conditions reach the goods object.
        TBuysum4wareSet wares;
        // The same RBuyWhere must give the same totals through a set that groups by goods rather
        // than by day.
        wares.Search(where);
        const TTotals w = totalsOf(wares);
        QCOMPARE(w.Qty, qty);
        QCOMPARE(w.Fund, fund);
    }

    void dayAndMonthRows()
    {
        TBuysum4daySet days;
        // One row per distinct day. A1 becomes 10 units and 90 because its two lines are merged.
        QCOMPARE(days.Search(RBuyWhere()), 4);
        // In date order.
        QCOMPARE(
            rowsOf(days, {days.BizDateFld, days.QtyFld, days.FundFld}, false),
            (QStringList{S("2025-11-30|-4|-10"), S("2026-03-02|10|90"), S("2026-03-20|-5|-50"), S("2026-11-05|7|13")}));
        TBuysum4monthSet months;
        // A1 and A2 share March 2026 and merge into one row: 10 - 5 = 5 units and 90 - 50 = 40.
        QCOMPARE(months.Search(RBuyWhere()), 3);
        // The month in two digits after the year; in month order.
        QCOMPARE(rowsOf(months,
                        {months.YearXFld, months.MonthXFld, months.YearMonthXFld, months.QtyFld, months.FundFld},
                        false),
                 (QStringList{S("2025|11|202511|-4|-10"), S("2026|3|202603|5|40"), S("2026|11|202611|7|13")}));
        QCOMPARE(months.YearMonthXFld->Caption(), S("年月"));
    }

    void yearMonthText_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("text");
        // One-digit months are padded, as in 202601 and 202609. October shows that two-digit
        // months are left as they are.
        QTest::newRow("January") << 2026 << 1 << S("202601");
        QTest::newRow("September") << 2026 << 9 << S("202609");
        QTest::newRow("October") << 2026 << 10 << S("202610");
        QTest::newRow("December") << 1999 << 12 << S("199912");
    }
    void yearMonthText()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, text);
        QCOMPARE(TBuysum4monthSet::YearMonthText(year, month), text);
    }

    void partyRows()
    {
        TBuysum4supplierSet suppliers;
        suppliers.Search(RBuyWhere());
        // 东方钢材 carries A1 and A2 (10 - 5 = 5 units, 90 - 50 = 40). 西部五金 carries A3 and A4 (3, 3).
        QCOMPARE(rowsOf(suppliers, {suppliers.SupplierNameFld, suppliers.SupplierTelFld, suppliers.SupplierLinkmanFld,
                                    suppliers.QtyFld, suppliers.FundFld}),
                 (QStringList{S("东方钢材|0571-1|陈|5|40"), S("西部五金|028-2|赵|3|3")}));
        TBuysum4deptSet depts;
        depts.Search(RBuyWhere());
        // 采购部 has A1, A3 and A4: 10 + 7 - 4 = 13 units and 90 + 13 - 10 = 93.
        QCOMPARE(rowsOf(depts, {depts.DeptNameFld, depts.QtyFld, depts.FundFld}),
                 (QStringList{S("生产部|-5|-50"), S("采购部|13|93")}));
        TBuysum4manSet men;
        men.Search(RBuyWhere());
        // 王采购 made A1 to A3: 10 - 5 + 7 = 12 units and 90 - 50 + 13 = 53.
        QCOMPARE(rowsOf(men, {men.BuymanFld, men.QtyFld, men.FundFld}),
                 (QStringList{S("李采购|-4|-10"), S("王采购|12|53")}));
    }

    void goodsRowsSignedWithAveragePrice()
    {
        // W001: a receipt of 8 and a return of 5 at 10 give 3, 30 and 10;
        // W003 nets to nothing: no average.
        TBuysum4wareSet wares;
        QCOMPARE(wares.Search(RBuyWhere()), 4);
        // WareSFld entries 0, 1 and 11 carry the code, name and unit that the expected rows show.
        // The average is Fund over Qty: W002 gives 10 / 2 = 5 and W004 gives 3 / 3 = 1.
        QCOMPARE(rowsOf(wares, {wares.WareSFld[0], wares.WareSFld[1], wares.WareSFld[11], wares.QtyFld, wares.FundFld,
                                wares.AvgPriceFld}),
                 (QStringList{S("W001|钢板|张|3|30|10"), S("W002|角钢|根|2|10|5"), S("W003|螺钉|盒|0|0|"),
                              S("W004|手套|双|3|3|1")}));
        // The id column is kept in the set but hidden from display.
        QVERIFY(!wares.WareIdFld->Visible);
        QCOMPARE(wares.AvgPriceFld->Caption(), S("平均单价"));
        QCOMPARE(wares.AvgPriceFld->DisplayFormat, S("0.##"));
    }

    void catalogueRowsAndBranch()
    {
        TBuysum4Wareclass catas;
        const QList<const TField *> fields{catas.WareClassNameFld, catas.WareClassPathFld, catas.QtyFld, catas.FundFld};
        // Three catalogues with goods plus a row for the unclassified W004 make four rows.
        QCOMPARE(catas.Search(RBuyWhere()), 4);
        // One row per catalogue with goods; the unclassified goods in one row
        // without names.
        QCOMPARE(rowsOf(catas, fields), (QStringList{S("||3|3"), S("五金|\\五金\\|0|0"), S("板材|\\钢材\\板材\\|3|30"),
                                                     S("钢材|\\钢材\\|2|10")}));
        RBuyWhere branch;
        branch.CataCode = S("1.");
        // The branch keeps 钢材 and 板材 beneath it. 五金 and the unclassified row drop out.
        QCOMPARE(catas.Search(branch), 2);
        QCOMPARE(rowsOf(catas, fields), (QStringList{S("板材|\\钢材\\板材\\|3|30"), S("钢材|\\钢材\\|2|10")}));
        // A catalogue renamed after the set was made shows its new name.
        Exec(S("update wareclass set Name='型材' where Id=1"));
        // After the rename, the same set shows 型材 in its own row and in 板材's path. Names are
        // therefore read at search time, not when the set was built.
        catas.Search(branch);
        QCOMPARE(rowsOf(catas, fields), (QStringList{S("型材|\\型材\\|2|10"), S("板材|\\型材\\板材\\|3|30")}));
    }
};

XIANGBO_TEST(TestBuySum);
#include "tst_buysum.moc"
