#include "app/ui/Application.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/Startup.h"
#include "app/ui/mainBuFrm.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

    // Answers the configuration dialog as soon as it shows; counts the
    // main windows that were ever visible meanwhile.
    int mainWindowsSeen = 0;
    int dialogsCancelled = 0;

    void watch()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TmainBuFrm *>(w) && w->isVisible())
                ++mainWindowsSeen;
            if (auto *dlg = qobject_cast<TDBConfigFrm *>(w); dlg && dlg->isVisible()) {
                ++dialogsCancelled;
                dlg->reject();
            }
        }
    }

private slots:
    void cancellingTheConfigurationEndsWithoutAMainWindow()
    {
        QTemporaryDir home;
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        // A server that cannot be reached: the connection fails and the dialog comes.
        QFile cfg(home.filePath(QStringLiteral("cfg.ini")));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[db]\r\nproviderIdx=0\r\n");
        cfg.close();
        TRecordingSink *sink = TRecordingSink::Install();

        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, &TestStartup::watch);
        watcher.start(20);
        const int rc = RunProgram({});
        watcher.stop();

        QCOMPARE(rc, 0);
        QCOMPARE(dialogsCancelled, 1);
        QCOMPARE(mainWindowsSeen, 0);
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TmainBuFrm *>(w));
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("zivur3.db")))); // nothing was created
    }
};

XIANGBO_TEST(TestStartup);
#include "tst_startup.moc"
