#pragma once

#include "master/NameNoteSet.h"
#include "master/ui/OrgList.h"

// Purchase order types, edited in the name-and-remark dialog.
class TbuOrderTypeList : public TOrgList<TbuOrderTypeSet, RbuOrderType> {
public:
    explicit TbuOrderTypeList(QObject *owner = nullptr);
};
