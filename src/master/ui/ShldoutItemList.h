#pragma once

#include "master/NameNoteSet.h"
#include "master/ui/OrgList.h"

// Payables items, edited in the name-and-remark dialog.
class TShldoutItemList : public TOrgList<TShldoutItemSet, RShldoutItem> {
public:
    explicit TShldoutItemList(QObject *owner = nullptr);
};
