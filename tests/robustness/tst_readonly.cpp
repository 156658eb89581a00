/*
 * Checks that a database that may only be read, whether through Mode=Read in the connection
 * string, a server login without write rights or a write-protected embedded file, is seen through
 * Database->ReadOnly, and that each kind of save run under RunGuarded stops with one read-only
 * message and writes nothing. Each test gets a TTestDatabase from init, and readOnly appends the
 * Mode item to its string. Start-up through ConnectDatabase must connect with a single notice and
 * write nothing, and an older schema needing an upgrade is refused.
 */
#include "RobustnessSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "session/CommonSettings.h"
#include "session/Company.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "session/ErrorHandler.h"
#include "session/Operator.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace
{

// The kinds of write tried on a read-only connection, one data row each.
enum class TSave { Statement, Transaction, CompanyInfo, Password, Setting };

// The item is appended as is, so connStr must already end with a separator.
QString readOnly(const QString &connStr)
{
    return connStr + QStringLiteral("Mode=Read;");
}

} // namespace
Q_DECLARE_METATYPE(TSave)

// A database that may only be read opens with a notice; every save then
// says that it cannot write, in one clear message.
class TestReadOnly : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Created in init before the folder and reset in cleanup after the global connection is
    // dropped.
    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<QTemporaryDir> dir;

    // Runs a count query on the global connection and returns its first value.
    static int countRows(const QString &sql)
    {
        TRecordSet rs;
        rs.OpenSql(sql);
        return rs.FirstValue().toInt();
    }
    static int companyRows()
    {
        // Counts only rows carrying the name the save attempts use.
        return countRows(QStringLiteral("select count(*) from Company where CompanyName='只读公司'"));
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        Database->SetConnected(false);
        db.reset();
        dir.reset();
        SetMessageSink(nullptr);
    }

    void saveSaysItCannotWrite_data()
    {
        QTest::addColumn<TSave>("save");
        QTest::newRow("statement") << TSave::Statement;
        QTest::newRow("statement in a transaction") << TSave::Transaction;
        QTest::newRow("company information") << TSave::CompanyInfo;
        QTest::newRow("operator's password") << TSave::Password;
        QTest::newRow("setting") << TSave::Setting;
    }
    void saveSaysItCannotWrite()
    {
        QFETCH(TSave, save);
        // Mode=Read appended to the test database's own string.
        QVERIFY(Database->Connect(readOnly(db->ConnectionString())));
        QVERIFY(Database->ReadOnly());
        // Reading works.
        QVERIFY(TOperator().Login(QStringLiteral("sa"), QString()));
        QCOMPARE(companyRows(), 0);

        // Every save must be stopped inside RunGuarded, which then returns false with exactly one
        // message in the sink.
        const bool finished = RunGuarded([&] {
            switch (save) {
            case TSave::Statement:
                Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values (1, '只读公司')"));
                break;
            case TSave::Transaction: {
                // The insert fails before Commit is reached.
                TTransaction transaction(*Database);
                Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values (1, '只读公司')"));
                transaction.Commit();
                break;
            }
            case TSave::CompanyInfo: {
                TCompany company;
                company.Id = 1;
                company.CompanyName = QStringLiteral("只读公司");
                company.SaveCompany();
                break;
            }
            case TSave::Password: {
                TOperator sa;
                // QVERIFY here returns only from the lambda, so a failed login would show up as a
                // finished run at the check below.
                QVERIFY(sa.Login(QStringLiteral("sa"), QString()));
                sa.SavePassword(QStringLiteral("new-secret"));
                break;
            }
            case TSave::Setting:
                TKeyValue::SetValue(6, QStringLiteral("3"));
                break;
            }
        });
        QVERIFY(!finished);
        // Exactly one message: ReadOnlyText between a leading line break and a trailing tab.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n") + ReadOnlyText + QStringLiteral("\t")});
        // Nothing was written, and the connection still reads.
        QCOMPARE(companyRows(), 0);
        QVERIFY(TOperator().Login(QStringLiteral("sa"), QString()));
    }

    // Start-up connects with a notice and writes nothing (a write would
    // fail on this connection).
    void startUpOpensForReading()
    {
        Database->SetConnected(false);
        TConfiger config(dir->path());
        PointAtTestDatabase(config, *db);
        QVERIFY(config.Save());
        // The stored string asks for reading only.
        TConfiger stored(dir->path());
        TIniFile ini(stored.FileName());
        ini.WriteBytes(QStringLiteral("db"), QStringLiteral("ConnStr"),
                       ScrambleText(readOnly(stored.ConnStr).toUtf8()));
        ini.WriteInteger(QStringLiteral("db"), QStringLiteral("defaultCon"), 0);
        QVERIFY(ini.UpdateFile());
        int dialogs = 0;
        QVERIFY(ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false;
            },
            dir->path()));
        // Connects without a dialog; read-only is shown by one notice, not an error.
        QCOMPARE(dialogs, 0);
        QVERIFY(Database->ReadOnly());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n") + ReadOnlyNoticeText + QStringLiteral("\t")});
        // A current schema needs no write, so the upgrade passes and the version stays.
        UpgradeSchema();
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        // The settings start-up reads next, keys never stored among them.
        QCOMPARE(countRows(QStringLiteral("select count(*) from keyvalue where KeyId in (19, 20)")), 0);
        // LoadCommonSettings must fall back to 0 for the missing key without storing it, and the
        // sink still holds only the notice.
        LoadCommonSettings();
        QCOMPARE(CommonSettings.Ints.value(19), 0);
        QCOMPARE(sink->Messages.size(), 1);
    }

    // An older database that cannot be upgraded is refused, saying why.
    void olderReadOnlyDatabaseIsRefused()
    {
        // Through the writable connection from init, sets the stored schema version one below the
        // current one; StoredSchemaVersion below reads this key back.
        Database->ExecSql(QStringLiteral("update keyvalue set Vint=:V where KeyId=9000"),
                          {DBParam(QStringLiteral("V"), SchemaVersion() - 1)});
        QVERIFY(Database->Connect(readOnly(db->ConnectionString())));
        try {
            UpgradeSchema();
            // UpgradeSchema must throw; reaching this line means it accepted the database.
            QFAIL("an older read-only database was accepted");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("只读")), qPrintable(e.Message()));
        }
        // Version unchanged, so the refusal came before any write.
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion() - 1);
    }

    // A server login that may read but not write is read-only by itself.
    void serverLoginWithoutWriteRights()
    {
        if (!db->IsPg())
            QSKIP("logins apply to the server engine; the embedded run covers Mode=Read above");
        // The DO block creates the login only if it is missing, so reruns against the same server
        // do not fail.
        db->ExecAsOwner(
            QStringLiteral("do $$ begin if not exists (select from pg_roles where rolname='xb_reader') "
                           "then create role xb_reader login; end if; end $$"));
        db->ExecAsOwner(QStringLiteral("grant usage on schema public to xb_reader"));
        // Read rights only, on tables that exist now; the login has no insert right, so the server
        // itself refuses the write.
        db->ExecAsOwner(QStringLiteral("grant select on all tables in schema public to xb_reader"));
        const TConnectionSettings s = TDatabase::ParseConnectionString(db->ConnectionString());
        // No password for the new login; host, port and database come from the test string.
        const QString reader = QStringLiteral("Provider=QPSQL;Data Source=%1,%2;Initial Catalog=%3;User ID=xb_reader;")
                                   .arg(s.Host)
                                   .arg(s.Port)
                                   .arg(s.Database);
        // Results go into locals and are checked only after the owner connection is back and the
        // grants are revoked, so a failing check leaves no rights behind.
        const bool connected = Database->Connect(reader);
        const bool readOnly = Database->ReadOnly();
        const bool finished =
            connected && RunGuarded([] {
                Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName) values (1, '只读公司')"));
            });
        // -1 when no count was possible because the connection failed.
        const int rows = connected ? companyRows() : -1;
        QVERIFY(Database->Connect(db->ConnectionString()));
        db->ExecAsOwner(QStringLiteral("revoke select on all tables in schema public from xb_reader"));
        db->ExecAsOwner(QStringLiteral("revoke usage on schema public from xb_reader"));
        QVERIFY(connected);
        QVERIFY(readOnly);
        QVERIFY(!finished);
        QCOMPARE(rows, 0);
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n") + ReadOnlyText + QStringLiteral("\t")});
    }

    // A file without write permission is opened for reading by itself.
    void writeProtectedFileOpensForReading()
    {
        if (db->IsPg())
            QSKIP("files apply to the embedded engine; the server run covers Mode=Read above");
        if (geteuid() == 0)
            QSKIP("the superuser writes to a write-protected file; Mode=Read above covers reading only");
        Database->SetConnected(false);
        const QString path = TDatabase::ParseConnectionString(db->ConnectionString()).DataSource;
        // Owner read only; restored right after the connect so a failed check does not leave the
        // file protected.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        const bool connected = Database->Connect(db->ConnectionString());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(connected);
        // ReadOnly comes from the file's permissions alone; the string has no Mode item.
        QVERIFY(Database->ReadOnly());
    }
};

XIANGBO_TEST(TestReadOnly);
#include "tst_readonly.moc"
