#pragma once

#include "master/SupplierSet.h"
#include "screens/ui/PickEdit.h"

#include <optional>

// The supplier kind of the picker edit: shows Name, fires Changed, picks in
// the general picker over all suppliers (grid layout 1295).
TPickEdit::TPickKind SupplierPickKind();
// Opens the picker with the edit's supplier located; a choice is shown.
void PickSupplier(TPickEdit &edit);
// The supplier chooser itself, starting at CurrentId.
std::optional<RSupplier> ChooseSupplier(int currentId, QWidget *parent);
