// The invoice split of the payables ledger ("应付明细账") and of the fund
// summary ("应付款汇总") on random fixtures: several suppliers with arrivals,
// returns and payments over half a year, invoices dated before, inside and
// after the periods (some before their own arrival), dates with and without
// a time of day. For every supplier and period the ledger's opening and
// closing "已开"/"未开" equal the summary's, and both equal the amounts the
// rule gives when worked out line by line from the fixture (the summary's
// "本期" columns as well). The seed is in
// the row's name, so that a failure can be run again as it was.
#include "FundFixtures.h"

#include "data/Field.h"
#include "payables/statements/ShldoutBookdl.h"
#include "payables/statements/ShldoutFundSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QtTest>
#include <memory>

using namespace fundfix;

namespace {

constexpr int kSuppliers = 4;
const QDate kFirstDay(2026, 1, 1);
constexpr int kDays = 181; // January to June

// One arrival line as the fixture wrote it.
struct TFixtureLine {
    int SupplierId = 0;
    QDate Arrived;
    double Signed = 0; // the amount with the arrival type's sign
    QDate Invoiced;    // invalid: no invoice
};

QDate randomDay(QRandomGenerator &random, int from = 0, int days = kDays)
{
    return kFirstDay.addDays(from + int(random.bounded(days)));
}

// An amount of 0.01 to 2,000.00.
double randomFund(QRandomGenerator &random) { return double(1 + random.bounded(200000)) / 100.0; }

// Moves a stored date to a time of day on the same day.
void withTimeOfDay(const char *table, const char *column, int id, QRandomGenerator &random, const QDate &day)
{
    Exec(S("update %1 set %2=:At where Id=:Id").arg(S(table), S(column)),
         {DBParam(S("At"), QDateTime(day, QTime(int(random.bounded(1, 24)), int(random.bounded(60))))),
          DBParam(S("Id"), id)});
}

// Arrivals (one in five a return) of one to three lines, payments, and
// invoices of one to three lines covering about two in three of the lines,
// each line at most once, dated up to 15 days before and 60 days after
// the last of their arrivals.
QList<TFixtureLine> fill(quint32 seed)
{
    QRandomGenerator random(seed);
    for (int s = 2; s <= kSuppliers; ++s)
        master::AddSupplier(S("供应商%1").arg(s), s);
    QList<TFixtureLine> lines;
    QList<int> lineIds;
    for (int a = 0; a < 40; ++a) {
        const int supplier = 1 + int(random.bounded(kSuppliers));
        const QDate day = randomDay(random);
        const bool isReturn = random.bounded(5) == 0;
        QList<double> funds;
        for (int n = 1 + int(random.bounded(3)); n > 0; --n)
            funds << randomFund(random);
        const QList<int> ids = AddArrival(supplier, day, funds, 1 + int(random.bounded(2)), isReturn ? 2 : 1);
        if (random.bounded(4) == 0)
            withTimeOfDay("buy", "BizDate", NextId("buy") - 1, random, day);
        for (int i = 0; i < ids.size(); ++i) {
            lines.append({supplier, day, isReturn ? -funds[i] : funds[i], QDate()});
            lineIds << ids[i];
        }
    }
    for (int p = 0; p < 12; ++p)
        AddPayment(1 + int(random.bounded(kSuppliers)), randomDay(random), {randomFund(random), {}, {}, {}});

    // Per supplier a few invoices; each line picked goes onto one of them.
    for (int s = 1; s <= kSuppliers; ++s) {
        QList<int> picked;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].SupplierId == s && random.bounded(3) != 0)
                picked << i;
        while (!picked.isEmpty()) {
            QList<int> covered;
            QDate latest;
            for (int n = 1 + int(random.bounded(3)); n > 0 && !picked.isEmpty(); --n) {
                covered << picked.takeAt(int(random.bounded(picked.size())));
                latest = std::max(latest, lines[covered.last()].Arrived);
            }
            // Mostly some weeks after the last of its arrivals, now and
            // then before it.
            const QDate day = latest.addDays(int(random.bounded(75)) - 15);
            QList<int> buydlIds;
            for (int i : std::as_const(covered)) {
                lines[i].Invoiced = day;
                buydlIds << lineIds[i];
            }
            const int invoice = AddInvoice(s, day, buydlIds);
            if (random.bounded(4) == 0)
                withTimeOfDay("buinvfrm", "InvDate", invoice, random, day);
        }
    }
    return lines;
}

// "已开" and "未开" of a supplier as of the end of Day, line by line: a line
// counts once it has arrived; invoiced when its invoice is dated by Day.
QString modelSplit(const QList<TFixtureLine> &lines, int supplierId, const QDate &day)
{
    double done = 0, undo = 0;
    for (const TFixtureLine &l : lines) {
        if (l.SupplierId != supplierId || l.Arrived > day)
            continue;
        if (l.Invoiced.isValid() && l.Invoiced <= day)
            done += l.Signed;
        else
            undo += l.Signed;
    }
    return S("%1/%2").arg(done, 0, 'f', 2).arg(undo, 0, 'f', 2);
}

QString money(const QVariant &value) { return QString::number(VariantToDouble(value), 'f', 2).replace(S("-0.00"), S("0.00")); }

// "已开/未开" of the ledger's row Row.
QString ledgerSplit(const TShldoutBookdl &book, int row)
{
    const TMemDataSet &ds = *book.DataSet();
    return money(ds.ValueAt(row, book.InvDoneFld->Index())) + QLatin1Char('/')
        + money(ds.ValueAt(row, book.InvUndoFld->Index()));
}

// The summary's "本期" by the rule: "已开" the lines that became invoiced
// in the period (the later of arrival and invoice lies in it), "未开" the
// lines that arrived in it and were not invoiced by its end.
QString modelPeriod(const QList<TFixtureLine> &lines, int supplierId, const QDate &begin, const QDate &end)
{
    double done = 0, undo = 0;
    for (const TFixtureLine &l : lines) {
        if (l.SupplierId != supplierId)
            continue;
        const bool invoicedByEnd = l.Invoiced.isValid() && l.Invoiced <= end;
        const QDate invoicedOn = invoicedByEnd ? std::max(l.Arrived, l.Invoiced) : QDate();
        if (invoicedByEnd && invoicedOn >= begin && invoicedOn <= end)
            done += l.Signed;
        if (!invoicedByEnd && l.Arrived >= begin && l.Arrived <= end)
            undo += l.Signed;
    }
    return S("%1/%2").arg(done, 0, 'f', 2).arg(undo, 0, 'f', 2);
}

struct TPeriod {
    QDate Begin, End;
};

// Fixed periods (a month, a quarter, one day, the first day of the data)
// and random ones, some reaching past the last document.
QList<TPeriod> periods(quint32 seed)
{
    QList<TPeriod> out{{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                       {QDate(2026, 4, 1), QDate(2026, 6, 30)},
                       {QDate(2026, 2, 14), QDate(2026, 2, 14)},
                       {kFirstDay, QDate(2026, 1, 31)}};
    QRandomGenerator random(seed ^ 0x5eedu);
    for (int i = 0; i < 6; ++i) {
        const QDate begin = randomDay(random, -10, kDays + 20);
        out.append({begin, begin.addDays(random.bounded(100))});
    }
    return out;
}

} // namespace

class TestInvoiceSplit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(QDateTime(QDate(2026, 7, 15), QTime(9, 0)));
        InsertMasterRows();
        LogIn(S("sa"));
    }
    void cleanup() { db.reset(); }

    void ledgerAndSummaryAgree_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 20261231u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void ledgerAndSummaryAgree()
    {
        QFETCH(quint32, seed);
        const QList<TFixtureLine> lines = fill(seed);
        int invoicedLines = 0, invoicedBeforeArrival = 0;
        for (const TFixtureLine &l : lines) {
            invoicedLines += l.Invoiced.isValid();
            invoicedBeforeArrival += l.Invoiced.isValid() && l.Invoiced < l.Arrived;
        }
        QVERIFY(invoicedLines > 0 && invoicedLines < lines.size());
        QVERIFY(invoicedBeforeArrival > 0);

        for (const TPeriod &p : periods(seed)) {
            TShldoutFundSet summary;
            summary.Where()->BeginDateFld->SetValue(Day(p.Begin));
            summary.Where()->EndDateFld->SetValue(Day(p.End));
            summary.OpenWhere();
            const TMemDataSet &sums = *summary.DataSet();
            QCOMPARE(sums.RecordCount(), kSuppliers);
            for (int r = 0; r < sums.RecordCount(); ++r) {
                const int supplier = VariantToInt(sums.ValueAt(r, summary.SupplierIdFld->Index()));
                const auto cell = [&](const TField *f) { return money(sums.ValueAt(r, f->Index())); };
                TShldoutBookdl book;
                book.Where()->Set(supplier, p.Begin, p.End);
                book.OpenWhere();
                const int last = book.DataSet()->RecordCount() - 1;
                const QString where = S("supplier %1, %2 to %3: ")
                                          .arg(supplier)
                                          .arg(p.Begin.toString(Qt::ISODate), p.End.toString(Qt::ISODate));
                // Opening and closing "已开/未开": ledger, summary, the rule.
                const QStringList ledger{where + ledgerSplit(book, 0), where + ledgerSplit(book, last)};
                const QStringList fund{where + cell(summary.InvFundAFld) + QLatin1Char('/') + cell(summary.UinvFundAFld),
                                       where + cell(summary.InvFundZFld) + QLatin1Char('/') + cell(summary.UinvFundZFld)};
                const QStringList rule{where + modelSplit(lines, supplier, p.Begin.addDays(-1)),
                                       where + modelSplit(lines, supplier, p.End)};
                QCOMPARE(ledger, fund);
                QCOMPARE(fund, rule);
                QCOMPARE(where + cell(summary.InvFund1Fld) + QLatin1Char('/') + cell(summary.UinvFund1Fld),
                         where + modelPeriod(lines, supplier, p.Begin, p.End));
                // The balances agree too, the invoices left aside.
                QCOMPARE(money(book.DataSet()->ValueAt(last, book.BalanceFundFld->Index())),
                         cell(summary.BalanceFundFld));
            }
        }
    }
};

XIANGBO_TEST(TestInvoiceSplit);
#include "tst_invoicesplit.moc"
