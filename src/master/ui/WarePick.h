#pragma once

#include "master/WareSet.h"
#include "screens/ui/PickEdit.h"

#include <optional>

// The goods kind of the picker edit: shows "<name> <part number> <code>
// <brand>" and fires Changed (screens that show a goods item their own way
// read GetPicked<RWare>() there); picks in the general picker over all goods
// (grid layout 1219).
TPickEdit::TPickKind WarePickKind();
// Opens the picker with the edit's goods item located; a choice is shown.
void PickWare(TPickEdit &edit);
// The goods chooser itself: all goods, the cursor on CurrentId when given.
std::optional<RWare> ChooseWare(int currentId, QWidget *parent);
