/*
 * Sets the department list's print group and opens each record in the department dialog.
 */
#include "master/ui/DeptList.h"

#include "master/ui/DeptEditorFrm.h"

TDeptList::TDeptList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1030;
    Editor = [](const RDept &rec, const std::function<bool(RDept &)> &onSave, QWidget *parent) {
        return TDeptEditorFrm::Execute(rec, onSave, parent);
    };
}
