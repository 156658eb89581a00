/*
 * Gives pick edits the employee chooser and kind, shown by name.
 */
#include "master/ui/EmployeePick.h"

#include "master/ui/EmployeeList.h"

std::optional<REmployee> ChooseEmployee(int currentId, QWidget *parent)
{
    return ChooseFromList<TEmployeeList>(1214, currentId, parent);
}

TPickEdit::TPickKind EmployeePickKind()
{
    // The second lambda reopens the chooser at the held employee's Id.
    return PickKindOf<REmployee>(
        [](const REmployee &employee) { return employee.Name; },
        [](const REmployee &held, QWidget *parent) { return ChooseEmployee(held.Id, parent); });
}

void PickEmployee(TPickEdit &edit)
{
    PickWithKind(edit, EmployeePickKind);
}
