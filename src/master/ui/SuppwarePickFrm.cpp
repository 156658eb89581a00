/*
 * A reusable goods picker: a catalogue tree beside a grid over the goods list, with a search box
 * and a context menu to add, edit or delete goods. The goods and the tree are loaded on the first
 * show; after that a change in the tree filters the goods by catalogue code. Enter in the grid or
 * a double click passes the current row to the pick callback. The auto-hide setting is read when
 * the window is built and stored when it is destroyed.
 */
#include "master/ui/SuppwarePickFrm.h"

#include "data/KeyValue.h"
#include "master/WareWhere.h"
#include "master/ui/WareList.h"
#include "master/ui/WarecataTree.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kLoadingHint = QStringLiteral("正在查询数据,请稍候...");
const QString kHint = QStringLiteral("提示: 在表格中用上下键移动记录,回车或双击选入");
} // namespace

TSuppwarePickFrm::TSuppwarePickFrm(TPickFn onPick, QWidget *owner)
    : TaFrm(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), onPick_(std::move(onPick)),
      wares_(new TWareList(this)), tree_(new TWarecataTree(this)), grid_(new TzqDBGrid(this, LayoutId)),
      search_(new QLineEdit(this)), autoHide_(new QCheckBox(QStringLiteral("自动隐藏"), this)),
      source_(new QRadioButton(QStringLiteral("货物资料"), this)), other_(new QToolButton(this)),
      hint_(new QLabel(kHint, this))
{
    setObjectName(QStringLiteral("SuppwarePickFrm"));
    setWindowTitle(QStringLiteral("选择"));
    setModal(false);
    // Placement is done by placeBesideOwner on each show instead.
    PlaceNearCursorOnShow = false;
    resize(760, 500);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    source_->setChecked(true); // the only source of goods
    top->addWidget(source_);
    other_->setText(QStringLiteral("其它 ▼"));
    top->addWidget(other_);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("搜索(F3)"), this));
    top->addWidget(search_);
    top->addWidget(autoHide_);
    layout->addLayout(top);

    auto *split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(grid_);
    split->setStretchFactor(1, 1);
    split->setSizes({169, 591});
    layout->addWidget(split, 1);
    layout->addWidget(hint_);

    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->SetDataSet(wares_->DataSet());
    // Installed so eventFilter can turn Enter in the grid into a pick.
    grid_->installEventFilter(this);
    wares_->SetOwnerWidget(this);
    TzqPopupMenu *menu = grid_->PopupMenuZq();
    menu->InsertSeparator(0);
    menu->AddItem(QStringLiteral("删除..."), [this] { wares_->DeleteAsked(); }, true);
    menu->AddItem(QStringLiteral("修改"), [this] { wares_->EditItem(); }, true);
    menu->AddItem(QStringLiteral("新增"), [this] {
        // New goods go into the catalogue selected in the tree.
        const RWareCata cata = tree_->SelectedCata();
        // A non-positive Id counts as no catalogue, so the default is cleared rather than a
        // previous one kept.
        wares_->DefaultCata = cata.Id > 0 ? cata : RWareCata();
        wares_->AddItem();
    }, true);
    // Lets Down in the search box move the focus into the grid.
    search_->installEventFilter(this);

    KeyData autoHide;
    TKeyValueSet::GetData(SettingKey::PickerAutoHide, autoHide);
    autoHide_->setChecked(autoHide.Vbool);

    connect(tree_, &TWarecataTree::OnCataChange, this, [this](const RWareCata &cata) {
        // Tree changes during the first load, before loaded_ is set, do not filter.
        if (loaded_)
            wares_->FilterByCata(cata.Code);
    });
    // Each keystroke passes the whole search text to the grid's incremental search.
    connect(search_, &QLineEdit::textChanged, grid_, &TzqDBGrid::IncrementalSearch);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { PickCurrent(); });
    connect(other_, &QToolButton::clicked, this,
            [this] { grid_->PopupMenuZq()->popup(other_->mapToGlobal(other_->rect().bottomLeft())); });
}

TSuppwarePickFrm::~TSuppwarePickFrm()
{
    KeyData autoHide;
    autoHide.Vbool = autoHide_->isChecked();
    // Runs on every destruction, whether or not the window was ever shown.
    try {
        TKeyValueSet::SetData(SettingKey::PickerAutoHide, autoHide);
    } catch (...) {
        // A lost connection must not stop the window from closing.
    }
}

void TSuppwarePickFrm::placeBesideOwner()
{
    const QScreen *screen = this->screen();
    // Without a screen the window stays where it is.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Left edge is 150 pixels right of the owner's frame, or of the available area without an
    // owner. Vertically, the area bottom 1039 and a frame height 500 give 1039 + 1 - 500 - 30 =
    // 510, leaving 30 pixels below the window.
    const int left = parentWidget() ? parentWidget()->frameGeometry().left() + 150 : area.left() + 150;
    move(left, area.bottom() + 1 - frameGeometry().height() - 30);
}

void TSuppwarePickFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    // Placed on every show, so the window follows its owner each time it is reopened; loading
    // happens only once.
    placeBesideOwner();
    if (!loaded_)
        load();
}

void TSuppwarePickFrm::load()
{
    hint_->setText(kLoadingHint);
    // Repainted at once so the loading hint is drawn before the blocking queries.
    hint_->repaint();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // On any exception the cursor and hint are restored and the exception rethrown; loaded_ stays
    // false, so the next show tries again.
    try {
        wares_->Where()->Reset();
        wares_->OpenWhere();
        tree_->LoadBrowse();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        hint_->setText(kHint);
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    hint_->setText(kHint);
    loaded_ = true;
}

bool TSuppwarePickFrm::PickCurrent()
{
    // Nothing is handed over when the data set is closed or empty, or there is no callback.
    if (!wares_->DataSet()->Active() || wares_->DataSet()->IsEmpty() || !onPick_)
        return false;
    // A refused row leaves the window open, whatever the auto-hide setting.
    if (!onPick_(wares_->ReadRow()))
        return false;
    if (autoHide_->isChecked())
        hide();
    return true;
}

bool TSuppwarePickFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter both pick, and the key is consumed so the grid never receives
        // it.
        if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            PickCurrent();
            return true;
        }
        // With no rows, Down is left to the search box.
        if (watched == search_ && key == Qt::Key_Down && !wares_->DataSet()->IsEmpty()) {
            grid_->setFocus();
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TSuppwarePickFrm::keyPressEvent(QKeyEvent *event)
{
    // F3 focuses the search box and selects its text, so typing replaces the previous search.
    if (event->key() == Qt::Key_F3) {
        search_->setFocus();
        search_->selectAll();
        return;
    }
    // Esc hides: the window is kept for the next choice.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    TaFrm::keyPressEvent(event);
}
