#pragma once

#include "master/ui/OrgList.h"

// Purchase plan types, edited in the name-and-remark dialog.
class TbuPlanTypeList : public TOrgList<TbuPlanTypeListCore> {
public:
    explicit TbuPlanTypeList(QObject *owner = nullptr);
};
