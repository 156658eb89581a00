#include "app/ui/Application.h"
#include "app/ui/DBConfigFrm.h"
#include "app/ui/LoginFrm.h"
#include "app/ui/SplashFrm.h"
#include "app/ui/Startup.h"
#include "app/ui/mainBuFrm.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "screens/ui/MessageBoxSink.h"
#include "session/Configer.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// A data folder whose cfg.ini names a server that cannot be reached.
void writeUnreachableConfig(const QTemporaryDir &home)
{
    QFile cfg(home.filePath(QStringLiteral("cfg.ini")));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("[db]\r\nproviderIdx=0\r\n");
}

// Window checks run inside an answer: a failed QVERIFY returns from there.
void verifyAboveTheSplash(QWidget *w)
{
    auto *splash = qobject_cast<TSplashFrm *>(w->parentWidget());
    QVERIFY2(splash, "the window belongs to the splash");
    QVERIFY(splash->isVisible());
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

} // namespace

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
        qunsetenv("ZQ_HOME");
    }

    // The connection error and the dialog after it, in real message boxes:
    // each is the active window, in front of the splash that stays on top.
    void startUpMessagesComeAboveTheSplash()
    {
        QTemporaryDir home;
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        writeUnreachableConfig(home);
        SetMessageSink(std::make_unique<TMessageBoxSink>());
        QString shown;
        auto error = AnswerModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->text();
            verifyAboveTheSplash(box);
        });
        auto dialog = AnswerModal<TDBConfigFrm>([](TDBConfigFrm *dlg) { verifyAboveTheSplash(dlg); });
        QCOMPARE(RunProgram({}), 0);
        SetMessageSink(nullptr);
        QVERIFY(shown.startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")));
        QVERIFY(!Splash());
        qunsetenv("ZQ_HOME");
    }

    // "--config" shows the dialog before the first connection; what it saves
    // is what the program connects to.
    void configSwitchOpensTheDialogBeforeConnecting()
    {
        QTemporaryDir home;
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        writeUnreachableConfig(home);
        TRecordingSink *sink = TRecordingSink::Install();
        bool connectedBefore = true;
        auto dialog = AnswerModal<TDBConfigFrm>([&](TDBConfigFrm *dlg) {
            connectedBefore = Database && Database->Connected();
            dlg->ProviderBox()->setCurrentIndex(kProviderEmbedded);
            dlg->DefaultConBox()->setChecked(true);
            dlg->OkButton()->click();
        });
        QString connectedTo;
        auto login = AnswerModal<TLoginFrm>(
            [&](TLoginFrm *) { connectedTo = Database->Connected() ? Database->ConnectionString() : QString(); }, 30000);
        QCOMPARE(RunProgram({QStringLiteral("--config")}), 0);
        QVERIFY(!connectedBefore);
        QCOMPARE(connectedTo, EmbeddedConnectionString(home.filePath(QStringLiteral("zivur3.db"))));
        QVERIFY(sink->Messages.isEmpty()); // no failed connection first
        qunsetenv("ZQ_HOME");
    }

    // "数据库设置..." of the login dialog: after OK the program connects to
    // the new database and asks for the login there.
    void loginDialogSettingsConnectAgain()
    {
        QTemporaryDir home;
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        const QString other = home.filePath(QStringLiteral("other.db"));
        QString error;
        QVERIFY2(CreateEmbeddedFile(other, error), qPrintable(error));
        TRecordingSink *sink = TRecordingSink::Install();
        QString firstConnection;
        QString secondConnection;
        std::optional<TModalAnswer> secondLogin;
        auto firstLogin = AnswerModal<TLoginFrm>(
            [&](TLoginFrm *dlg) {
                firstConnection = Database->ConnectionString();
                auto settings = AnswerModal<TDBConfigFrm>([&](TDBConfigFrm *config) {
                    config->ProviderBox()->setCurrentIndex(kProviderEmbedded);
                    config->DefaultConBox()->setChecked(false);
                    config->JetFileEdit()->setText(other);
                    config->OkButton()->click();
                });
                dlg->ConfigButton()->click();
                QVERIFY(!dlg->isVisible());
                secondLogin.emplace(AnswerModal<TLoginFrm>(
                    [&](TLoginFrm *) { secondConnection = Database->ConnectionString(); }, 30000));
            },
            30000);
        QCOMPARE(RunProgram({}), 0);
        secondLogin.reset();
        QCOMPARE(firstConnection, EmbeddedConnectionString(home.filePath(QStringLiteral("zivur3.db"))));
        QCOMPARE(secondConnection, EmbeddedConnectionString(other));
        QCOMPARE(TConfiger(home.path()).ProviderIdx, kProviderEmbedded);
        QVERIFY(sink->Messages.isEmpty());
        qunsetenv("ZQ_HOME");
    }
};

XIANGBO_TEST(TestStartup);
#include "tst_startup.moc"
