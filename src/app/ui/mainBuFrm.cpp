/*
 * Builds the main window and carries the program's user commands. The constructor first registers
 * the named purchasing actions in actions_. Each action hands its command to RunGuarded.
 * buildDesktop then creates the navigation band, the operator's icon desktop (listView1_), the
 * master-data strip, the help lines and the desktop pop-up. buildMenus comes last and looks
 * actions up by name, so the menus share them with the desktop. An application-wide event filter
 * records every top-level window as it is shown. closeEvent uses that order to close the other
 * windows, save the desktop positions, run the exit steps and drop the connection. Login and
 * Relogin load the desktop for CurOperator.
 */
#include "app/ui/mainBuFrm.h"

#include "app/ui/ActionListView.h"
#include "app/ui/IconFactory.h"
#include "app/ui/Project.h"
#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "data/MessageSink.h"
#include "screens/ui/Mall.h"
#include "session/DataFolder.h"
#include "session/ErrorHandler.h"
#include "session/Globals.h"
#include "session/Operator.h"
#include "session/Project.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set in the constructor. The destructor clears it only while it still points at that window.
TmainBuFrm *mainBuFrm = nullptr;

namespace {

// Restored to helpLine1_ whenever nothing on the desktop is selected.
const QString kNoSelectionHint = QStringLiteral("请从桌面或菜单中选择您要的操作。");
const QString kDoubleClickHint = QStringLiteral("双击项目打开该窗体。");
// The strip's items store the action's object name under this role. A double-click finds the
// action by name, not by its caption. UserRole + 1 stays clear of Qt's own roles.
constexpr int kActionNameRole = Qt::UserRole + 1;

// The owner passed to the screens: the main window.
QWidget *owner(TmainBuFrm *frm) { return frm; }

} // namespace

TmainBuFrm::TmainBuFrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainBuFrm"));
    // The global and the shell's main window are set before any child is built, so screens opened
    // later can find their owner.
    mainBuFrm = this;
    SetMainWindow(this);

    // The action list; every command goes through the facade.
    defineAction(QStringLiteral("WareAction1"), QStringLiteral("货品"), QStringLiteral("货品资料添加、修改、删除、打印等"),
              [](TmainBuFrm *f) { Mall.ShowWareList(owner(f)); });
    defineAction(QStringLiteral("SupplierAction1"), QStringLiteral("供应商"), QStringLiteral("供应商资料添加、修改、删除、打印等"),
              [](TmainBuFrm *f) { Mall.ShowSupplierList(owner(f)); });
    defineAction(QStringLiteral("DeptAction1"), QStringLiteral("部门"), QStringLiteral("部门或店铺设置"),
              [](TmainBuFrm *f) { Mall.ShowDeptList(owner(f)); });
    defineAction(QStringLiteral("EmployeeAction1"), QStringLiteral("职员"), QStringLiteral("职员资料添加、修改、删除、打印等"),
              [](TmainBuFrm *f) { Mall.ShowEmployeeList(owner(f)); });
    defineAction(QStringLiteral("BankAction1"), QStringLiteral("账户"), QStringLiteral("现金银行帐户设置"),
              [](TmainBuFrm *f) { Mall.ShowBankList(owner(f)); });
    defineAction(QStringLiteral("ShldoutItemAction1"), QStringLiteral("应付项目"), QStringLiteral("其他应付项目设置"),
              [](TmainBuFrm *f) { Mall.ShowShldoutItemList(owner(f)); });
    defineAction(QStringLiteral("PlanBillAction1"), QStringLiteral("采购计划"), QStringLiteral("根据生产需要制定采购计划(任务)"),
              [](TmainBuFrm *f) { Mall.OpenBill(4, owner(f), -1); });
    defineAction(QStringLiteral("PlanDetailsAction1"), QStringLiteral("计划执行"), QString(),
              [](TmainBuFrm *f) { Mall.ShowPlanDetails(owner(f)); });
    defineAction(QStringLiteral("PlanSumAction1"), QStringLiteral("计划执行汇总表"), QString(),
              [](TmainBuFrm *f) { Mall.ShowPlanSum(owner(f)); });
    defineAction(QStringLiteral("AppBillAction1"), QStringLiteral("采购申请"), QString(),
              [](TmainBuFrm *f) { Mall.OpenBill(6, owner(f), -1); });
    defineAction(QStringLiteral("AppDetailsAction1"), QStringLiteral("申请执行"), QString(),
              [](TmainBuFrm *f) { Mall.ShowAppDetails(owner(f)); });
    defineAction(QStringLiteral("AppMissionAction1"), QStringLiteral("我的任务"), QString(),
              [](TmainBuFrm *f) { Mall.ShowAppMission(owner(f)); });
    defineAction(QStringLiteral("InquiryBillAction1"), QStringLiteral("采购询价"), QStringLiteral("采购员对采购货物进行询价、报价录入"),
              [](TmainBuFrm *f) { Mall.OpenBill(5, owner(f), -1); });
    defineAction(QStringLiteral("OrderBillAction1"), QStringLiteral("采购订单"), QString(),
              [](TmainBuFrm *f) { Mall.OpenBill(0, owner(f), -1); });
    defineAction(QStringLiteral("ArriveBillAction1"), QStringLiteral("采购收货"), QStringLiteral("采购到货录入、查找、修改、打印等"),
              [](TmainBuFrm *f) { Mall.OpenBill(1, owner(f), -1); });
    defineAction(QStringLiteral("InvoiceBillAction1"), QStringLiteral("采购发票"), QString(),
              [](TmainBuFrm *f) { Mall.OpenBill(7, owner(f), -1); });
    defineAction(QStringLiteral("InquiryDetailsAction1"), QStringLiteral("询价查询表"), QString(),
              [](TmainBuFrm *f) { Mall.ShowInquiryDetails(owner(f)); });
    defineAction(QStringLiteral("OrderDetailsAction1"), QStringLiteral("订单执行"), QString(),
              [](TmainBuFrm *f) { Mall.ShowOrderDetails(owner(f)); });
    defineAction(QStringLiteral("OrderSumAction1"), QStringLiteral("订单汇总"), QString(),
              [](TmainBuFrm *f) { Mall.ShowOrderSum(owner(f)); });
    defineAction(QStringLiteral("ArriveDetailsAction1"), QStringLiteral("采购收货报表"), QString(),
              [](TmainBuFrm *f) { Mall.ShowArriveDetails(owner(f)); });
    defineAction(QStringLiteral("ArriveSumAction1"), QStringLiteral("采购收货汇总表"), QString(),
              [](TmainBuFrm *f) { Mall.ShowArriveSum(owner(f)); });
    defineAction(QStringLiteral("ArrivePriceAction1"), QStringLiteral("采购收货价格表"), QString(),
              [](TmainBuFrm *f) { Mall.ShowArrivePrice(owner(f)); });
    defineAction(QStringLiteral("SupplierScoreAction1"), QStringLiteral("供应商评估"), QString(),
              [](TmainBuFrm *f) { Mall.ShowSupplierScore(owner(f)); });
    defineAction(QStringLiteral("PaymentBillAction1"), QStringLiteral("采购付款"), QStringLiteral("付款单录入、查找、修改、打印等"),
              [](TmainBuFrm *f) { Mall.OpenBill(2, owner(f), -1); });
    defineAction(QStringLiteral("ShldoutBillAction1"), QStringLiteral("其他应付"), QString(),
              [](TmainBuFrm *f) { Mall.OpenBill(3, owner(f), -1); });
    defineAction(QStringLiteral("ShldoutFundAction1"), QStringLiteral("应付款汇总"), QString(),
              [](TmainBuFrm *f) { Mall.ShowShldoutFund(owner(f)); });
    defineAction(QStringLiteral("ShldoutBookAction1"), QStringLiteral("应付款对账单"), QString(),
              [](TmainBuFrm *f) { Mall.ShowShldoutBook(owner(f)); });
    defineAction(QStringLiteral("PayAgeingAction1"), QStringLiteral("账龄分析"), QStringLiteral("应付款按账龄分段"),
              [](TmainBuFrm *f) { Mall.ShowPayAgeing(owner(f)); });
    defineAction(QStringLiteral("ByQuaBillAction1"), QStringLiteral("采购质检"), QString(),
              [](TmainBuFrm *f) { Mall.OpenBill(8, owner(f), -1); });
    defineAction(QStringLiteral("InvoiceMatchAction1"), QStringLiteral("发票核对"),
                 QStringLiteral("发票与订单、到货逐行核对"), [](TmainBuFrm *f) { Mall.ShowInvoiceMatch(owner(f)); });

    // Must run before loadNavPictures and before the version text is set, because it creates
    // navDesktop_, navExit_ and versionLabel_.
    buildDesktop();
    loadNavPictures();
    // The edition first: the platform adds the program's name (the display
    // name) to a title that does not end with it, which named it twice.
    setWindowTitle(QStringLiteral("%1 - %2").arg(Project::Edition, Project::AppTitle));
    versionLabel_->setText(Project::Edition);
    // Runs after every defineAction call, because its act() lookups would otherwise return null.
    buildMenus();
    resize(1024, 700);
    // The 1024×700 size is what the window returns to when the user un-maximizes it.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Qt keeps no opening order of the windows; the closing sequence needs it.
    qApp->installEventFilter(this);
}

TmainBuFrm::~TmainBuFrm()
{
    // Clears the global only if no newer main window has already taken it.
    if (mainBuFrm == this)
        mainBuFrm = nullptr;
}

QAction *TmainBuFrm::defineAction(const QString &name, const QString &caption, const QString &hint,
                               void (*command)(TmainBuFrm *))
{
    // The icon is chosen by the action's object name. The same name later finds the action in
    // FindAction, the strip and the saved desktop.
    auto *action = new QAction(TIconFactory::ActionIcon(name), caption, this);
    action->setObjectName(name);
    action->setStatusTip(hint);
    // An empty hint leaves the status tip empty, which makes the help line blank for that icon.
    // The tooltip falls back to the caption, for example "计划执行".
    action->setToolTip(hint.isEmpty() ? caption : hint);
    // Errors end here, in the application's handler, not inside Qt's frames.
    connect(action, &QAction::triggered, this, [this, command] { RunGuarded([&] { command(this); }); });
    actions_.append(action);
    return action;
}

QAction *TmainBuFrm::addCommand(QMenu *menu, const QString &caption, std::function<void()> command)
{
    QAction *item = menu->addAction(caption);
    // Menu-only commands are not added to actions_. FindAction cannot find them, and they never
    // appear on the desktop.
    connect(item, &QAction::triggered, this, [command = std::move(command)] { RunGuarded(command); });
    return item;
}

// Linear search by object name. It returns the first match, or nullptr for an unknown name.
QAction *TmainBuFrm::FindAction(const QString &name) const
{
    for (QAction *action : actions_) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void TmainBuFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    const auto act = [this](const char *name) { return FindAction(QString::fromLatin1(name)); };

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    // The right is checked before the editor opens. Here the editor opens editable (false), unlike
    // the about box, which decides this from HasRight.
    addCommand(file, QStringLiteral("公司信息"), [this] {
        CheckRight(10000);
        EditCompany(false, this);
    });
    addCommand(file, QStringLiteral("操作员及权限"), [this] { ShowOperatorsScreen(this); });
    // The options dialog checks its right (1008) itself.
    addCommand(file, QStringLiteral("选项"), [this] { ShowOptionsDialog(this); });
    file->addSeparator();
    addCommand(file, QStringLiteral("备份设置与恢复"), [this] { Mall.ShowBackup(this); });
    addCommand(file, QStringLiteral("初始化数据..."), [this] { Mall.ShowClearData(this); });
    file->addSeparator();
    addCommand(file, QStringLiteral("重新登陆"), [this] { Relogin(); });
    addCommand(file, QStringLiteral("更改我的密码"), [this] { ShowChangePasswordDialog(this); });
    file->addSeparator();
    // Closing the main window runs closeEvent's whole sequence, the same as the exit button in the
    // band.
    addCommand(file, QStringLiteral("退出系统"), [this] { close(); });

    QMenu *master = bar->addMenu(QStringLiteral("资料(&I)"));
    // Adding the shared QAction, not a copy, means the menu item, the desktop icon and the strip
    // all run the same guarded command. They also show the same caption.
    master->addAction(act("WareAction1"));
    master->addAction(act("SupplierAction1"));
    master->addAction(act("DeptAction1"));
    master->addAction(act("EmployeeAction1"));
    addCommand(master, QStringLiteral("采购分配"), [this] { Mall.ShowCataAssign(this); });
    master->addSeparator();
    master->addAction(act("BankAction1"));
    master->addAction(act("ShldoutItemAction1"));
    master->addSeparator();
    addCommand(master, QStringLiteral("计划类别"), [this] { Mall.ShowPlanTypeList(this); });
    addCommand(master, QStringLiteral("订单类别"), [this] { Mall.ShowOrderTypeList(this); });

    QMenu *plan = bar->addMenu(QStringLiteral("计划(&B)"));
    for (const char *name : {"PlanBillAction1", "PlanDetailsAction1", "PlanSumAction1"})
        plan->addAction(act(name));
    plan->addSeparator();
    for (const char *name : {"AppBillAction1", "AppDetailsAction1", "AppMissionAction1"})
        plan->addAction(act(name));

    QMenu *business = bar->addMenu(QStringLiteral("业务(&R)"));
    for (const char *name : {"InquiryBillAction1", "OrderBillAction1", "ArriveBillAction1", "ByQuaBillAction1",
                             "InvoiceBillAction1"})
        business->addAction(act(name));
    business->addSeparator();
    for (const char *name : {"InquiryDetailsAction1", "OrderDetailsAction1", "OrderSumAction1", "ArriveDetailsAction1",
                             "ArriveSumAction1", "ArrivePriceAction1", "SupplierScoreAction1", "InvoiceMatchAction1"})
        business->addAction(act(name));

    QMenu *accounts = bar->addMenu(QStringLiteral("帐务(&A)"));
    for (const char *name : {"PaymentBillAction1", "ShldoutBillAction1"})
        accounts->addAction(act(name));
    accounts->addSeparator();
    for (const char *name : {"ShldoutFundAction1", "ShldoutBookAction1", "PayAgeingAction1"})
        accounts->addAction(act(name));

    QMenu *extension = bar->addMenu(QStringLiteral("扩展(X)"));
    addCommand(extension, QStringLiteral("采购定价"), [this] { Mall.ShowPriceManager(this); });

    // Kept in a member because BuildToolsMenu clears and refills this menu after the links are
    // edited.
    toolsMenu_ = bar->addMenu(QStringLiteral("工具(&T)"));
    BuildToolsMenu();

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    addCommand(help, QStringLiteral("帮助文件"), [this] { TProject::ShowHelpFile(this); });
    addCommand(help, QStringLiteral("每日一贴"), [this] { ShowTipsWindow(this); });
    addCommand(help, QStringLiteral("常见问题"), [this] { TProject::ShowHelpTopic(QStringLiteral("faq"), this); });
    help->addSeparator();
    addCommand(help, QStringLiteral("自述文件"), [] { TProject::OpenReadme(); });
    addCommand(help, QStringLiteral("最新功能"), [] { TProject::OpenWhatsNew(); });
    help->addSeparator();
    addCommand(help, QStringLiteral("翔泊官方网站"), [] { TProject::OpenWebSite(); });
    addCommand(help, QStringLiteral("给翔泊发电子邮件"), [] { TProject::SendEmail(); });
    addCommand(help, QStringLiteral("用户反馈表"), [this] { Mall.ShowFeedback(this); });
    help->addSeparator();
    addCommand(help, QStringLiteral("关于..."), [this] { ShowAboutBox(this); });

    // The inquiry document goes by the user's own name for it.
    QString inquiry;
    // Any error while reading the label leaves inquiry empty, so the default caption is used
    // below.
    RunGuarded([&] {
        if (Database && Database->Connected())
            inquiry = TLabels().GetLabel(QStringLiteral("InquiryBillName"));
    });
    // A result equal to the key itself counts as no label. Example: label "询价单" gives the captions
    // "询价单" and "询价单明细表"; no label keeps "采购询价" and gives "采购询价明细表".
    if (inquiry.isEmpty() || inquiry == QStringLiteral("InquiryBillName"))
        inquiry = act("InquiryBillAction1")->text();
    act("InquiryBillAction1")->setText(inquiry);
    act("InquiryDetailsAction1")->setText(QStringLiteral("%1明细表").arg(inquiry));
}

void TmainBuFrm::BuildToolsMenu()
{
    // Starts from an empty menu each time, so repeated rebuilds do not duplicate entries.
    toolsMenu_->clear();
    addCommand(toolsMenu_, QStringLiteral("计事本"), [] { TProject::StartNotepad(); });
    addCommand(toolsMenu_, QStringLiteral("计算器"), [] { TProject::StartCalculator(); });
    addCommand(toolsMenu_, QStringLiteral("设置工具..."), [this] {
        Mall.ShowLinksSetup(this);
        // Rebuilds after the setup screen so edited links show at once.
        BuildToolsMenu();
    });
    QList<RLink> links;
    if (Database && Database->Connected())
        RunGuarded([&] { links = LoadLinks(); });
    if (!links.isEmpty())
        toolsMenu_->addSeparator();
    for (const RLink &link : links) {
        // Each link is copied into its command, so later changes to the local list do not affect
        // it.
        QAction *item = addCommand(toolsMenu_, link.Title, [link] { TProject::RunLink(link); });
        item->setStatusTip(link.Note);
    }
}

void TmainBuFrm::buildDesktop()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("DesktopPanel"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The band with the navigation buttons and the version.
    auto *band = new QWidget(central);
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, QColor(0xe8, 0xee, 0xf4));
    band->setPalette(bandPalette);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 4, 8, 4);
    navDesktop_ = new QToolButton(band);
    // The object names double as picture base names. loadNavPictures and NavPicture key on "Z1005"
    // and "Z1001".
    navDesktop_->setObjectName(QStringLiteral("Z1005"));
    navDesktop_->setAutoRaise(true);
    navDesktop_->setIconSize(QSize(72, 56));
    navDesktop_->setStatusTip(QStringLiteral("我的桌面"));
    // The filter swaps the normal and highlighted pictures on Enter and Leave, and shows the
    // button's status tip.
    navDesktop_->installEventFilter(this);
    connect(navDesktop_, &QToolButton::clicked, this, [this] { RunGuarded([this] { RebuildDesktop(); }); });
    navExit_ = new QToolButton(band);
    navExit_->setObjectName(QStringLiteral("Z1001"));
    navExit_->setAutoRaise(true);
    navExit_->setIconSize(QSize(72, 56));
    navExit_->setStatusTip(QStringLiteral("退出系统"));
    navExit_->installEventFilter(this);
    connect(navExit_, &QToolButton::clicked, this, &QWidget::close);
    bandLayout->addWidget(navDesktop_);
    bandLayout->addStretch();
    versionLabel_ = new QLabel(band);
    versionLabel_->setObjectName(QStringLiteral("VersionLabel"));
    bandLayout->addWidget(versionLabel_);
    bandLayout->addSpacing(12);
    bandLayout->addWidget(navExit_);
    layout->addWidget(band);

    listView1_ = new TActionListView(central);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    // The pop-up is opened by the customContextMenuRequested handler below.
    listView1_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(listView1_, 1);

    listView2_ = new QListWidget(central);
    listView2_->setObjectName(QStringLiteral("ListView2"));
    listView2_->setViewMode(QListView::IconMode);
    listView2_->setMovement(QListView::Static);
    listView2_->setFlow(QListView::LeftToRight);
    listView2_->setWrapping(false);
    listView2_->setIconSize(QSize(32, 32));
    listView2_->setGridSize(QSize(84, 64));
    // One non-wrapping row. The 64-pixel grid plus margins fits in 76 pixels. The five items take
    // 5 × 84 = 420 pixels across.
    listView2_->setFixedHeight(76);
    for (const char *name : {"SupplierAction1", "WareAction1", "EmployeeAction1", "DeptAction1", "BankAction1"}) {
        // Every name here is defined in the constructor. The action is used without a null check,
        // so a renamed action would crash here.
        QAction *action = FindAction(QString::fromLatin1(name));
        auto *item = new QListWidgetItem(action->icon(), action->text(), listView2_);
        item->setData(kActionNameRole, action->objectName());
    }
    connect(listView2_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        runAction(FindAction(item->data(kActionNameRole).toString()));
    });
    layout->addWidget(listView2_);

    auto *helpBox = new QWidget(central);
    auto *helpLayout = new QVBoxLayout(helpBox);
    helpLayout->setContentsMargins(10, 4, 10, 6);
    helpLine1_ = new QLabel(kNoSelectionHint, helpBox);
    helpLine1_->setObjectName(QStringLiteral("HelpLine1"));
    helpLine2_ = new QLabel(kDoubleClickHint, helpBox);
    helpLine2_->setObjectName(QStringLiteral("HelpLine2"));
    helpLayout->addWidget(helpLine1_);
    helpLayout->addWidget(helpLine2_);
    layout->addWidget(helpBox);
    setCentralWidget(central);
    // Calling statusBar() creates the status bar now, so status tips and the greeting have a place
    // to show.
    statusBar();

    desktopPopup_ = new QMenu(this);
    popOpen_ = desktopPopup_->addAction(QStringLiteral("打开"));
    popRemove_ = desktopPopup_->addAction(QStringLiteral("从我的桌面中删除"));
    desktopPopup_->addSeparator();
    popTop_ = desktopPopup_->addAction(QStringLiteral("顶对齐"));
    popLeft_ = desktopPopup_->addAction(QStringLiteral("左对齐"));
    connect(popOpen_, &QAction::triggered, this, [this] {
        // Opens only the current row, which is why the item is enabled only for a single
        // selection.
        const int row = listView1_->CurrentRow();
        if (row >= 0)
            runAction(FindAction(listView1_->ActionNameAt(row)));
    });
    connect(popRemove_, &QAction::triggered, this, [this] {
        listView1_->RemoveSelected();
        // The pop-up and help line are refreshed by hand after removal, rather than waiting for
        // the next selection signal.
        updatePopup();
        updateHelpLine();
    });
    connect(popTop_, &QAction::triggered, listView1_, &TActionListView::AlignSelectedTop);
    connect(popLeft_, &QAction::triggered, listView1_, &TActionListView::AlignSelectedLeft);
    connect(listView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        updatePopup();
        // The request position is in viewport coordinates, so it is mapped from the viewport, not
        // from the list itself.
        desktopPopup_->popup(listView1_->viewport()->mapToGlobal(pos));
    });
    connect(listView1_, &TActionListView::ActionTriggered, this, &TmainBuFrm::runAction);
    connect(listView1_, &TActionListView::SelectionChanged, this, [this] {
        updatePopup();
        updateHelpLine();
    });
    // With nothing selected yet, all four pop-up items start disabled.
    updatePopup();
}

void TmainBuFrm::runAction(QAction *action)
{
    // Triggering fires the action's triggered signal, which runs the guarded command. A null
    // action, from an unknown name, does nothing.
    if (action)
        action->trigger();
}

void TmainBuFrm::updatePopup()
{
    // Open needs exactly one selected icon, remove needs at least one, and the alignments need
    // two. Example: three selected leaves only Open disabled.
    const int selected = int(listView1_->SelectedRows().size());
    popOpen_->setEnabled(selected == 1);
    popRemove_->setEnabled(selected >= 1);
    popTop_->setEnabled(selected >= 2);
    popLeft_->setEnabled(selected >= 2);
}

void TmainBuFrm::updateHelpLine()
{
    const QList<int> rows = listView1_->SelectedRows();
    if (rows.isEmpty()) {
        helpLine1_->setText(kNoSelectionHint);
        return;
    }
    // Prefers the current row when it is selected, otherwise the first selected row. Example: rows
    // {2, 5} with current row 7 shows row 2's hint.
    int row = listView1_->CurrentRow();
    if (!rows.contains(row))
        row = rows.first();
    const QAction *action = FindAction(listView1_->ActionNameAt(row));
    // Shows the action's status tip, so an action with no hint blanks the line. helpLine2_ is
    // never changed here.
    helpLine1_->setText(action ? action->statusTip() : QString());
}

QString TmainBuFrm::HelpLine() const { return helpLine1_->text(); }
QString TmainBuFrm::HelpLine2() const { return helpLine2_->text(); }
QString TmainBuFrm::StatusText() const { return statusBar()->currentMessage(); }
QString TmainBuFrm::VersionText() const { return versionLabel_->text(); }

// Matches captions exactly, including mnemonics such as "(&F)", and returns the first match or
// nullptr.
QAction *TmainBuFrm::MenuItem(const QString &menu, const QString &item) const
{
    for (QAction *top : menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction *entry : top->menu()->actions()) {
            if (entry->text() == item)
                return entry;
        }
    }
    return nullptr;
}

QPixmap TmainBuFrm::NavPicture(const QString &baseName, bool highlighted) const
{
    // Any name other than "Z1001" answers the desktop button's pictures.
    const int i = baseName == QStringLiteral("Z1001") ? 1 : 0;
    return navPictures_[i][highlighted ? 1 : 0];
}

void TmainBuFrm::loadNavPictures()
{
    // A picture file in the data folder (Z1005A normal, Z1005B highlighted)
    // replaces the program's own; one that cannot be read is reported and
    // its button stays empty.
    const QString names[2] = {QStringLiteral("Z1005"), QStringLiteral("Z1001")};
    for (int i = 0; i < 2; ++i) {
        for (int h = 0; h < 2; ++h) {
            // Builds names such as "Z1001B", the exit button's highlighted picture. The file has
            // no extension, so QImageReader detects the format from the file's contents.
            const QString baseName = names[i] + (h ? QLatin1Char('B') : QLatin1Char('A'));
            const QString path = QDir(DataFolder()).filePath(baseName);
            if (!QFileInfo::exists(path)) {
                navPictures_[i][h] = TIconFactory::NavPicture(names[i], h == 1);
                continue;
            }
            QImageReader reader(path);
            const QImage image = reader.read();
            // An unreadable file is reported, and its slot keeps a null pixmap.
            if (image.isNull())
                ShowMsg(QStringLiteral("%1:%2").arg(baseName, reader.errorString()));
            else
                navPictures_[i][h] = QPixmap::fromImage(image);
        }
    }
    // Only the normal pictures are set here. The highlighted ones are used on hover and by
    // LoadDesktop.
    navDesktop_->setIcon(QIcon(navPictures_[0][0]));
    navExit_->setIcon(QIcon(navPictures_[1][0]));
}

bool TmainBuFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Every shown top-level window or dialog except this one moves to the end of the list, and
    // dead pointers are dropped. Example: showing A, B, then A again gives [B, A].
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            openedWindows_.removeIf([w](const QPointer<QWidget> &p) { return p.isNull() || p == w; });
            openedWindows_.append(w);
        }
    }
    if (watched == navDesktop_ || watched == navExit_) {
        auto *button = static_cast<QToolButton *>(watched);
        // Index 1 selects the exit pictures and 0 the desktop pictures, as in navPictures_.
        const int i = watched == navExit_ ? 1 : 0;
        if (event->type() == QEvent::Enter) {
            button->setIcon(QIcon(navPictures_[i][1]));
            statusBar()->showMessage(button->statusTip());
        } else if (event->type() == QEvent::Leave) {
            button->setIcon(QIcon(navPictures_[i][0]));
            // Leaving a button replaces its status tip with the operator greeting.
            showGreeting();
        }
    }
    // This filter itself consumes no event; it only watches.
    return QMainWindow::eventFilter(watched, event);
}

void TmainBuFrm::showGreeting()
{
    statusBar()->showMessage(QStringLiteral("%1: 您好! 欢迎您使用本系统.").arg(CurOperator.LoginId));
}

bool TmainBuFrm::Login(bool allowCommandLine, const QStringList &arguments, bool *reconfigured)
{
    // On failure the desktop is left as it was, and reconfigured tells whether the database
    // settings were changed instead.
    if (!LoginOperator(allowCommandLine, arguments, this, reconfigured))
        return false;
    LoadDesktop();
    return true;
}

void TmainBuFrm::LoadDesktop()
{
    // Positions must load before RebuildDesktop, because it applies them to the icons it adds.
    listView1_->LoadPositions(actions_);
    // The desktop button stays highlighted until the mouse next leaves it.
    navDesktop_->setIcon(QIcon(navPictures_[0][1]));
    RebuildDesktop();
    listView1_->clearSelection();
    helpLine1_->setText(kNoSelectionHint);
    showGreeting();
}

void TmainBuFrm::RebuildDesktop()
{
    // Captures first, so clearing the icons does not lose the current arrangement.
    listView1_->CapturePositions();
    listView1_->Clear();
    for (const QString &name : TDesktopPositions::DesktopActionNames()) {
        // Names with no defined action are skipped.
        if (QAction *action = FindAction(name))
            listView1_->AddAction(action);
    }
    listView1_->ApplyPositions();
    updatePopup();
}

void TmainBuFrm::Relogin()
{
    const TOperator previous = CurOperator;
    bool reconfigured = false;
    if (!LoginOperator(false, {}, this, &reconfigured)) {
        // A failed or cancelled login puts the previous operator back, so the desktop and rights
        // stay theirs.
        CurOperator = previous;
        // The running program keeps its connection; the next start uses the new one.
        if (reconfigured)
            ShowMsg(QStringLiteral("数据库设置已保存,重新启动程序后生效."));
        return;
    }
    // The previous operator's arrangement is theirs: keep it, and start the
    // new operator's desktop from their own positions only.
    const TOperator next = CurOperator;
    // CurOperator is switched back for the save, so the arrangement is stored for the operator who
    // made it.
    CurOperator = previous;
    RunGuarded([this] {
        listView1_->CapturePositions();
        listView1_->SavePositions();
    });
    CurOperator = next;
    // Clearing before LoadDesktop means its capture step finds no icons, so none of the previous
    // layout carries over.
    listView1_->Clear();
    LoadDesktop();
}

void TmainBuFrm::closeEvent(QCloseEvent *event)
{
    // A second close arriving during the sequence, for example from a window closed below, is
    // accepted without running the steps again.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // Other windows first, the last opened first (several editors asking
    // to save ask in that order); then any shown before this window was.
    const QList<QPointer<QWidget>> opened = openedWindows_;
    for (auto it = opened.crbegin(); it != opened.crend(); ++it)
        if (QWidget *w = *it; w && w->isVisible())
            w->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    // Lets the close events just sent be handled before this window hides and saves.
    QApplication::processEvents();
    hide();
    RunGuarded([this] {
        listView1_->CapturePositions();
        listView1_->SavePositions();
    });
    // The feedback form and the backup on exit join when they exist.
    if (Mall.HasScreen(QStringLiteral("Feedback"))) {
        RunGuarded([this] {
            // Each condition is checked first, so with no options, no database or no connection
            // the feedback form is skipped.
            if (Options && Database && Database->Connected() && Options->FeedbackPrompt())
                Mall.ShowFeedback(this);
        });
    }
    RunGuarded([this] { Mall.RunBackupOnExit(this); });
    // Disconnects last, after the position save and the backup, which may still need the
    // connection.
    if (closeConnection_ && Database)
        Database->SetConnected(false);
    event->accept();
}
