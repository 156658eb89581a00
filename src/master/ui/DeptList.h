#pragma once

#include "master/ui/OrgList.h"

// Departments, edited in the department dialog. They have no list screen:
// the department picker drives this list.
class TDeptList : public TOrgList<TDeptListCore> {
public:
    explicit TDeptList(QObject *owner = nullptr);
};
