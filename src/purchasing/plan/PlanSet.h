#pragma once

#include "purchasing/shared/DeptBillSet.h"

// The conditions of the plan search; an empty field is no condition. The
// names of the department and the type are searched when no department or
// type is chosen.
class TPlanWhere : public TDeptBillWhere {
    Q_OBJECT
public:
    explicit TPlanWhere(QObject *owner = nullptr);

    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *BatchNoFld;
    TField *CheckedFld; // true: audited only, false: not audited only
};

// The plans found by the finder; the editor's Prior/Next walk through them.
class TPlanSet : public TBillListOf<TPlanWhere, TDeptBillSet> {
    Q_OBJECT
public:
    explicit TPlanSet(QObject *owner = nullptr);

    TField *PlanNameFld;
    TField *BatchNoFld; // "批号"
    TField *TypeIdFld;
    TField *TypeNameFld; // "类别"

    // Opens the plans that meet every condition set in Where() (all plans
    // when none is set), in the order the database gives them.
    void OpenWhere();
};
