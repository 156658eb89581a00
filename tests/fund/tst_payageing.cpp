// The ageing of what is owed: buckets by the age of the debt (limits 30,
// 60 and 90 days), credits settling the oldest debts first, an overpaid
// supplier's credit in the newest bucket, documents after the day left
// out, and on a random fixture a total equal to the fund summary's closing
// balance.
#include "FundFixtures.h"

#include "data/Field.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutFundSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QtTest>
#include <functional>
#include <memory>

using namespace fundfix;

namespace {

// The day every bucket case ages against; each pair of init's arrivals falls on either side of one
// bucket limit, 30, 60 or 90 days.
const QDate kAsOf(2026, 4, 30);

// Supplier Id -> "0-30天, 31-60天, 61-90天, 90天以上, 合计" with "-" for an
// empty cell.
QHash<int, QString> ageing(const QDate &asOf, const QString &key = {})
{
    // Opens the ageing for the day and the supplier text and turns each row into one string of its
    // amount fields. A supplier with no row gets the empty QString that value() returns, which is
    // what the settled-in-full case expects.
    TPayAgeing set;
    set.Where()->AsOfDateFld->SetValue(Day(asOf));
    set.Where()->SupplierKeyFld->SetValue(key);
    set.OpenWhere();
    QHash<int, QString> out;
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QStringList cells;
        // The expected strings follow the order that AmountFields gives: the four buckets first,
        // the total last.
        for (const TField *f : set.AmountFields()) {
            const QVariant v = ds.ValueAt(r, f->Index());
            // A null cell prints as "-", so an empty bucket can be told apart from one that comes
            // to 0.00.
            cells << (v.isNull() ? S("-") : QString::number(VariantToDouble(v), 'f', 2));
        }
        // Keyed by supplier Id; QHash::insert replaces the value, so a second row for the same Id
        // would overwrite the first.
        out.insert(VariantToInt(ds.ValueAt(r, set.SupplierIdFld->Index())), cells.join(S(", ")));
    }
    return out;
}

using TDocuments = std::function<void()>;

} // namespace

// Lets a data column carry a std::function, so each row can add its own documents. The macro sits
// outside the anonymous namespace because it specializes a template in the global one.
Q_DECLARE_METATYPE(TDocuments)

class TestPayAgeing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    // Supplier 2 is created with no documents, so every case can check that it is left out of the
    // ageing.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // supplierTextAndDefaultDay reads this clock as today when no day is set.
        Database->SetClockOverride(kMarch);
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2);
        LogIn(S("sa"));
        // Supplier 1 owes 2100 from arrivals 30, 31, 60, 61, 90 and 91
        // days old on 30 April.
        AddArrival(1, QDate(2026, 3, 31), {100});
        // With 30 days counted in 0-30 and 31 in 31-60, the base row is 100, then 200 + 300 = 500,
        // then 400 + 500 = 900, then 600, with 2100 in all.
        AddArrival(1, QDate(2026, 3, 30), {200});
        AddArrival(1, QDate(2026, 3, 1), {300});
        AddArrival(1, QDate(2026, 2, 28), {400});
        AddArrival(1, QDate(2026, 1, 30), {500});
        AddArrival(1, QDate(2026, 1, 29), {600});
    }
    void cleanup() { db.reset(); }

    void bucketsAfterCredits_data()
    {
        QTest::addColumn<TDocuments>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing paid: 30 | 31, 60 | 61, 90 | 91 days")
            << TDocuments([] {}) << S("100.00, 500.00, 900.00, 600.00, 2100.00");
        // Payment 600 and discount 50 make 700 of credit. It clears the 600 of 91 days, then 100
        // of the 500 of 90 days, so 61-90 is 400 + 400 = 800, over 90 is empty, and the total is
        // 1400.
        QTest::newRow("payment and discount settle the oldest, though paid last")
            << TDocuments([] { AddPayment(1, QDate(2026, 4, 29), {650, 50, {}, {}}); })
            << S("100.00, 500.00, 800.00, -, 1400.00");
        // Return 200, prepayment 300 and 减少 150 make 650 of credit. It clears the 600, then 50 of
        // the 500, so 61-90 is 400 + 450 = 850 and the total is 2100 - 650 = 1450.
        QTest::newRow("return, earlier prepayment and 减少 settle the oldest")
            << TDocuments([] {
                   AddArrival(1, QDate(2026, 4, 20), {200}, 1, 2);
                   AddPayment(1, QDate(2026, 1, 1), {{}, {}, 300, {}});
                   AddOther(1, QDate(2026, 4, 25), 150, -1);
               })
            << S("100.00, 500.00, 850.00, -, 1450.00");
        // The 80 received back on 20 April is 10 days old, so 0-30 becomes 180. The 70 增加 of 1
        // February is 88 days old, so 61-90 becomes 970.
        QTest::newRow("money received back and 增加 age from their dates")
            << TDocuments([] {
                   AddPayment(1, QDate(2026, 4, 20), {80, {}, {}, {}, -1});
                   AddOther(1, QDate(2026, 2, 1), 70);
               })
            << S("180.00, 500.00, 970.00, 600.00, 2250.00");
        // 2000 + 400 + 100 = 2500 paid against 2100 owed leaves 400 of credit. It shows in 0-30
        // and the other buckets stay null.
        QTest::newRow("overpaid: the credit in 0-30")
            << TDocuments([] { AddPayment(1, QDate(2026, 2, 1), {2000, {}, 400, 100}); })
            << S("-400.00, -, -, -, -400.00");
        // The payment of 1 May and the arrival of 2 May are both after 30 April, so the base row
        // stands.
        QTest::newRow("documents after the day left out")
            << TDocuments([] {
                   AddPayment(1, QDate(2026, 5, 1), {2100, {}, {}, {}});
                   AddArrival(1, QDate(2026, 5, 2), {999});
               })
            << S("100.00, 500.00, 900.00, 600.00, 2100.00");
        // A payment of exactly 2100 clears supplier 1, so it has no row and gets the empty string.
        QTest::newRow("settled in full: not listed") << TDocuments([] {
            AddPayment(1, QDate(2026, 4, 1), {2100, {}, {}, {}});
        }) << QString();
    }
    void bucketsAfterCredits()
    {
        QFETCH(TDocuments, documents);
        QFETCH(QString, expected);
        // The row's documents are added after init's arrivals and before the ageing is opened.
        documents();
        const QHash<int, QString> rows = ageing(kAsOf);
        QCOMPARE(rows.value(1), expected);
        QVERIFY(!rows.contains(2)); // nothing owed, nothing listed
    }

    void supplierTextAndDefaultDay()
    {
        AddArrival(2, QDate(2026, 3, 5), {50});
        // The text 西部 matches only supplier 2's name, so supplier 1 is left out even though it
        // owes.
        QCOMPARE(ageing(kAsOf, S("西部")).keys(), QList<int>{2});
        // Without a day: today (the database's clock, 6 March), so the
        // arrivals of 30 and 31 March do not count yet.
        TPayAgeing set;
        // There are two rows: supplier 1, and supplier 2, whose 50 of 5 March falls by 6 March;
        // the test expects supplier 1 first. On 6 March, 1 March and 28 February are 5 and 6 days
        // old, and 30 and 29 January are 35 and 36.
        set.OpenWhere();
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        set.DataSet()->First();
        QCOMPARE(set.TotalFundFld->AsFloat(), 1800.0);
        QCOMPARE(set.Fund30Fld->AsFloat(), 700.0);  // 1 March and 28 February
        QCOMPARE(set.Fund60Fld->AsFloat(), 1100.0); // 30 and 29 January
        QCOMPARE(set.SupplierNameFld->AsString(), S("东方钢材"));
    }

    // Random documents of every kind and direction, some amounts empty: on
    // several days, each supplier's total is the fund summary's closing
    // balance and the buckets add up to it.
    void totalIsTheSummarysClosingBalance()
    {
        master::AddSupplier(S("南京五金"), 3);
        master::AddSupplier(S("北方电器"), 4);
        QRandomGenerator random(20260430);
        // Amounts run from 0.01 to 999.99.
        auto amount = [&random] { return double(random.bounded(1, 100000)) / 100.0; };
        // One amount in four is null, so empty payment amounts are run through both reports.
        auto maybe = [&random, &amount]() -> QVariant {
            return random.bounded(4) == 0 ? QVariant() : QVariant(amount());
        };
        for (int i = 0; i < 160; ++i) {
            const int supplier = 1 + random.bounded(4);
            const QDate date = QDate(2025, 10, 1).addDays(random.bounded(240));
            switch (random.bounded(5)) {
            case 0:
            case 1:
                // Two-line arrivals; one in five is of type 2, which the bucket cases use for a
                // return.
                AddArrival(supplier, date, {amount(), amount()}, 1 + random.bounded(2), random.bounded(5) ? 1 : 2);
                break;
            case 2:
                AddOther(supplier, date, amount(), random.bounded(2) ? 1 : -1);
                break;
            default:
                // Four amounts, any of which may be null, with direction -1 one time in six.
                AddPayment(supplier, date, {maybe(), maybe(), maybe(), maybe(), random.bounded(6) ? 1 : -1},
                           1 + random.bounded(2));
            }
        }
        // The summary's 45-day period ends on the day, and only its closing balance is compared.
        for (const QDate &asOf : {QDate(2025, 12, 15), QDate(2026, 3, 1), QDate(2026, 6, 30)}) {
            TShldoutFundSet summary;
            summary.Where()->BeginDateFld->SetValue(Day(asOf.addDays(-45)));
            summary.Where()->EndDateFld->SetValue(Day(asOf));
            summary.OpenWhere();
            TPayAgeing set;
            set.Where()->AsOfDateFld->SetValue(Day(asOf));
            set.OpenWhere();
            const TMemDataSet &rows = *set.DataSet();
            QHash<int, double> totals;
            for (int r = 0; r < rows.RecordCount(); ++r) {
                const double total = VariantToDouble(rows.ValueAt(r, set.TotalFundFld->Index()));
                double buckets = 0;
                for (const TField *f : {set.Fund30Fld, set.Fund60Fld, set.Fund90Fld, set.FundOverFld})
                    buckets += VariantToDouble(rows.ValueAt(r, f->Index()));
                // Each row's four buckets must add up to its total, allowing for rounding in
                // doubles.
                QVERIFY2(qAbs(buckets - total) < 0.001, qPrintable(asOf.toString(Qt::ISODate)));
                totals.insert(VariantToInt(rows.ValueAt(r, set.SupplierIdFld->Index())), total);
            }
            const TMemDataSet &s = *summary.DataSet();
            // The summary lists all four suppliers whether they owe or not. A supplier missing
            // from totals reads as 0 there, which matches a zero balance.
            QCOMPARE(s.RecordCount(), 4);
            int owing = 0;
            for (int r = 0; r < s.RecordCount(); ++r) {
                const int id = VariantToInt(s.ValueAt(r, summary.SupplierIdFld->Index()));
                const double balance = VariantToDouble(s.ValueAt(r, summary.BalanceFundFld->Index()));
                QVERIFY2(qAbs(totals.value(id) - balance) < 0.001,
                         qPrintable(S("%1 supplier %2: %3 against %4")
                                        .arg(asOf.toString(Qt::ISODate))
                                        .arg(id)
                                        .arg(totals.value(id))
                                        .arg(balance)));
                owing += balance != 0;
            }
            // The ageing has one row for each supplier whose closing balance is not zero, and no
            // others.
            QCOMPARE(rows.RecordCount(), owing);
        }
    }
};

XIANGBO_TEST(TestPayAgeing);
#include "tst_payageing.moc"
