/*
 * Checks that a peer which accepts TCP connections but never answers is given up on within the
 * connection time-out, whether the time-out comes from connectTimeout in cfg.ini or from Connect
 * Timeout in the connection string. Each test opens a TSilentServer on a free local port and times
 * ConnectDatabase, TDatabase::TryConnect or RunAdminCommand against it with QElapsedTimer. Tests
 * change the global connect time-out and ZQ_HOME, so cleanup puts both back. Further tests cover
 * the cancel hook of the splash and the separate time-out of the RUR request.
 */
#include "RobustnessSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "maintenance/AdminCommand.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// A server that accepts and never answers must not hold the program longer
// than the connection time-out.
class TestConnectTimeout : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Fresh temporary folder per test for the cfg.ini the tests write.
    std::unique_ptr<QTemporaryDir> dir;
    // ZQ_HOME as found before the test; a null array means it was unset, which cleanup tells apart
    // from an empty value.
    QByteArray zqHome;

    // Saves a server configuration aimed at the silent peer; a timeoutSeconds of 0 or less writes
    // no connectTimeout key, leaving the default.
    void configureSilentServer(const TSilentServer &server, int timeoutSeconds)
    {
        TConfiger config(dir->path());
        config.ProviderIdx = kProviderServer;
        config.MssqlServer = QStringLiteral("127.0.0.1");
        config.MssqlPort = server.Port();
        config.MssqlDb = QStringLiteral("zivur3");
        config.MssqlUser = QStringLiteral("xiangbo");
        config.MssqlPw = QStringLiteral("secret");
        config.SmartConnect = true;
        QVERIFY(config.Save());
        if (timeoutSeconds > 0)
            QVERIFY(WriteDbSetting(dir->path(), QStringLiteral("connectTimeout"), QByteArray::number(timeoutSeconds)));
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        InitDataAccess();
        Database->SetConnected(false);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        zqHome = qgetenv("ZQ_HOME");
    }
    void cleanup()
    {
        // The time-out is global to TDatabase, so resetting it keeps a short value from one row
        // out of later tests.
        TDatabase::SetConnectTimeout(TConfiger::kDefaultConnectTimeout);
        if (zqHome.isNull())
            qunsetenv("ZQ_HOME");
        else
            qputenv("ZQ_HOME", zqHome);
        dir.reset();
        SetMessageSink(nullptr);
    }

    // The shorter of the setting and the connection string's own time-out.
    void effectiveTimeout_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("seconds");
        // Rows read setting, string item, expected seconds: 10 with 3 gives 3, 10 with 120 gives
        // 10, and a non-number in the string is ignored, so setting 4 stands.
        QTest::newRow("setting alone") << 10 << "" << 10;
        QTest::newRow("string shorter") << 10 << "Connect Timeout=3;" << 3;
        QTest::newRow("string longer") << 10 << "Connect Timeout=120;" << 10;
        QTest::newRow("shorter setting") << 2 << "Connect Timeout=5;" << 2;
        QTest::newRow("string's value no number") << 4 << "Connect Timeout=soon;" << 4;
    }
    void effectiveTimeout()
    {
        QFETCH(int, setting);
        QFETCH(QString, item);
        QFETCH(int, seconds);
        // Set before parsing, since ParseConnectionString combines it with the string's own item.
        TDatabase::SetConnectTimeout(setting);
        // Used only for its port in the string; nothing connects here.
        const TSilentServer server;
        QCOMPARE(TDatabase::ParseConnectionString(server.ConnectionString(item)).ConnectTimeout, seconds);
    }

    void silentServerFailsWithinTheTimeout_data()
    {
        QTest::addColumn<bool>("throughSetting");
        QTest::newRow("cfg.ini connectTimeout=2") << true;
        QTest::newRow("connection string Connect Timeout=2") << false;
    }
    void silentServerFailsWithinTheTimeout()
    {
        QFETCH(bool, throughSetting);
        const TSilentServer server;
        QVERIFY(server.IsListening());
        int dialogs = 0;
        QElapsedTimer clock;
        if (throughSetting) {
            // The clock starts after the file is written so only the connect attempt is measured.
            configureSilentServer(server, 2);
            clock.start();
            QVERIFY(!ConnectDatabase(
                [&](TConfiger &) {
                    ++dialogs;
                    return false;
                },
                dir->path()));
            // A timed-out connect still leads to exactly one dialog, which declines.
            QCOMPARE(dialogs, 1);
        } else {
            QString error;
            clock.start();
            // The direct path: no cfg.ini, only the string's own Connect Timeout of 2 s.
            QVERIFY(!Database->TryConnect(server.ConnectionString(QStringLiteral("Connect Timeout=2;")), error));
            QVERIFY(!error.isEmpty());
        }
        const qint64 elapsed = clock.elapsed();
        // It waited for the peer, and gave up after the time-out.
        QVERIFY2(elapsed >= 1500 && elapsed <= 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(!Database->Connected());
        if (throughSetting) {
            QCOMPARE(sink->Messages.size(), 1);
            // The time-out is reported under the same heading as any other failed connect.
            QVERIFY2(sink->Last().startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")), qPrintable(sink->Last()));
        }
    }

    // "取消" on the splash gives the attempt up at once and opens the dialog.
    void cancelLeadsToTheDialog()
    {
        const TSilentServer server;
        // With the default 10 s, finishing under 5 s below can only come from the cancel.
        configureSilentServer(server, 0); // the default 10 s
        int begun = 0, ended = 0, dialogs = 0;
        TConnectWatch watch;
        // Begin receives the splash's cancel function; firing it after 200 ms acts as the user
        // pressing the button.
        watch.Begin = [&](const std::function<void()> &cancel) {
            ++begun;
            QTimer::singleShot(200, cancel);
        };
        // End must run once, pairing Begin, even when the attempt is cancelled.
        watch.End = [&] { ++ended; };
        QElapsedTimer clock;
        clock.start();
        int dialogPort = 0;
        QVERIFY(!ConnectDatabase(
            [&](TConfiger &config) {
                ++dialogs;
                // The dialog receives the settings that were tried, shown here by the silent
                // server's port.
                dialogPort = config.MssqlPort;
                return false;
            },
            dir->path(), watch));
        QCOMPARE(dialogPort, int(server.Port()));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(begun, 1);
        QCOMPARE(ended, 1);
        QCOMPARE(dialogs, 1);
        // Given up by the user: no connection error to read.
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(QLatin1Char('|'))));
    }

    void adminToolUsesTheTimeout_data()
    {
        QTest::addColumn<bool>("throughSetting");
        QTest::newRow("cfg.ini of the data folder") << true;
        QTest::newRow("connection string") << false;
    }
    void adminToolUsesTheTimeout()
    {
        QFETCH(bool, throughSetting);
        const TSilentServer server;
        // Points the admin tool at this folder, whose cfg.ini carries the time-out in the first
        // row.
        qputenv("ZQ_HOME", dir->path().toLocal8Bit());
        if (throughSetting)
            QVERIFY(WriteDbSetting(dir->path(), QStringLiteral("connectTimeout"), "2"));
        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        QElapsedTimer clock;
        clock.start();
        // init against the silent server; only the second row puts the time-out in the string.
        const int rc = RunAdminCommand(
            {QStringLiteral("init"),
             server.ConnectionString(throughSetting ? QString() : QStringLiteral("Connect Timeout=2;"))},
            out);
        const qint64 elapsed = clock.elapsed();
        // Exit code 1 for the failed connect, and nothing reaches the captured output stream.
        QCOMPARE(rc, 1);
        QVERIFY2(elapsed <= 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(out.data().isEmpty());
    }

    // The RUR request has a time-out of its own (db/rurTimeout).
    void rurRequestTimesOut()
    {
        const TSilentServer server;
        TConfiger config(dir->path());
        config.ProviderIdx = kProviderRur;
        // The silent server acts as the RUR web service: the HTTP request is accepted but never
        // answered.
        config.RurUrl = QStringLiteral("http://127.0.0.1:%1/rur").arg(server.Port());
        config.RurUser = QStringLiteral("station1");
        QVERIFY(config.Save());
        // Written in seconds after Save, so Load must run again to read it; 1 s becomes
        // RurTimeoutMs 1000.
        QVERIFY(WriteDbSetting(dir->path(), QStringLiteral("rurTimeout"), "1"));
        config.Load();
        QCOMPARE(config.RurTimeoutMs, 1000);
        QElapsedTimer clock;
        clock.start();
        // GetConnStr asks the RUR service; on time-out it returns an empty string and reports one
        // network message.
        QCOMPARE(config.GetConnStr(), QString());
        // The 1 s time-out plus 1 s of slack.
        QVERIFY2(clock.elapsed() <= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n无法获得RUR连接信息,请检查网络是否畅通.\t")});
    }
};

XIANGBO_TEST(TestConnectTimeout);
#include "tst_connecttimeout.moc"
