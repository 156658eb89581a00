#pragma once

#include "master/UnitSet.h"
#include "master/ui/OrgList.h"

// Packing units, edited in the unit dialog. They have no list screen: the
// unit picker drives this list. A refused delete goes to the general error
// handling.
class TUnitList : public TOrgList<TUnitSet, RUnit> {
public:
    explicit TUnitList(QObject *owner = nullptr);
};
