/*
 * Runs the personal desktop as an icon-mode QListView over a QStandardItemModel, with one row per
 * action whose object name is stored in ActionNameRole. Positions flow from TDesktopPositions onto
 * the view through MoveIcon, which also records them in placed_ so doItemsLayout can restore them
 * after the view re-flows. CapturePositions and SavePositions carry them back to the operator's
 * store. The mouse handlers replace drag and drop: a press on a selected icon, a move past the
 * start-drag distance and a release shift every selected icon together.
 */
#include "app/ui/ActionListView.h"

#include "session/Operator.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace {
// Holds the action's object name, so each row maps back to its QAction by name.
constexpr int ActionNameRole = Qt::UserRole + 1;

// Every icon takes the same cell, wide enough for a caption of seven
// characters on one line.
class TDesktopItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The width is at least 96, or the caption's advance plus 12: an advance of 100 gives 112.
        // The height is a 32-pixel icon, two text lines and 12: a font height of 16 gives 76.
        const int width = std::max(96, option.fontMetrics.horizontalAdvance(QStringLiteral("计划执行汇总表")) + 12);
        return {width, 32 + 2 * option.fontMetrics.height() + 12};
    }
};
} // namespace

TActionListView::TActionListView(QWidget *parent) : QListView(parent), model_(new QStandardItemModel(this))
{
    setModel(model_);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Free);
    setIconSize(QSize(32, 32));
    // An invalid grid size turns the fixed grid off, so each cell takes the delegate's size.
    setGridSize(QSize());
    setSpacing(0);
    setWrapping(true);
    setItemDelegate(new TDesktopItemDelegate(this));
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(true);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Icons move by our own mouse handling, not by drag and drop.
    setDragEnabled(false);
    viewport()->setAcceptDrops(false);
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        // The action is found by name among the window's children; an unknown name triggers
        // nothing.
        if (QAction *action = FindAction(index.data(ActionNameRole).toString()))
            emit ActionTriggered(action);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TActionListView::SelectionChanged);
    // A change of the current icon alone also emits SelectionChanged, because the align commands
    // depend on it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TActionListView::SelectionChanged);
}

void TActionListView::LoadPositions(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    // Only the names of the given actions are loaded for the current operator's login.
    positions_.LoadFor(names, CurOperator.LoginId);
}

void TActionListView::CapturePositions()
{
    for (int row = 0; row < IconCount(); ++row)
        positions_.SetPosition(ActionNameAt(row), IconPosition(row));
}

void TActionListView::SavePositions()
{
    // With no operator signed in, nothing is written.
    if (CurOperator.IsEmpty())
        return;
    positions_.SaveFor(CurOperator.LoginId);
}

void TActionListView::ApplyPositions()
{
    // Settle the view's own flow layout first, or it would undo the moves.
    executeDelayedItemsLayout();
    for (int row = 0; row < IconCount(); ++row)
        MoveIcon(row, positions_.Position(ActionNameAt(row)));
    viewport()->update();
}

void TActionListView::AddAction(QAction *action)
{
    auto *item = new QStandardItem(action->icon(), action->text());
    item->setData(action->objectName(), ActionNameRole);
    // A tooltip equal to the caption is dropped, so it does not repeat the text.
    item->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
    item->setDropEnabled(false);
    model_->appendRow(item);
}

QAction *TActionListView::FindAction(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // The search starts from the top-level window, so actions anywhere in the main window are
    // found.
    QWidget *root = window();
    return root ? root->findChild<QAction *>(name) : nullptr;
}

void TActionListView::Clear()
{
    model_->removeRows(0, model_->rowCount());
    // Clearing placed_ keeps a rebuilt desktop from pulling new icons back to old spots.
    placed_.clear();
}

int TActionListView::IconCount() const { return model_->rowCount(); }

QString TActionListView::ActionNameAt(int row) const { return model_->index(row, 0).data(ActionNameRole).toString(); }

int TActionListView::RowOf(const QString &actionName) const
{
    for (int row = 0; row < IconCount(); ++row) {
        if (ActionNameAt(row) == actionName)
            return row;
    }
    return -1;
}

QPoint TActionListView::IconPosition(int row) const
{
    // rectForIndex is a non-const protected member, hence the cast.
    return const_cast<TActionListView *>(this)->rectForIndex(model_->index(row, 0)).topLeft();
}

void TActionListView::MoveIcon(int row, const QPoint &pos)
{
    // The position is recorded under the action name first, so doItemsLayout can put the icon back
    // after a re-flow.
    placed_.insert(ActionNameAt(row), pos);
    setPositionForIndex(pos, model_->index(row, 0));
}

void TActionListView::doItemsLayout()
{
    // The base layout re-flows every item; each icon in placed_ is then returned to its recorded
    // point.
    QListView::doItemsLayout();
    for (int row = 0; row < IconCount(); ++row) {
        const auto it = placed_.constFind(ActionNameAt(row));
        if (it != placed_.constEnd())
            setPositionForIndex(*it, model_->index(row, 0));
    }
}

QList<int> TActionListView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << index.row();
    // selectedIndexes has no guaranteed order. Sorting gives view order and lets RemoveSelected
    // delete from the end.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TActionListView::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TActionListView::SelectRows(const QList<int> &rows)
{
    selectionModel()->clearSelection();
    for (int i = 0; i < rows.size(); ++i) {
        const QModelIndex index = model_->index(rows.at(i), 0);
        // Only the first row is made current, so it becomes the focused icon that alignment
        // follows.
        if (i == 0)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
        else
            selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

void TActionListView::MoveSelected(const QPoint &delta)
{
    for (int row : SelectedRows())
        MoveIcon(row, IconPosition(row) + delta);
    viewport()->update();
}

void TActionListView::RemoveSelected()
{
    const QList<int> rows = SelectedRows();
    // Keep the positions of removed icons: rebuilding puts them back there.
    CapturePositions();
    // Removing from the highest row down keeps the lower row numbers valid: with rows 2 and 5, row
    // 5 goes first and row 2 still names the same icon.
    for (int i = rows.size() - 1; i >= 0; --i)
        model_->removeRow(rows.at(i));
}

void TActionListView::AlignSelectedTop()
{
    const int current = CurrentRow();
    if (current < 0)
        return;
    // The focused icon is the reference; the other selected icons take its top.
    const int top = IconPosition(current).y();
    for (int row : SelectedRows())
        MoveIcon(row, QPoint(IconPosition(row).x(), top));
    viewport()->update();
}

void TActionListView::AlignSelectedLeft()
{
    const int current = CurrentRow();
    if (current < 0)
        return;
    const int left = IconPosition(current).x();
    for (int row : SelectedRows())
        MoveIcon(row, QPoint(left, IconPosition(row).y()));
    viewport()->update();
}

void TActionListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    pressed_ = event->button() == Qt::LeftButton && index.isValid();
    dragging_ = false;
    pressPos_ = event->position().toPoint();
    // Only a press without modifiers on an already selected icon starts a group move. Ctrl or
    // Shift clicks go to the base class to extend or toggle the selection.
    pressedOnSelected_ = pressed_ && selectionModel()->isSelected(index) && event->modifiers() == Qt::NoModifier;
    if (pressedOnSelected_) {
        // Keep the other selected icons: they move with this one.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    QListView::mousePressEvent(event);
}

void TActionListView::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed_) {
        // A move shorter than the start-drag distance is not a drag. While pressed, moves never
        // reach the base class, so no rubber band starts.
        if (!dragging_ && (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TActionListView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && dragging_) {
        dragging_ = false;
        // The distance from press to release moves the icons: a press at (10,10) and a release at
        // (40,25) shifts each selected icon by (30,15).
        MoveSelected(event->position().toPoint() - pressPos_);
        return;
    }
    if (wasPressed && pressedOnSelected_) {
        // A click on one of several selected icons selects it alone.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        return;
    }
    QListView::mouseReleaseEvent(event);
}
