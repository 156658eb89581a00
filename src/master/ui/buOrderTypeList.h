#pragma once

#include "master/ui/OrgList.h"

// Purchase order types, edited in the name-and-remark dialog.
class TbuOrderTypeList : public TOrgList<TbuOrderTypeListCore> {
public:
    explicit TbuOrderTypeList(QObject *owner = nullptr);
};
