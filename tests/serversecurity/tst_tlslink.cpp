/*
 * Tests the server connection's TLS handling against the cluster that tls-cluster.sh starts. Each
 * data row builds a connection string from a host, a user and TLS items, and then checks either
 * that the link is encrypted or that the program's error message starts as expected. Further tests
 * check that the connection string overrules PGSSLMODE and that TLS settings saved by TConfiger
 * reach the start-up connect loop. The cluster's port and CA paths come from environment
 * variables.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <stdexcept>
#include <QtTest>

// The server engine's TLS settings against the cluster of tls-cluster.sh:
// its certificate is signed by XIANGBO_TLS_CA for the address 127.0.0.1;
// xbtls may log in over TLS only, xbplain without TLS only.
namespace {

// Fails the test with a runtime_error naming the variable when it is unset or empty, so a run
// outside the cluster script stops with that reason.
QString env(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run this test through tls-cluster.sh");
    return value;
}

QString connStr(const QString &host, const QString &user, const QString &tls)
{
    // Only xbtls gets tls-secret; any other user gets plain-secret.
    const QString password = user == QLatin1String("xbtls") ? QStringLiteral("tls-secret") : QStringLiteral("plain-secret");
    // The TLS items are appended unchanged after the password, so each row supplies its own
    // trailing semicolon. For example, user xbplain with "sslmode=disable;" ends in "User
    // ID=xbplain;Password=plain-secret;sslmode=disable;".
    return QStringLiteral("Provider=QPSQL;Data Source=%1,%2;Initial Catalog=postgres;User ID=%3;Password=%4;%5")
        .arg(host, env("XIANGBO_TLS_PORT"), user, password, tls);
}

// Whether the connection of Db runs over TLS, as the server sees it.
bool encrypted(TDatabase &db)
{
    // pg_stat_ssl holds one row per backend, and filtering on pg_backend_pid() picks this
    // session's.
    return db.QueryValue(QStringLiteral("select ssl from pg_stat_ssl where pid=pg_backend_pid()")).toBool();
}

} // namespace

class TestTlsLink : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { InitDataAccess(); }
    // Before the static objects of the libraries go.
    void cleanupTestCase() { DoneDataAccess(); }

    void modesAndCaFiles_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        // Rows are expected either to connect, with the given encryption, or to fail with an error
        // that starts with message.
        QTest::addColumn<QString>("tls"); // connection string items, %1 = the CA, %2 = the other CA
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("message"); // the start of the program's words when it fails

        QTest::newRow("verify-full with the CA") << "127.0.0.1" << "xbtls" << "sslmode=verify-full;sslrootcert=%1;"
                                                 << true << true << QString();
        // The same settings passed as an Options value, with the CA path in single quotes inside
        // the double-quoted value.
        QTest::newRow("verify-full through Options")
            << "127.0.0.1" << "xbtls" << "Options=\"sslmode=verify-full sslrootcert='%1'\";" << true << true << QString();
        QTest::newRow("verify-full without a CA")
            << "127.0.0.1" << "xbtls" << "sslmode=verify-full;" << false << false
            << QStringLiteral("加密方式 verify-full 要校验数据库服务器的证书,但没有设置 CA 证书文件.");
        QTest::newRow("verify-full with another CA")
            << "127.0.0.1" << "xbtls" << "sslmode=verify-full;sslrootcert=%2;" << false << false
            << QStringLiteral("数据库服务器的证书没有通过校验(不是由所设的 CA 签发)");
        QTest::newRow("verify-full with a missing CA file")
            << "127.0.0.1" << "xbtls" << "sslmode=verify-full;sslrootcert=%1.missing;" << false << false
            << QStringLiteral("找不到 CA 证书文件: ");
        QTest::newRow("verify-full under another name")
            << "localhost" << "xbtls" << "sslmode=verify-full;sslrootcert=%1;" << false << false
            << QStringLiteral("数据库服务器的证书与服务器名 localhost 不符");
        QTest::newRow("verify-ca under another name") << "localhost" << "xbtls" << "SSL Mode=verify-ca;SSL CA=%1;"
                                                      << true << true << QString();
        QTest::newRow("require") << "127.0.0.1" << "xbtls" << "sslmode=require;" << true << true << QString();
        // With no TLS item the mode is prefer, and because the server offers TLS the link is still
        // encrypted.
        QTest::newRow("prefer, the default") << "127.0.0.1" << "xbtls" << "" << true << true << QString();
        // xbtls may log in only over TLS, so disable cannot connect. xbplain may log in only
        // without TLS, so disable works for it unencrypted.
        QTest::newRow("disable where TLS is required")
            << "127.0.0.1" << "xbtls" << "sslmode=disable;" << false << false
            << QStringLiteral("数据库服务器只接受加密连接(TLS),而加密方式是 disable.");
        QTest::newRow("disable where it is allowed") << "127.0.0.1" << "xbplain" << "sslmode=disable;" << true
                                                     << false << QString();
        QTest::newRow("disable through Options") << "127.0.0.1" << "xbplain" << "Options=sslmode=disable;" << true
                                                 << false << QString();
        QTest::newRow("an unknown mode")
            << "127.0.0.1" << "xbtls" << "sslmode=always;" << false << false
            << QStringLiteral("连接字符串中的加密方式(sslmode) \"always\" 无法识别");
        // An Options entry the program does not accept is refused before any connection is tried,
        // as the message shows.
        QTest::newRow("an option that is not about TLS")
            << "127.0.0.1" << "xbtls" << "Options=hostaddr=10.0.0.1;" << false << false
            << QStringLiteral("连接字符串的 Options 中的 hostaddr 不是本系统使用的连接选项");
    }
    void modesAndCaFiles()
    {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, tls);
        QFETCH(bool, connects);
        QFETCH(bool, encrypted);
        QFETCH(QString, message);
        TDatabase db;
        QString error;
        // For example "sslrootcert=%1.missing;" becomes the CA path followed by .missing, a file
        // that does not exist.
        const QString items = QString(tls).replace(QStringLiteral("%1"), env("XIANGBO_TLS_CA"))
                                  .replace(QStringLiteral("%2"), env("XIANGBO_TLS_OTHER_CA"));
        QCOMPARE(db.TryConnect(connStr(host, user, items), error), connects);
        if (connects) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The bool fetched above hides the helper's name; :: calls the helper.
            QCOMPARE(::encrypted(db), encrypted);
        } else {
            QVERIFY2(error.startsWith(message), qPrintable(error));
        }
    }

    // The environment of the process does not overrule the connection string.
    void theStringWinsOverTheEnvironment()
    {
        // libpq reads PGSSLMODE. If it overruled the verify-full in the string, xbtls could not
        // log in, since it is allowed only over TLS.
        qputenv("PGSSLMODE", "disable");
        TDatabase db;
        QString error;
        const bool ok = db.TryConnect(connStr(QStringLiteral("127.0.0.1"), QStringLiteral("xbtls"),
                                              QStringLiteral("sslmode=verify-full;sslrootcert=%1;")
                                                  .arg(env("XIANGBO_TLS_CA"))),
                                      error);
        // Removed before the checks, because a failing QVERIFY returns at once and would leave the
        // variable set for later tests.
        qunsetenv("PGSSLMODE");
        QVERIFY2(ok, qPrintable(error));
        QVERIFY(encrypted(db));
    }

    // What the configuration dialog saves reaches the connection: cfg.ini's
    // TLS settings, the start-up connect loop and its message.
    void theConfigurationCarriesTheMode_data()
    {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<bool>("connects");
        QTest::newRow("the CA") << env("XIANGBO_TLS_CA") << true;
        QTest::newRow("another CA") << env("XIANGBO_TLS_OTHER_CA") << false;
    }
    void theConfigurationCarriesTheMode()
    {
        QFETCH(QString, ca);
        QFETCH(bool, connects);
        QTemporaryDir folder;
        TConfiger config(folder.path());
        // No desktop keyring here: the password goes to cfg.ini.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        config.ProviderIdx = kProviderServer;
        config.MssqlServer = QStringLiteral("127.0.0.1");
        config.MssqlPort = env("XIANGBO_TLS_PORT").toInt();
        config.MssqlDb = QStringLiteral("postgres");
        config.MssqlUser = QStringLiteral("xbtls");
        config.MssqlPw = QStringLiteral("tls-secret");
        config.SslMode = QStringLiteral("verify-full");
        config.SslRootCert = ca;
        QVERIFY(config.Save());
        // A second configuration read from the same folder proves the TLS mode and CA path
        // survived the save.
        const TConfiger stored(folder.path());
        QCOMPARE(stored.SslMode, QStringLiteral("verify-full"));
        QCOMPARE(stored.SslRootCert, ca);

        TRecordingSink *sink = TRecordingSink::Install();
        int dialogs = 0;
        // Connects with the settings saved in the folder. The callback stands for the
        // configuration dialog: it counts its calls and returns false as a cancel, which ends the
        // loop after a failure.
        const bool connected = ConnectDatabase(
            [&](TConfiger &) {
                ++dialogs;
                return false; // cancelled
            },
            folder.path());
        QCOMPARE(connected, connects);
        if (connects) {
            QVERIFY(sink->Messages.isEmpty());
            QVERIFY(encrypted(*Database));
        } else {
            // With the other CA, the loop shows one message with the certificate check failure of
            // the matching modesAndCaFiles row, then opens the dialog once.
            QCOMPARE(dialogs, 1);
            QCOMPARE(sink->Messages.size(), 1);
            QVERIFY2(sink->Messages[0].contains(QStringLiteral("数据库服务器的证书没有通过校验")),
                     qPrintable(sink->Messages[0]));
        }
        // Closes the global connection that ConnectDatabase may have opened, so the next row
        // starts without one.
        Database->SetConnected(false);
    }
};

XIANGBO_TEST(TestTlsLink);
#include "tst_tlslink.moc"
