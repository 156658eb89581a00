/*
 * Builds popup menus by position: menuActionAt turns an index into the action to insert before,
 * and an index out of range gives null, which QMenu treats as appending.
 */
#include "screens/ui/zqPopupMenu.h"

TzqPopupMenu::TzqPopupMenu(QWidget *parent) : QMenu(parent) {}

namespace {

QAction *menuActionAt(QMenu *menu, int index)
{
    const QList<QAction *> actions = menu->actions();
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

} // namespace

void TzqPopupMenu::InsertAction(QAction *action, int index, QMenu *subMenu)
{
    QMenu *menu = subMenu ? subMenu : this;
    menu->insertAction(menuActionAt(menu, index), action);
}

QAction *TzqPopupMenu::AddItem(const QString &caption, std::function<void()> onClick, bool atTop)
{
    auto *action = new QAction(caption, this);
    // An empty handler is stored but does nothing when the item is triggered.
    connect(action, &QAction::triggered, this, [fn = std::move(onClick)] {
        if (fn)
            fn();
    });
    insertAction(atTop ? menuActionAt(this, 0) : nullptr, action);
    return action;
}

QAction *TzqPopupMenu::InsertSeparator(int index, QMenu *subMenu)
{
    QMenu *menu = subMenu ? subMenu : this;
    return menu->insertSeparator(menuActionAt(menu, index));
}
