#include "BackupFixture.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/FeedbackText.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>

using namespace backupfixture;

namespace {

void sayLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// --child restore-killed <connection string> <backup file>: restores, and
// the process is killed after the first pages are in.
// --child writer <connection string> <first id> <count>: saves plans of 20
// lines, one transaction each, saying STARTED after the first.
int backupChild(const QStringList &args)
{
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(3), error)) {
        sayLine(QStringLiteral("ERROR ") + error);
        return 4;
    }
    try {
        if (args.value(2) == QLatin1String("restore-killed")) {
            TDatabaseBackup::SetRestoreStepPages(4);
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
    db.ExecSql(QStringLiteral("update keyvalue set Vint=:V where KeyId=:K"),
               {DBParam(QStringLiteral("V"), version), DBParam(QStringLiteral("K"), kSchemaVersionKey)});
}

} // namespace

XIANGBO_TEST_CHILD(backupChild);

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString &name) const { return dir->filePath(name); }

    // A second connection to the test database.
    std::unique_ptr<TDatabase> other() const
    {
        auto second = std::make_unique<TDatabase>();
        QString error;
        if (!second->TryConnect(db->ConnectionString(), error))
            qFatal("second connection: %s", qPrintable(error));
        return second;
    }

    // An empty database of the engine under test, connected.
    std::unique_ptr<TDatabase> emptyDatabase()
    {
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
        EnsureSchema(*fresh);
        return fresh;
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        // Restoring replaces the database: the owner's work on the server.
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        dir = std::make_unique<QTemporaryDir>();
        AddMasterAndDocuments();
    }
    void cleanup()
    {
        db.reset();
        dir.reset();
    }

    void restoreBringsBackTheRowsOfTheBackup()
    {
        const QStringList before = Snapshot(*Database, ComparedTables());
        QVERIFY(before.size() > 20);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));

        // Changed afterwards: a row gone, a row more, a row changed.
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl where dlId=11"));
        Database->ExecSql(QStringLiteral("update ware set Name='改过' where Code='W-001'"));
        SavePlan(*Database, 7, 2);
        QVERIFY(Snapshot(*Database, ComparedTables()) != before);

        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        // The program's connection goes on working on the restored data.
        SavePlan(*Database, 8, 1);
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 3);
        if (!db->IsPg())
            QCOMPARE(Database->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    void backupReplacesAnExistingFileAndLeavesNothingElse()
    {
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("bak20130116.bak")));
        SavePlan(*Database, 9, 4);
        const QStringList withNinth = Snapshot(*Database, ComparedTables());
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("bak20130116.bak")));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("bak20130116.bak")});
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl"));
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
            QVERIFY2(e.Message().startsWith(db->IsPg() ? QStringLiteral("备份失败") : QStringLiteral("备份时,复制文件失败")),
                     qPrintable(e.Message()));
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
        QTest::newRow("other engine's backup") << QStringLiteral("other-engine");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("cut-off backup") << QStringLiteral("truncated");
        QTest::newRow("backup of a newer program") << QStringLiteral("newer");
    }
    void restoreRefusesWhatIsNoBackupOfThisSystem()
    {
        QFETCH(QString, kind);
        const QString path = file(QStringLiteral("x.bak"));
        if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                f.write("PGDMP this is not a backup\r\nSQLite format 3\r\n");
        } else if (kind == QLatin1String("other-engine")) {
            // A file of the other engine: a database file for the server,
            // and a text dump for the embedded engine.
            if (db->IsPg()) {
                QString error;
                QVERIFY(CreateEmbeddedFile(path, error));
                TDatabase file;
                QVERIFY(file.TryConnect(EmbeddedConnectionString(path), error));
                EnsureSchema(file);
                file.SetConnected(false);
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray("PGDMP") + QByteArray(4000, '\1'));
            }
        } else if (kind == QLatin1String("foreign")) {
            std::unique_ptr<TDatabase> foreign = emptyDatabase();
            foreign->ExecDirect(QStringLiteral("create table customers(id integer primary key, name varchar(20))"));
            foreign->ExecDirect(QStringLiteral("insert into customers values(1, 'x')"));
            TDatabaseBackup::BackupTo(*foreign, path);
            foreign->SetConnected(false);
        } else if (kind == QLatin1String("truncated")) {
            // Enough rows that the cut falls inside the data.
            for (int i = 0; i < 40; ++i)
                SavePlan(*Database, 100 + i, 25);
            TDatabaseBackup::BackupTo(*Database, path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (kind == QLatin1String("newer")) {
            setVersion(*Database, SchemaVersion() + 1);
            TDatabaseBackup::BackupTo(*Database, path);
            setVersion(*Database, SchemaVersion());
        }
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path));
        const QStringList before = Snapshot(*Database, ComparedTables());
        try {
            TDatabaseBackup::RestoreFrom(*Database, path);
            QFAIL("restore went ahead");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("数据库没有改动")), qPrintable(e.Message()));
        }
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }

    void aBackupOfAnOlderSchemaIsBroughtUpToDate()
    {
        setVersion(*Database, SchemaVersion() - 1);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("old.bak")));
        setVersion(*Database, SchemaVersion());
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("old.bak")));
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 2);
    }

    void embeddedRestoreKilledHalfWayLeavesTheOldDatabase()
    {
        if (db->IsPg())
            QSKIP("the server's restore fills a database of its own: see serverRestoreFailing...");
        // The backup holds many pages, so the restore is killed inside it.
        for (int i = 0; i < 60; ++i)
            SavePlan(*Database, 100 + i, 40);
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("big.bak")));
        Database->ExecSql(QStringLiteral("delete from buplanfrmdl"));
        Database->ExecSql(QStringLiteral("delete from buplanfrm"));
        Database->ExecSql(QStringLiteral("update ware set Name='新名称'"));
        const QStringList before = Snapshot(*Database, ComparedTables());

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("restore-killed"), db->ConnectionString(),
                     file(QStringLiteral("big.bak"))});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!child.readAllStandardOutput().contains("FINISHED"));

        auto check = other();
        QCOMPARE(check->QueryValue(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(Snapshot(*check, ComparedTables()), before);
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);
    }

    void serverRestoreFailingOrBlockedLeavesTheOldDatabase()
    {
        if (!db->IsPg())
            QSKIP("server only");
        const QString name = TDatabase::ParseConnectionString(db->ConnectionString()).Database;
        TDatabaseBackup::BackupTo(*Database, file(QStringLiteral("a.bak")));
        Database->ExecSql(QStringLiteral("update ware set Name='新名称'"));
        const QStringList before = Snapshot(*Database, ComparedTables());

        // Another workstation is connected: the swap is refused.
        {
            auto workstation = other();
            QVERIFY(workstation->QueryValue(QStringLiteral("select count(*) from ware")).toInt() > 0);
            try {
                TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
                QFAIL("restore went ahead with another connection open");
            } catch (const EDatabaseError &e) {
                QVERIFY2(e.Message().contains(QStringLiteral("其他工作站")), qPrintable(e.Message()));
            }
            QCOMPARE(Snapshot(*workstation, ComparedTables()), before);
        }
        QCOMPARE(Snapshot(*Database, ComparedTables()), before);

        // A database a stopped restore left behind is dropped by the next one.
        TDatabase admin;
        QString error;
        QVERIFY(admin.TryConnect(TTestDatabase::ServerConnectionString(), error));
        admin.ExecDirect(QStringLiteral("create database \"%1_xbrestore\"").arg(name));
        TDatabaseBackup::RestoreFrom(*Database, file(QStringLiteral("a.bak")));
        QCOMPARE(Database->QueryValue(QStringLiteral("select Name from ware where Code='W-001'")).toString(),
                 QStringLiteral("螺丝 \"M8\""));
        const int left = admin.QueryValue(QStringLiteral("select count(*) from pg_database where datname like :N"),
                                          {DBParam(QStringLiteral("N"), name + QStringLiteral("_xb%"))})
                             .toInt();
        QCOMPARE(left, 0);
        admin.SetConnected(false);
    }

    void backupWhileAnotherConnectionSavesIsConsistent()
    {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("writer"), db->ConnectionString(),
                      QStringLiteral("1000"), QStringLiteral("400")});
        QCOMPARE(waitFor(writer, QStringLiteral("STARTED")), QStringLiteral("STARTED"));
        QStringList files;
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
            copy->OpenQuery(QStringLiteral("select h.Id, count(l.dlId) from buplanfrm h left join buplanfrmdl l on "
                                           "l.MastId=h.Id where h.Id>=1000 group by h.Id"),
                            {}, ds);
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
        QCOMPARE(RunAdminCommand({QStringLiteral("backup"), target}, out), 2);
        QCOMPARE(RunAdminCommand({QStringLiteral("restore"), target, file(QStringLiteral("nothing.bak"))}, out), 1);

        // Into a new database of the same engine.
        const QString copy = db->NewTarget();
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
        QCOMPARE(RunAdminCommand({QStringLiteral("feedback-address"), target, QStringLiteral("ftp://x/")}, out), 2);
        QCOMPARE(RunAdminCommand({QStringLiteral("feedback-address"), target, QStringLiteral("http://127.0.0.1:8080/fb")}, out), 0);
        QCOMPARE(out.data(), QByteArray("http://127.0.0.1:8080/fb\n"));
        QCOMPARE(TFeedbackText::Address(*Database), QStringLiteral("http://127.0.0.1:8080/fb"));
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
        const QString target = foreign->IsMsSql() ? foreign->ConnectionString()
                                                  : TDatabase::ParseConnectionString(foreign->ConnectionString()).DataSource;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({QStringLiteral("restore"), target, file(QStringLiteral("ours.bak"))}, out), 1);
        QCOMPARE(Count(*foreign, QStringLiteral("customers")), 0);
        QCOMPARE(StoredSchemaVersion(*foreign), 0);
        foreign->SetConnected(false);
    }

    void scheduleAndFileName_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("due");
        const QDate tuesday(2013, 1, 15), monday(2013, 1, 14), first(2013, 2, 1);
        QTest::newRow("never") << 0 << monday << false;
        QTest::newRow("every exit") << 1 << tuesday << true;
        QTest::newRow("mondays on a tuesday") << 2 << tuesday << false;
        QTest::newRow("mondays on a monday") << 2 << monday << true;
        QTest::newRow("first of month on the 15th") << 3 << tuesday << false;
        QTest::newRow("first of month on the 1st") << 3 << first << true;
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
        QCOMPARE(TDatabaseBackup::BackupVersion(*Database, written, problem), SchemaVersion());
        QVERIFY(problem.isEmpty());
    }

    void settingsAreStoredInTheBackupRow()
    {
        QCOMPARE(TBackupSettings::Load(*Database).TypeId, 0);
        TBackupSettings settings;
        settings.TypeId = TBackupSettings::Mondays;
        settings.BackDir = QStringLiteral("/srv/备份's/");
        settings.Save(*Database);
        const TBackupSettings loaded = TBackupSettings::Load(*Database);
        QCOMPARE(loaded.TypeId, 2);
        QCOMPARE(loaded.BackDir, settings.BackDir);
        QCOMPARE(Count(*Database, QStringLiteral("[backup]")), 1);

        // Without the row nothing is saved and the schedule reads as never.
        Database->ExecSql(QStringLiteral("delete from [backup]"));
        settings.Save(*Database);
        QCOMPARE(Count(*Database, QStringLiteral("[backup]")), 0);
        QCOMPARE(TBackupSettings::Load(*Database).TypeId, 0);
    }
};

XIANGBO_TEST(TestBackup);
#include "tst_backup.moc"
