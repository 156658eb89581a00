/*
 * Builds the goods window as two stacked pages, the list page (catalogue tree, toolbars, search
 * row and grid) and the move panel. The TWareList holds the rows; the grid shows its dataset, and
 * both the tree's choice and the keyword filter that dataset in memory. Reload reads the rows
 * either at once under a wait cursor or, for large tables, through TBackgroundRead, whose Finished
 * and Failed signals hide the busy indicator again. The constructor's ReopenKept and the
 * destructor's KeepRows work as a pair, so a reopened window can show rows read before.
 */
#include "master/ui/WareListFrm.h"

#include "session/Operator.h"
#include "data/BackgroundRead.h"
#include "data/KeywordFilter.h"
#include "data/MessageSink.h"
#include "master/WareCaptions.h"
#include "master/WareWhere.h"
#include "master/ui/WareList.h"
#include "master/ui/WarecataEditFrm.h"
#include "master/ui/WarecataPickerFrm.h"
#include "master/ui/WarecataTree.h"
#include "screens/ui/ListGrid.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TWareListFrm::TWareListFrm(QWidget *parent)
    : TWinFrm(parent), list_(new TWareList(this)), grid_(new TzqDBGrid(this, LayoutId)), tree_(new TWarecataTree(this)),
      treeMenu_(new QMenu(this)), searchField_(new QComboBox(this)), keyword_(new QLineEdit(this)),
      searchTimer_(new QTimer(this)), read_(new TBackgroundRead(this)), busyBar_(new QProgressBar(this)),
      busyText_(new QLabel(QStringLiteral("正在读取货物资料..."), this)), pages_(new QStackedWidget(this)), moveFrom_(new TPickEdit(this)), moveTo_(new TPickEdit(this)), tools_(this)
{
    setObjectName(QStringLiteral("WareListFrm"));
    setWindowTitle(QStringLiteral("货物资料"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The width is the screen's available width less 100, never under 600, assuming 1024 without a
    // screen: 1920 gives 1820, 640 gives 600, no screen gives 924.
    resize(std::max(600, (screen ? screen->availableGeometry().width() : 1024) - 100), 560);
    list_->SetOwnerWidget(this);
    list_->KeepsRows = true;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    pages_->addWidget(buildListPage());
    pages_->addWidget(buildMovePanel());

    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(SearchDelay);
    connect(searchTimer_, &QTimer::timeout, this, &TWareListFrm::ApplySearch);
    // Connected before the first Reload below, so a read started there already reports here.
    connect(read_, &TBackgroundRead::Finished, this, [this] {
        showLoading(false);
        if (!keyword_->text().isEmpty()) // typed while the rows were on their way
            ApplySearch();
        emit Loaded();
    });
    // Shows the list's SQL text followed by the driver's message.
    connect(read_, &TBackgroundRead::Failed, this, [this](const QString &driverText) {
        showLoading(false);
        ShowMsg(QStringLiteral("SQL语句错误,原文如下:\r\n") + list_->SqlText() + QStringLiteral("\r\n\r\n错误提示:\r\n")
                + driverText);
    });
    busyBar_->setRange(0, 0); // moving, as the number of rows is not known yet
    busyBar_->setMaximumWidth(160);
    // Hidden until a background read actually starts.
    showLoading(false);

    // Reopened while no goods changed: the rows read the last time, at once.
    if (!list_->ReopenKept())
        Reload();
    // The grid shows the list's own dataset, so the filters applied to that dataset appear in it.
    grid_->SetDataSet(list_->DataSet());
    tree_->LoadBrowse();
}

TWareListFrm::~TWareListFrm()
{
    // Rows still on their way are dropped; complete ones wait for a reopen.
    if (!read_->Running())
        list_->KeepRows();
}

void TWareListFrm::showLoading(bool on)
{
    // The bar, the text and the grid's busy cursor always switch together.
    busyBar_->setVisible(on);
    busyText_->setVisible(on);
    if (on)
        grid_->viewport()->setCursor(Qt::BusyCursor);
    else
        grid_->viewport()->unsetCursor();
}

bool TWareListFrm::Loading() const { return read_->Running(); }

QWidget *TWareListFrm::buildListPage()
{
    auto *page = new QWidget(this);
    auto *splitter = new QSplitter(page);

    // The tree with its own small toolbar.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *treeBar = new QHBoxLayout;
    // The tree's toolbar and its context menu offer the same two actions.
    tools_.Add(treeBar, QStringLiteral("分类设置..."), [this] { EditCatalogue(); });
    tools_.Add(treeBar, QStringLiteral("刷新"), [this] { tree_->RefreshTree(); });
    treeBar->addStretch(1);
    leftLayout->addLayout(treeBar);
    leftLayout->addWidget(tree_, 1);
    tree_->setMinimumWidth(180);
    treeMenu_->addAction(QStringLiteral("分类设置..."), this, [this] { EditCatalogue(); });
    treeMenu_->addAction(QStringLiteral("刷新"), this, [this] { tree_->RefreshTree(); });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { treeMenu_->popup(tree_->viewport()->mapToGlobal(at)); });

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    // This button has no action of its own; InstantPopup opens the tree menu on a click.
    QToolButton *cata = tools_.Add(bar, QStringLiteral("分类"), nullptr);
    cata->setMenu(treeMenu_);
    cata->setPopupMode(QToolButton::InstantPopup);
    tools_.Add(bar, QStringLiteral("添加"), [this] { list_->AddItem(); });
    tools_.Add(bar, QStringLiteral("导入"), [this] { Import(); });
    tools_.Add(bar, QStringLiteral("移动"), [this] { ShowMovePanel(); });
    tools_.Add(bar, QStringLiteral("修改"), [this] { list_->EditItem(); });
    tools_.Add(bar, QStringLiteral("删除"), [this] { list_->DeleteItem(); });
    tools_.Add(bar, QStringLiteral("刷新"), [this] { Reload(); });
    tools_.Add(bar, QStringLiteral("排序"), [this] { grid_->SortDialog(); });
    tools_.Add(bar, QStringLiteral("打印"), [this] { list_->PrintList(); });
    tools_.AddGridSetup(bar, QStringLiteral("设置"), *grid_);
    tools_.Add(bar, QStringLiteral("  退出  "), [this] { close(); });
    bar->addStretch(1);
    rightLayout->addLayout(bar);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索"), right));
    search->addWidget(searchField_);
    search->addWidget(new QLabel(QStringLiteral("关键字"), right));
    search->addWidget(keyword_, 1);
    search->addWidget(busyText_);
    search->addWidget(busyBar_);
    rightLayout->addLayout(search);
    rightLayout->addWidget(grid_, 1);
    splitter->setStretchFactor(1, 1);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(splitter);

    // The search fields under their captions; the code is preselected.
    for (TField *f : {list_->LookIdFld, list_->CodeFld, list_->NameFld, list_->PartNoFld, list_->BrandFld,
                      list_->PackageFld, list_->S11Fld, list_->S08Fld, list_->S09Fld, list_->S10Fld, list_->BarcodeFld,
                      list_->UnitFld})
        searchField_->addItem(f->Caption(), f->FieldName);
    // Index 1 is CodeFld. It is set before currentIndexChanged is connected below, so construction
    // runs no search.
    searchField_->setCurrentIndex(1);

    BindListGrid(*grid_, *list_);
    // Searching on every key made typing lag behind over a large list.
    connect(keyword_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
    // Enter searches at once; ApplySearch stops the timer, so no second search follows.
    connect(keyword_, &QLineEdit::returnPressed, this, &TWareListFrm::ApplySearch);
    connect(searchField_, &QComboBox::currentIndexChanged, this, &TWareListFrm::ApplySearch);
    connect(tree_, &TWarecataTree::OnCataChange, this, [this](const RWareCata &cata) {
        searchTimer_->stop(); // a keyword typed before must not replace the node's filter
        // New goods go into the chosen catalogue; the fixed nodes choose none.
        list_->DefaultCata = cata;
        list_->FilterByCata(cata.Code);
    });
    return page;
}

QWidget *TWareListFrm::buildMovePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    auto *title = new QLabel(QStringLiteral("将某分类下的货品记录移动到另一个分类"), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto *fields = new QGridLayout;
    const auto row = [this, panel, fields](int r, const QString &caption, TPickEdit *edit) {
        // Both pick edits hold catalogues and show their path.
        edit->SetKind(CataPickKind());
        // Chosen, never typed; emptying the text chooses none.
        connect(edit, &QLineEdit::textEdited, this, [edit] { edit->setText(edit->GetPicked<RWareCata>().Path); });
        auto *choose = new QPushButton(QStringLiteral("选择"), panel);
        // The button opens the catalogue picker over this edit.
        connect(choose, &QPushButton::clicked, this, [edit] { PickCata(*edit); });
        fields->addWidget(new QLabel(caption, panel), r, 0);
        fields->addWidget(edit, r, 1);
        fields->addWidget(choose, r, 2);
    };
    row(0, QStringLiteral("原分类"), moveFrom_);
    row(1, QStringLiteral("移动到"), moveTo_);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("如果是未分类的货品则不用选择"), panel));
    layout->addStretch(1);

    auto *ok = new QPushButton(QStringLiteral("确定"), panel);
    auto *cancel = new QPushButton(QStringLiteral("取消"), panel);
    ok->setObjectName(QStringLiteral("MoveOk"));
    cancel->setObjectName(QStringLiteral("MoveCancel"));
    connect(ok, &QPushButton::clicked, this, &TWareListFrm::ConfirmMove);
    connect(cancel, &QPushButton::clicked, this, &TWareListFrm::CancelMove);
    layout->addLayout(ButtonRow({ok, cancel}));
    return panel;
}

void TWareListFrm::ApplySearch()
{
    // Stops a pending timeout, so a search started by Enter or a field change is not repeated.
    searchTimer_->stop();
    // The field name comes from the data stored with each combo item.
    ApplyKeywordFilter(*list_->DataSet(), searchField_->currentData().toString(), keyword_->text());
}

void TWareListFrm::Reload()
{
    if (read_->Running())
        return; // the rows on their way are the ones asked for
    // Resets the list's Where before each read, so filters left from before do not narrow it.
    list_->Where()->Reset();
    // With BackgroundFrom at 20000, 19999 goods are read here and block the window; 20000 go to
    // the background.
    if (TWareSet::GoodsCount() < BackgroundFrom) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on any way out of this block, an exception included.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        list_->OpenWhere();
        return;
    }
    // A few hundred thousand goods take a second or more to read: the
    // window stays usable meanwhile.
    if (list_->OpenWhereInBackground(*read_))
        showLoading(true);
}

void TWareListFrm::Import()
{
    // Reloads only when the import reports success.
    if (list_->ImportItems())
        Reload();
}

void TWareListFrm::EditCatalogue()
{
    // The tree is rebuilt only when the editor was closed with OK.
    if (ShowWarecataEditor(this))
        tree_->RefreshTree();
}

void TWareListFrm::ShowMovePanel()
{
    // The rights check comes before anything changes. Both pickers are emptied so the choices of
    // an earlier move do not carry over.
    CheckRight(TWareList::Right);
    moveFrom_->ClearPicked();
    moveTo_->ClearPicked();
    // Page 1 is the move panel, added second in the constructor.
    pages_->setCurrentIndex(1);
}

bool TWareListFrm::MovePanelShown() const { return pages_->currentIndex() == 1; }

void TWareListFrm::ConfirmMove()
{
    RWareCata from = moveFrom_->GetPicked<RWareCata>();
    RWareCata to = moveTo_->GetPicked<RWareCata>();
    const int moved = TWareSet::MoveWares(from, to);
    // A count of zero or less only reports; the panel stays open and nothing is reloaded.
    if (moved <= 0) {
        ShowMsg(QStringLiteral("操作完成, 但没有任何记录被改变."));
        return;
    }
    ShowMsg(QStringLiteral("操作成功, 总共移动 %1 条记录.").arg(moved));
    // The moved goods change their catalogue, so the rows are read again before the list page
    // returns.
    Reload();
    pages_->setCurrentIndex(0);
}

// Returns without moving; the picks stay until ShowMovePanel clears them.
void TWareListFrm::CancelMove() { pages_->setCurrentIndex(0); }
