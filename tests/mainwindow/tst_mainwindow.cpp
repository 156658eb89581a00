/*
 * Runs GUI tests of the main window TmainBuFrm against a fresh test database. They cover its
 * captions, desktop icons and strip, rights checks on menu commands, screens and bill editors
 * opened through Mall, error reports, icon positions kept per operator, dragging, aligning and
 * removing icons, tool links, the company prompt after login and the closing sequence. init
 * installs a recording sink, creates a database and clears CurOperator, so each test logs in
 * itself. cleanup clears Mall and drops the database. Tests that keep a window end with
 * SetCloseConnection(false). Tests that let the closing sequence run reconnect afterwards, because
 * that sequence closes the connection.
 */
#include "app/ui/ActionListView.h"
#include "app/ui/Application.h"
#include "app/ui/Project.h"
#include "app/ui/ScreenRegistry.h"
#include "app/ui/SplashFrm.h"
#include "app/ui/mainBuFrm.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"
#include "maintenance/DemoData.h"
#include "screens/ui/HelpViewer.h"
#include "screens/ui/Mall.h"
#include "session/Company.h"
#include "session/ErrorHandler.h"
#include "session/Globals.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Expected texts are compared exactly with the sink's messages. In kNoRight, %1 is filled with the
// refused right's number.
const QString kNoRight = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");
const QString kNotAvailable = QStringLiteral("\r\n该功能尚未提供.\t");

// The tests pass rights as a comma-separated list with a leading and a trailing comma, such as
// ",1014,1009,".
void addOperator(const QString &loginId, const QString &rights)
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = QStringLiteral("pw");
    op.Rights = rights;
    op.PasswordChanged = true;
    QVERIFY(TOperator::SaveOperator(op, true));
}

void login(const QString &loginId)
{
    // sa logs in with an empty password. Every other operator uses the "pw" that addOperator
    // stored.
    QVERIFY(CurOperator.Login(loginId, loginId == QStringLiteral("sa") ? QString() : QStringLiteral("pw")));
}

// The desktop is loaded before the window is shown. The window is forced out of any maximized
// state and given a fixed 1000x700 size, so icon positions and the grab in screenshot do not
// depend on the screen. The caller owns the window.
std::unique_ptr<TmainBuFrm> openWindow()
{
    auto frm = std::make_unique<TmainBuFrm>();
    frm->LoadDesktop();
    frm->setWindowState(Qt::WindowNoState);
    frm->resize(1000, 700);
    frm->show();
    return frm;
}

// A window that, like an editor holding changes, asks before it closes.
// Stands in for the desktop's handler of local files.
class TFileUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in the order it arrived.
    QList<QUrl> Opened;
public slots:
    // Called by name, because QDesktopServices::setUrlHandler is given the slot name "open".
    void open(const QUrl &url) { Opened << url; }
};

// closeEvent asks a yes/no question titled with the window's name and then accepts the close
// whatever the answer. Each close therefore leaves exactly one message in the sink, which
// windowsCloseLastOpenedFirst uses to read the closing order.
class TAskingWindow : public QWidget {
public:
    explicit TAskingWindow(const QString &name) { setWindowTitle(name); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        AskYesNo(windowTitle());
        event->accept();
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Held by pointer so that init can create a new database for each test and cleanup can destroy
    // it. closeWindow reconnects using its connection string.
    std::unique_ptr<TTestDatabase> db;

    // Closes the window the way the program does; the closing sequence ends
    // with the connection closed, so the test connects again.
    void closeWindow(std::unique_ptr<TmainBuFrm> &frm)
    {
        // Closing alone runs the sequence. Resetting the pointer then destroys the window, so the
        // next openWindow starts fresh.
        frm->close();
        frm.reset();
        // The closed connection proves that the closing sequence ran. Reconnecting gives the rest
        // of the test and cleanup a database again.
        QVERIFY(!Database->Connected());
        QVERIFY(Database->Connect(db->ConnectionString()));
    }

private slots:
    // Runs once for the whole class, before the first init.
    void initTestCase() { InitGlobals(); }

    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
    }

    void cleanup()
    {
        // Registered screens and editors capture test locals by reference, so they must not stay
        // in Mall after the test that registered them.
        Mall.Clear();
        db.reset();
    }

    void captionsAndLists()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        // The program's name once, at the end: the platform adds the display
        // name to a title that does not already end with it.
        QCOMPARE(frm->windowTitle(), QStringLiteral("单机版 3.01.130116 - 翔泊采购管理系统"));
        QCOMPARE(frm->windowTitle().count(QStringLiteral("翔泊采购管理系统")), 1);
        QCOMPARE(frm->VersionText(), QStringLiteral("单机版 3.01.130116"));
        QCOMPARE(frm->Actions().size(), 30); // 发票核对 and 供应商评估 have actions, not desktop icons
        TActionListView *view = frm->ListView1();
        QCOMPARE(view->IconCount(), 21);
        QStringList captions;
        for (int row = 0; row < view->IconCount(); ++row)
            captions << frm->FindAction(view->ActionNameAt(row))->text();
        // The inquiry goes by its label, "询价单" in a new database.
        QCOMPARE(captions.join(QLatin1Char(',')),
                 QStringLiteral("采购计划,计划执行,计划执行汇总表,采购申请,申请执行,我的任务,询价单,采购订单,采购收货,"
                                "采购发票,询价单明细表,订单执行,订单汇总,采购收货报表,采购收货汇总表,采购收货价格表,"
                                "采购质检,采购付款,其他应付,应付款汇总,应付款对账单"));
        QStringList strip;
        // The strip (ListView2) holds five fixed entries, separate from the desktop icons in
        // ListView1.
        for (int i = 0; i < frm->ListView2()->count(); ++i)
            strip << frm->ListView2()->item(i)->text();
        QCOMPARE(strip, (QStringList{QStringLiteral("供应商"), QStringLiteral("货品"), QStringLiteral("职员"),
                                     QStringLiteral("部门"), QStringLiteral("账户")}));
        QCOMPARE(frm->HelpLine(), QStringLiteral("请从桌面或菜单中选择您要的操作。"));
        QCOMPARE(frm->HelpLine2(), QStringLiteral("双击项目打开该窗体。"));
        QCOMPARE(frm->StatusText(), QStringLiteral("sa: 您好! 欢迎您使用本系统."));
        // Keeps the connection open when the window is destroyed at the end of scope, so cleanup
        // can still drop the database.
        frm->SetCloseConnection(false);
    }

    // No login and no LoadDesktop are needed: the label setting is applied when the window is
    // built, and it renames both the bill action and its details report.
    void inquiryCaptionsFollowTheLabel()
    {
        QVERIFY(TKeyValueSet::SetStr(SettingKey::Labels, QStringLiteral("InquiryBillName=比价单")));
        TmainBuFrm frm;
        QCOMPARE(frm.FindAction(QStringLiteral("InquiryBillAction1"))->text(), QStringLiteral("比价单"));
        QCOMPARE(frm.FindAction(QStringLiteral("InquiryDetailsAction1"))->text(), QStringLiteral("比价单明细表"));
        frm.SetCloseConnection(false);
    }

    // Selecting one icon puts that action's hint in HelpLine. Clearing the selection restores the
    // general prompt.
    void selectionShowsTheHint()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        TActionListView *view = frm->ListView1();
        view->SelectRows({view->RowOf(QStringLiteral("PlanBillAction1"))});
        QCOMPARE(frm->HelpLine(), QStringLiteral("根据生产需要制定采购计划(任务)"));
        view->clearSelection();
        QCOMPARE(frm->HelpLine(), QStringLiteral("请从桌面或菜单中选择您要的操作。"));
        frm->SetCloseConnection(false);
    }

    // Each row gives the menu title, the item text, the Mall screen the item would open (empty for
    // the company item, so nothing is registered for it) and the right the item needs.
    void refusedRightsOpenNothing_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("right");
        QTest::newRow("company") << QStringLiteral("文件(&F)") << QStringLiteral("公司信息") << QString() << 10000;
        QTest::newRow("backup") << QStringLiteral("文件(&F)") << QStringLiteral("备份设置与恢复") << QStringLiteral("Backup") << 10005;
        QTest::newRow("clear data") << QStringLiteral("文件(&F)") << QStringLiteral("初始化数据...") << QStringLiteral("ClearData") << 1009;
        QTest::newRow("goods") << QStringLiteral("资料(&I)") << QStringLiteral("货品") << QStringLiteral("WareList") << 1014;
        QTest::newRow("assignment") << QStringLiteral("资料(&I)") << QStringLiteral("采购分配") << QStringLiteral("CataAssign") << 1069;
        QTest::newRow("plan report") << QStringLiteral("计划(&B)") << QStringLiteral("计划执行") << QStringLiteral("PlanDetails") << 1060;
        QTest::newRow("price manager") << QStringLiteral("扩展(X)") << QStringLiteral("采购定价") << QStringLiteral("PriceManager") << 1063;
        QTest::newRow("tools setup") << QStringLiteral("工具(&T)") << QStringLiteral("设置工具...") << QStringLiteral("LinksSetup") << 10007;
        QTest::newRow("ageing") << QStringLiteral("帐务(&A)") << QStringLiteral("账龄分析") << QStringLiteral("PayAgeing") << 1029;
        QTest::newRow("scorecard") << QStringLiteral("业务(&R)") << QStringLiteral("供应商评估") << QStringLiteral("SupplierScore") << 1075;
    }
    void refusedRightsOpenNothing()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, screen);
        QFETCH(int, right);
        // Holds every other right of the table, not this one.
        QStringList rights = {QStringLiteral("10000"), QStringLiteral("10005"), QStringLiteral("1009"),
                              QStringLiteral("1014"),  QStringLiteral("1069"),  QStringLiteral("1060"),
                              QStringLiteral("1063"),  QStringLiteral("10007"), QStringLiteral("1029"),
                              QStringLiteral("1075")};
        // Traced for the "goods" row: removing "1014" leaves nine numbers, stored as
        // ",10000,10005,1009,1069,1060,1063,10007,1029,1075,". The operator therefore holds every
        // other listed right.
        rights.removeAll(QString::number(right));
        addOperator(QStringLiteral("li"), QLatin1Char(',') + rights.join(QLatin1Char(',')) + QLatin1Char(','));
        login(QStringLiteral("li"));
        QVERIFY(!CurOperator.HasRight(right));
        bool opened = false;
        if (!screen.isEmpty())
            Mall.RegisterScreen(screen, [&](QWidget *) { opened = true; });
        auto frm = openWindow();
        QAction *entry = frm->MenuItem(menu, item);
        QVERIFY(entry);
        entry->trigger();
        // The refusal must be the only message, and its number must be the row's right.
        QCOMPARE(sink->Messages, QStringList{kNoRight.arg(right)});
        QVERIFY(!opened);
        frm->SetCloseConnection(false);
    }

    void grantedRightsOpenTheScreenOrSayItIsMissing()
    {
        // The operator holds 1014 and 1009, so neither command below is refused.
        addOperator(QStringLiteral("li"), QStringLiteral(",1014,1009,"));
        login(QStringLiteral("li"));
        auto frm = openWindow();
        QWidget *ownerSeen = nullptr;
        Mall.RegisterScreen(QStringLiteral("WareList"), [&](QWidget *owner) { ownerSeen = owner; });
        frm->FindAction(QStringLiteral("WareAction1"))->trigger();
        // The screen receives the main window as its owner, and no message appears.
        QCOMPARE(ownerSeen, frm.get());
        QVERIFY(sink->Messages.isEmpty());
        // No ClearData screen is registered in this test, so the granted command reports that it
        // is not available instead of opening anything.
        frm->MenuItem(QStringLiteral("文件(&F)"), QStringLiteral("初始化数据..."))->trigger();
        QCOMPARE(sink->Messages, QStringList{kNotAvailable});
        frm->SetCloseConnection(false);
    }

    // Every command of the window, its desktop and its menus opens a window
    // or says that it is not available yet; none does nothing. The operator
    // holds every right, so no right message stands in for either.
    void everyCommandOpensAWindowOrSaysSo()
    {
        FillDemoData(*Database, 1);
        login(QStringLiteral("sa"));
        // Registers the program's real screens. TClearMall clears Mall in its destructor, which
        // also covers the early return of a failing QVERIFY.
        RegisterMallScreens(Mall);
        struct TClearMall {
            ~TClearMall() { Mall.Clear(); }
        } clearMall;
        auto frm = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));

        // The actions, then every menu item that is not one of them; the
        // items that leave the program or start another one are not commands
        // of this kind.
        QList<QAction *> commands = frm->Actions();
        const QStringList outside{QStringLiteral("退出系统"), QStringLiteral("重新登陆"), QStringLiteral("计事本"),
                                  QStringLiteral("计算器"), QStringLiteral("自述文件"), QStringLiteral("最新功能"),
                                  QStringLiteral("翔泊官方网站"), QStringLiteral("给翔泊发电子邮件")};
        // Collects every plain item of each top menu. Separators, submenus, items already among
        // the actions, and the items listed in outside are skipped.
        for (QAction *top : frm->menuBar()->actions())
            for (QAction *item : top->menu()->actions())
                if (!item->isSeparator() && !item->menu() && !commands.contains(item) && !outside.contains(item->text()))
                    commands << item;
        // More than 40 commands shows that the walk found menu items beyond the 30 actions.
        QVERIFY(commands.size() > 40);

        // A command may build its menu again ("设置工具..." the tools menu).
        QList<QPointer<QAction>> guarded(commands.cbegin(), commands.cend());
        for (const QPointer<QAction> &command : std::as_const(guarded)) {
            // The QPointer is null once a rebuilt menu has deleted the action, and such entries
            // are skipped.
            if (!command)
                continue;
            const QString name = command->text();
            // Only windows that become visible after the trigger count as opened by this command.
            QSet<QWidget *> before;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    before.insert(w);
            // A dialog the command runs modally counts as opened; it is
            // closed as it comes so the command returns.
            int modals = 0;
            QTimer closer;
            closer.setInterval(20);
            // trigger blocks while a modal dialog runs, so this timer fires inside the dialog's
            // own event loop. It counts the dialog, then rejects it if it is a QDialog and closes
            // it otherwise, so that trigger can return.
            connect(&closer, &QTimer::timeout, [&modals] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    ++modals;
                    if (auto *dialog = qobject_cast<QDialog *>(modal))
                        dialog->reject();
                    else
                        modal->close();
                }
            });
            closer.start();
            sink->Clear();
            command->trigger();
            // Gives windows that are not modal time to show and lets the timer fire at least once
            // before it stops.
            QTest::qWait(30);
            closer.stop();
            QList<QWidget *> opened;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                    opened << w;
            // A command with no window passes only if the sole message is the exact not-available
            // text.
            const bool said = sink->Messages == QStringList{kNotAvailable};
            QVERIFY2(modals > 0 || !opened.isEmpty() || said,
                     qPrintable(QStringLiteral("%1: silent (%2)").arg(name, sink->Messages.join(QLatin1Char('|')))));
            // A command that opened a window must not have reported anything else, such as an
            // error or a refused right.
            if (!said)
                QVERIFY2(sink->Messages.isEmpty(), qPrintable(name + QLatin1Char(':') + sink->Messages.join(QLatin1Char('|'))));
            // Closes what the command opened, so the next command's snapshot and modal check start
            // clean.
            for (QWidget *w : std::as_const(opened))
                w->close();
            QCoreApplication::processEvents();
        }
        frm->SetCloseConnection(false);
    }

    void documentCommandsOpenTheLatestDocumentOfTheirKind()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        QList<QPair<int, int>> opened;
        for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8})
            Mall.RegisterBillEditor(kind, [&opened, kind](QWidget *, int id) { opened.append({kind, id}); });
        TActionListView *view = frm->ListView1();
        for (const char *name : {"PlanBillAction1", "ArriveBillAction1", "ByQuaBillAction1"}) {
            view->SelectRows({view->RowOf(QString::fromLatin1(name))});
            // Traced: PlanBillAction1 opens kind 4, ArriveBillAction1 kind 1 and ByQuaBillAction1
            // kind 8, each with id -1 and never with an existing document's id.
            frm->PopupOpenAction()->trigger();
        }
        QCOMPARE(opened, (QList<QPair<int, int>>{{4, -1}, {1, -1}, {8, -1}}));
        frm->SetCloseConnection(false);
    }

    void openBillRestoresTheCursor()
    {
        QVERIFY(!QApplication::overrideCursor());
        // Kind 13 never gets an editor and changes nothing.
        bool called = false;
        Mall.RegisterBillEditor(13, [&](QWidget *, int) { called = true; });
        Mall.OpenBill(13, nullptr, 1);
        QVERIFY(!called);
        QVERIFY(!QApplication::overrideCursor());
        // Kind 21 has no registered editor; like kind 13, it leaves no override cursor behind.
        Mall.OpenBill(21, nullptr, 1);
        QVERIFY(!QApplication::overrideCursor());

        // The busy cursor while an editor opens, gone afterwards even when it fails.
        Qt::CursorShape during = Qt::ArrowCursor;
        Mall.RegisterBillEditor(4, [&](QWidget *, int) {
            during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            throw std::runtime_error("cannot open");
        });
        // The editor's exception passes out of OpenBill, yet the busy cursor it saw while running
        // has been removed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Mall.OpenBill(4, nullptr, -1));
        QCOMPARE(during, Qt::BusyCursor);
        QVERIFY(!QApplication::overrideCursor());
    }

    void anErrorIsOfferedForReportAndNoLeavesTheWindowUsable()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        int calls = 0;
        Mall.RegisterScreen(QStringLiteral("WareList"), [&](QWidget *) {
            if (++calls == 1)
                throw std::runtime_error("goods list broken");
        });
        // The single queued answer is "no" to the offer to report the error.
        sink->Answers = {false};
        frm->FindAction(QStringLiteral("WareAction1"))->trigger();
        QCOMPARE(sink->Messages.size(), 1);
        // The report text starts with a fixed header followed by the exception's own message.
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\r\n非常抱歉,系统遇到如下异常:\r\n\r\ngoods list broken")));
        QVERIFY(frm->isVisible());
        // After the "no" the window stays usable: the second trigger reaches the screen again
        // (calls becomes 2) and adds no message.
        frm->FindAction(QStringLiteral("WareAction1"))->trigger();
        QCOMPARE(calls, 2);
        QCOMPARE(sink->Messages.size(), 1);
        frm->SetCloseConnection(false);
    }

    void positionsSurviveARestartPerOperator()
    {
        addOperator(QStringLiteral("li"), QString());
        addOperator(QStringLiteral("wang"), QString());
        login(QStringLiteral("li"));
        auto frm = openWindow();
        TActionListView *view = frm->ListView1();
        const int row = view->RowOf(QStringLiteral("OrderBillAction1"));
        QCOMPARE(view->IconPosition(row), QPoint(10, 10));
        view->MoveIcon(row, QPoint(130, 60));
        // Closing runs the save of the menus, and the stored text then holds 30 lines.
        closeWindow(frm);
        QCOMPARE(GetMenus(QStringLiteral("li")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 30);

        // li is still the current operator after closeWindow, so the reopened window shows li's
        // moved icon.
        frm = openWindow();
        view = frm->ListView1();
        QCOMPARE(view->IconPosition(view->RowOf(QStringLiteral("OrderBillAction1"))), QPoint(130, 60));
        closeWindow(frm);

        login(QStringLiteral("wang"));
        frm = openWindow();
        view = frm->ListView1();
        // wang has never saved, so the same icon sits at the default.
        QCOMPARE(view->IconPosition(view->RowOf(QStringLiteral("OrderBillAction1"))), QPoint(10, 10));
        frm->SetCloseConnection(false);
    }

    void draggingMovesEverySelectedIcon()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        TActionListView *view = frm->ListView1();
        const int a = view->RowOf(QStringLiteral("PlanBillAction1"));
        const int b = view->RowOf(QStringLiteral("AppBillAction1"));
        const int c = view->RowOf(QStringLiteral("OrderBillAction1"));
        view->MoveIcon(a, QPoint(20, 20));
        view->MoveIcon(b, QPoint(200, 20));
        view->MoveIcon(c, QPoint(400, 200));
        view->SelectRows({a, b});
        // The press starts on a's icon, and the last move and the release end 60 right and 100
        // down from it.
        const QPoint start = view->visualRect(view->model()->index(a, 0)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(view->viewport(), start + QPoint(30, 10));
        QTest::mouseMove(view->viewport(), start + QPoint(60, 100));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 100));
        // Traced: both selected icons move by (60,100), so a goes from (20,20) to (80,120) and b
        // from (200,20) to (260,120). c was not selected and stays where it was.
        QCOMPARE(view->IconPosition(a), QPoint(80, 120));
        QCOMPARE(view->IconPosition(b), QPoint(260, 120));
        QCOMPARE(view->IconPosition(c), QPoint(400, 200));
        // The selection survives the drag and is reported in row order.
        QCOMPARE(view->SelectedRows(), (QList<int>{std::min(a, b), std::max(a, b)}));
        frm->SetCloseConnection(false);
    }

    // Opening needs exactly one selected icon, removing needs at least one, and the top and left
    // alignments need at least two.
    void popupItemsFollowTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("align");
        QTest::newRow("none") << 0 << false << false << false;
        QTest::newRow("one") << 1 << true << true << false;
        QTest::newRow("two") << 2 << false << true << true;
        QTest::newRow("three") << 3 << false << true << true;
    }
    void popupItemsFollowTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(bool, open);
        QFETCH(bool, remove);
        QFETCH(bool, align);
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        QList<int> rows;
        for (int i = 0; i < selected; ++i)
            rows << i;
        frm->ListView1()->SelectRows(rows);
        QCOMPARE(frm->PopupOpenAction()->isEnabled(), open);
        QCOMPARE(frm->PopupRemoveAction()->isEnabled(), remove);
        QCOMPARE(frm->PopupTopAction()->isEnabled(), align);
        QCOMPARE(frm->PopupLeftAction()->isEnabled(), align);
        frm->SetCloseConnection(false);
    }

    void alignGivesTheFocusedIconsCoordinate()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        TActionListView *view = frm->ListView1();
        view->MoveIcon(0, QPoint(100, 50));
        view->MoveIcon(1, QPoint(300, 140));
        view->MoveIcon(2, QPoint(500, 230));
        // The first row given to SelectRows is the focused one, and its coordinate is the one
        // copied.
        view->SelectRows({1, 0, 2}); // row 1 is the focused icon
        frm->PopupTopAction()->trigger();
        // Traced: aligning to the top gives rows 0 and 2 the y of row 1 (140), and each keeps its
        // own x.
        QCOMPARE(view->IconPosition(0), QPoint(100, 140));
        QCOMPARE(view->IconPosition(2), QPoint(500, 140));
        view->SelectRows({2, 0});
        frm->PopupLeftAction()->trigger();
        // With row 2 focused, aligning left gives row 0 the x 500. Row 1 was not selected and
        // stays at (300,140).
        QCOMPARE(view->IconPosition(0), QPoint(500, 140));
        QCOMPARE(view->IconPosition(1), QPoint(300, 140));
        frm->SetCloseConnection(false);
    }

    void removedIconsComeBackWithTheirPlaces()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        TActionListView *view = frm->ListView1();
        const int row = view->RowOf(QStringLiteral("InvoiceBillAction1"));
        view->MoveIcon(row, QPoint(333, 111));
        view->MoveIcon(view->RowOf(QStringLiteral("OrderSumAction1")), QPoint(444, 222));
        view->SelectRows({row, view->RowOf(QStringLiteral("PlanBillAction1"))});
        // Removing both selected icons leaves 19 of 21. The remaining icons keep their places, and
        // the help line returns to the general prompt.
        frm->PopupRemoveAction()->trigger();
        QCOMPARE(view->IconCount(), 19);
        QCoreApplication::processEvents();
        QCOMPARE(view->IconPosition(view->RowOf(QStringLiteral("OrderSumAction1"))), QPoint(444, 222));
        QCOMPARE(view->RowOf(QStringLiteral("InvoiceBillAction1")), -1);
        QCOMPARE(frm->HelpLine(), QStringLiteral("请从桌面或菜单中选择您要的操作。"));

        // The strip button named Z1005 brings back all 21 icons in their list order, and each
        // restored icon takes the position it had before removal.
        frm->findChild<QAbstractButton *>(QStringLiteral("Z1005"))->click();
        QCOMPARE(view->IconCount(), 21);
        QCOMPARE(view->ActionNameAt(0), QStringLiteral("PlanBillAction1"));
        QCOMPARE(view->IconPosition(view->RowOf(QStringLiteral("InvoiceBillAction1"))), QPoint(333, 111));
        frm->SetCloseConnection(false);
    }

    // "计算器" on a desktop whose calculator is none of the usual names: the
    // desktop entry of the category Calculator is found and its command run
    // without its field codes; with none at all it says so.
    void calculatorFoundUnderAnotherName()
    {
        QTemporaryDir dir;
        const QByteArray path = qgetenv("PATH");
        // PATH points at an empty temporary folder, so no usual calculator name is found.
        // TRestorePath restores the old value even when a QVERIFY returns early.
        qputenv("PATH", dir.path().toUtf8()); // none of the usual calculators
        struct TRestorePath {
            QByteArray Path;
            ~TRestorePath() { qputenv("PATH", Path); }
        } restore{path};
        // An executable script named rechner, which the desktop entries below refer to.
        const QString program = dir.filePath(QStringLiteral("rechner"));
        QFile exe(program);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\n");
        exe.close();
        exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
        const auto entry = [&dir](const QString &file, const QByteArray &text) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // None of these three gives a command: the first is not in the Calculator category, the
        // second is marked NoDisplay, and the third names a program that is not on PATH. The
        // result is an empty list.
        entry(QStringLiteral("a-editor.desktop"), "[Desktop Entry]\nName=Editor\nExec=rechner %F\nCategories=Utility;TextEditor;\n");
        entry(QStringLiteral("b-hidden.desktop"), "[Desktop Entry]\nExec=rechner --hidden\nCategories=Utility;Calculator;\nNoDisplay=true\n");
        entry(QStringLiteral("c-missing.desktop"), "[Desktop Entry]\nExec=no-such-calc\nCategories=Utility;Calculator;\n");
        QCOMPARE(TProject::CalculatorCommand({dir.path()}), QStringList{});
        entry(QStringLiteral("d-calc.desktop"),
              "[Desktop Entry]\nName=Rechner\nExec=rechner --mode=basic %U\nCategories=Utility;Calculator;\n");
        // The field code %U is dropped, and the program is returned by name with its remaining
        // arguments.
        QCOMPARE(TProject::CalculatorCommand({dir.path()}), (QStringList{QStringLiteral("rechner"), QStringLiteral("--mode=basic")}));
        // One of the usual names on the path comes first.
        QVERIFY(QFile::copy(program, dir.filePath(QStringLiteral("galculator"))));
        QFile(dir.filePath(QStringLiteral("galculator"))).setPermissions(exe.permissions());
        QCOMPARE(TProject::CalculatorCommand({dir.path()}), QStringList{dir.filePath(QStringLiteral("galculator"))});
    }

    void toolsMenuListsTheLinks()
    {
        Database->ExecSql(QStringLiteral("insert into link(Id,GroupId,Title,lpFile,lpParameters,[Note]) "
                                         "values (1,0,:Title,'IEXPLORE.EXE','https://www.example.com/','')"),
                          {DBParam(QStringLiteral("Title"), QStringLiteral("公司主页"))});
        TmainBuFrm frm;
        QStringList items;
        // Separators are ignored. Three fixed items come first, then one item per link, titled
        // with the link's title.
        for (QAction *a : frm.ToolsMenu()->actions()) {
            if (!a->isSeparator())
                items << a->text();
        }
        QCOMPARE(items, (QStringList{QStringLiteral("计事本"), QStringLiteral("计算器"), QStringLiteral("设置工具..."),
                                     QStringLiteral("公司主页")}));
        frm.SetCloseConnection(false);
    }

    void afterLoginAsksForTheCompany_data()
    {
        // Each row gives the rights (or "sa" for the built-in login), the company name and whether
        // the company dialog must open. The row names give each name's length in bytes: the 6-byte
        // name is asked about, the 8-byte one is not.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<bool>("asked");
        QTest::newRow("sa, no name") << QStringLiteral("sa") << QString() << true;
        QTest::newRow("right 10000, 6 bytes") << QStringLiteral(",10000,") << QStringLiteral("翔泊乙") << true;
        QTest::newRow("right 10000, 8 bytes") << QStringLiteral(",10000,") << QStringLiteral("翔泊贸易") << false;
        QTest::newRow("without right 10000") << QStringLiteral(",1014,") << QString() << false;
    }
    void afterLoginAsksForTheCompany()
    {
        QFETCH(QString, rights);
        QFETCH(QString, companyName);
        QFETCH(bool, asked);
        if (rights == QStringLiteral("sa")) {
            login(QStringLiteral("sa"));
        } else {
            addOperator(QStringLiteral("li"), rights);
            login(QStringLiteral("li"));
        }
        Company.Clear();
        Company.CompanyName = companyName;
        auto frm = openWindow();
        // The company dialog, when it opens, is cancelled.
        auto company = asked ? AnswerModal() : ExpectNoModal();
        AfterLogin(frm.get());
        QCOMPARE(company.Seen(), asked);
        // Company is global state, so it is cleared again to keep it from reaching later tests.
        Company.Clear();
        frm->SetCloseConnection(false);
    }

    void closingAnUnshownWindowStillRunsTheSequence()
    {
        // A cancelled login: no operator, the window never shown.
        TmainBuFrm frm;
        // Another visible top-level window must be closed by the main window's closing sequence,
        // even though the main window itself was never shown.
        QWidget stray;
        stray.show();
        frm.close();
        QVERIFY(!stray.isVisible());
        QVERIFY(!Database->Connected());
        QVERIFY(Database->Connect(db->ConnectionString()));
        // The sequence runs without any message when nobody is logged in.
        QVERIFY(sink->Messages.isEmpty());
    }

    // Windows opened one after the other are asked to close in reverse
    // order (whatever the order they were made in); one shown again counts
    // as opened last.
    void windowsCloseLastOpenedFirst()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        // Set before close, since this test closes the window itself and does not reconnect.
        frm->SetCloseConnection(false);
        std::vector<std::unique_ptr<TAskingWindow>> windows;
        for (const char *name : {"A", "B", "C", "D", "E"})
            windows.push_back(std::make_unique<TAskingWindow>(QString::fromLatin1(name)));
        for (int i : {3, 0, 4, 1, 2})
            windows[size_t(i)]->show();
        windows[3]->hide();
        windows[3]->show();
        frm->close();
        QCOMPARE(sink->Messages, (QStringList{"\rD", "\rC", "\rB", "\rE", "\rA"}));
        for (const auto &w : windows)
            QVERIFY(!w->isVisible());
    }

    void aFailingSaveDoesNotStopTheClosing()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        QWidget stray;
        stray.show();
        // Renaming the operator table makes saving at close fail, because the save needs that
        // table.
        db->ExecAsOwner(QStringLiteral("alter table [operator] rename to operator_gone"));
        frm->close();
        // The failure is reported once, and the closing still hides both windows and closes the
        // connection.
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().contains(QStringLiteral("operator")));
        QVERIFY(!frm->isVisible());
        QVERIFY(!stray.isVisible());
        QVERIFY(!Database->Connected());
        QVERIFY(Database->Connect(db->ConnectionString()));
    }

    void cancelledReloginKeepsTheOperator()
    {
        addOperator(QStringLiteral("li"), QStringLiteral(",1014,"));
        login(QStringLiteral("li"));
        auto frm = openWindow();
        TActionListView *view = frm->ListView1();
        view->MoveIcon(0, QPoint(222, 33));
        // From here on, login names this modal answer and no longer the helper function, because
        // the local variable shadows it.
        auto login = AnswerModal();
        // The re-login dialog is cancelled, so the operator, its rights, the icon count and the
        // moved icon stay as they were.
        frm->MenuItem(QStringLiteral("文件(&F)"), QStringLiteral("重新登陆"))->trigger();
        QVERIFY(login.Seen());
        QCOMPARE(CurOperator.LoginId, QStringLiteral("li"));
        QVERIFY(CurOperator.HasRight(1014));
        QCOMPARE(view->IconCount(), 21);
        QCOMPARE(view->IconPosition(0), QPoint(222, 33));
        frm->SetCloseConnection(false);
    }

    void shippedTextsAreCopiedOnceToTheDataFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("readme") << QStringLiteral("readme.txt") << QStringLiteral("翔泊采购管理系统 单机版 3.01.130116");
        QTest::newRow("whatsnew") << QStringLiteral("whatsnew.txt") << QStringLiteral("翔泊采购管理系统 单机版 3.01.130116 最新功能");
    }
    void shippedTextsAreCopiedOnceToTheDataFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, firstLine);
        QTemporaryDir home;
        // ShippedTextFile copies into the folder named by ZQ_HOME and returns the copy's path.
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        const QString path = TProject::ShippedTextFile(name);
        QCOMPARE(path, QDir(home.path()).filePath(name));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readLine()).trimmed(), firstLine);
        file.close();
        // The user's own edits are kept.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("edited");
        file.close();
        // A second call returns the same path and does not overwrite the edited copy.
        QCOMPARE(TProject::ShippedTextFile(name), path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("edited"));
        qunsetenv("ZQ_HOME");
    }

    void toolLinksStartProgramsWithoutAShell()
    {
        QTemporaryDir dir;
        RLink link;
        link.lpFile = QStringLiteral("touch");
        // Quoted names keep their blanks; ';' is no command separator.
        link.lpParameters = QStringLiteral("\"%1/a b.txt\" %1/x;touch").arg(dir.path());
        TProject::RunLink(link);
        // The program runs as a separate process, so QTRY_VERIFY polls until the files appear.
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("a b.txt"))));
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("x;touch"))));
        QVERIFY(sink->Messages.isEmpty());

        link.lpFile = dir.filePath(QStringLiteral("no-such-program"));
        link.lpParameters.clear();
        TProject::RunLink(link);
        // A program that cannot be started produces exactly one message.
        QCOMPARE(sink->Messages.size(), 1);
    }

    // A document is handed to the desktop (here a recorder in its place),
    // never started as a program.
    void toolLinksOpenDocumentsWithTheDesktop()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("价格表.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TFileUrlRecorder recorder;
        // Sends file URLs to the recorder's open slot. The handler is unset right after RunLink,
        // so later tests use the normal handler.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        RLink link;
        link.lpFile = path;
        TProject::RunLink(link);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.Opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(sink->Messages.isEmpty());
    }

    void anUnreadableNavigationPictureIsReported()
    {
        QTemporaryDir home;
        // A file named Z1005A in ZQ_HOME that is not a readable image.
        QFile bad(QDir(home.path()).filePath(QStringLiteral("Z1005A")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        qputenv("ZQ_HOME", home.path().toLocal8Bit());
        TmainBuFrm frm;
        qunsetenv("ZQ_HOME");
        // Building the window reports the bad file once, in a message that starts with its name.
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\nZ1005A:")));
        // With the second argument false, Z1005 gives a null picture. With true, Z1005 still gives
        // a picture, and Z1001 is unaffected.
        QVERIFY(frm.NavPicture(QStringLiteral("Z1005"), false).isNull());
        QVERIFY(!frm.NavPicture(QStringLiteral("Z1005"), true).isNull());
        QVERIFY(!frm.NavPicture(QStringLiteral("Z1001"), false).isNull());
        frm.SetCloseConnection(false);
    }

    void helpMenuOpensTheHelpPages_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("page");
        QTest::newRow("help file") << QStringLiteral("帮助文件") << QStringLiteral("qrc:/help/index.html");
        QTest::newRow("faq") << QStringLiteral("常见问题") << QStringLiteral("qrc:/help/faq.html");
    }
    void helpMenuOpensTheHelpPages()
    {
        QFETCH(QString, item);
        QFETCH(QString, page);
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        frm->MenuItem(QStringLiteral("帮助(&H)"), item)->trigger();
        // The viewer is a child of the main window, and it shows the page tied to the chosen menu
        // item.
        auto *viewer = frm->findChild<THelpViewer *>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->findChild<QTextBrowser *>()->source().toString(), page);
        QVERIFY(sink->Messages.isEmpty());
        frm->SetCloseConnection(false);
    }

    void theEmailHasTheInquirySubject()
    {
        const QUrl url(TProject::EmailUrl());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("sales@example.com"));
        // The subject is checked fully decoded, so percent-encoding of the CJK text does not
        // matter.
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("翔泊采购管理系统 购买咨询"));
    }

    void splashHints()
    {
        TSplashFrm splash;
        QCOMPARE(splash.size(), QSize(386, 271));
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建数据连接..."));
        // An empty hint keeps the last text and appends a dot, so "...请稍候..." becomes
        // "...请稍候....".
        splash.ShowHint(QStringLiteral("正在创建公共对象,请稍候..."));
        splash.ShowHint(QString());
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建公共对象,请稍候...."));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }

    // Renders the window; with XIANGBO_SCREENSHOT set the picture is saved
    // there for a look at the glyphs.
    void screenshot()
    {
        login(QStringLiteral("sa"));
        auto frm = openWindow();
        for (int row = 0; row < frm->ListView1()->IconCount(); ++row)
            frm->ListView1()->MoveIcon(row, QPoint(10 + (row % 7) * 120, 10 + (row / 7) * 100));
        frm->ListView1()->SelectRows({3});
        const QPixmap picture = frm->grab();
        // The grab covers the whole window at its fixed size.
        QCOMPARE(picture.size(), frm->size());
        const QString path = qEnvironmentVariable("XIANGBO_SCREENSHOT");
        if (!path.isEmpty())
            QVERIFY(picture.save(path));
        frm->SetCloseConnection(false);
    }
};

XIANGBO_TEST(TestMainWindow);
#include "tst_mainwindow.moc"
