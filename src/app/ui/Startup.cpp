#include "app/ui/Startup.h"

#include "session/CommonSettings.h"
#include "app/ConnectDatabase.h"
#include "app/Configer.h"
#include "session/Globals.h"
#include "app/Project.h"
#include "app/ui/IconFactory.h"
#include "app/ui/ScreenRegistry.h"
#include "screens/ui/Mall.h"
#include "app/ui/ShellScreens.h"
#include "app/ui/SplashFrm.h"
#include "app/ui/mainBuFrm.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"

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
    // 1. The layers and their global objects.
    InitGlobals();

    // 2./3. The application and the product identity.
    QApplication::setApplicationName(QStringLiteral("xiangbo"));
    QApplication::setApplicationDisplayName(Project::AppTitle);
    QApplication::setWindowIcon(QIcon(TIconFactory::NavPicture(QStringLiteral("Z1005"), true)));
    QApplication::processEvents();

    // 4. The facade and the screens behind it.
    RegisterMallScreens(Mall);

    // 5. The splash window.
    auto splashHolder = std::make_unique<TSplashFrm>();
    splash = splashHolder.get();
    splash->show();
    QApplication::processEvents();
    showHint(QStringLiteral("正在连接数据库,请稍候..."));

    // 6. The connection; false ends the program without a main window.
    if (!prepareDatabase()
        || !ConnectDatabase([](TConfiger &config) { return ShowDBConfigDialog(config, splash); })) {
        splash = nullptr;
        splashHolder.reset();
        DoneGlobals();
        return 0;
    }
    try {
        // The embedded file is brought up to date on every start.
        UpgradeEmbeddedSchema();
    } catch (const EDatabaseError &e) {
        ShowMsg(e.Message());
        splash = nullptr;
        splashHolder.reset();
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
    splash = nullptr;
    splashHolder.reset();

    // 11. Login; on failure the window closes unseen (its closing sequence runs).
    int rc = 0;
    if (frm->Login(true, arguments)) {
        frm->showMaximized();
        AfterLogin(frm.get());
        rc = QApplication::exec();
    }
    // Also when the loop ended some other way: the closing sequence runs once.
    frm->close();
    frm.reset();
    DoneGlobals();
    return rc;
}
