/*
 * Qt Test suite for backup, restore, engine-to-engine copy, the administrator commands and the
 * backup schedule. It runs on whichever engine the test database uses, an embedded SQLite file or
 * a PostgreSQL server. init connects as the owner, seeds the fixture rows plus rows that are hard
 * to round-trip, and points ZQ_HOME at a scratch folder. Each test then backs up with
 * TDatabaseBackup, changes the data or damages files, and compares Snapshot lists; refused
 * restores must leave the data, schema version, file and safety backups as they were. Started with
 * --child, the same executable becomes a restorer that is killed mid-way or a concurrent writer.
 */
#include "BackupFixture.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/BackupFile.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/FeedbackText.h"
#include "maintenance/PgTools.h"
#include "data/ServerRoles.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace backupfixture;

namespace {

void sayLine(const QString &line)
{
    // Flushing at once lets the parent, reading the pipe line by line, see each word as soon as it
    // is printed.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// --child restore-killed <connection string> <backup file>: restores, and
// the process is killed after the first tables are in.
// --child writer <connection string> <first id> <count>: saves plans of 20
// lines, one transaction each, saying STARTED after the first.
int backupChild(const QStringList &args)
{
    // Argument indexes count from the program name, so index 2 is the mode, 3 the connection
    // string and 4 onward the mode's arguments. The exit code is 4 when the connection fails, 2 on
    // a database error and 0 on success.
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(3), error)) {
        sayLine(QStringLiteral("ERROR ") + error);
        return 4;
    }
    try {
        if (args.value(2) == QLatin1String("restore-killed")) {
            // The progress callback raises SIGKILL at the first report strictly between 0 and 1,
            // so the process dies mid-restore with no chance to tidy up, and FINISHED is never
            // printed.
            TDatabaseBackup::RestoreFrom(*Database, args.value(4), [](double done) {
                if (done > 0.0 && done < 1.0)
                    std::raise(SIGKILL);
            });
            sayLine(QStringLiteral("FINISHED"));
        } else {
            const int first = args.value(4).toInt();
            const int count = args.value(5).toInt();
            for (int i = 0; i < count; ++i) {
                SavePlan(*Database, first + i, 20);
                // STARTED comes after the first committed plan, so the parent starts its backups
                // only once rows are really being written.
                if (i == 0)
                    sayLine(QStringLiteral("STARTED"));
            }
            sayLine(QStringLiteral("DONE"));
        }
    } catch (const EDatabaseError &e) {
        sayLine(QStringLiteral("ERROR ") + e.Message().simplified());
        return 2;
    }
    DoneDataAccess();
    return 0;
}

QString waitFor(QProcess &child, const QString &prefix)
{
    // Reads whole lines and returns the first one, trimmed, that starts with the prefix or with
    // ERROR. It returns an empty string when 60 seconds pass with no new output, or when the
    // child's output ends.
    for (;;) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith(prefix) || line.startsWith(QLatin1String("ERROR")))
                return line;
        }
        if (!child.waitForReadyRead(60000))
            return QString();
    }
}

void setVersion(TDatabase &db, int version)
{
    // Rewrites the stored schema version, letting tests produce backups stamped older or newer
    // than this program.
    db.ExecSql(QStringLiteral("update keyvalue set Vint=:V where KeyId=:K"),
               {DBParam(QStringLiteral("V"), version), DBParam(QStringLiteral("K"), kSchemaVersionKey)});
}

// The permission bits of File.
int modeOf(const QString &file)
{
    struct stat st {};
    // Masked to the nine permission bits, so 0600 means read and write for the owner only; -1 when
    // stat fails.
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

ino_t inodeOf(const QString &file)
{
    struct stat st {};
    // Returns 0 when stat fails. The refusal test compares inodes before and after to show the
    // target file was never replaced.
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

// The table checksums of a fresh backup of Db.
QList<QPair<QString, QByteArray>> checksumsOf(TDatabase &db, const QString &file)
{
    // Comparing two databases this way compares the per-table checksums of their backups,
    // independent of engine.
    TDatabaseBackup::BackupTo(db, file);
    return BackupFile::TableChecksums(file);
}

// Connection String with another login and database.
QString withLogin(QString connStr, const QString &user, const QString &database)
{
    // Removes any User ID and Initial Catalog items, case-insensitively and with their semicolons,
    // then appends new ones. For example, "Host=h;User ID=a;Initial Catalog=b" becomes "Host=h;"
    // and then "Host=h;User ID=u;Initial Catalog=d;".
    static const QRegularExpression userItem(QStringLiteral("User ID=[^;]*;?"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression catalogItem(QStringLiteral("Initial Catalog=[^;]*;?"), QRegularExpression::CaseInsensitiveOption);
    connStr.remove(userItem).remove(catalogItem);
    if (!connStr.endsWith(QLatin1Char(';')))
        connStr += QLatin1Char(';');
    return connStr + QStringLiteral("User ID=%1;Initial Catalog=%2;").arg(user, database);
}

// The length is given as 13 because the data begins with a zero byte, which would otherwise end
// the literal at once.
const QByteArray kTemplateBytes("\x00\x01\\\t\n\xff\xfe<xml/>", 13);

// Rows that the server and the file store differently unless converted:
// a tab, a line break and a backslash in a text, a time of day, a real
// that is no short binary fraction, a flag.
void addAwkwardRows(TDatabase &db)
{
    // The text ends in a backslash followed by N, the null marker of PostgreSQL's text COPY
    // format, so a restore must keep it as text. The REAL 0.1 checks that no precision is lost.
    db.ExecSql(QStringLiteral("insert into keyvalue(KeyId, Vstr, Vint, Vfloat, Vbool) values (8801, :S, -7, 0.1, :B)"),
               {DBParam(QStringLiteral("S"), QStringLiteral("制表\t符\\路径\r\n第二行 \\N")), DBParam(QStringLiteral("B"), true)});
    // This third plan is why later counts expect 3 plans after a restore and 4 once one more is
    // saved.
    db.ExecSql(QStringLiteral("insert into buplanfrm(Id,Code,BizDate,PlanName) values(3,'PL13010003',:D,:N)"),
               {DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 16), QTime(13, 45, 10))),
                DBParam(QStringLiteral("N"), QStringLiteral("带时间的计划"))});
    // A print template: bytes that are no text, the escape and field marks among them.
    db.ExecSql(QStringLiteral("insert into report(Id, GrpId, Title, Fr3File) values (901, 0, '模板', :F)"), {},
               {BlobParam(QStringLiteral("F"), kTemplateBytes)});
}

} // namespace

XIANGBO_TEST_CHILD(backupChild);

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // dir receives the backup files a test writes; home becomes ZQ_HOME for safety backups, so
    // each can be checked as empty.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> home;

    QString file(const QString &name) const { return dir->filePath(name); }

    // A second connection to the test database.
    std::unique_ptr<TDatabase> other() const
    {
        // A separate connection sees only what Database has committed, which lets tests check
        // on-disk state rather than one connection's view. qFatal ends the whole run if it cannot
        // connect.
        auto second = std::make_unique<TDatabase>();
        QString error;
        if (!second->TryConnect(db->ConnectionString(), error))
            qFatal("second connection: %s", qPrintable(error));
        return second;
    }

    // An empty database of the engine under test, connected.
    std::unique_ptr<TDatabase> emptyDatabase()
    {
        // On the server, an administrator connection creates the database named in the new target.
        // On the embedded engine, the file is created and its connection string built. Either way
        // the result has no tables; freshDatabase adds the schema.
        const QString target = db->NewTarget();
        QString error;
        QString connStr = target;
        if (db->IsPg()) {
            TDatabase admin;
            if (!admin.TryConnect(TTestDatabase::ServerConnectionString(), error))
                qFatal("server: %s", qPrintable(error));
            admin.ExecDirect(QStringLiteral("create database \"%1\"")
                                 .arg(TDatabase::ParseConnectionString(target).Database));
        } else {
            if (!CreateEmbeddedFile(target, error))
                qFatal("file: %s", qPrintable(error));
            connStr = EmbeddedConnectionString(target);
        }
        auto fresh = std::make_unique<TDatabase>();
        if (!fresh->TryConnect(connStr, error))
            qFatal("fresh database: %s", qPrintable(error));
        return fresh;
    }

    std::unique_ptr<TDatabase> freshDatabase()
    {
        auto fresh = emptyDatabase();
        // The program's schema has to be in place before a backup can be restored into the copy.
        EnsureSchema(*fresh);
        return fresh;
    }

private slots:
    void init()
    {
        // Each test gets a new owner connection, new folders and the same seeded rows, so tests do
        // not depend on one another.
        TRecordingSink::Install();
        // Restoring replaces the database: the owner's work on the server.
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        dir = std::make_unique<QTemporaryDir>();
        home = std::make_unique<QTemporaryDir>();
        // Safety backups of restores go to the data folder of a test of its own.
        qputenv("ZQ_HOME", home->path().toLocal8Bit());
        AddMasterAndDocuments();
        // The awkward rows go in after the fixture; plan 3 among them uses an id the fixture
        // leaves free.
        addAwkwardRows(*Database);
    }
    void cleanup()
    {
        // Releasing the database before the folders; ZQ_HOME is unset so the next init sets it
        // afresh.
        db.reset();
        dir.reset();
        home.reset();
        qunsetenv("ZQ_HOME");
    }

    void restoreBringsBackTheRowsOfTheBackup()
    {
        const QStringList before = Snapshot(*Database, ComparedTables());
        QVERIFY(before.size() > 20);
        // The indexes set aside for the load are all there again afterwards.
        const QString indexes = db->IsPg()
            ? QStringLiteral("select indexname || ' ' || indexdef from pg_indexes where schemaname=current_schema() "
                             "order by 1")
            : QStringLiteral("select name || ' ' || coalesce(sql, '') from sqlite_master where type='index' order by 1");
        // Lists each index name with its definition from the engine's catalogue, so a restore that
        // dropped or altered an index changes the list.
        const auto indexList = [&] {
            TMemDataSet ds;
            Database->OpenQuery(indexes, {}, ds);
            QStringList list;
            for (int r = 0; r < ds.RecordCount(); ++r)
                list << ds.ValueAt(r, 0).toString();
            return list;
        };
        const QStringList indexesBefore = indexList();
        QVERIFY(indexesBefore.size() > 20);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));

        // Changed afterwards: a row gone, a row more, a row changed.
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl where dlId=11"));
        Database->ExecSql(QStringLiteral("update ware set Name='改过' where Code='W-001'"));
        SavePlan(*Database, 7, 2);
        QVERIFY(Snapshot(*Database, ComparedTables()) != before);

        // Restores over the live connection itself; the following checks show that connection
        // stays usable.
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        QCOMPARE(indexList(), indexesBefore);
        // The program's connection goes on working on the restored data.
        SavePlan(*Database, 8, 1);
        // Three restored plans plus plan 8 make 4.
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 4);
        if (!db->IsPg())
            QCOMPARE(Database->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    void backupReplacesAnExistingFileAndLeavesNothingElse()
    {
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("bak20130116.bak")));
        SavePlan(*Database, 9, 4);
        const QStringList withNinth = Snapshot(*Database, ComparedTables());
        // The second backup under the same name must replace the first and leave no temporary or
        // extra file in dir.
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("bak20130116.bak")));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("bak20130116.bak")});
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl"));
        // Restoring brings back the second backup's rows, including plan 9, not the first
        // backup's.
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("bak20130116.bak")));
        QCOMPARE(Snapshot(*Database, ComparedTables()), withNinth);
    }

    void backupToAMissingFolderFailsWithoutLeavingAFile()
    {
        const QString target = file(QStringLiteral("missing/a.bak"));
        try {
            TDatabaseBackup::BackupTo(*Database, target);
            QFAIL("backup into a missing folder succeeded");
        } catch (const EDatabaseError &e) {
            // The message must start with the backup's "copying the file failed" text.
            QVERIFY2(e.Message().startsWith(QStringLiteral("备份时,复制文件失败")), qPrintable(e.Message()));
        }
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
    }

    void restoreRefusesWhatIsNoBackupOfThisSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("broken pg_dump archive") << QStringLiteral("dump");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("cut-off backup") << QStringLiteral("truncated");
        QTest::newRow("a page's header overwritten") << QStringLiteral("page");
        QTest::newRow("a code changed inside a row") << QStringLiteral("altered");
        QTest::newRow("backup of a newer program") << QStringLiteral("newer");
    }
    void restoreRefusesWhatIsNoBackupOfThisSystem()
    {
        QFETCH(QString, kind);
        const QString path = file(QStringLiteral("x.bak"));
        // Text, empty and dump files are written directly; for "empty" nothing is written, so the
        // file has zero bytes. The dump case is the pg_dump archive signature followed by filler.
        if (kind == QLatin1String("text") || kind == QLatin1String("empty") || kind == QLatin1String("dump")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                f.write("this is not a backup\r\nSQLite format 3\r\n");
            else if (kind == QLatin1String("dump"))
                f.write(QByteArray("PGDMP") + QByteArray(4000, '\1'));
        } else if (kind == QLatin1String("foreign")) {
            // A database without the program's schema, backed up by the program itself.
            std::unique_ptr<TDatabase> foreign = emptyDatabase();
            foreign->ExecDirect(QStringLiteral("create table customers(id integer primary key, name varchar(20))"));
            foreign->ExecDirect(QStringLiteral("insert into customers values(1, 'x')"));
            TDatabaseBackup::BackupTo(*foreign, path);
            foreign->SetConnected(false);
        } else if (kind == QLatin1String("newer")) {
            // The backup is stamped one version newer, then the live version is put back so only
            // the file differs.
            setVersion(*Database, SchemaVersion() + 1);
            TDatabaseBackup::BackupTo(*Database, path);
            setVersion(*Database, SchemaVersion());
        } else if (kind != QLatin1String("missing")) {
            // Enough rows that the damage falls inside the data.
            for (int i = 0; i < 40; ++i)
                SavePlan(*Database, 100 + i, 25);
            // Before damaging the file, a backup of the enlarged database is checked to be
            // readable with a positive version, so the refusal comes from the damage alone.
            TDatabaseBackup::BackupTo(*Database, path);
            QString problem;
            QVERIFY2(TDatabaseBackup::BackupVersion(*Database, path, problem) > 0, qPrintable(problem));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (kind == QLatin1String("truncated")) {
                // Keeps the first two thirds of the file.
                QVERIFY(f.resize(f.size() * 2 / 3));
            } else if (kind == QLatin1String("page")) {
                // Overwrites 8 bytes at offset 3*4096 = 12288, the start of the fourth 4096-byte
                // page.
                QVERIFY(f.seek(3 * 4096));
                QVERIFY(f.write(QByteArray(8, '\x55')) == 8);
            } else {
                // Four bytes of one row: the pages stay well-formed, the checksum does not match.
                const QByteArray all = f.readAll();
                // Finds plan 2's code and writes 4 bytes starting 6 characters in, turning
                // PL13010002 into PL13019999.
                const qsizetype at = all.indexOf("PL13010002");
                QVERIFY(at > 0);
                QVERIFY(f.seek(at + 6));
                QVERIFY(f.write("9999") == 4);
            }
        }
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path));
        // The bytes before the attempt, or empty when there is no file, for comparison after the
        // refusal.
        const QByteArray contents = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QStringList before = Snapshot(*Database, ComparedTables());
        try {
            TDatabaseBackup::RestoreFrom(*Database, path);
            QFAIL("restore went ahead");
        } catch (const EDatabaseError &e) {
            // Every refusal must say the database was not changed; damaged files must also say the
            // backup is damaged.
            QVERIFY2(e.Message().contains(QStringLiteral("数据库没有改动")), qPrintable(e.Message()));
            if (kind == QLatin1String("altered") || kind == QLatin1String("truncated") || kind == QLatin1String("page"))
                QVERIFY2(e.Message().contains(QStringLiteral("已损坏")), qPrintable(e.Message()));
        }
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        // Refused before anything was written: no safety backup either, the file as it was.
        QCOMPARE(QDir(home->path()).entryList({QStringLiteral("*.bak")}, QDir::Files), QStringList());
        if (kind != QLatin1String("missing")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), contents);
        }
    }

    void aBackupOfAnOlderSchemaIsBroughtUpToDate()
    {
        // The backup claims to be one version older; the restore must upgrade it to the current
        // version and keep the three plans.
        setVersion(*Database, SchemaVersion() - 1);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("old.bak")));
        setVersion(*Database, SchemaVersion());
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("old.bak")));
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 3);
    }

    void restoreKilledHalfWayLeavesTheOldDatabase()
    {
        // The backup holds many pages, so the restore is killed inside it.
        for (int i = 0; i < 60; ++i)
            SavePlan(*Database, 100 + i, 40);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("big.bak")));
        // After the backup the plans are deleted and the ware renamed, so even a partly applied
        // restore would show in the snapshot.
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl"));
        Database->ExecSql(QStringLiteral("delete from buplanfrm"));
        Database->ExecSql(QStringLiteral("update ware set Name='新名称'"));
        const QStringList before = Snapshot(*Database, ComparedTables());

        QProcess child;
        // Runs this same executable in child mode, whose progress callback kills it.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("restore-killed"), db->ConnectionString(),
                     file(QStringLiteral("big.bak"))});
        QVERIFY(child.waitForFinished(60000));
        // A crash exit confirms that SIGKILL ended the child rather than a normal return.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!child.readAllStandardOutput().contains("FINISHED"));

        // A new connection reads what is stored, not anything cached by the test's own connection;
        // the embedded file must also pass the integrity check.
        auto check = other();
        if (!db->IsPg())
            QCOMPARE(check->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(Snapshot(*check, ComparedTables()), before);
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
    }

    void restoreFailingMidwayLeavesTheDataAsItWas()
    {
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        Database->ExecSql(QStringLiteral("update ware set Name='新名称'"));
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl where dlId=11"));
        const QStringList before = Snapshot(*Database, ComparedTables());
        int tables = 0;
        try {
            // The callback throws on its fifth call unless that call reports the end, standing in
            // for a failure after some tables are in. The restore must report its own failure text
            // that still contains the thrown message.
            TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")), [&](double done) {
                if (++tables == 5 && done < 1.0)
                    throw EDatabaseError(QStringLiteral("磁盘已满"));
            });
            QFAIL("the restore did not stop");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("恢复失败,数据库没有改动.")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QStringLiteral("磁盘已满")), qPrintable(e.Message()));
        }
        // Exactly five calls show that no progress was reported after the failure.
        QCOMPARE(tables, 5);
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        QCOMPARE(Snapshot(*other(), ComparedTables()), before);
        // The connection goes on working.
        SavePlan(*Database, 9, 1);
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 4);
    }

    void restoreWhileAnotherWorkstationIsConnected()
    {
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        const QStringList backedUp = Snapshot(*Database, ComparedTables());
        Database->ExecSql(QStringLiteral("update ware set Name='新名称'"));
        // The second connection is open before the restore and stays open; afterwards it must see
        // the restored rows.
        auto workstation = other();
        QVERIFY(workstation->QueryValue(QStringLiteral("select count(*) from ware")).toInt() > 0);
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(Snapshot(*Database, ComparedTables()), backedUp);
        QCOMPARE(Snapshot(*workstation, ComparedTables()), backedUp);
    }

    void serverRestoreAsAnOwnerWithoutCreateDbKeepsOwnersAndGrants()
    {
        // Ownership, roles and grants exist only on the server engine.
        if (!db->IsPg())
            QSKIP("server only");
        // The owner the README sets up: a login that owns the database, no
        // superuser, may create no database or role.
        const QString owner = QStringLiteral("xb_owner_%1").arg(QCoreApplication::applicationPid());
        // The role and database names carry the process id, so concurrent runs on one server do
        // not clash.
        const QString name = QStringLiteral("xb_owned_%1").arg(QCoreApplication::applicationPid());
        TDatabase admin;
        QString error;
        QVERIFY(admin.TryConnect(TTestDatabase::ServerConnectionString(), error));
        // Leftovers from an interrupted run are dropped before creating the role and database
        // anew.
        admin.ExecDirect(QStringLiteral("drop database if exists %1").arg(name));
        admin.ExecDirect(QStringLiteral("drop role if exists %1").arg(owner));
        admin.ExecDirect(QStringLiteral("create role %1 login nosuperuser nocreatedb nocreaterole").arg(owner));
        admin.ExecDirect(QStringLiteral("create database %1 owner %2 encoding 'UTF8'").arg(name, owner));
        const QString workstation = TTestDatabase::WorkstationRole();
        {
            TDatabase owned;
            QVERIFY2(owned.TryConnect(withLogin(TTestDatabase::ServerConnectionString(), owner, name), error), qPrintable(error));
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            EnsureSchema(owned);
            owned.ExecDirect(QStringLiteral("grant connect on database %1 to %2").arg(name, workstation));
            // The workstation role gets its rights on the tables before the backup, so the test
            // can check that the restore keeps them.
            ServerRoles::GrantWorkstation(owned, workstation);
            SavePlan(owned, 1, 3);
            owned.ExecSql(QStringLiteral("insert into link(GroupId,Title) values(0,'甲')"));
            const QStringList before = Snapshot(owned, ComparedTables());
            TDatabaseBackup::BackupTo(owned, file(QStringLiteral("owned.bak")));

            SavePlan(owned, 2, 4);
            owned.ExecSql(QStringLiteral("update ware set Name='改过'"));
            owned.ExecSql(QStringLiteral("insert into link(GroupId,Title) values(0,'乙')"));
            owned.ExecSql(QStringLiteral("insert into link(GroupId,Title) values(0,'丙')"));
            // The indexes and constraints, as the server describes them.
            const auto structure = [&] {
                QStringList out;
                TMemDataSet ds;
                owned.OpenQuery(QStringLiteral("select indexname || ' ' || indexdef from pg_indexes where "
                                               "schemaname=current_schema() union all select conname || ' ' || "
                                               "pg_get_constraintdef(oid) || ' ' || convalidated from pg_constraint "
                                               "where connamespace=current_schema()::regnamespace order by 1"),
                                {}, ds);
                for (int r = 0; r < ds.RecordCount(); ++r)
                    out << ds.ValueAt(r, 0).toString();
                return out;
            };
            // The indexes and constraints, with their validated flag, are compared after the
            // restore; more than 60 entries shows the catalogue query matched this schema.
            const QStringList structureBefore = structure();
            QVERIFY(structureBefore.size() > 60);
            // RestoreFrom returns the path of the safety backup it made of the replaced data.
            const QString safety = TDatabaseBackup::RestoreFrom(owned, file(QStringLiteral("owned.bak")));
            QCOMPARE(Snapshot(owned, ComparedTables()), before);
            QVERIFY(QFileInfo::exists(safety));
            QCOMPARE(structure(), structureBefore);
            // References are checked again: a line of a plan that is not there is refused.
            try {
                // Plan 4242 does not exist, so the restored foreign keys must reject this line.
                owned.ExecSql(QStringLiteral("insert into buplanfrmdl(dlId, MastId, Qty) values(99999, 4242, 1)"));
                QFAIL("a line without its plan was stored");
            } catch (const EDatabaseError &) {
            }

            // Every table still belongs to the owner; the workstation keeps its rights.
            QCOMPARE(owned.QueryValue(QStringLiteral("select count(*) from pg_tables where schemaname=current_schema() "
                                                     "and tableowner<>:O"),
                                      {DBParam(QStringLiteral("O"), owner)})
                         .toInt(),
                     0);
            QVERIFY(owned.QueryValue(QStringLiteral("select count(*) from pg_tables where schemaname=current_schema()")).toInt() > 40);
            TDatabase asWorkstation;
            QVERIFY2(asWorkstation.TryConnect(withLogin(TTestDatabase::ServerConnectionString(), workstation, name), error),
                     qPrintable(error));
            // The workstation login must still be able to write after the restore.
            SavePlan(asWorkstation, 3, 2);
            // The sequence is past the restored rows: a new link takes a new id.
            asWorkstation.ExecSql(QStringLiteral("insert into link(GroupId,Title) values(0,'丁')"));
            // The backup held one link; the two links added afterwards are gone, and the new one
            // makes 2.
            QCOMPARE(Count(asWorkstation, QStringLiteral("link")), 2);
            // A workstation login may not replace the data.
            try {
                // The workstation's restore must be refused with the "restore failed, database not
                // changed" message.
                TDatabaseBackup::RestoreFrom(asWorkstation, file(QStringLiteral("owned.bak")));
                QFAIL("a workstation restored");
            } catch (const EDatabaseError &e) {
                QVERIFY2(e.Message().startsWith(QStringLiteral("恢复失败,数据库没有改动.")), qPrintable(e.Message()));
            }
            // Plan 1 from the backup plus the workstation's plan 3 make 2; the refused restore
            // changed nothing.
            QCOMPARE(Count(asWorkstation, QStringLiteral("buplanfrm")), 2);
            asWorkstation.SetConnected(false);
            owned.SetConnected(false);
        }
        admin.ExecDirect(QStringLiteral("drop database %1").arg(name));
        admin.ExecDirect(QStringLiteral("drop role %1").arg(owner));
        admin.SetConnected(false);
    }

    void restoreKeepsASafetyBackupUntilTheNextOne()
    {
        const QString folder = file(QStringLiteral("backups"));
        TBackupSettings settings;
        // With BackDir set, safety backups go to that folder instead of the ZQ_HOME folder.
        settings.BackDir = BackupDirWithSeparator(folder);
        settings.Save(*Database);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        Database->ExecSql(QStringLiteral("update ware set Name='今天改的'"));
        SavePlan(*Database, 9, 3);
        const QStringList today = Snapshot(*Database, ComparedTables());

        const QString safety = TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(QFileInfo(safety).absolutePath(), QFileInfo(folder).absoluteFilePath());
        // The safety backup holds company data, so only its owner may read or write it.
        QCOMPARE(modeOf(safety), 0600);
        QVERIFY(Snapshot(*Database, ComparedTables()) != today);
        // The safety backup holds the data the restore replaced.
        auto copy = freshDatabase();
        TDatabaseBackup::RestoreFrom(*copy, safety);
        QCOMPARE(Snapshot(*copy, ComparedTables()), today);
        copy->SetConnected(false);

        // The next restore keeps its own and removes the earlier one.
        QTest::qWait(1100);
        const QString next = TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QVERIFY(next != safety);
        QVERIFY(!QFileInfo::exists(safety));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(next).fileName()});
    }

    void aRefusedRestoreKeepsTheEarlierSafetyBackup()
    {
        const QString folder = file(QStringLiteral("backups"));
        TBackupSettings settings;
        settings.BackDir = BackupDirWithSeparator(folder);
        settings.Save(*Database);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        // This first restore leaves one safety backup in the folder; that file must survive the
        // refused restore below.
        const QString safety = TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));

        // Checked for the question, then changed before the restore: checked again, and refused.
        TBackupInfo info;
        QString problem;
        QVERIFY2(TDatabaseBackup::Inspect(*Database, file(QStringLiteral("a.bak")), info, problem), qPrintable(problem));
        {
            QFile f(file(QStringLiteral("a.bak")));
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray all = f.readAll();
            const qsizetype at = all.indexOf("PL13010002");
            QVERIFY(at > 0);
            QVERIFY(f.seek(at + 6));
            QVERIFY(f.write("9999") == 4);
        }
        QTest::qWait(1100); // a new safety backup would have a name of its own
        const QStringList before = Snapshot(*Database, ComparedTables());
        try {
            // Passing the info from the earlier Inspect must not skip checking: the file is read
            // again, and the changed row is found.
            TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")), {}, &info);
            QFAIL("a changed backup was restored unchecked");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("已损坏")), qPrintable(e.Message()));
        }
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        // Only the earlier safety backup remains; the refused restore neither made a new one nor
        // removed the old one.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(safety).fileName()});
    }

    void backupIsReadableByItsOwnerOnly()
    {
        ::umask(022);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(modeOf(file(QStringLiteral("a.bak"))), 0600);
        // A file there before is replaced by one of the same mode.
        QFile open(file(QStringLiteral("b.bak")));
        QVERIFY(open.open(QIODevice::WriteOnly));
        open.close();
        // These Qt flags give read and write to owner and user and read to group and others, the
        // unix mode 0644.
        QVERIFY(QFile::setPermissions(file(QStringLiteral("b.bak")), QFileDevice::Permissions(0x6644)));
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("b.bak")));
        QCOMPARE(modeOf(file(QStringLiteral("b.bak"))), 0600);
    }

    void backupRefusesTheLiveDatabaseAndOpenFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the database file") << QStringLiteral("same");
        QTest::newRow("relative path") << QStringLiteral("relative");
        QTest::newRow("symbolic link") << QStringLiteral("symlink");
        QTest::newRow("hard link") << QStringLiteral("hardlink");
        QTest::newRow("its write-ahead log") << QStringLiteral("wal");
        QTest::newRow("a file the program has open") << QStringLiteral("open");
    }
    void backupRefusesTheLiveDatabaseAndOpenFiles()
    {
        QFETCH(QString, kind);
        // The absolute path of the live embedded file, parsed from the connection string's
        // DataSource.
        const QString live = QFileInfo(TDatabase::ParseConnectionString(db->ConnectionString()).DataSource).absoluteFilePath();
        QString target;
        QFile held(file(QStringLiteral("held.txt")));
        // Only the open-file case applies to the server engine; the others need the live database
        // to be a file.
        if (kind == QLatin1String("open")) {
            QVERIFY(held.open(QIODevice::WriteOnly));
            held.write("in use");
            held.flush();
            target = held.fileName();
        } else if (db->IsPg()) {
            QSKIP("the server's database is no file here");
        } else if (kind == QLatin1String("same")) {
            target = live;
        } else if (kind == QLatin1String("relative")) {
            // Changes the current folder so the relative path names the live file.
            QDir::setCurrent(QFileInfo(live).absolutePath());
            target = QStringLiteral("./") + QFileInfo(live).fileName();
        } else if (kind == QLatin1String("symlink")) {
            target = file(QStringLiteral("link.bak"));
            QVERIFY(QFile::link(live, target));
        } else if (kind == QLatin1String("hardlink")) {
            target = file(QStringLiteral("hard.bak"));
            QCOMPARE(::link(QFile::encodeName(live).constData(), QFile::encodeName(target).constData()), 0);
        } else {
            // The -wal file exists only while the embedded database is in write-ahead mode.
            target = live + QStringLiteral("-wal");
            if (!QFileInfo::exists(target))
                QSKIP("the database is not in write-ahead mode");
        }
        // The inode before the attempt; an unchanged inode afterwards shows the file was not
        // replaced by another.
        const ino_t inode = inodeOf(target);
        // Plan 50 is saved before the attempt so a backup that replaced the live file would lose
        // committed rows.
        SavePlan(*Database, 50, 10);
        const QStringList before = Snapshot(*Database, ComparedTables());
        try {
            TDatabaseBackup::BackupTo(*Database, target);
            QFAIL("the backup replaced a file in use");
        } catch (const EDatabaseError &e) {
            // An open file must be refused as "opened by the program"; every other target as "the
            // database in use".
            QVERIFY2(e.Message().contains(kind == QLatin1String("open") ? QStringLiteral("正被程序打开")
                                                                          : QStringLiteral("正在使用的数据库")),
                     qPrintable(e.Message()));
        }
        QCOMPARE(inodeOf(target), inode);
        // Data saved afterwards is still there for every connection.
        SavePlan(*Database, 51, 10);
        QCOMPARE(Count(*other(), QStringLiteral("buplanfrm")), Count(*Database, QStringLiteral("buplanfrm")));
        // Plan 51 with 10 lines adds 11 rows: one header and ten lines.
        QCOMPARE(Snapshot(*Database, ComparedTables()).size(), before.size() + 11);
        if (!db->IsPg())
            QCOMPARE(Database->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        // The administrator's command says so and fails.
        if (!db->IsPg()) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            // The administrator's backup command must return 1 and also leave the target in place.
            QCOMPARE(RunAdminCommand({QStringLiteral("backup"), live, target}, out), 1);
            QCOMPARE(inodeOf(target), inode);
        }
    }

    void copyMovesTheWholeCompanyBetweenEngines()
    {
        // Embedded file and server in a pg run, two files otherwise.
        const QString source = db->IsPg() ? db->ConnectionString() : TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
        const QString middle = file(QStringLiteral("moved.db"));
        const QString back = db->NewTarget();
        const QList<QPair<QString, QByteArray>> original = checksumsOf(*Database, file(QStringLiteral("original.bak")));
        QVERIFY(original.size() > 40);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("copy"), source, middle}, out), 0);
        // The second hop copies the embedded file back into a new target of the engine under test.
        QCOMPARE(RunAdminCommand({QStringLiteral("copy"), middle, back}, out), 0);
        for (const QString &target : {middle, back}) {
            TDatabase copy;
            QString error;
            // A target containing "Provider=" is a server connection string; anything else is an
            // embedded file path.
            QVERIFY(copy.TryConnect(target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target), error));
            const QList<QPair<QString, QByteArray>> copied = checksumsOf(copy, file(QStringLiteral("copied.bak")));
            // Compares table by table first, so a failure names the table that differs, then
            // checks the counts.
            for (int i = 0; i < qMin(original.size(), copied.size()); ++i)
                QVERIFY2(copied[i] == original[i], qPrintable(QStringLiteral("%1 differs in %2").arg(original[i].first, target)));
            QCOMPARE(copied.size(), original.size());
            QCOMPARE(Snapshot(copy, ComparedTables()), Snapshot(*Database, ComparedTables()));
            QCOMPARE(copy.QueryValue(QStringLiteral("select Fr3File from report where Id=901")).toByteArray(), kTemplateBytes);
            copy.SetConnected(false);
        }

        // A target holding documents is refused unless told to replace them.
        Database->ExecSql(QStringLiteral("update ware set Name='只在源里'"));
        // The target already holds documents, so without --replace the copy returns 1 and keeps
        // the ware name of the earlier copy.
        QCOMPARE(RunAdminCommand({QStringLiteral("copy"), source, middle}, out), 1);
        TDatabase check;
        QString error;
        QVERIFY(check.TryConnect(EmbeddedConnectionString(middle), error));
        QCOMPARE(check.QueryValue(QStringLiteral("select Name from ware where Code='W-001'")).toString(), QStringLiteral("螺丝 \"M8\""));
        QCOMPARE(RunAdminCommand({QStringLiteral("copy"), QStringLiteral("--replace"), source, middle}, out), 0);
        QCOMPARE(check.QueryValue(QStringLiteral("select Name from ware where Code='W-001'")).toString(), QStringLiteral("只在源里"));
        check.SetConnected(false);
    }

    void olderBackupsAreStillRestored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("copy of an embedded database file") << QStringLiteral("file");
        QTest::newRow("pg_dump archive") << QStringLiteral("dump");
    }
    void olderBackupsAreStillRestored()
    {
        QFETCH(QString, kind);
        const QString old = file(QStringLiteral("old.bak"));
        const QStringList before = Snapshot(*Database, ComparedTables());
        if (kind == QLatin1String("file")) {
            // What older programs wrote: the database file itself.
            const QString source = db->IsPg() ? db->ConnectionString()
                                              : TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            // Copying to a .bak name produces a plain embedded database file, the kind of backup
            // older programs wrote.
            QCOMPARE(RunAdminCommand({QStringLiteral("copy"), source, old}, out), 0);
        } else {
            if (!db->IsPg())
                QSKIP("archives of the server only");
            const TConnectionSettings s = TDatabase::ParseConnectionString(db->ConnectionString());
            if (PgTools::Find(QStringLiteral("pg_dump")).isEmpty())
                QSKIP("no pg_dump here");
            // A custom-format archive of the test database, the server's older backup kind.
            const PgTools::TResult r = PgTools::Run(QStringLiteral("pg_dump"), s,
                                                    {QStringLiteral("--format=custom"), QStringLiteral("--file=") + old,
                                                     QStringLiteral("--dbname=") + s.Database});
            QVERIFY2(r.ExitCode == 0, qPrintable(r.Errors));
        }
        TBackupInfo info;
        QString problem;
        QVERIFY2(TDatabaseBackup::Inspect(*Database, old, info, problem), qPrintable(problem));
        // Format 0 marks these older kinds; a backup written by BackupTo reads as Format 1.
        QCOMPARE(info.Format, 0);
        QCOMPARE(info.SchemaVersion, SchemaVersion());
        Database->ExecSql(QStringLiteral("update ware set Name='改过'"));
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl where dlId=11"));
        SavePlan(*Database, 9, 2);
        try {
            TDatabaseBackup::RestoreFrom(*Database, old);
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message()));
        }
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        if (db->IsPg()) {
            // The sequence is past the restored rows.
            Database->ExecSql(QStringLiteral("insert into link(GroupId,Title) values(0,'新')"));
            // The restored link plus the new one make 2, so the new id did not collide with the
            // restored row.
            QCOMPARE(Count(*Database, QStringLiteral("link")), 2);
        }
    }

    void theQuestionNamesTheBackup()
    {
        Database->ExecSql(QStringLiteral("delete from Company"));
        Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values(1, '上海新星机械厂')"));
        // Taken a second early, so a creation time kept to whole seconds cannot fall before start.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        TBackupInfo info;
        QString problem;
        QVERIFY2(TDatabaseBackup::Inspect(*Database, file(QStringLiteral("a.bak")), info, problem), qPrintable(problem));
        QCOMPARE(info.Format, 1);
        QCOMPARE(info.Company, QStringLiteral("上海新星机械厂"));
        QCOMPARE(info.Engine, db->IsPg() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
        QVERIFY(info.Created >= start && info.Created <= QDateTime::currentDateTime());
        const QString question = TDatabaseBackup::RestoreQuestion(info);
        QVERIFY2(question.contains(QStringLiteral("上海新星机械厂")), qPrintable(question));
        QVERIFY2(question.contains(info.Created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("替换")), qPrintable(question));
    }

    void backupWhileAnotherConnectionSavesIsConsistent()
    {
        QProcess writer;
        // The writer saves 400 plans of 20 lines, starting at id 1000.
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("writer"), db->ConnectionString(),
                      QStringLiteral("1000"), QStringLiteral("400")});
        QCOMPARE(waitFor(writer, QStringLiteral("STARTED")), QStringLiteral("STARTED"));
        QStringList files;
        // Up to four backups are taken while the writer still runs; if it finishes early, fewer
        // are taken.
        for (int i = 0; i < 4 && writer.state() == QProcess::Running; ++i) {
            files << file(QStringLiteral("during%1.bak").arg(i));
            TDatabaseBackup::BackupTo(*Database, files.last());
        }
        QCOMPARE(waitFor(writer, QStringLiteral("DONE")), QStringLiteral("DONE"));
        QVERIFY(writer.waitForFinished(60000));

        for (const QString &backup : std::as_const(files)) {
            auto copy = freshDatabase();
            TDatabaseBackup::RestoreFrom(*copy, backup);
            if (!db->IsPg())
                QCOMPARE(copy->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
            // Every saved plan is there with all of its lines, or not at all.
            TMemDataSet ds;
            // Counts the lines of each plan from id 1000; every backed-up plan must have all 20,
            // showing each backup saw whole transactions only.
            copy->OpenQuery(QStringLiteral("select h.Id, count(l.dlId) from buplanfrm h left join buplanfrmdl l on "
                                           "l.MastId=h.Id where h.Id>=1000 group by h.Id"),
                            {}, ds);
            // At least one plan must be there, since STARTED came only after the first commit.
            QVERIFY(ds.RecordCount() >= 1);
            for (int r = 0; r < ds.RecordCount(); ++r)
                QCOMPARE(VariantToInt(ds.ValueAt(r, 1)), 20);
            copy->SetConnected(false);
        }
    }

    void adminCommandsBackUpAndRestore()
    {
        const QString target = db->IsPg() ? db->ConnectionString() : TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
        const QStringList before = Snapshot(*Database, ComparedTables());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("backup"), target, file(QStringLiteral("admin.bak"))}, out), 0);
        QVERIFY(QFileInfo(file(QStringLiteral("admin.bak"))).size() > 0);
        // A backup with no file argument returns 2; a restore from a file that does not exist
        // returns 1.
        QCOMPARE(RunAdminCommand({QStringLiteral("backup"), target}, out), 2);
        QCOMPARE(RunAdminCommand({QStringLiteral("restore"), target, file(QStringLiteral("nothing.bak"))}, out), 1);

        // Into a new database of the same engine.
        const QString copy = db->NewTarget();
        // The restore command also accepts a new target of the same engine and fills it from the
        // backup.
        QCOMPARE(RunAdminCommand({QStringLiteral("restore"), copy, file(QStringLiteral("admin.bak"))}, out), 0);
        TDatabase check;
        QString error;
        QVERIFY(check.TryConnect(copy.contains(QLatin1String("Provider=")) ? copy : EmbeddedConnectionString(copy), error));
        QCOMPARE(Snapshot(check, ComparedTables()), before);
        check.SetConnected(false);
    }

    void adminCommandSetsTheFeedbackAddress()
    {
        const QString target = db->IsPg() ? db->ConnectionString() : TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // An ftp address is refused with 2. The http address is stored, echoed on the output and
        // read back, and an empty one clears the setting.
        QCOMPARE(RunAdminCommand({QStringLiteral("feedback-address"), target, QStringLiteral("ftp://x/")}, out), 2);
        QCOMPARE(RunAdminCommand({QStringLiteral("feedback-address"), target, QStringLiteral("http://127.0.0.1:8080/fb")}, out), 0);
        QCOMPARE(out.data(), QByteArray("http://127.0.0.1:8080/fb\n"));
        QCOMPARE(TFeedbackText::Address(*Database), QStringLiteral("http://127.0.0.1:8080/fb"));
        // Empties and rewinds the buffer so the next command's output can be checked on its own.
        out.buffer().clear();
        out.seek(0);
        QCOMPARE(RunAdminCommand({QStringLiteral("feedback-address"), target, QString()}, out), 0);
        QCOMPARE(TFeedbackText::Address(*Database), QString());
    }

    void adminRestoreRefusesAnotherProgramsDatabase()
    {
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("ours.bak")));
        auto foreign = emptyDatabase();
        foreign->ExecDirect(QStringLiteral("create table customers(id integer primary key)"));
        // For a database that is no embedded file the connection string is passed, otherwise the
        // file path.
        const QString target = foreign->IsMsSql() ? foreign->ConnectionString()
                                                  : TDatabase::ParseConnectionString(foreign->ConnectionString()).DataSource;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("restore"), target, file(QStringLiteral("ours.bak"))}, out), 1);
        QCOMPARE(Count(*foreign, QStringLiteral("customers")), 0);
        // A schema version of 0 shows that the refused restore installed no schema in the foreign
        // database.
        QCOMPARE(StoredSchemaVersion(*foreign), 0);
        foreign->SetConnected(false);
    }

    void scheduleAndFileName_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("due");
        // A Tuesday, a Monday and a first of the month, used as reference days for the schedule
        // types 0 to 3.
        const QDate tuesday(2013, 1, 15), monday(2013, 1, 14), first(2013, 2, 1);
        QTest::newRow("never") << 0 << monday << false;
        QTest::newRow("every exit") << 1 << tuesday << true;
        QTest::newRow("mondays on a tuesday") << 2 << tuesday << false;
        QTest::newRow("mondays on a monday") << 2 << monday << true;
        QTest::newRow("first of month on the 15th") << 3 << tuesday << false;
        QTest::newRow("first of month on the 1st") << 3 << first << true;
        // A type id outside the known schedules is never due.
        QTest::newRow("unknown schedule") << 7 << first << false;
    }
    void scheduleAndFileName()
    {
        QFETCH(int, typeId);
        QFETCH(QDate, day);
        QFETCH(bool, due);
        TBackupSettings settings;
        settings.TypeId = typeId;
        QCOMPARE(settings.DueOn(day), due);
        settings.BackDir = QStringLiteral("D:\\bak\\");
        // The scheduled name is BackDir followed by "bak", the date as yyyyMMdd and ".bak".
        QCOMPARE(settings.ScheduledFile(QDate(2013, 1, 16)), QStringLiteral("D:\\bak\\bak20130116.bak"));
    }

    void directoriesEndWithTheirSeparator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("windows form") << QStringLiteral("D:\\bak") << QStringLiteral("D:\\bak\\");
        QTest::newRow("windows form, ended") << QStringLiteral("D:\\bak\\") << QStringLiteral("D:\\bak\\");
        QTest::newRow("platform form") << QStringLiteral("/srv/备份") << QDir::toNativeSeparators(QStringLiteral("/srv/备份/"));
        QTest::newRow("platform form, ended") << QStringLiteral("/srv/bak/") << QDir::toNativeSeparators(QStringLiteral("/srv/bak/"));
        QTest::newRow("spaces around") << QStringLiteral("  /srv/bak ") << QDir::toNativeSeparators(QStringLiteral("/srv/bak/"));
        // An empty entry stays empty and gets no separator.
        QTest::newRow("empty") << QString() << QString();
    }
    void directoriesEndWithTheirSeparator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(BackupDirWithSeparator(typed), stored);
    }

    void closingBacksUpOnlyWhenDue()
    {
        TBackupSettings settings;
        settings.TypeId = TBackupSettings::Mondays;
        settings.BackDir = BackupDirWithSeparator(dir->path());
        settings.Save(*Database);
        // 15 January 2013 was a Tuesday.
        QCOMPARE(TDatabaseBackup::BackupOnExit(*Database, QDate(2013, 1, 15)), QString());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
        const QString written = TDatabaseBackup::BackupOnExit(*Database, QDate(2013, 1, 14));
        QCOMPARE(written, settings.BackDir + QStringLiteral("bak20130114.bak"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("bak20130114.bak")});
        QString problem;
        // The written file reads back with the current schema version and no problem text.
        QCOMPARE(TDatabaseBackup::BackupVersion(*Database, written, problem), SchemaVersion());
        QVERIFY(problem.isEmpty());
    }

    void settingsAreStoredInTheBackupRow()
    {
        QCOMPARE(TBackupSettings::Load(*Database).TypeId, 0);
        TBackupSettings settings;
        settings.TypeId = TBackupSettings::Mondays;
        // The apostrophe checks that the folder is stored through parameters or quoting intact.
        settings.BackDir = QStringLiteral("/srv/备份's/");
        settings.Save(*Database);
        const TBackupSettings loaded = TBackupSettings::Load(*Database);
        QCOMPARE(loaded.TypeId, 2);
        QCOMPARE(loaded.BackDir, settings.BackDir);
        // The settings occupy a single row of the backup table.
        QCOMPARE(Count(*Database, QStringLiteral("[backup]")), 1);

        // Without the row nothing is saved and the schedule reads as never.
        Database->ExecSql(QStringLiteral("delete from [backup]"));
        // Save only updates the existing row, so with the row gone it writes nothing and Load
        // falls back to type 0.
        settings.Save(*Database);
        QCOMPARE(Count(*Database, QStringLiteral("[backup]")), 0);
        QCOMPARE(TBackupSettings::Load(*Database).TypeId, 0);
    }
};

XIANGBO_TEST(TestBackup);
#include "tst_backup.moc"
