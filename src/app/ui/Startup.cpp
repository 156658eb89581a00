#include "app/ui/ProgramIcon.h"
#include "app/ui/Startup.h"

#include "app/ui/ScreenRegistry.h"
#include "app/ui/ShellScreens.h"
#include "app/ui/SplashFrm.h"
#include "app/ui/mainBuFrm.h"
#include "data/ChangeNotices.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "screens/ui/Mall.h"
#include "session/CommonSettings.h"
#include "session/Configer.h"
#include "session/ConnectDatabase.h"
#include "session/Globals.h"
#include "session/Project.h"

#include <QApplication>
#include <QIcon>
#include <memory>

namespace {
TSplashFrm *splash = nullptr;

void showHint(const QString &text)
{
    if (splash)
        splash->ShowHint(text);
}

// The default embedded database of a fresh machine, and its schema.
bool prepareDatabase()
{
    QString error;
    if (!EnsureDefaultConfig(QString(), error) || !EnsureDefaultDatabaseFile(QString(), error)) {
        ShowMsg(error);
        return false;
    }
    return true;
}
} // namespace

TSplashFrm *Splash() { return splash; }

int RunProgram(const QStringList &arguments)
{
    // "--config": the database configuration dialog before connecting; it
    // does not count among the login parameters.
    QStringList loginArguments = arguments;
    const bool configFirst = loginArguments.removeAll(QStringLiteral("--config")) > 0;

    // 1. The layers and their global objects.
    InitGlobals();

    // 2./3. The application and the product identity.
    QApplication::setApplicationName(QStringLiteral("xiangbo"));
    QApplication::setApplicationDisplayName(Project::AppTitle);
    QApplication::setWindowIcon(TProgramIcon::Icon());
    QApplication::processEvents();

    // 4. The facade and the screens behind it.
    RegisterMallScreens(Mall);

    // Steps 5 to 11; again from the connection when the login dialog saved
    // new database settings.
    for (int round = 1;; ++round) {
        if (round > 1)
            InitGlobals();

        // 5. The splash window.
        auto splashHolder = std::make_unique<TSplashFrm>();
        splash = splashHolder.get();
        splash->show();
        QApplication::processEvents();
        showHint(QStringLiteral("正在连接数据库,请稍候..."));
        const auto endSplash = [&splashHolder] {
            splash = nullptr;
            splashHolder.reset();
        };

        if (configFirst && round == 1) {
            TConfiger config;
            ShowDBConfigDialog(config, splash, false); // cancelled: the stored settings stay
        }

        // 6. The connection; false ends the program without a main window.
        // A server that does not answer can be given up from the splash.
        TConnectWatch watch;
        watch.Begin = [](const std::function<void()> &cancel) {
            if (splash)
                splash->BeginConnecting(cancel);
        };
        watch.End = [] {
            if (splash) {
                splash->EndConnecting();
                splash->ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
            }
        };
        if (!prepareDatabase()
            || !ConnectDatabase([](TConfiger &config) { return ShowDBConfigDialog(config, splash); }, QString(),
                                watch)) {
            endSplash();
            DoneGlobals();
            return 0;
        }
        try {
            // The embedded file is brought up to date on every start; an
            // older server database is refused.
            UpgradeSchema();
        } catch (const EDatabaseError &e) {
            ShowMsg(e.Message());
            endSplash();
            DoneGlobals();
            return 1;
        }

        // 7. Common objects and settings.
        showHint(QStringLiteral("正在创建公共对象,请稍候..."));
        LoadCommonSettings();

        // 8./9. The main window, hidden.
        showHint(QString());
        showHint(QStringLiteral("正在创建主程序,请稍候..."));
        auto frm = std::make_unique<TmainBuFrm>();

        // 10. The splash has done its work.
        endSplash();

        // 11. Login; on failure the window closes unseen (its closing sequence runs).
        int rc = 0;
        bool reconfigured = false;
        if (frm->Login(true, loginArguments, &reconfigured)) {
            frm->showMaximized();
            AfterLogin(frm.get());
            // Open screens learn what other workstations (and windows) change.
            TChangeNotices::Instance().Listen(*Database);
            rc = QApplication::exec();
            TChangeNotices::Instance().Stop();
        }
        // Also when the loop ended some other way: the closing sequence runs once.
        frm->close();
        frm.reset();
        DoneGlobals();
        if (!reconfigured)
            return rc;
    }
}
