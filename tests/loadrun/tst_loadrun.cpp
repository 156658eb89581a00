// A short load run: four workstations (child processes of this test) work
// the whole purchasing chain on one database at once; afterwards nothing is
// lost and the whole-database check finds nothing. The length is
// XIANGBO_LOADRUN_SECONDS (default 30); the full run is the benchmark
// xiangbo-loadrun.
#include "maintenance/LoadRun.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QUuid>
#include <QtTest>

namespace {

// Skips the first two arguments and passes the rest to RunStation. Run below restarts this same
// executable with "--child", so each workstation process begins here through XIANGBO_TEST_CHILD.
int stationEntry(const QStringList &args) { return LoadRun::RunStation(args.mid(2)); }

} // namespace

class TestLoadRun : public QObject {
    Q_OBJECT

private slots:
    void init() { TRecordingSink::Install(); }
    // Clears the logged-in operator so that no login carries over into the next test function.
    void cleanup() { CurOperator.Clear(); }

    void fourWorkstationsLoseNothing()
    {
        // db must stay alive through Prepare and Run, because both work on *Database.
        TTestDatabase db;
        // A fresh key for each run; Prepare and Run get the same key, which ties the stations to
        // the data prepared for this run.
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        LoadRun::Prepare(*Database, 4, key);
        LoadRun::TOptions options;
        options.Stations = 4;
        // If the variable is set but is not a number, qEnvironmentVariableIntValue yields 0, so
        // the run gets zero seconds and not the default of 30.
        options.Seconds = qEnvironmentVariableIsSet("XIANGBO_LOADRUN_SECONDS")
                              ? qEnvironmentVariableIntValue("XIANGBO_LOADRUN_SECONDS")
                              : 30;
        const LoadRun::TResult result = LoadRun::Run(*Database, QCoreApplication::applicationFilePath(),
                                                     {QStringLiteral("--child")}, options, key);
        const QByteArray report = result.Report().toUtf8();
        qInfo("%s", report.constData());
        // The full report is the failure message, so a failing check prints every count.
        QVERIFY2(result.Violations.isEmpty(), report.constData());
        QCOMPARE(result.DuplicateCodes, 0);
        QVERIFY2(result.LostUpdates == 0, report.constData());
        QVERIFY2(result.Errors == 0, report.constData());
        // The whole chain was worked, and stale copies were met and refused.
        for (const char *kind : {"plan", "application", "inquiry", "price", "order", "arrival", "inspection",
                                 "invoice", "payment", "payable", "audit", "unaudit", "delete"})
            QVERIFY2(result.Saved.value(QString::fromLatin1(kind)) > 0, kind);
        QVERIFY(result.Stale > 0);
        // Both latency lists must have samples, or the report's timing figures would mean nothing.
        QVERIFY(!result.SaveMs.isEmpty() && !result.OpenMs.isEmpty());
    }

    // The expected values match a nearest-rank rule, rank ceil(f·n) in sorted order: ceil(0.5·5)=3
    // gives 3, ceil(0.95·100)=95 gives 95, ceil(0.99·10)=10 gives the largest. An empty list gives
    // 0.
    void percentile_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << QList<double>{} << 0.5 << 0.0;
        QTest::newRow("one") << QList<double>{7} << 0.99 << 7.0;
        QTest::newRow("median of unsorted") << QList<double>{5, 1, 4, 2, 3} << 0.5 << 3.0;
        // The values 1 to 100 are built in descending order, so the result cannot depend on the
        // input already being sorted.
        QTest::newRow("p95 of 1..100") << [] { QList<double> v; for (int i = 100; i >= 1; --i) v << i; return v; }()
                                       << 0.95 << 95.0;
        QTest::newRow("p99 of 1..10 is the largest") << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 0.99 << 10.0;
    }
    void percentile()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        QCOMPARE(LoadRun::Percentile(values, fraction), expected);
    }
};

XIANGBO_TEST(TestLoadRun);
XIANGBO_TEST_CHILD(stationEntry);

#include "tst_loadrun.moc"
