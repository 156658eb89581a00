// The supplier scorecard: every measure of every supplier against the
// hand-computed March of ScoreFixtures.h (boundaries, a supplier without
// orders, an order without a deadline, returns, money back), the period
// before, and one supplier asked for alone.
#include "ScoreFixtures.h"

#include "analysis/SupplierScoreSet.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <cmath>
#include <memory>

using namespace scorefix;

namespace
{

const TScorePeriod kMarch{QDate(2026, 3, 1), QDate(2026, 3, 31)};

// The row of the supplier so named; -1 when it is not listed.
int rowOf(const TSupplierScoreSet &set, const QString &name)
{
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        if (ds.ValueAt(r, set.SupplierNameFld->Index()).toString() == name)
            return r;
    return -1;
}

// NULL, or the value to two decimals.
QString figure(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(std::round(VariantToDouble(v) * 100) / 100, 'f', 2);
}

} // namespace

class TestSupplierScore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertScoreData();
    }
    void cleanup() { db.reset(); }

    void eachMeasureOfMarch_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QStringList>("figures"); // orders, lines, on time, fill, return, pass, price, days
        QTest::newRow("甲: late line, capped and partial fill, return, money back")
            << S("甲供应商")
            << QStringList{S("2.00"), S("3.00"), S("66.67"), S("58.33"), S("14.29"), S("66.67"), S("-5.41"),
                           S("30.00")};
        QTest::newRow("乙: no orders, first and last day of the period")
            << S("乙供应商") << QStringList{S("0.00"), S("0.00"), S("-"), S("-"), S("0.00"), S("-"), S("20.00"), S("-")};
        QTest::newRow("丁: order without a deadline, paid the same day")
            << S("丁供应商") << QStringList{S("1.00"), S("1.00"), S("-"), S("100.00"), S("0.00"), S("-"), S("-"), S("0.00")};
    }
    void eachMeasureOfMarch()
    {
        QFETCH(QString, supplier);
        QFETCH(QStringList, figures);
        TSupplierScoreSet set;
        QCOMPARE(set.Search(kMarch), 3);
        const int r = rowOf(set, supplier);
        QVERIFY(r >= 0);
        QStringList got;
        for (const TField *f : set.Measures())
            got << figure(set.DataSet()->ValueAt(r, f->Index()));
        QCOMPARE(got, figures);
    }

    // A supplier with no order and no arrival in the period is not listed;
    // the rows come by name (in character order: 丁 U+4E01, 乙 U+4E59, 甲
    // U+7532), each with its Id.
    void onlySuppliersActiveInThePeriod()
    {
        TSupplierScoreSet set;
        set.Search(kMarch);
        QCOMPARE(rowOf(set, S("丙供应商")), -1);
        QStringList rows;
        for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
            rows << set.DataSet()->ValueAt(r, set.SupplierNameFld->Index()).toString() + QLatin1Char('=')
                        + QString::number(VariantToInt(set.DataSet()->ValueAt(r, set.SupplierIdFld->Index())));
        QCOMPARE(rows, (QStringList{S("丁供应商=4"), S("乙供应商=2"), S("甲供应商=1")}));
    }

    // February: 甲's O0 and R0 (with its failed inspection), 乙's S0, 丙's
    // arrival, 丁's O5; nothing before February to compare prices with.
    void theMonthBefore()
    {
        TSupplierScoreSet set;
        QCOMPARE(set.Search({QDate(2026, 2, 1), QDate(2026, 2, 28)}), 4);
        const int a = rowOf(set, S("甲供应商"));
        QCOMPARE(set.DataSet()->ValueAt(a, set.OrdersFld->Index()).toInt(), 1);
        QCOMPARE(figure(set.DataSet()->ValueAt(a, set.PassFld->Index())), S("0.00"));
        QCOMPARE(figure(set.DataSet()->ValueAt(a, set.PriceFld->Index())), S("-"));
        // O0's line: R0 delivered all 10 of it in time for its deadline.
        QCOMPARE(figure(set.DataSet()->ValueAt(a, set.FillFld->Index())), S("100.00"));
        QCOMPARE(figure(set.DataSet()->ValueAt(a, set.OnTimeFld->Index())), S("100.00"));
        // O5's line was never delivered.
        const int d = rowOf(set, S("丁供应商"));
        QCOMPARE(figure(set.DataSet()->ValueAt(d, set.FillFld->Index())), S("0.00"));
        QCOMPARE(figure(set.DataSet()->ValueAt(d, set.OnTimeFld->Index())), S("-"));
    }

    void oneSupplierAlone()
    {
        TSupplierScoreSet set;
        QCOMPARE(set.Search(kMarch, 2), 1);
        QCOMPARE(set.DataSet()->ValueAt(0, set.SupplierNameFld->Index()).toString(), S("乙供应商"));
        QCOMPARE(figure(set.DataSet()->ValueAt(0, set.PriceFld->Index())), S("20.00"));
        QCOMPARE(set.Search(kMarch, 3), 0);
    }

    // Days of a part of a month: 03-10 to 03-12 has only R1 and R2 of 甲,
    // compared with 03-07 to 03-09, where nothing was received.
    void aPeriodOfDays()
    {
        TSupplierScoreSet set;
        QCOMPARE(set.Search({QDate(2026, 3, 10), QDate(2026, 3, 12)}), 1);
        QCOMPARE(figure(set.DataSet()->ValueAt(0, set.OnTimeFld->Index())), S("66.67"));
        QCOMPARE(figure(set.DataSet()->ValueAt(0, set.ReturnFld->Index())), S("0.00"));
        QCOMPARE(figure(set.DataSet()->ValueAt(0, set.PriceFld->Index())), S("-"));
        QCOMPARE(set.DataSet()->ValueAt(0, set.OrdersFld->Index()).toInt(), 0);
    }

    void previousPeriod_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("previous");
        QTest::newRow("a month") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QDate(2026, 2, 1);
        QTest::newRow("a leap February") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 1, 1);
        QTest::newRow("a quarter over the new year") << QDate(2026, 1, 1) << QDate(2026, 3, 31) << QDate(2025, 10, 1);
        QTest::newRow("three days") << QDate(2026, 3, 10) << QDate(2026, 3, 12) << QDate(2026, 3, 7);
        QTest::newRow("one day") << QDate(2026, 3, 31) << QDate(2026, 3, 31) << QDate(2026, 3, 30);
        QTest::newRow("not ending on a month end") << QDate(2026, 3, 1) << QDate(2026, 3, 30) << QDate(2026, 1, 30);
    }
    void previousPeriod()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QDate, previous);
        QCOMPARE((TScorePeriod{begin, end}.PreviousBegin()), previous);
    }

    void lastMonth_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::newRow("mid-month") << QDate(2026, 4, 15) << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("first of the month") << QDate(2026, 3, 1) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("January") << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    }
    void lastMonth()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        const TScorePeriod p = TScorePeriod::LastMonth(today);
        QCOMPARE(p.Begin, begin);
        QCOMPARE(p.End, end);
    }
};

XIANGBO_TEST(TestSupplierScore);
#include "tst_supplierscore.moc"
