/*
 * Runs the admin command-line entry RunAdminCommand with argument lists as a user would type them
 * and checks its exit codes: 0 on success, 1 when the database cannot be reached, and 2 for bad
 * usage. After a successful run the resulting database is opened with a separate TDatabase and
 * queried directly. That connection is closed before init runs again on the same target and
 * reopened afterwards. Each test gets its own test database setup and a fresh target from
 * NewTarget.
 */
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "session/DesktopPositions.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QPoint>
#include <QSet>
#include <QtTest>
#include <memory>

class TestAdminCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Runs a count query and returns its first cell as an int.
    static int count(TDatabase &target, const QString &sql)
    {
        TMemDataSet ds;
        target.OpenQuery(sql, {}, ds);
        return VariantToInt(ds.ValueAt(0, 0));
    }

    // NewTarget may give either a full connection string or a bare file path; a string that
    // contains Provider= is used as it is, and a path is turned into an embedded connection
    // string.
    static QString connStrOf(const QString &target)
    {
        return target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
    }
    void cleanup() { db.reset(); }

    void initThenDemoFillsANewDatabase()
    {
        const QString target = db->NewTarget();
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), target}), 0);
        // --scale may come before or after the target; the demo runs twice on the same database,
        // and the counts below are what the test expects after both runs.
        QCOMPARE(RunAdminCommand({QStringLiteral("demo"), QStringLiteral("--scale"), QStringLiteral("1"), target}), 0);
        QCOMPARE(RunAdminCommand({QStringLiteral("demo"), target, QStringLiteral("--scale"), QStringLiteral("2")}), 0);
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        // init leaves the stored schema version equal to the program's.
        QCOMPARE(StoredSchemaVersion(check), SchemaVersion());
        QCOMPARE(count(check, QStringLiteral("select count(*) from Company")), 1);
        QCOMPARE(count(check, QStringLiteral("select count(*) from [operator] where LoginId like 'demo%'")), 9);
        QCOMPARE(count(check, QStringLiteral("select count(*) from link")), 3);
        check.SetConnected(false);
    }

    void aNewDatabaseGivesSaAStarterDesktop()
    {
        const QString target = db->NewTarget();
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), target}), 0);
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        TMemDataSet ds;
        check.OpenQuery(QStringLiteral("select Menus from operator where LoginId='sa'"), {}, ds);
        const QString menus = ds.Fields(0)->AsString();
        QSet<QPoint> places;
        for (const QString &name : TDesktopPositions::DesktopActionNames())
            places.insert(TDesktopPositions::ParseValue(TDesktopPositions::ValueOf(menus, name)));
        // Each desktop action gets a distinct point in sa's Menus: 21 actions and 21 places, so no
        // two icons overlap.
        QCOMPARE(places.size(), 21); // every icon on a place of its own

        // An upgrade keeps what the operator arranged since.
        check.ExecSql(QStringLiteral("update operator set Menus='PlanBillAction1=300,40' where LoginId='sa'"));
        // Disconnects before init runs again on the same target, then reconnects to check the
        // result.
        check.SetConnected(false);
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), target}), 0);
        QVERIFY(check.TryConnect(connStrOf(target), error));
        check.OpenQuery(QStringLiteral("select Menus from operator where LoginId='sa'"), {}, ds);
        // The hand-set Menus with its one entry survives the second init word for word.
        QCOMPARE(ds.Fields(0)->AsString(), QStringLiteral("PlanBillAction1=300,40"));
        check.SetConnected(false);
    }

    // init stores the captions on a new database, fills them in on an
    // older one and keeps the ones a user chose.
    void initStoresTheCaptions()
    {
        const QString target = db->NewTarget();
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), target}), 0);
        TDatabase check;
        QString error;
        QVERIFY2(check.TryConnect(connStrOf(target), error), qPrintable(error));
        // KeyId 37 holds caption lines in the form name=caption, separated by CRLF; a missing row
        // gives an empty list.
        const auto stored = [&check] {
            TMemDataSet ds;
            check.OpenQuery(QStringLiteral("select Vstr from keyvalue where KeyId=37"), {}, ds);
            return ds.IsEmpty() ? QStringList() : ds.ValueAt(0, 0).toString().split(QStringLiteral("\r\n"));
        };
        QVERIFY(stored().contains(QStringLiteral("WareS02=品名")));
        QVERIFY(stored().contains(QStringLiteral("WareS12=基本单位")));

        // The previous version: one caption chosen, the rest never stored.
        check.ExecSql(QStringLiteral("update keyvalue set Vstr='WareS02=货品名称' where KeyId=37"));
        check.ExecSql(QStringLiteral("update keyvalue set Vint=2 where KeyId=9000"));
        check.SetConnected(false);
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), target}), 0);
        QVERIFY(check.TryConnect(connStrOf(target), error));
        // After the rerun, the chosen WareS02 caption stays, the missing WareS12 is filled back
        // in, and the stored schema version is current again.
        QVERIFY(stored().contains(QStringLiteral("WareS02=货品名称")));
        QVERIFY(!stored().contains(QStringLiteral("WareS02=品名")));
        QVERIFY(stored().contains(QStringLiteral("WareS12=基本单位")));
        QCOMPARE(StoredSchemaVersion(check), SchemaVersion());
        check.SetConnected(false);
    }

    // WithPassword adds Password= only to a server connection string that has none. For example,
    // a;b"c becomes "a;b""c": the value is quoted because it holds ; and ", and the inner quote is
    // doubled. A string without the closing ; gets one first. Any existing password key wins, in
    // any letter case and even when empty, and an embedded QSQLITE file string comes back
    // unchanged.
    void passwordJoinsOnlyAServerStringWithoutOne_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString server = QStringLiteral("Provider=QPSQL;Data Source=db.local,5432;Initial Catalog=zivur3;User ID=xiangbo;");
        QTest::newRow("server without one") << server << "s3cret" << server + "Password=s3cret;";
        QTest::newRow("no closing ;") << server.chopped(1) << "s3cret" << server + "Password=s3cret;";
        QTest::newRow("quoted when needed") << server << "a;b\"c" << server + "Password=\"a;b\"\"c\";";
        QTest::newRow("one given stays") << server + "Password=given;" << "s3cret" << server + "Password=given;";
        QTest::newRow("an empty one given stays") << server + "password=;" << "s3cret" << server + "password=;";
        QTest::newRow("embedded file") << "Provider=QSQLITE;Data Source=/d/zivur3.db;" << "s3cret"
                                       << "Provider=QSQLITE;Data Source=/d/zivur3.db;";
    }
    void passwordJoinsOnlyAServerStringWithoutOne()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const QString joined = WithPassword(connStr, password);
        QCOMPARE(joined, expected);
        // When something was added, parsing the result must give the password back, which shows
        // the quoting round-trips.
        if (joined != connStr)
            QCOMPARE(TDatabase::ParseConnectionString(joined).Password, password);
    }

    // Usage errors covered here: a missing command or database, an unknown command or option, a
    // second database, and a --scale that is not a number, is zero, is 10001 or more, or lies past
    // the int range.
    void badUsageExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate", "x.db"};
        QTest::newRow("no database") << QStringList{"init"};
        QTest::newRow("scale not a number") << QStringList{"demo", "--scale", "many", "x.db"};
        QTest::newRow("scale zero") << QStringList{"demo", "--scale", "0", "x.db"};
        QTest::newRow("scale above the limit") << QStringList{"demo", "--scale", "10001", "x.db"};
        QTest::newRow("scale of a hundred million") << QStringList{"demo", "--scale", "100000000", "x.db"};
        QTest::newRow("scale beyond an int") << QStringList{"demo", "--scale", "2147483648", "x.db"};
        QTest::newRow("unknown option") << QStringList{"init", "--fast", "x.db"};
        QTest::newRow("two databases") << QStringList{"init", "a.db", "b.db"};
    }
    void badUsageExitsWithTwo()
    {
        QFETCH(QStringList, args);
        QCOMPARE(RunAdminCommand(args), 2);
    }

    void unreachableDatabaseExitsWithOne()
    {
        // A closed server port with a short Connect Timeout and a file under a folder that does
        // not exist both count as unreachable, giving exit code 1.
        QCOMPARE(RunAdminCommand({QStringLiteral("init"),
                                  QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=u;Connect Timeout=5;")}),
                 1);
        QCOMPARE(RunAdminCommand({QStringLiteral("init"), QStringLiteral("/proc/no/such/folder/x.db")}), 1);
    }
};

XIANGBO_TEST(TestAdminCommand);
#include "tst_admincommand.moc"
