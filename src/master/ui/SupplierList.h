#pragma once

#include "master/ui/OrgList.h"

// The supplier list with its screen actions (right 1010): the supplier
// editor (its delete callback is DeleteRow), print template 1028, import
// and picking through OnPick.
class TSupplierList : public TOrgList<TSupplierListCore> {
    Q_OBJECT
public:
    explicit TSupplierList(QObject *owner = nullptr);
};
