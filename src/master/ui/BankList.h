#pragma once

#include "master/NameNoteSet.h"
#include "master/ui/OrgList.h"

// Bank accounts ("账户设置"), edited in the name-and-remark dialog.
class TBankList : public TOrgList<TBankSet, RBank> {
public:
    explicit TBankList(QObject *owner = nullptr);
};
