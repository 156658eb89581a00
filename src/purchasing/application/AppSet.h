#pragma once

#include "purchasing/shared/DeptBillSet.h"

// The conditions of the application search; an empty field is no condition.
// The department's name is kept for the finder and not searched.
class TAppWhere : public TDeptBillWhere {
    Q_OBJECT
public:
    explicit TAppWhere(QObject *owner = nullptr);

    TField *AppCodeFld;
    TField *ChecksFld; // true: audited only, false: not audited only
};

// The applications found by the finder; the editor's Prior/Next walk
// through them.
class TAppSet : public TBillListOf<TAppWhere, TDeptBillSet> {
    Q_OBJECT
public:
    explicit TAppSet(QObject *owner = nullptr);

    TField *AppNameFld;
    TField *AppCodeFld; // "单号"
    TField *AppmanIdFld;
    TField *AppmanNameFld; // "申请人"

    // Opens the applications that meet every condition set in Where().
    void OpenWhere();
};
