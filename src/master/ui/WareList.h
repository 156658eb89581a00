#pragma once

#include "master/ui/OrgList.h"

// The goods list of the goods screen and the goods pickers: the goods rows
// with the list operations (right 1014 on all but printing and picking),
// the goods editor, print template group 1027 and the goods import.
class TWareList : public TOrgList<TWareListCore> {
    Q_OBJECT
public:
    explicit TWareList(QObject *owner = nullptr);
};
