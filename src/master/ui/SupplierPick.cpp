/*
 * Connects suppliers to the generic pickers. The chooser dialog, the picker edit's kind and the
 * combo box loader all use the supplier list with grid layout 1295.
 */
#include "master/ui/SupplierPick.h"

#include "master/ui/SupplierList.h"
#include "master/ui/UisComboBox.h"

std::optional<RSupplier> ChooseSupplier(int currentId, QWidget *parent)
{
    return ChooseFromList<TSupplierList>(1295, currentId, parent);
}

TPickEdit::TPickKind SupplierPickKind()
{
    return PickKindOf<RSupplier>(
        [](const RSupplier &supplier) { return supplier.Name; },
        [](const RSupplier &held, QWidget *parent) { return ChooseSupplier(held.Id, parent); });
}

void PickSupplier(TPickEdit &edit)
{
    PickWithKind(edit, SupplierPickKind);
}

void LoadSuppliers(TComboBox &box)
{
    LoadListItems<TSupplierList>(box, 1295);
}
