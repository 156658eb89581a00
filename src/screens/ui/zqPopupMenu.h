#pragma once

#include <QMenu>
#include <functional>

// A popup menu with the building operations the screens use.
class TzqPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TzqPopupMenu(QWidget *parent = nullptr);

    // Inserts Action at Index (-1 = at the end) of this menu or of SubMenu.
    void InsertAction(QAction *action, int index = -1, QMenu *subMenu = nullptr);
    // A captioned item with a click handler, at the top or at the end.
    QAction *AddItem(const QString &caption, std::function<void()> onClick, bool atTop = false);
    // A separator at Index (-1 = at the end).
    QAction *InsertSeparator(int index = -1, QMenu *subMenu = nullptr);
};
