// "xiangbo-admin report fund-summary" and "report ageing" print the rows
// of the same sets as the screens, on a demo database; the ageing's totals
// are the summary's closing balances; bad options are refused.
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminReport.h"
#include "maintenance/AdminSession.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutFundSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace
{

// Runs the admin command in-process, writing into an in-memory buffer. The exit code comes back
// through code, and the output is returned whatever the outcome.
QByteArray runAdmin(const QStringList &args, int &code)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    code = RunAdminCommand(args, out);
    return out.data();
}

QString isoDay(const QDate &d)
{
    // The ISO form is the date format given to --date, --from and --to.
    return d.toString(Qt::ISODate);
}

} // namespace

class TestFundReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // The demo database built once in initTestCase; every test reads it, and none changes it.
    QString target;
    // Taken once, so the ageing test's day does not shift while the tests run.
    QDate today;

    // A connection of its own to the demo database while Check runs.
    void withDemo(const std::function<void()> &check)
    {
        TDatabase demo;
        QString error;
        // A target that already contains Provider= is used as the connection string as it is;
        // otherwise it is turned into an embedded connection string.
        const QString conn = target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
        // If the connection fails, QVERIFY returns from withDemo before check runs.
        QVERIFY2(demo.TryConnect(conn, error), qPrintable(error));
        // The session exists for the whole run of check, which is why check runs inside this
        // scope.
        const TAdminSession session(demo, S("sa"));
        check();
        // The demo connection is closed before returning.
        demo.SetConnected(false);
    }

  private slots:
    void initTestCase()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        int code = -1;
        // Fills the target with demo data at scale 1; later tests rely on it holding suppliers and
        // payables.
        runAdmin({S("demo"), S("--scale"), S("1"), target}, code);
        QCOMPARE(code, 0);
        today = QDate::currentDate();
    }
    void cleanupTestCase() { db.reset(); }

    void fundSummaryIsTheSetsRows_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("last 60 days") << QDate::currentDate().addDays(-60) << QDate::currentDate();
        // An invalid QDate means the option is left out, giving an open bound.
        QTest::newRow("up to 30 days ago") << QDate() << QDate::currentDate().addDays(-30);
        QTest::newRow("no bounds") << QDate() << QDate();
    }
    void fundSummaryIsTheSetsRows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QStringList args{S("report"), S("fund-summary")};
        if (from.isValid())
            args << S("--from") << isoDay(from);
        if (to.isValid())
            args << S("--to") << isoDay(to);
        int code = -1;
        const QByteArray csv = runAdmin(args << target, code);
        QCOMPARE(code, 0);
        withDemo([&] {
            TShldoutFundSet set;
            // The set gets a null bound exactly where the command got no option, so both sides see
            // the same period.
            set.Where()->BeginDateFld->SetValue(from.isValid() ? QVariant(QDateTime(from, QTime(0, 0))) : QVariant());
            set.Where()->EndDateFld->SetValue(to.isValid() ? QVariant(QDateTime(to, QTime(0, 0))) : QVariant());
            set.OpenWhere();
            QVERIFY(set.DataSet()->RecordCount() > 0);
            // The command's output must be byte for byte the set's CSV.
            QCOMPARE(QString::fromUtf8(csv), QString::fromUtf8(AdminReport::ToCsv(*set.DataSet())));
            QVERIFY(csv.startsWith(S("供应商,联系人,电话,预付款|期初,").toUtf8()));
            // Captions keep their levels joined by "|" in the header line.
            QVERIFY(QString::fromUtf8(csv).section(QLatin1Char('\n'), 0, 0).endsWith(S("发票|未开|期末,结余")));
        });
    }

    void ageingIsTheSetsRowsAndTheSummarysBalances()
    {
        const QDate day = today.addDays(-10);
        int code = -1;
        const QByteArray csv = runAdmin({S("report"), S("ageing"), S("--date"), isoDay(day), target}, code);
        QCOMPARE(code, 0);
        // A supplier column, four age buckets and a total.
        QVERIFY(csv.startsWith(S("供应商,0-30天,31-60天,61-90天,90天以上,合计\n").toUtf8()));
        withDemo([&] {
            TPayAgeing set;
            set.Where()->AsOfDateFld->SetValue(QDateTime(day, QTime(0, 0)));
            set.OpenWhere();
            QCOMPARE(QString::fromUtf8(csv), QString::fromUtf8(AdminReport::ToCsv(*set.DataSet())));
            // The demo owes its suppliers something.
            QVERIFY(set.DataSet()->RecordCount() > 0);

            TShldoutFundSet summary;
            // Only an end date is set, so the summary's closing balance runs up to the same day as
            // the ageing.
            summary.Where()->EndDateFld->SetValue(QDateTime(day, QTime(0, 0)));
            summary.OpenWhere();
            QHash<int, double> balances;
            const TMemDataSet &s = *summary.DataSet();
            for (int r = 0; r < s.RecordCount(); ++r)
                balances.insert(VariantToInt(s.ValueAt(r, summary.SupplierIdFld->Index())),
                                VariantToDouble(s.ValueAt(r, summary.BalanceFundFld->Index())));
            const TMemDataSet &a = *set.DataSet();
            for (int r = 0; r < a.RecordCount(); ++r) {
                const int id = VariantToInt(a.ValueAt(r, set.SupplierIdFld->Index()));
                // Amounts are compared in whole cents to avoid floating-point differences; a
                // supplier missing from the summary counts as 0.
                QCOMPARE(qRound64(VariantToDouble(a.ValueAt(r, set.TotalFundFld->Index())) * 100),
                         qRound64(balances.value(id) * 100));
            }
        });
    }

    void badRequests_data()
    {
        QTest::addColumn<QStringList>("args");
        // --date belongs to the ageing report only.
        QTest::newRow("date of another report") << QStringList{S("report"), S("fund-summary"), S("--date"), S("2026-03-01")};
        // The ageing report takes a single day, not a period.
        QTest::newRow("period of the ageing") << QStringList{S("report"), S("ageing"), S("--from"), S("2026-03-01")};
        QTest::newRow("not a date") << QStringList{S("report"), S("ageing"), S("--date"), S("march")};
        QTest::newRow("date missing") << QStringList{S("report"), S("ageing"), S("--date")};
    }
    void badRequests()
    {
        QFETCH(QStringList, args);
        int code = -1;
        const QByteArray out = runAdmin(args << target, code);
        // A refused request exits with 2 and writes nothing to the output.
        QCOMPARE(code, 2);
        QVERIFY(out.isEmpty());
    }

    void checkNamesTheProblem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("problem");
        // A --date on the summary is refused with this message.
        QTest::newRow("date of another report")
            << S("fund-summary") << QDate(2026, 3, 1) << QDate() << S("--date applies to ageing only");
        QTest::newRow("period of the ageing")
            << S("ageing") << QDate() << QDate(2026, 3, 1) << S("ageing takes one day (--date), not --from or --to");
        // An empty problem means Check accepts the options, and found stays empty.
        QTest::newRow("ageing of a day") << S("ageing") << QDate(2026, 3, 1) << QDate() << QString();
        QTest::newRow("summary of a period") << S("fund-summary") << QDate() << QDate(2026, 3, 1) << QString();
    }
    void checkNamesTheProblem()
    {
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QFETCH(QDate, from);
        QFETCH(QString, problem);
        TAdminReportOptions options;
        options.Date = date;
        options.From = from;
        withDemo([&] {
            QString found;
            // Check returns true exactly when there is no problem.
            QCOMPARE(AdminReport::Check(name, options, found), problem.isEmpty());
            QCOMPARE(found, problem);
        });
    }
};

XIANGBO_TEST(TestFundReport);
#include "tst_fundreport.moc"
