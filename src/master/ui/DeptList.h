#pragma once

#include "master/DeptSet.h"
#include "master/ui/OrgList.h"

// Departments, edited in the department dialog. They have no list screen:
// the department picker drives this list.
class TDeptList : public TOrgList<TDeptSet, RDept> {
public:
    explicit TDeptList(QObject *owner = nullptr);
};
