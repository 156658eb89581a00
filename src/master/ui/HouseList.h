#pragma once

#include "master/HouseSet.h"
#include "master/ui/OrgList.h"

// Warehouses ("仓库"), edited in the warehouse dialog.
class THouseList : public TOrgList<THouseSet, RHouse> {
public:
    explicit THouseList(QObject *owner = nullptr);
};
