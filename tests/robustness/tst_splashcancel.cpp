/*
 * Tests that the splash's "取消" button is shown only while a connection attempt is under way and
 * gives that attempt up exactly once, and that a whole program run against a server that accepts
 * but never answers can be cancelled quickly. The second test saves a server configuration into a
 * temporary home, then starts the program while a 50 ms timer, firing inside the program's run,
 * looks over the top-level windows. That timer counts any visible main window, rejects any
 * configuration dialog and clicks "取消" whenever the splash shows it.
 */
#include "RobustnessSupport.h"

#include "app/ui/DBConfigFrm.h"
#include "app/ui/SplashFrm.h"
#include "app/ui/Startup.h"
#include "app/ui/mainBuFrm.h"
#include "session/Configer.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// While the server is being connected the splash says so and offers "取消".
class TestSplashCancel : public QObject
{
    Q_OBJECT

  private slots:
    void cancelButtonGivesTheAttemptUpOnce()
    {
        TSplashFrm splash;
        splash.show();
        QVERIFY(!splash.CancelButton()->isVisible());
        int cancelled = 0;
        // The callback given here is what "取消" invokes.
        splash.BeginConnecting([&] { ++cancelled; });
        QCOMPARE(splash.Hint(), QStringLiteral("正在连接..."));
        QVERIFY(splash.CancelButton()->isVisible());
        QCOMPARE(splash.CancelButton()->text(), QStringLiteral("取消"));
        QTest::mouseClick(splash.CancelButton(), Qt::LeftButton);
        QCOMPARE(cancelled, 1);
        QVERIFY(!splash.CancelButton()->isVisible());
        // click() on a hidden button still emits clicked, so this checks that the callback is
        // disarmed and not merely hidden.
        splash.CancelButton()->click(); // hidden and disarmed
        QCOMPARE(cancelled, 1);

        // An attempt that ends normally: EndConnecting hides the button without calling the
        // callback, so the count stays 1.
        splash.BeginConnecting([&] { ++cancelled; });
        splash.EndConnecting();
        QVERIFY(!splash.CancelButton()->isVisible());
        QCOMPARE(cancelled, 1);
    }

    // The program on a server that accepts and never answers: the splash
    // offers "取消", which leads to the configuration dialog at once.
    void startUpOnASilentServerCanBeCancelled()
    {
        const TSilentServer server;
        QTemporaryDir home;
        // The program's home is pointed at the temporary directory so the configuration saved
        // below is the one in play; it is unset again after the run.
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        {
            // The block ends the TConfiger right after Save, before the program starts.
            TConfiger config(home.path());
            config.ProviderIdx = kProviderServer;
            config.MssqlServer = QStringLiteral("127.0.0.1");
            config.MssqlPort = server.Port();
            config.MssqlDb = QStringLiteral("zivur3");
            config.MssqlUser = QStringLiteral("xiangbo");
            config.SmartConnect = true;
            QVERIFY(config.Save());
        }
        TRecordingSink *sink = TRecordingSink::Install();
        int clicked = 0, dialogs = 0, mainWindows = 0;
        QString hintWhenCancelled;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<TmainBuFrm *>(w) && w->isVisible())
                    ++mainWindows;
                if (auto *dlg = qobject_cast<TDBConfigFrm *>(w); dlg && dlg->isVisible()) {
                    ++dialogs;
                    dlg->reject();
                }
            }
            // Splash() is checked for null because the timer also fires before the splash exists
            // and after it is gone.
            if (Splash() && Splash()->CancelButton()->isVisible()) {
                hintWhenCancelled = Splash()->Hint();
                ++clicked;
                Splash()->CancelButton()->click();
            }
        });
        watcher.start(50);
        QElapsedTimer clock;
        clock.start();
        const int rc = RunProgram({});
        watcher.stop();
        qunsetenv("ZQ_HOME");
        QCOMPARE(rc, 0);
        // Finishing under five seconds shows that the cancel did not wait for the silent server.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(clicked, 1);
        QCOMPARE(hintWhenCancelled, QStringLiteral("正在连接..."));
        // Exactly one configuration dialog followed the cancel; rejecting it let the program
        // return 0 without ever showing the main window.
        QCOMPARE(dialogs, 1);
        QCOMPARE(mainWindows, 0);
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(QLatin1Char('|'))));
        SetMessageSink(nullptr);
    }
};

XIANGBO_TEST(TestSplashCancel);
#include "tst_splashcancel.moc"
