/*
 * Adapts the data grid to entering document lines: single-cell selection, a visible footer, and
 * Enter moving through editable, visible columns. Leaving a modifiable cell posts the data set's
 * pending edit or insert, and each new current cell turns editing on or off. Enter inside an
 * editor sets a flag that the next closeEditor reads, so the move happens once the editor closes,
 * unless the grid keeps a refused editor open.
 */
#include "screens/ui/zqBillGrid.h"

#include "data/DataSetModel.h"
#include "data/MemDataSet.h"

#include <QKeyEvent>

TzqBillGrid::TzqBillGrid(QWidget *parent, int layoutId) : TzqDBGrid(parent, layoutId)
{
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    SetFooterVisible(true);
}

int TzqBillGrid::nextEditableColumn(int after) const
{
    // Hidden and read-only columns are skipped; returns -1 when no such column lies after After.
    for (int c = after + 1; c < ColumnCount(); ++c)
        if (!isColumnHidden(c) && !CellReadOnly(c))
            return c;
    return -1;
}

void TzqBillGrid::MoveToNextCell()
{
    if (!model())
        return;
    const QModelIndex cur = currentIndex();
    // Without a current cell, the search starts at row 0 before the first column. Example: with
    // editable columns 1 and 3 and current cell (2, 3), no column follows 3, so the cell becomes
    // (3, 1) if row 3 exists; otherwise OnNewLine runs.
    const int row = cur.isValid() ? cur.row() : 0;
    const int next = nextEditableColumn(cur.isValid() ? cur.column() : -1);
    if (next >= 0) {
        setCurrentIndex(model()->index(row, next));
        return;
    }
    const int first = nextEditableColumn(-1);
    if (row + 1 < model()->rowCount() && first >= 0) {
        setCurrentIndex(model()->index(row + 1, first));
        return;
    }
    if (OnNewLine)
        OnNewLine();
}

void TzqBillGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TzqDBGrid::currentChanged(current, previous); // commits the open editor of the old cell
    TMemDataSet *ds = DataSet();
    // Only leaving a modifiable cell posts; moving between read-only cells leaves a pending edit
    // or insert open.
    if (previous.isValid() && !CellReadOnly(previous.column()) && ds
        && (ds->GetState() == TMemDataSet::State::Edit || ds->GetState() == TMemDataSet::State::Insert))
        ds->Post();
    // Editing only where the cell can be modified.
    setEditTriggers(current.isValid() && !CellReadOnly(current.column())
                        ? (AnyKeyPressed | DoubleClicked | EditKeyPressed | SelectedClicked)
                        : NoEditTriggers);
}

void TzqBillGrid::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open, Enter belongs to the editor; the move then comes from closeEditor.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        MoveToNextCell();
        event->accept();
        return;
    }
    TzqDBGrid::keyPressEvent(event);
}

void TzqBillGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The flag is cleared before the keep check, so Enter on a refused value does not cause a
    // later move by itself.
    const bool enter = enterPending_;
    enterPending_ = false;
    if (KeepEditorOpen(editor))
        return;
    TzqDBGrid::closeEditor(editor, hint);
    if (enter)
        MoveToNextCell();
}

void TzqBillGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier) || !index.isValid() || event->button() != Qt::LeftButton) {
        TzqDBGrid::mousePressEvent(event);
        return;
    }
    // From the first previously selected row to the clicked one.
    const QList<int> rows = SelectedRows();
    // The anchor is the first selected row, else the current row, else the clicked row itself.
    const int from = !rows.isEmpty() ? rows.first() : (currentIndex().isValid() ? currentIndex().row() : index.row());
    const int top = std::min(from, index.row()), bottom = std::max(from, index.row());
    if (OnFieldClick)
        OnFieldClick(ColumnField(index.column()));
    // NoUpdate moves the current cell without touching the selection, which is set just below
    // across every column of the rows.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(model()->index(top, 0), model()->index(bottom, model()->columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
    event->accept();
}

void TzqBillGrid::InitCellStyle(QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if ((option.state & QStyle::State_Selected) && index == currentIndex())
        return;
    if (option.state & QStyle::State_Selected)
        return;
    // Row 0 gives (0 + 1) % 2 = 1, the odd colour, and row 1 the even colour; selected cells keep
    // the style's own colours.
    if (CellReadOnly(index.column()))
        option.backgroundBrush = (index.row() + 1) % 2 == 1 ? ReadOnlyOddColor() : ReadOnlyEvenColor();
    else
        option.backgroundBrush = QColor(Qt::white);
}
