#pragma once

#include "screens/ui/zqDBGrid.h"

// The document-line grid: a footer row with live sums, Enter to the next
// editable cell (OnNewLine after the last row), editing switched on only in
// modifiable cells, read-only cells coloured, Shift+click selects a range of
// rows.
class TzqBillGrid : public TzqDBGrid {
    Q_OBJECT
public:
    explicit TzqBillGrid(QWidget *parent = nullptr, int layoutId = 0);

    // Fired by Enter on the last editable cell of the last row.
    std::function<void()> OnNewLine;
    // Enter: the next shown, editable column of the row, else the first one
    // of the next row, else OnNewLine.
    void MoveToNextCell();
    // Whether typing in the current cell starts an edit.
    // Whether typing edits the current cell; read-only flags may change
    // after the cell became current.
    bool CellEditing() const
    {
        const QModelIndex cur = currentIndex();
        return cur.isValid() && !CellReadOnly(cur.column()) && editTriggers() != NoEditTriggers;
    }

    static QColor ReadOnlyOddColor() { return {255, 251, 240}; }
    static QColor ReadOnlyEvenColor() { return {192, 220, 192}; }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void InitCellStyle(QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void EditorEnterPressed() override { enterPending_ = true; }

private:
    int nextEditableColumn(int after) const;
    bool enterPending_ = false;
};
