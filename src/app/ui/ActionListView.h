#pragma once

#include "session/DesktopPositions.h"

#include <QHash>
#include <QListView>

class QAction;
class QStandardItemModel;

// The personal desktop: large icons of the main window's actions, several
// selectable, dragged freely; all selected icons move together. Positions
// are the operator's own (operator.Menus).
class TActionListView : public QListView {
    Q_OBJECT
public:
    explicit TActionListView(QWidget *parent = nullptr);

    // One entry per action of Actions, its position read from the Menus of
    // CurOperator.
    void LoadPositions(const QList<QAction *> &actions);
    // Copies the position of every icon on the view into its entry.
    void CapturePositions();
    // Writes the entries into CurOperator's Menus (other lines are kept).
    void SavePositions();
    // Moves every icon to the position of its entry.
    void ApplyPositions();
    // Adds an icon with the action's caption and icon.
    void AddAction(QAction *action);
    // The action of that name among the window's components, if any.
    QAction *FindAction(const QString &name) const;
    // Removes every icon.
    void Clear();

    // The icons on the view.
    int IconCount() const;
    QString ActionNameAt(int row) const;
    int RowOf(const QString &actionName) const;
    QPoint IconPosition(int row) const;
    void MoveIcon(int row, const QPoint &pos);
    // The selected rows in view order, and the focused one (-1 when none).
    QList<int> SelectedRows() const;
    int CurrentRow() const;
    // Selects exactly Rows; the first becomes the focused icon.
    void SelectRows(const QList<int> &rows);

    // Moves the selected icons by Delta (what a drag does).
    void MoveSelected(const QPoint &delta);
    // Removes the selected icons until the desktop is rebuilt.
    void RemoveSelected();
    // Gives every selected icon the top or left coordinate of the focused one.
    void AlignSelectedTop();
    void AlignSelectedLeft();

    const TDesktopPositions &Positions() const { return positions_; }

    // The view lays its items out again after changes to its rows; the
    // icons keep the places they were given.
    void doItemsLayout() override;

signals:
    // The action of an icon should run (double-click).
    void ActionTriggered(QAction *action);
    // The selection changed.
    void SelectionChanged();

protected:
    // Dragging is done here, without drag and drop: pressing on a selected
    // icon and releasing elsewhere moves all selected icons by the distance.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStandardItemModel *model_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool pressedOnSelected_ = false;
    TDesktopPositions positions_;
    QHash<QString, QPoint> placed_; // where each icon on the view was put
};
