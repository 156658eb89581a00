/*
 * Binds goods to the picker edit: ChooseWare opens the general picker over all goods, and the kind
 * shows an item as name, part number, code and brand, choosing at the held Id.
 */
#include "master/ui/WarePick.h"

#include "master/ui/WareList.h"

std::optional<RWare> ChooseWare(int currentId, QWidget *parent)
{
    return ChooseFromList<TWareList>(1219, currentId, parent);
}

TPickEdit::TPickKind WarePickKind()
{
    return PickKindOf<RWare>(
        [](const RWare &ware) {
            return QStringLiteral("%1 %2 %3 %4").arg(ware.Name, ware.PartNo, ware.Code, ware.Brand);
        },
        [](const RWare &held, QWidget *parent) { return ChooseWare(held.Id, parent); });
}

void PickWare(TPickEdit &edit)
{
    PickWithKind(edit, WarePickKind);
}
