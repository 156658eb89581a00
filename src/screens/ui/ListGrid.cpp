/*
 * Turns a data grid into a list screen's grid: no in-place editing, whole-row selection, and menu
 * items and double-click routed to the list's add, edit and delete.
 */
#include "screens/ui/ListGrid.h"

#include "screens/ui/ViewList.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

void BindListGrid(TzqDBGrid &grid, IViewList &list)
{
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    IViewList *l = &list;
    TzqPopupMenu *menu = grid.PopupMenuZq();
    // Each item goes in at the top, so they are added bottom up.
    menu->InsertSeparator(0);
    // Added bottom up, the menu reads 添加, 修改, 删除 and then the separator, above any items already
    // there.
    menu->AddItem(QStringLiteral("删除"), [l] { l->DeleteItem(); }, true);
    menu->AddItem(QStringLiteral("修改"), [l] { l->EditItem(); }, true);
    menu->AddItem(QStringLiteral("添加"), [l] { l->AddItem(); }, true);
    QObject::connect(&grid, &QAbstractItemView::doubleClicked, &grid, [l] { l->EditItem(); });
}
