#pragma once

#include "master/ui/OrgList.h"

// Employees ("职员"), edited in the employee dialog. Importing runs the
// employee importer installed in EmployeeImporter.
class TEmployeeList : public TOrgList<TEmployeeListCore> {
public:
    explicit TEmployeeList(QObject *owner = nullptr);
};
