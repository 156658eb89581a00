#pragma once

#include "master/ui/OrgList.h"

// Warehouses ("仓库"), edited in the warehouse dialog.
class THouseList : public TOrgList<THouseListCore> {
public:
    explicit THouseList(QObject *owner = nullptr);
};
