#pragma once

#include "master/EmployeeSet.h"
#include "screens/ui/PickEdit.h"

#include <optional>

// The employee kind of the picker edit: shows Name, fires Changed, picks in
// the general picker over all employees (grid layout 1214).
TPickEdit::TPickKind EmployeePickKind();
// Opens the picker with the edit's employee located; a choice is shown.
void PickEmployee(TPickEdit &edit);
// The employee chooser itself, starting at CurrentId.
std::optional<REmployee> ChooseEmployee(int currentId, QWidget *parent);
