#pragma once

#include "master/ui/OrgList.h"

// Packing units, edited in the unit dialog. They have no list screen: the
// unit picker drives this list. A refused delete goes to the general error
// handling.
class TUnitList : public TOrgList<TUnitListCore> {
public:
    explicit TUnitList(QObject *owner = nullptr);
};
