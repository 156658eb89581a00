#pragma once

#include "master/ClientSet.h"
#include "screens/ui/PickEdit.h"

#include <optional>

class TComboBox;

// The client chooser: the general picker over all clients (grid layout
// 286), starting at CurrentId.
std::optional<RClient> ChooseClient(int currentId, QWidget *parent);
// The client kind of the picker edit: shows Name, fires Changed.
TPickEdit::TPickKind ClientPickKind();
// Opens the picker with the edit's client located; a choice is shown.
void PickClient(TPickEdit &edit);
// The client kind of the bound combo boxes: every client by name, picked in
// the client chooser.
void LoadClients(TComboBox &box);
