/*
 * Checks that a database belonging to another program is refused by start-up, by UpgradeSchema and
 * by the administration tool, with its contents left as they were, while an empty file or a path
 * with no file still becomes this program's database. It also covers a program database whose
 * operator table was dropped: every path refuses it until xiangbo-admin init rebuilds the table.
 * Tests drive ConnectDatabase through connectLoop, inspect files and tables directly with
 * fileBytes and tableCount, and run the tool in-process through runAdmin; cleanup disconnects the
 * global Database.
 */
#include "RobustnessSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "session/Operator.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Whole content of the file, or an empty array when it cannot be opened, so a missing file never
// equals a non-empty snapshot.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts tables in the current schema on the server engine or in sqlite_master on the embedded
// one; the query yields one row with one value.
int tableCount(TDatabase &db)
{
    TMemDataSet ds;
    db.OpenQuery(
        db.Dialect() == TSqlDialect::Postgres
            ? QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema()")
            : QStringLiteral("select count(*) from sqlite_master where type='table'"),
        {}, ds);
    return ds.ValueAt(0, 0).toInt();
}

// Runs the admin command in-process with its output captured into output; returns the exit code.
int runAdmin(const QStringList &arguments, QByteArray &output)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const int rc = RunAdminCommand(arguments, out);
    output = out.data();
    return rc;
}

} // namespace

// Another program's database is refused without a change to it; a program
// database without its operator table is refused at start and repaired only
// by xiangbo-admin init.
class TestForeignDatabase : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Fresh temporary folder per test for cfg.ini and the embedded database files.
    std::unique_ptr<QTemporaryDir> dir;

    // Runs the start-up connect loop on Folder's cfg.ini; the number of
    // dialogs it asked for.
    int connectLoop(bool &connected)
    {
        int dialogs = 0;
        connected = ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false;
            },
            dir->path());
        return dialogs;
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        InitDataAccess();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        if (Database)
            Database->SetConnected(false);
        dir.reset();
        SetMessageSink(nullptr);
    }

    // A file of another program: start-up, the upgrade and the
    // administrator's tool refuse it, and not one byte of it changes.
    void foreignSqliteFileIsLeftByteIdentical()
    {
        const QString path = QDir(dir->path()).filePath(QStringLiteral("ledger.db"));
        {
            // A separate TDatabase keeps the global Database unconnected; its scope ends before
            // the side files are removed and the bytes read.
            TDatabase other;
            QString error;
            QVERIFY(CreateEmbeddedFile(path, error));
            QVERIFY2(other.TryConnect(EmbeddedConnectionString(path), error), qPrintable(error));
            // An empty file is ours to create: make it someone else's.
            other.ExecDirect(QStringLiteral("create table customers (id integer primary key, name text)"));
            other.ExecSql(QStringLiteral("insert into customers(name) values ('Acme')"));
            // Leaves write-ahead logging so all content sits in the main file; removing the side
            // files next makes the byte snapshot the whole database.
            other.ExecDirect(QStringLiteral("pragma journal_mode=delete"));
        }
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        // Compared at the end, after start-up, UpgradeSchema and two admin commands have each been
        // refused.
        const QByteArray before = fileBytes(path);
        QVERIFY(!before.isEmpty());

        TConfiger config(dir->path());
        config.ProviderIdx = kProviderEmbedded;
        config.DefaultCon = false;
        config.JetFile = path;
        QVERIFY(config.Save());
        bool connected = true;
        QCOMPARE(connectLoop(connected), 1);
        QVERIFY(!connected);
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY2(sink->Last().contains(path + QStringLiteral(" 不是本系统的数据库")), qPrintable(sink->Last()));

        // Connected by hand, past the start-up check, to show UpgradeSchema refuses on its own by
        // throwing.
        QVERIFY(Database->Connect(EmbeddedConnectionString(path)));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpgradeSchema());
        Database->SetConnected(false);

        QByteArray output;
        QCOMPARE(runAdmin({QStringLiteral("init"), path}, output), 1);
        // demo is refused as well; both commands exit with code 1.
        QCOMPARE(runAdmin({QStringLiteral("demo"), QStringLiteral("--scale"), QStringLiteral("1"), path}, output), 1);

        // Identical bytes and no write-ahead file show that no step wrote to it, not even a
        // journal switch.
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    }

    // An empty file and a path with no file are made this program's database as before.
    void emptyFileAndNewPathAreCreated_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("empty file") << true;
        QTest::newRow("new path") << false;
    }
    void emptyFileAndNewPathAreCreated()
    {
        QFETCH(bool, emptyFile);
        // The subfolder does not exist yet, so on the new-path row init has to create it along
        // with the file.
        const QString path = QDir(dir->path()).filePath(QStringLiteral("sub/new.db"));
        QString error;
        if (emptyFile)
            QVERIFY(CreateEmbeddedFile(path, error));
        QByteArray output;
        // init succeeds and prints the schema version it set up.
        QCOMPARE(runAdmin({QStringLiteral("init"), path}, output), 0);
        QVERIFY2(output.startsWith("schema version "), output.constData());
        TConfiger config(dir->path());
        config.ProviderIdx = kProviderEmbedded;
        config.DefaultCon = false;
        config.JetFile = path;
        QVERIFY(config.Save());
        bool connected = false;
        // Start-up then connects without a dialog: the file now counts as this program's.
        QCOMPARE(connectLoop(connected), 0);
        QVERIFY(connected);
        // On a fresh database UpgradeSchema leaves the stored version at the current one.
        UpgradeSchema();
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }

    // On both engines: tables without the schema version are another
    // program's, refused before anything is added to them.
    void foreignDatabaseIsRefusedAtStart()
    {
        TTestDatabase db(false);
        // The count of 1 checked below shows this foreign table is the only one.
        Database->ExecDirect(QStringLiteral("create table customers (id integer primary key, name varchar(50))"));
        Database->SetConnected(false);
        TConfiger config(dir->path());
        PointAtTestDatabase(config, db);
        QVERIFY(config.Save());
        bool connected = true;
        // Start-up refuses with one dialog and one message saying it is not this program's
        // database.
        QCOMPARE(connectLoop(connected), 1);
        QVERIFY(!connected);
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY2(sink->Last().contains(QStringLiteral("不是本系统的数据库")), qPrintable(sink->Last()));
        // Reconnected directly only to count tables after start-up.
        QVERIFY(Database->Connect(db.ConnectionString()));
        QCOMPARE(tableCount(*Database), 1);
        QByteArray output;
        // init with the same string refuses too, and the count stays at 1, so nothing was added.
        QCOMPARE(runAdmin({QStringLiteral("init"), db.ConnectionString()}, output), 1);
        QCOMPARE(tableCount(*Database), 1);
    }

    // Without the operator table nobody may log in as a passwordless "sa":
    // start-up refuses, init repairs on purpose and says what it did.
    void missingOperatorTableIsRefused()
    {
        // Taking the table away and repairing it are the owner's work.
        TTestDatabase db(true, TTestDatabase::Login::Owner);
        // cascade on the server engine also drops objects that depend on the table; the embedded
        // engine drops it plainly.
        Database->ExecDirect(db.IsPg() ? QStringLiteral("drop table \"operator\" cascade")
                                       : QStringLiteral("drop table [operator]"));
        Database->SetConnected(false);
        TConfiger config(dir->path());
        PointAtTestDatabase(config, db);
        QVERIFY(config.Save());
        bool connected = true;
        // Start-up refuses, and its one message both names the missing table and points to
        // xiangbo-admin init.
        QCOMPARE(connectLoop(connected), 1);
        QVERIFY(!connected);
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY2(sink->Last().contains(QStringLiteral("缺少操作员表(operator)")), qPrintable(sink->Last()));
        QVERIFY2(sink->Last().contains(QStringLiteral("xiangbo-admin init")), qPrintable(sink->Last()));

        // Connected directly: the upgrade, EnsureSchemaAndDefaults and the demo command must each
        // refuse, and the table must still be absent after them.
        QVERIFY(Database->Connect(db.ConnectionString()));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpgradeSchema());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, EnsureSchemaAndDefaults(*Database));
        QByteArray output;
        QCOMPARE(runAdmin({QStringLiteral("demo"), db.ConnectionString()}, output), 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Database->ExecSql(QStringLiteral("select count(*) from [operator]")));

        // Only init repairs, and its output says the table was missing and that the recreated
        // login has an empty password.
        QCOMPARE(runAdmin({QStringLiteral("init"), db.ConnectionString()}, output), 0);
        QVERIFY2(output.contains("the operator table was missing") && output.contains("empty password"),
                 output.constData());
        // After the repair sa logs in with an empty password, as the output warned.
        QVERIFY(TOperator().Login(QStringLiteral("sa"), QString()));
        // Cleared so the final check sees only what the second start-up reports.
        sink->Clear();
        QCOMPARE(connectLoop(connected), 0);
        QVERIFY(connected);
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(QLatin1Char('|'))));
    }
};

XIANGBO_TEST(TestForeignDatabase);
#include "tst_foreigndatabase.moc"
