/*
 * Tests ConnectDatabase, which reads the configuration stored in a directory, tries to connect the
 * global Database and, after each failed try, reports one failure message and calls the given
 * dialog callback with a TConfiger to edit. The callback's return value stands for the dialog's OK
 * (true) or Cancel (false). Each test runs against either the server engine or an embedded file,
 * depending on TTestDatabase. init gives every test a recording message sink, a disconnected
 * Database and an empty temporary configuration directory. The tests then count dialog calls and
 * failure messages.
 */
#include "session/ConnectDatabase.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "session/Configer.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<QTemporaryDir> dir;
    // Installed in init and detached again in cleanup; it records the text of every message shown
    // during a test.
    TRecordingSink *sink = nullptr;

    // Points Config at the test database: the server engine on the pg run,
    // a chosen embedded file on the sqlite run.
    void pointAtTestDatabase(TConfiger &config) const
    {
        // The configuration keeps host, port, user and file as separate fields, so the test
        // connection string is split into them first.
        const TConnectionSettings s = TDatabase::ParseConnectionString(db->ConnectionString());
        if (db->IsPg()) {
            config.ProviderIdx = kProviderServer;
            config.MssqlServer = s.Host;
            config.MssqlPort = s.Port;
            config.MssqlDb = s.Database;
            config.MssqlUser = s.User;
            config.MssqlPw = s.Password;
        } else {
            config.ProviderIdx = kProviderEmbedded;
            config.DefaultCon = false;
            config.JetFile = s.DataSource;
        }
    }

    bool connectedToTestDatabase() const
    {
        if (!Database->Connected())
            return false;
        const TConnectionSettings wanted = TDatabase::ParseConnectionString(db->ConnectionString());
        const TConnectionSettings actual = TDatabase::ParseConnectionString(Database->ConnectionString());
        // On the server engine only the database name and port are compared and the host is
        // ignored; on the embedded engine the file path alone decides.
        return db->IsPg() ? actual.Database == wanted.Database && actual.Port == wanted.Port
                          : actual.DataSource == wanted.DataSource;
    }

    // Each failed connection attempt is expected to add exactly one message, and every message
    // must begin with the connection-failure prefix.
    void verifyConnectFailures(int count)
    {
        QCOMPARE(sink->Messages.size(), count);
        for (const QString &message : sink->Messages)
            QVERIFY2(message.startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")), qPrintable(message));
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        // Starting disconnected makes connectedToTestDatabase reflect only what ConnectDatabase
        // did in the test.
        Database->SetConnected(false);
        // A fresh empty directory, so no configuration saved by an earlier test is found.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        db.reset();
        dir.reset();
        SetMessageSink(nullptr);
    }

    void connectsWithoutDialog()
    {
        // The configuration is saved before the call, so the first attempt succeeds and the
        // callback must not run.
        TConfiger config(dir->path());
        pointAtTestDatabase(config);
        QVERIFY(config.Save());
        int shown = 0;
        QVERIFY(ConnectDatabase(
            [&](TConfiger &) {
                ++shown;
                return false;
            },
            dir->path()));
        QCOMPARE(shown, 0);
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY(connectedToTestDatabase());
    }

    void cancelStops()
    {
        int shown = 0;
        // Nothing is stored yet, so the first attempt fails and the dialog opens once; its edits
        // are not saved and it answers Cancel, so ConnectDatabase returns false after a single
        // failure message.
        QVERIFY(!ConnectDatabase(
            [&](TConfiger &config) {
                ++shown;
                pointAtTestDatabase(config); // changed in the dialog, then cancelled
                return false;
            },
            dir->path()));
        QCOMPARE(shown, 1);
        verifyConnectFailures(1);
        QVERIFY(!Database->Connected());
    }

    void retriesAfterOk_data()
    {
        QTest::addColumn<int>("unsavedOks");
        QTest::newRow("saved on the first OK") << 0;
        // As after a port text that is no number: the dialog closes with OK
        // without saving, and the stored configuration is tried again.
        QTest::newRow("first OK saved nothing") << 1;
    }
    void retriesAfterOk()
    {
        QFETCH(int, unsavedOks);
        int shown = 0;
        QVERIFY(ConnectDatabase(
            [&](TConfiger &config) {
                ++shown;
                // With unsavedOks 1, the first call returns OK with only an in-memory connection
                // string, so the empty stored configuration fails again; the second call saves the
                // test database and connects, giving 2 calls and 2 failures.
                if (shown <= unsavedOks) {
                    // A working connection string left in memory only must not be used.
                    config.ProviderIdx = kProviderServer;
                    config.ConnStr = db->ConnectionString();
                    return true;
                }
                pointAtTestDatabase(config);
                // OK is reported only if saving succeeded.
                return config.Save();
            },
            dir->path()));
        QCOMPARE(shown, unsavedOks + 1);
        verifyConnectFailures(unsavedOks + 1);
        QVERIFY(connectedToTestDatabase());
    }

    void serverAliasRedirectsConnection()
    {
        if (!db->IsPg())
            QSKIP("server aliases apply to the server engine only");
        const TConnectionSettings s = TDatabase::ParseConnectionString(db->ConnectionString());
        TConfiger config(dir->path());
        pointAtTestDatabase(config);
        config.MssqlPort = 1;       // nobody listens there
        config.SmartConnect = true; // so Save writes no alias
        QVERIFY(config.Save());
        // With no dialog callback, a failed attempt ends the call at once with one message.
        QVERIFY(!ConnectDatabase({}, dir->path()));
        verifyConnectFailures(1);

        // The stored port is still 1, so success on the next call shows that the alias for this
        // host redirects the connection to the real port.
        config.SetServerAlias(s.Host, QString::number(s.Port), false);
        // Only messages from the second attempt should be counted.
        sink->Clear();
        QVERIFY(ConnectDatabase({}, dir->path()));
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY(connectedToTestDatabase());
    }
};

XIANGBO_TEST(TestConnect);
#include "tst_connect.moc"
