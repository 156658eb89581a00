#pragma once

#include "master/EmployeeSet.h"
#include "master/ui/OrgList.h"

// Employees ("职员"), edited in the employee dialog. Importing runs the
// employee importer installed in EmployeeImporter.
class TEmployeeList : public TOrgList<TEmployeeSet, REmployee> {
public:
    explicit TEmployeeList(QObject *owner = nullptr);
};

// The employee importer of the master-data import, installed by it; while
// none is installed the list says the function is not available.
extern std::function<bool(QWidget *owner)> EmployeeImporter;
