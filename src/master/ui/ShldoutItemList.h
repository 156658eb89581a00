#pragma once

#include "master/ui/OrgList.h"

// Payables items, edited in the name-and-remark dialog.
class TShldoutItemList : public TOrgList<TShldoutItemListCore> {
public:
    explicit TShldoutItemList(QObject *owner = nullptr);
};
