#pragma once

#include "master/SupplierSet.h"
#include "screens/ui/PickEdit.h"

#include <optional>

class TComboBox;

// The supplier kind of the picker edit: shows Name, fires Changed, picks in
// the general picker over all suppliers (grid layout 1295).
TPickEdit::TPickKind SupplierPickKind();
// Opens the picker with the edit's supplier located; a choice is shown.
void PickSupplier(TPickEdit &edit);
// The supplier chooser itself, starting at CurrentId.
std::optional<RSupplier> ChooseSupplier(int currentId, QWidget *parent);
// The supplier kind of the bound combo box: every supplier by Name with a
// copy of its record; PickRecord opens the supplier chooser.
void LoadSuppliers(TComboBox &box);
