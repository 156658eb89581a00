#pragma once

#include "master/ui/OrgList.h"

// Bank accounts ("账户设置"), edited in the name-and-remark dialog.
class TBankList : public TOrgList<TBankListCore> {
public:
    explicit TBankList(QObject *owner = nullptr);
};
