/*
 * Sets the employee list's print group and opens each record in the employee dialog.
 */
#include "master/ui/EmployeeList.h"

#include "master/ui/EmployeeEditorFrm.h"

TEmployeeList::TEmployeeList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1029;
    Editor = [](const REmployee &rec, const std::function<bool(REmployee &)> &onSave, QWidget *parent) {
        return TEmployeeEditorFrm::Execute(rec, onSave, parent);
    };
}
