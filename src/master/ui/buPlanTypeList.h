#pragma once

#include "master/NameNoteSet.h"
#include "master/ui/OrgList.h"

// Purchase plan types, edited in the name-and-remark dialog.
class TbuPlanTypeList : public TOrgList<TbuPlanTypeSet, RbuPlanType> {
public:
    explicit TbuPlanTypeList(QObject *owner = nullptr);
};
