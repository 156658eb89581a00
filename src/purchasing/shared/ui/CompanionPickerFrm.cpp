#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include "data/KeyValue.h"
#include "data/MemDataSet.h"
#include "data/ZqClientDataSet.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "master/ui/WarecataTree.h"
#include "screens/ui/ChangeBar.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "session/Globals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TCompanionPickerFrm::TCompanionPickerFrm(QWidget *owner, const QString &searchCaption, bool withTree)
    : TaFrm(owner, Qt::Tool | Qt::WindowStaysOnTopHint), tree_(withTree ? new TWarecataTree(this) : nullptr),
      search_(new QLineEdit(this)),
      other_(new QToolButton(this)), filter_(new QToolButton(this)),
      autoHide_(new QCheckBox(QStringLiteral("自动隐藏"), this)), stack_(new QStackedWidget(this)),
      hint_(new QLabel(QStringLiteral("提示: 在表格中用上下键移动记录,回车或双击选入"), this)),
      hintPanel_(new QLabel(this)), radios_(new QWidget(this)), changes_(new TChangeBar(this))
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
    top_ = top;
    searchCaption_ = new QLabel(searchCaption, this);
    top->addWidget(searchCaption_);
    top->addWidget(search_, 1);
    auto *radioRow = new QHBoxLayout(radios_);
    radioRow->setContentsMargins(0, 0, 0, 0);
    top->addWidget(radios_);
    top->addWidget(other_);
    top->addWidget(filter_);

    QWidget *middle = stack_;
    if (tree_) {
        auto *splitter = new QSplitter(this);
        splitter->addWidget(tree_);
        splitter->addWidget(stack_);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({180, 560});
        middle = splitter;
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint_, 1);
    bottom->addWidget(autoHide_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(changes_);
    connect(changes_, &TChangeBar::RefreshRequested, this, [this] { refresh(active_); });
    layout->addLayout(top);
    layout->addWidget(middle, 1);
    layout->addLayout(bottom);

    if (tree_)
        tree_->LoadBrowse();
    search_->clear();
    search_->installEventFilter(this);
    if (Options)
        autoHide_->setChecked(Options->GetBool(SettingKey::PickerAutoHide));

    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) { SearchChanged(text); });
    connect(filter_, &QToolButton::clicked, this, [this] {
        if (active_ >= 0 && !sources_[active_].DataSet->IsEmpty())
            sources_[active_].Grid->FilterDialog();
    });
    if (tree_) {
        connect(tree_, &TWarecataTree::OnCataChange, this, [this](const RWareCata &cata) {
            if (active_ >= 0)
                FilterByCatalogue(active_, cata.Code);
        });
        // No node at all: every row again.
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
            if (!current && active_ >= 0)
                FilterByCatalogue(active_, QString());
        });
    }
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
        if (Options && autoHideShared_)
            Options->SetBool(SettingKey::PickerAutoHide, autoHide_->isChecked());
    } catch (...) {
    }
}

void TCompanionPickerFrm::DropAutoHide()
{
    autoHideShared_ = false;
    autoHide_->setChecked(true);
    autoHide_->hide();
}

void TCompanionPickerFrm::SearchChanged(const QString &text)
{
    if (active_ >= 0)
        sources_[active_].Grid->IncrementalSearch(text);
}

int TCompanionPickerFrm::AddSource(const QString &caption, TMemDataSet *dataSet, int layoutId, bool withConditions)
{
    auto *button = new QRadioButton(caption, radios_);
    radios_->layout()->addWidget(button);
    auto *grid = new TzqDBGrid(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetDataSet(dataSet);
    grid->SetLayoutId(layoutId);
    grid->installEventFilter(this);
    const int index = int(sources_.size());
    QWidget *page = grid;
    QWidget *conditions = nullptr;
    QPushButton *refresh = nullptr;
    if (withConditions) {
        page = new QWidget(this);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(2);
        pageLayout->addWidget(grid, 1);
        conditions = new QWidget(page);
        auto *row = new QHBoxLayout(conditions);
        row->setContentsMargins(2, 0, 2, 0);
        refresh = new QPushButton(QStringLiteral("刷新"), conditions);
        refresh->setAutoDefault(false);
        row->addStretch(1);
        row->addWidget(refresh);
        pageLayout->addWidget(conditions);
        connect(refresh, &QPushButton::clicked, this, [this, index] { this->refresh(index); });
    }
    stack_->addWidget(page);
    sources_.append({button, grid, dataSet, page, conditions, refresh, false, {}});
    connect(grid, &QAbstractItemView::doubleClicked, this, &TCompanionPickerFrm::PickCurrent);
    connect(button, &QRadioButton::clicked, this, [this, index] { ActivateSource(index); });
    return index;
}

int TCompanionPickerFrm::AddSource(const QString &caption, TMemDataSet *dataSet, int layoutId,
                                   const TSourceActions &actions, bool withConditions)
{
    const int index = AddSource(caption, dataSet, layoutId, withConditions);
    sources_[index].Actions = actions;
    return index;
}

int TCompanionPickerFrm::AddWareSource(const QString &caption, TWareSet *wares,
                                       const std::function<bool(const RWare &)> &onPick)
{
    return AddSource(caption, wares->DataSet(), 1101,
                     {[wares] {
                          wares->Where()->Reset();
                          wares->OpenWhere();
                      },
                      [wares](const QString &code) { wares->FilterByCata(code); },
                      [wares, &onPick] { return onPick ? onPick(wares->ReadRow()) : false; }});
}

void TCompanionPickerFrm::LoadSource(int index)
{
    if (const auto &load = sources_[index].Actions.Load)
        load();
}

void TCompanionPickerFrm::refresh(int index)
{
    if (index < 0 || index >= sources_.size())
        return;
    RefreshSource(index);
    changes_->Reset();
}

void TCompanionPickerFrm::FilterByCatalogue(int index, const QString &code)
{
    if (const auto &filter = sources_[index].Actions.Filter)
        filter(code);
}

bool TCompanionPickerFrm::PickSource(int index)
{
    const auto &pick = sources_[index].Actions.Pick;
    return pick ? pick() : false;
}

void TCompanionPickerFrm::FinishSources()
{
    if (!sources_.isEmpty())
        sources_.first().Button->setChecked(true);
}

void TCompanionPickerFrm::ActivateSource(int index)
{
    if (index < 0 || index >= sources_.size())
        return;
    active_ = index;
    TSource &source = sources_[index];
    source.Button->setChecked(true);
    other_->setMenu(source.Grid->PopupMenuZq());
    if (!source.Loaded) {
        source.Loaded = true;
        LoadSource(index);
        changes_->Reset();
    }
    stack_->setCurrentWidget(source.Page);
}

void TCompanionPickerFrm::ShowPicker()
{
    int chosen = 0;
    for (int i = 0; i < sources_.size(); ++i)
        if (sources_[i].Button->isChecked())
            chosen = i;
    // Placed before the first load so that the hint is seen where it belongs.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = x();
    if (parentWidget())
        left = parentWidget()->window()->frameGeometry().left() + 150;
    move(left, area.bottom() + 1 - frameGeometry().height() - 30);
    show();
    raise();
    ActivateSource(chosen);
    activateWindow();
    if (active_ >= 0)
        sources_[active_].Grid->setFocus();
}

QWidget *TCompanionPickerFrm::FrontPanel() const { return stack_->currentWidget(); }

void TCompanionPickerFrm::ShowHintPanel(const QString &text)
{
    hintPanel_->setText(text);
    stack_->setCurrentWidget(hintPanel_);
}

void TCompanionPickerFrm::ShowGridPanel()
{
    if (active_ >= 0)
        stack_->setCurrentWidget(sources_[active_].Page);
}

void TCompanionPickerFrm::LoadWithProgress(TZqClientDataSet *set, const std::function<void()> &load)
{
    ShowHintPanel(QStringLiteral("正在查询数据,请稍候..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Repainting after every one of a few hundred thousand rows would cost
    // more than the load: the text follows in steps of about one percent.
    int step = 1;
    set->OnProgress = [this, &step](int count, int row) {
        if (row == 1)
            step = count > 100 ? count / 100 : 1;
        if (row >= count) {
            ShowHintPanel(QString());
        } else if (row % step == 0) {
            ShowHintPanel(QStringLiteral("请稍候,正在提取 %1 / %2").arg(row).arg(count));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    struct TReset {
        TZqClientDataSet *Set;
        ~TReset() { Set->OnProgress = nullptr; }
    } reset{set};
    load();
    ShowGridPanel();
}

void TCompanionPickerFrm::PickCurrent()
{
    if (active_ < 0)
        return;
    const TSource &source = sources_[active_];
    if (!source.DataSet->Active() || source.DataSet->IsEmpty())
        return;
    const bool accepted = PickSource(active_);
    if (autoHide_->isChecked() && HidesAfterPick(accepted))
        hide();
}

bool TCompanionPickerFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == search_ && key->key() == Qt::Key_Down && active_ >= 0
            && !sources_[active_].DataSet->IsEmpty()) {
            sources_[active_].Grid->setFocus();
            return true;
        }
        if (active_ >= 0 && watched == sources_[active_].Grid
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            PickCurrent();
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}
