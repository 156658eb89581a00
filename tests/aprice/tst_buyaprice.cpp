/*
 * Checks the purchase price list that TBuyAprice builds, one row per goods, from the conditions
 * set through Where() when OpenWhere runs. Each row holds a line count, quantity and amount sums,
 * an average price, and a latest price and date. init seeds four goods and four arrivals with
 * differing dates, suppliers, departments, buyers and audit states, and their six lines exercise
 * the latest-price tie rules. Each test reads values by scanning rows for a goods id.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "purchasing/arrival/BuyAprice.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { Database->ExecSql(sql, params); }

QDateTime day(const char *iso) { return QDateTime(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate), QTime(0, 0)); }

// Each arrival is of type 1 with tax rate 0, coded AR<id>, and its bill time is its business date.
// Unaudited arrivals get a null checkman and check time, which is what the "Checks" condition
// separates.
void addArrival(int id, const char *date, int supplier, int dept, int buyman, bool audited)
{
    exec(QStringLiteral("insert into buy(Id, Code, BizDate, SupplierId, DeptId, BuymanId, TypeId, TaxRate, Billman, "
                        "BillTime, Checkman, CheckTime) values(:Id, :Code, :BizDate, :SupplierId, :DeptId, :BuymanId, 1, "
                        "0, 'sa', :BizDate, :Checkman, :CheckTime)"),
         {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("AR%1").arg(id)),
          DBParam(QStringLiteral("BizDate"), day(date)), DBParam(QStringLiteral("SupplierId"), supplier),
          DBParam(QStringLiteral("DeptId"), dept), DBParam(QStringLiteral("BuymanId"), buyman),
          DBParam(QStringLiteral("Checkman"), audited ? QVariant(QStringLiteral("sa")) : QVariant()),
          DBParam(QStringLiteral("CheckTime"), audited ? QVariant(day(date)) : QVariant())});
}

void addLine(int dlId, int mastId, int wareId, double qty, double price)
{
    // Fund is stored as qty * price, for example 3 x 12 = 36, so the list's amount sums are sums
    // of these products.
    exec(QStringLiteral("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values(:dlId, :MastId, :WareId, "
                        ":Qty, :Price, :Fund)"),
         {DBParam(QStringLiteral("dlId"), dlId), DBParam(QStringLiteral("MastId"), mastId),
          DBParam(QStringLiteral("WareId"), wareId), DBParam(QStringLiteral("Qty"), qty),
          DBParam(QStringLiteral("Price"), price), DBParam(QStringLiteral("Fund"), qty * price)});
}

// The row of a goods in the list, or -1.
int rowOf(TBuyAprice &list, int wareId)
{
    // Returns the first row whose goods id matches, found by linear scan.
    TMemDataSet *ds = list.DataSet();
    for (int i = 0; i < ds->RecordCount(); ++i)
        if (VariantToInt(ds->ValueAt(i, list.WareIdFld->Index())) == wareId)
            return i;
    return -1;
}

QVariant valueOf(TBuyAprice &list, int wareId, const TField *field)
{
    // A goods without a row gives a null QVariant. neverPurchasedHasEmptyFigures checks that the
    // row exists first, so nulls there mean empty figures.
    const int row = rowOf(list, wareId);
    return row < 0 ? QVariant() : list.DataSet()->ValueAt(row, field->Index());
}

QList<int> wareIds(TBuyAprice &list)
{
    // The ids come in list order, so comparing against a list also checks how the rows are sorted.
    QList<int> ids;
    for (int i = 0; i < list.DataSet()->RecordCount(); ++i)
        ids << VariantToInt(list.DataSet()->ValueAt(i, list.WareIdFld->Index()));
    return ids;
}

} // namespace

class TestBuyAprice : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        master::AddSupplier(QStringLiteral("甲供应"), 1);
        master::AddSupplier(QStringLiteral("乙供应"), 2);
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddDepartment(QStringLiteral("工程部"), 2);
        master::AddEmployee(QStringLiteral("张三"), 1);
        master::AddEmployee(QStringLiteral("李四"), 2);
        master::AddCatalogue(QStringLiteral("1."), QStringLiteral("电子"), 1, 0, 1);
        master::AddCatalogue(QStringLiteral("1.1."), QStringLiteral("电阻"), 2, 1, 2);
        master::AddCatalogue(QStringLiteral("2."), QStringLiteral("五金"), 3, 0, 3);
        // 1 in "1.", 2 in "1.1.", 3 in "2.", 4 unclassified and never bought.
        const auto unit = [](const char *text) { return QVariantMap{{QStringLiteral("Unit"), QString::fromUtf8(text)}}; };
        master::AddWare(QStringLiteral("W1"), QStringLiteral("芯片"), 1, 1, unit("个"));
        master::AddWare(QStringLiteral("W2"), QStringLiteral("电阻"), 2, 2, unit("只"));
        master::AddWare(QStringLiteral("W3"), QStringLiteral("螺钉"), 3, 3, unit("包"));
        master::AddWare(QStringLiteral("W4"), QStringLiteral("扳手"), 0, 4, unit("把"));
        // Arrivals: 1 is Jan 5, supplier 1, dept 1, buyer 1, audited. 2 is Jan 10, supplier 2,
        // dept 2, buyer 2, unaudited. 3 is Feb 1, supplier 1, dept 1, buyer 1, audited. 4 is Jan
        // 1, supplier 2, dept 1, buyer 2, audited.
        addArrival(1, "2026-01-05", 1, 1, 1, true);
        addArrival(2, "2026-01-10", 2, 2, 2, false);
        addArrival(3, "2026-02-01", 1, 1, 1, true);
        addArrival(4, "2026-01-01", 2, 1, 2, true);
        addLine(1, 1, 1, 2, 10);  // ware 1: 2 x 10
        addLine(2, 2, 1, 3, 12);  // ware 1: 3 x 12, latest date
        addLine(3, 3, 2, 1, 7);   // ware 2: two lines on its latest day,
        addLine(4, 3, 2, 1, 8);   //   the higher dlId wins
        addLine(5, 3, 3, 4, 5);   // ware 3: latest date, lower dlId
        addLine(6, 4, 3, 6, 6);   // ware 3: earlier date, higher dlId
    }
    void cleanup() { db.reset(); }

    void sumsAndAverage()
    {
        TBuyAprice list;
        list.OpenWhere();
        QCOMPARE(wareIds(list), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(valueOf(list, 1, list.TbillFld).toInt(), 2);
        QCOMPARE(valueOf(list, 1, list.TqtyFld).toDouble(), 5.0);
        QCOMPARE(valueOf(list, 1, list.TfundFld).toDouble(), 56.0);
        QCOMPARE(valueOf(list, 1, list.ApriceFld).toDouble(), 11.2);
        QCOMPARE(valueOf(list, 3, list.TbillFld).toInt(), 2);
        QCOMPARE(valueOf(list, 3, list.ApriceFld).toDouble(), 5.6); // 56 / 10
        QCOMPARE(valueOf(list, 1, list.WareSFld[1]).toString(), QStringLiteral("芯片"));
        QCOMPARE(valueOf(list, 2, list.CataNameFld).toString(), QStringLiteral("电阻"));
    }

    void latestPriceByDateThenHighestLine_data()
    {
        QTest::addColumn<int>("wareId");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("date");
        QTest::newRow("later date wins") << 1 << 12.0 << "2026-01-10";
        QTest::newRow("same day: higher dlId") << 2 << 8.0 << "2026-02-01";
        QTest::newRow("date before dlId") << 3 << 5.0 << "2026-02-01";
    }
    void latestPriceByDateThenHighestLine()
    {
        QFETCH(int, wareId);
        QFETCH(double, price);
        QFETCH(QString, date);
        TBuyAprice list;
        // The latest price ignores the conditions: only supplier 1's lines
        // count in the sums, the price still comes from all arrivals.
        list.Where()->SupplierIdFld->SetValue(1);
        list.OpenWhere();
        QCOMPARE(valueOf(list, wareId, list.LpriceFld).toDouble(), price);
        QCOMPARE(valueOf(list, wareId, list.LdateFld).toDateTime().date(), QDate::fromString(date, Qt::ISODate));
    }

    // Lines of an arrival without a date never give the latest price: a
    // dated line of the same goods wins over them, goods with only undated
    // lines have none.
    void undatedLinesGiveNoLatestPrice()
    {
        // Arrival 9 has no BizDate. Its line for goods 1 has the highest dlId, yet goods 1's
        // latest price stays 12, and goods 4, with only this undated line, gets none.
        exec(QStringLiteral("insert into buy(Id, Code, TypeId, Billman) values(9, 'AR9', 1, 'sa')"));
        addLine(7, 9, 1, 1, 99); // ware 1: the highest dlId, but undated
        addLine(8, 9, 4, 1, 50); // ware 4: undated only
        TBuyAprice list;
        list.OpenWhere();
        QCOMPARE(valueOf(list, 1, list.LpriceFld).toDouble(), 12.0);
        QVERIFY(valueOf(list, 4, list.LpriceFld).isNull());
    }

    void neverPurchasedHasEmptyFigures()
    {
        TBuyAprice list;
        list.OpenWhere();
        // With no conditions, goods 4 is listed even though it was never bought. All its figures
        // are null rather than zero.
        QVERIFY(rowOf(list, 4) >= 0);
        for (const TField *f : {list.ApriceFld, list.TbillFld, list.TfundFld, list.TqtyFld, list.LpriceFld, list.LdateFld})
            QVERIFY2(valueOf(list, 4, f).isNull(), qPrintable(f->FieldName));
        QCOMPARE(valueOf(list, 4, list.WareSFld[0]).toString(), QStringLiteral("W4"));
    }

    // Conditions narrow the sums and keep only the goods with an arrival
    // line that meets them; without any, every goods is listed.
    void conditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("goods");
        QTest::addColumn<int>("bills1"); // arrival lines of ware 1 counted
        QTest::addColumn<int>("bills3");
        QTest::newRow("none") << QString() << QVariant() << QList<int>{1, 2, 3, 4} << 2 << 2;
        QTest::newRow("supplier") << "SupplierId" << QVariant(2) << QList<int>{1, 3} << 1 << 1;
        QTest::newRow("department") << "DeptId" << QVariant(2) << QList<int>{1} << 1 << 0;
        QTest::newRow("buyer") << "BuymanId" << QVariant(1) << QList<int>{1, 2, 3} << 1 << 1;
        QTest::newRow("from date") << "BeginDate" << QVariant(day("2026-01-06")) << QList<int>{1, 2, 3} << 1 << 1;
        QTest::newRow("to date") << "EndDate" << QVariant(day("2026-01-05")) << QList<int>{1, 3} << 1 << 1;
        QTest::newRow("audited") << "Checks" << QVariant(true) << QList<int>{1, 2, 3} << 1 << 2;
        QTest::newRow("not audited") << "Checks" << QVariant(false) << QList<int>{1} << 1 << 0;
        QTest::newRow("supplier name alone is no bound")
            << "SupplierName" << QVariant(QStringLiteral("甲")) << QList<int>{1, 2, 3, 4} << 2 << 2;
    }
    void conditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, goods);
        QFETCH(int, bills1);
        QFETCH(int, bills3);
        TBuyAprice list;
        // An empty field name means no condition is set, as in the "none" row.
        if (!field.isEmpty())
            list.Where()->SetValue(field, value);
        list.OpenWhere();
        QCOMPARE(wareIds(list), goods);
        QCOMPARE(VariantToInt(valueOf(list, 1, list.TbillFld)), bills1);
        QCOMPARE(VariantToInt(valueOf(list, 3, list.TbillFld)), bills3);
        // With no counted line, the average is null instead of dividing by a zero quantity.
        if (bills3 == 0)
            QVERIFY(valueOf(list, 3, list.ApriceFld).isNull());
    }

    // A return (an arrival type with sign -1) lowers the quantity and the
    // amount and so the average; it still counts as a line.
    void returnsCountNegative()
    {
        // Arrival 5 is of type 2, supplier 1, dated Feb 5. Its line is checked below to be a
        // return through the type's sign.
        exec(QStringLiteral("insert into buy(Id, Code, BizDate, SupplierId, DeptId, BuymanId, TypeId, TaxRate, Billman) "
                            "values(5, 'AR5', :D, 1, 1, 1, 2, 0, 'sa')"),
             {DBParam(QStringLiteral("D"), day("2026-02-05"))});
        TMemDataSet type;
        Database->OpenQuery(QStringLiteral("select Sign from buytype where Id=2"), {}, type);
        QCOMPARE(VariantToInt(type.ValueAt(0, 0)), -1);
        addLine(7, 5, 1, 1, 12); // ware 1: 1 x 12 returned to supplier 1
        TBuyAprice list;
        list.Where()->SupplierIdFld->SetValue(1);
        list.OpenWhere();
        QCOMPARE(wareIds(list), (QList<int>{1, 2, 3}));
        QCOMPARE(valueOf(list, 1, list.TbillFld).toInt(), 2);
        QCOMPARE(valueOf(list, 1, list.TqtyFld).toDouble(), 1.0);  // 2 - 1
        QCOMPARE(valueOf(list, 1, list.TfundFld).toDouble(), 8.0); // 20 - 12
        QCOMPARE(valueOf(list, 1, list.ApriceFld).toDouble(), 8.0);
    }

    void catalogueBranch_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("wares");
        // The sys-all, sys-classed and sys-nulled codes choose all, classified and unclassified
        // goods. A node code matches that node and its children, so "1." gives goods 1 and 2.
        QTest::newRow("empty") << QString() << QList<int>{1, 2, 3, 4};
        QTest::newRow("all") << "sys-all" << QList<int>{1, 2, 3, 4};
        QTest::newRow("classed") << "sys-classed" << QList<int>{1, 2, 3};
        QTest::newRow("unclassified") << "sys-nulled" << QList<int>{4};
        QTest::newRow("branch with children") << "1." << QList<int>{1, 2};
        QTest::newRow("leaf") << "1.1." << QList<int>{2};
        QTest::newRow("other branch") << "2." << QList<int>{3};
    }
    // The same branch in the query and in memory.
    void catalogueBranch()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, wares);
        TBuyAprice queried;
        // The code is applied once as a query condition and once as an in-memory filter through
        // FilterByCata, and both must list the same goods.
        queried.Where()->CataCodeFld->SetValue(code);
        queried.OpenWhere();
        QCOMPARE(wareIds(queried), wares);

        TBuyAprice filtered;
        filtered.OpenWhere();
        filtered.FilterByCata(code);
        QCOMPARE(wareIds(filtered), wares);
        // Filtering again with sys-all brings back all four rows, so each filter starts from the
        // full list instead of narrowing the previous one.
        filtered.FilterByCata(QStringLiteral("sys-all"));
        QCOMPARE(filtered.DataSet()->RecordCount(), 4);
    }

    void progressReportsEveryRow()
    {
        TBuyAprice list;
        QList<QPair<int, int>> reports;
        // OnProgress is called as (count, row), and each call is stored as (row, count). The first
        // report, (1, 4), shows rows counted from 1, and the last is (4, 4).
        list.OnProgress = [&](int count, int row) { reports.append({row, count}); };
        list.OpenWhere();
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports.first(), qMakePair(1, 4));
        QCOMPARE(reports.last(), qMakePair(4, 4));
    }

    void asDataReadsCurrentRow()
    {
        TBuyAprice list;
        // Before OpenWhere, AsData gives a record with WareId 0.
        QCOMPARE(list.AsData().WareId, 0);
        list.OpenWhere();
        list.DataSet()->SetRecNo(rowOf(list, 1));
        // AsData reads the current row, here goods 1's: its code is at WareS[0] and its unit at
        // WareS[11], its latest price is 12 and its line count is 2.
        const RBuyAprice r = list.AsData();
        QCOMPARE(r.WareId, 1);
        QCOMPARE(r.WareS[0], QStringLiteral("W1"));
        QCOMPARE(r.WareS[11], QStringLiteral("个"));
        QCOMPARE(r.Lprice.toDouble(), 12.0);
        QCOMPARE(r.Tbill.toInt(), 2);
    }
};

XIANGBO_TEST(TestBuyAprice);
#include "tst_buyaprice.moc"
