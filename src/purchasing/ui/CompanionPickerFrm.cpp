/*
 * Builds a floating tool window that picks rows from several data sources. Each source is a radio
 * button paired with a read-only grid in a stacked widget, next to a category tree. Sources are
 * added with AddSource, FinishSources checks the first button, and ShowPicker positions the window
 * and activates the checked source, loading it on first use through LoadSource. The search box,
 * filter button, tree and F3 all act on the active source; Enter, Return or a double click hand it
 * to PickSource, after which the window may hide.
 */
#include "purchasing/ui/CompanionPickerFrm.h"

#include "session/Globals.h"
#include "data/KeyValue.h"
#include "data/MemDataSet.h"
#include "master/ui/WarecataTree.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TCompanionPickerFrm::TCompanionPickerFrm(QWidget *owner, const QString &searchCaption)
    : TaFrm(owner, Qt::Tool | Qt::WindowStaysOnTopHint), tree_(new TWarecataTree(this)), search_(new QLineEdit(this)),
      other_(new QToolButton(this)), filter_(new QToolButton(this)),
      autoHide_(new QCheckBox(QStringLiteral("自动隐藏"), this)), stack_(new QStackedWidget(this)),
      hint_(new QLabel(QStringLiteral("提示: 在表格中用上下键移动记录,回车或双击选入"), this)),
      hintPanel_(new QLabel(this)), radios_(new QWidget(this))
{
    PlaceNearCursorOnShow = false;
    setWindowTitle(QStringLiteral("选择"));
    resize(752, 469);

    other_->setText(QStringLiteral("其它 ▼"));
    other_->setPopupMode(QToolButton::InstantPopup);
    filter_->setText(QStringLiteral("..."));
    hintPanel_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(hintPanel_);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(searchCaption, this));
    top->addWidget(search_, 1);
    auto *radioRow = new QHBoxLayout(radios_);
    radioRow->setContentsMargins(0, 0, 0, 0);
    top->addWidget(radios_);
    top->addWidget(other_);
    top->addWidget(filter_);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(stack_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 560});

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint_, 1);
    bottom->addWidget(autoHide_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    tree_->LoadBrowse();
    search_->clear();
    search_->installEventFilter(this);
    // With no Options the tick starts unchecked.
    if (Options)
        autoHide_->setChecked(Options->GetBool(SettingKey::PickerAutoHide));

    // Typing searches within the active grid; nothing happens before a source has been activated.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (active_ >= 0)
            sources_[active_].Grid->IncrementalSearch(text);
    });
    connect(filter_, &QToolButton::clicked, this, [this] {
        if (active_ >= 0 && !sources_[active_].DataSet->IsEmpty())
            sources_[active_].Grid->FilterDialog();
    });
    // Choosing a category narrows the active source to that category's code.
    connect(tree_, &TWarecataTree::OnCataChange, this, [this](const RWareCata &cata) {
        if (active_ >= 0)
            FilterByCatalogue(active_, cata.Code);
    });
    // No node at all: every row again.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current && active_ >= 0)
            FilterByCatalogue(active_, QString());
    });
    // F3 puts focus back on the search box with its text selected, so new typing replaces it.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        search_->setFocus();
        search_->selectAll();
    });
}

TCompanionPickerFrm::~TCompanionPickerFrm()
{
    // Storing the tick never stops the picker from being freed.
    try {
        // When Options is null, nothing is saved.
        if (Options)
            Options->SetBool(SettingKey::PickerAutoHide, autoHide_->isChecked());
    } catch (...) {
    }
}

// Returns the source's index, which is its position in sources_. The new grid is watched by
// eventFilter for Enter and Return, and it starts with Loaded false.
int TCompanionPickerFrm::AddSource(const QString &caption, TMemDataSet *dataSet, int layoutId)
{
    auto *button = new QRadioButton(caption, radios_);
    radios_->layout()->addWidget(button);
    auto *grid = new TzqDBGrid(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetDataSet(dataSet);
    grid->SetLayoutId(layoutId);
    grid->installEventFilter(this);
    stack_->addWidget(grid);
    // The index is taken before the append, so it equals the new entry's position; the button's
    // handler captures it.
    const int index = int(sources_.size());
    sources_.append({button, grid, dataSet, false});
    connect(grid, &QAbstractItemView::doubleClicked, this, &TCompanionPickerFrm::PickCurrent);
    connect(button, &QRadioButton::clicked, this, [this, index] { ActivateSource(index); });
    return index;
}

// Checks the first button without activating or loading that source; setChecked does not emit
// clicked, so this is left to ShowPicker.
void TCompanionPickerFrm::FinishSources()
{
    if (!sources_.isEmpty())
        sources_.first().Button->setChecked(true);
}

void TCompanionPickerFrm::ActivateSource(int index)
{
    // An out-of-range index is ignored and the active source stays as it was.
    if (index < 0 || index >= sources_.size())
        return;
    active_ = index;
    TSource &source = sources_[index];
    source.Button->setChecked(true);
    // The "其它" button shows the active grid's own popup menu.
    other_->setMenu(source.Grid->PopupMenuZq());
    // A source loads only on its first activation; the flag is set before LoadSource is called.
    if (!source.Loaded) {
        source.Loaded = true;
        LoadSource(index);
    }
    // Once LoadSource returns, the grid replaces whatever page the stack was showing.
    stack_->setCurrentWidget(source.Grid);
}

void TCompanionPickerFrm::ShowPicker()
{
    // The last checked button wins, and with none checked source 0 is used. Example: with three
    // sources and the second checked, chosen becomes 1.
    int chosen = 0;
    for (int i = 0; i < sources_.size(); ++i)
        if (sources_[i].Button->isChecked())
            chosen = i;
    // Placed before the first load so that the hint is seen where it belongs.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // Falls back to a fixed area when no screen is known.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = x();
    if (parentWidget())
        left = parentWidget()->window()->frameGeometry().left() + 150;
    // The left edge sits 150 pixels right of the owner window's frame, or stays at the current x
    // with no parent. Example: area bottom 1039 and frame height 500 give a top of 1040 - 500 - 30
    // = 510.
    move(left, area.bottom() + 1 - frameGeometry().height() - 30);
    show();
    raise();
    ActivateSource(chosen);
    activateWindow();
    if (active_ >= 0)
        sources_[active_].Grid->setFocus();
}

void TCompanionPickerFrm::ShowHintPanel(const QString &text)
{
    hintPanel_->setText(text);
    stack_->setCurrentWidget(hintPanel_);
}

void TCompanionPickerFrm::ShowGridPanel()
{
    if (active_ >= 0)
        stack_->setCurrentWidget(sources_[active_].Grid);
}

void TCompanionPickerFrm::PickCurrent()
{
    if (active_ < 0)
        return;
    const TSource &source = sources_[active_];
    // An inactive or empty source has nothing to pick.
    if (!source.DataSet->Active() || source.DataSet->IsEmpty())
        return;
    // PickSource reports whether the pick was taken and HidesAfterPick decides from that; the
    // window hides only when the auto-hide tick is also on.
    const bool accepted = PickSource(active_);
    if (autoHide_->isChecked() && HidesAfterPick(accepted))
        hide();
}

bool TCompanionPickerFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Down in the search box moves focus into the grid only when that grid has rows; the key
        // is consumed so the edit does not handle it as well.
        if (watched == search_ && key->key() == Qt::Key_Down && active_ >= 0
            && !sources_[active_].DataSet->IsEmpty()) {
            sources_[active_].Grid->setFocus();
            return true;
        }
        // Enter or Return in the active grid picks the row instead of reaching the grid; keys in
        // inactive grids pass on.
        if (active_ >= 0 && watched == sources_[active_].Grid
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            PickCurrent();
            return true;
        }
    }
    // All other events go to the base class filter.
    return TaFrm::eventFilter(watched, event);
}
