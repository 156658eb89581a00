#include "app/ui/ScreenRegistry.h"
#include "app/ui/mainBuFrm.h"
#include "app/ui/ActionListView.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/InquiryReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "screens/ui/Mall.h"
#include "session/Globals.h"
#include "session/Operator.h"
#include "session/PasswordHash.h"
#include "session/RightItems.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// The audit of every registered screen against its right: the table below
// names each screen of the facade with the right that guards it, and the
// test finds every way to reach it from the main window (menu items,
// desktop icons, the master-data strip, the desktop's "打开", keyboard
// shortcuts) and checks each way without and with the right. Screens that
// open other guarded screens from a button are a second table.
namespace {

const QString kRightRefused = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");

struct TScreenRight {
    const char *Screen;
    int Right; // 0: open to every operator
};

// Every screen the program registers in the facade.
const TScreenRight kScreenRights[] = {
    {"WareList", 1014},       {"SupplierList", 1010},    {"DeptList", 2013},       {"EmployeeList", 1011},
    {"BankList", 1052},       {"ShldoutItemList", 1062}, {"CataAssign", 1069},     {"PlanTypeList", 1008},
    {"OrderTypeList", 1008},  {"PlanDetails", 1060},     {"PlanSum", 1060},        {"AppDetails", 1065},
    {"AppMission", 1065},     {"OrderDetails", 1053},    {"OrderSum", 1053},       {"ArriveDetails", 1036},
    {"ArriveSum", 1037},      {"ArrivePrice", 1036},     {"ShldoutFund", 1029},    {"ShldoutBook", 1029},
    {"PayAgeing", 1029},      {"PriceManager", 1063},    {"Backup", 10005},        {"ClearData", 1009},
    {"LinksSetup", 10007},    {"Feedback", 0},           {"InquiryDetails", 1061},
    {"InvoiceMatch", 1074},
    {"SupplierScore", 1075},
    // Run by the closing sequence, not by a command: no entry point.
    {"BackupOnExit", 0},
};

// Menu items that leave the program or start another one.
const QStringList kOutside{QStringLiteral("退出系统"),   QStringLiteral("重新登陆"),     QStringLiteral("计事本"),
                           QStringLiteral("计算器"),     QStringLiteral("自述文件"),     QStringLiteral("最新功能"),
                           QStringLiteral("翔泊官方网站"), QStringLiteral("给翔泊发电子邮件")};

// One way into a screen from the main window, found again on any window.
struct TEntry {
    enum class Kind { Menu, Desktop, Strip, Open, Shortcut } How;
    QString Name; // menu path, action name or key sequence
    QString Describe() const
    {
        static const char *kinds[] = {"menu", "desktop icon", "strip icon", "desktop 打开", "shortcut"};
        return QStringLiteral("%1 %2").arg(QLatin1String(kinds[int(How)]), Name);
    }
};

QList<QAction *> menuItems(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        if (item->menu())
            items << menuItems(item->menu());
        else
            items << item;
    }
    return items;
}

QString menuPath(TmainBuFrm &frm, QAction *item)
{
    for (QAction *top : frm.menuBar()->actions())
        if (menuItems(top->menu()).contains(item))
            return top->text() + QLatin1Char('/') + item->text();
    return item->text();
}

QList<TEntry> entriesOf(TmainBuFrm &frm)
{
    QList<TEntry> entries;
    for (QAction *top : frm.menuBar()->actions())
        for (QAction *item : menuItems(top->menu()))
            if (!kOutside.contains(item->text()))
                entries.append({TEntry::Kind::Menu, menuPath(frm, item)});
    TActionListView *desktop = frm.ListView1();
    for (int row = 0; row < desktop->IconCount(); ++row) {
        entries.append({TEntry::Kind::Desktop, desktop->ActionNameAt(row)});
        entries.append({TEntry::Kind::Open, desktop->ActionNameAt(row)});
    }
    for (int i = 0; i < frm.ListView2()->count(); ++i)
        entries.append({TEntry::Kind::Strip, frm.ListView2()->item(i)->text()});
    for (QAction *action : frm.findChildren<QAction *>())
        if (!action->shortcut().isEmpty())
            entries.append({TEntry::Kind::Shortcut, action->shortcut().toString()});
    return entries;
}

void runEntry(TmainBuFrm &frm, const TEntry &entry)
{
    switch (entry.How) {
    case TEntry::Kind::Menu:
        for (QAction *top : frm.menuBar()->actions())
            for (QAction *item : menuItems(top->menu()))
                if (menuPath(frm, item) == entry.Name) {
                    item->trigger();
                    return;
                }
        QFAIL(qPrintable(QStringLiteral("no menu item %1").arg(entry.Name)));
        return;
    case TEntry::Kind::Desktop: {
        TActionListView *desktop = frm.ListView1();
        emit desktop->doubleClicked(desktop->model()->index(desktop->RowOf(entry.Name), 0));
        return;
    }
    case TEntry::Kind::Open: {
        TActionListView *desktop = frm.ListView1();
        desktop->SelectRows({desktop->RowOf(entry.Name)});
        for (QMenu *popup : frm.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            for (QAction *item : popup->actions())
                if (item->text() == QStringLiteral("打开") && item->isEnabled()) {
                    item->trigger();
                    return;
                }
        QFAIL("no enabled 打开 in the desktop popup");
        return;
    }
    case TEntry::Kind::Strip:
        for (int i = 0; i < frm.ListView2()->count(); ++i)
            if (frm.ListView2()->item(i)->text() == entry.Name) {
                emit frm.ListView2()->itemDoubleClicked(frm.ListView2()->item(i));
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no strip icon %1").arg(entry.Name)));
        return;
    case TEntry::Kind::Shortcut:
        QTest::keySequence(&frm, QKeySequence(entry.Name));
        return;
    }
}

void addOperatorWithRights(const QString &loginId, const QString &rights)
{
    ROperator op;
    op.LoginId = loginId;
    op.Password = QStringLiteral("pw");
    op.Rights = rights;
    QVERIFY(TOperator::SaveOperator(op, true));
}

// Every right of the operator editor but Except.
QString everyRightBut(int except)
{
    QList<int> granted;
    for (const TRightItem &item : RightsList())
        if (item.Number != except)
            granted << item.Number;
    return MakeRightsString(RightsList(), granted);
}

} // namespace

class TestScreenRights : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;
    QStringList opened;

    std::unique_ptr<TmainBuFrm> windowFor(const QString &loginId, const QString &password)
    {
        CurOperator.Clear();
        if (!CurOperator.Login(loginId, password))
            return nullptr;
        auto frm = std::make_unique<TmainBuFrm>();
        frm->LoadDesktop();
        frm->setWindowState(Qt::WindowNoState);
        frm->resize(1000, 700);
        frm->show();
        frm->SetCloseConnection(false);
        return frm;
    }

    // Runs Entry on Frm and tells which screens it opened; a modal dialog
    // some other menu item opens is closed as it comes.
    QStringList reach(TmainBuFrm &frm, const TEntry &entry)
    {
        opened.clear();
        sink->Clear();
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start();
        runEntry(frm, entry);
        QCoreApplication::processEvents();
        closer.stop();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &frm && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
        return opened;
    }

  private slots:
    void initTestCase()
    {
        InitGlobals();
        SetPasswordHashCost(1000);
    }

    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        RegisterMallScreens(Mall);
        // Every screen is replaced by a recorder of its opening.
        for (const QString &name : Mall.ScreenNames())
            Mall.RegisterScreen(name, [this, name](QWidget *) { opened << name; });
    }

    void cleanup()
    {
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
    }

    void theTableCoversEveryRegisteredScreen()
    {
        QStringList listed;
        for (const TScreenRight &row : kScreenRights)
            listed << QString::fromLatin1(row.Screen);
        listed.sort();
        QCOMPARE(listed, Mall.ScreenNames());
    }

    void everyEntryPointChecksTheRight_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("right");
        for (const TScreenRight &row : kScreenRights)
            if (QLatin1String(row.Screen) != QLatin1String("BackupOnExit"))
                QTest::newRow(row.Screen) << QString::fromLatin1(row.Screen) << row.Right;
    }
    void everyEntryPointChecksTheRight()
    {
        QFETCH(QString, screen);
        QFETCH(int, right);
        // The ways in, as the administrator (every right) finds them; found
        // once for every row.
        static QHash<QString, QList<TEntry>> waysTo;
        if (waysTo.isEmpty()) {
            auto frm = windowFor(QStringLiteral("sa"), QString());
            QVERIFY(frm);
            for (const TEntry &entry : entriesOf(*frm))
                for (const QString &reached : reach(*frm, entry))
                    waysTo[reached] << entry;
        }
        const QList<TEntry> ways = waysTo.value(screen);
        QVERIFY2(!ways.isEmpty(), qPrintable(screen + QStringLiteral(": no entry point")));

        // Without the right no way opens it, and each says which right is missing.
        addOperatorWithRights(QStringLiteral("without"), right > 0 ? everyRightBut(right) : QString());
        {
            auto frm = windowFor(QStringLiteral("without"), QStringLiteral("pw"));
            QVERIFY(frm);
            for (const TEntry &entry : std::as_const(ways)) {
                const QStringList reached = reach(*frm, entry);
                if (right == 0) {
                    QVERIFY2(reached.contains(screen), qPrintable(entry.Describe()));
                    continue;
                }
                QVERIFY2(!reached.contains(screen), qPrintable(entry.Describe()));
                QCOMPARE(sink->Messages, QStringList{kRightRefused.arg(right)});
            }
        }
        // With that right alone every way opens it.
        addOperatorWithRights(QStringLiteral("with"), right > 0 ? QStringLiteral(",%1,").arg(right) : QString());
        auto frm = windowFor(QStringLiteral("with"), QStringLiteral("pw"));
        QVERIFY(frm);
        for (const TEntry &entry : std::as_const(ways)) {
            QVERIFY2(reach(*frm, entry).contains(screen), qPrintable(entry.Describe()));
            QVERIFY2(sink->Messages.isEmpty(), qPrintable(entry.Describe() + sink->Messages.join(QLatin1Char('|'))));
        }
    }

    // Buttons of report screens that open another guarded report.
    void screensOpenedFromOtherScreensCheckTheirRight_data()
    {
        QTest::addColumn<int>("right");
        // 0: application tracking of a plan line, 1: order tracking of a line,
        // 2: the inquiry lines of a plan line
        QTest::addColumn<int>("target");
        QTest::newRow("计划执行 -> 申请执行") << TAppReportsFrm::Right << 0;
        QTest::newRow("计划执行, 申请执行, 我的任务 -> 订单执行") << TbuOrderReportsFrm::Right << 1;
        QTest::newRow("计划执行 -> 询价单明细表") << TInquiryReportsFrm::Right << 2;
    }
    void screensOpenedFromOtherScreensCheckTheirRight()
    {
        QFETCH(int, right);
        QFETCH(int, target);
        const auto open = [target]() -> QWidget * {
            if (target == 0)
                return ShowAppReportsOfPlanLine(nullptr, 1);
            if (target == 2)
                return ShowInquiryReportsOfPlan(nullptr, QStringLiteral("PL1"), 1);
            return ShowOrderReportsOfLine(nullptr, 1, 0);
        };
        addOperatorWithRights(QStringLiteral("without"), everyRightBut(right));
        QVERIFY(CurOperator.Login(QStringLiteral("without"), QStringLiteral("pw")));
        QVERIFY_THROWS_EXCEPTION(EAbort, open());
        QCOMPARE(sink->Messages, QStringList{kRightRefused.arg(right)});
        addOperatorWithRights(QStringLiteral("with"), QStringLiteral(",%1,").arg(right));
        QVERIFY(CurOperator.Login(QStringLiteral("with"), QStringLiteral("pw")));
        QPointer<QWidget> frm = open();
        QVERIFY(frm && frm->isVisible());
        frm->close();
        delete frm.data();
    }
};

XIANGBO_TEST(TestScreenRights);
#include "tst_screenrights.moc"
