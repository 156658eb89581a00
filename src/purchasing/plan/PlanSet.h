#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"

// The conditions of the plan search; an empty field is no condition.
class TPlanWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TPlanWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *CodeFld;
    TField *BatchNoFld;
    TField *WareSFld[3]; // goods Code, Name, LookId
    TField *CheckedFld;  // true: audited only, false: not audited only
};

// The plans found by the finder; the editor's Prior/Next walk through them.
class TPlanSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TPlanSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *CodeFld;
    TField *PlanNameFld;
    TField *BizDateFld;
    TField *BatchNoFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TypeIdFld;
    TField *TypeNameFld;
    TField *TimeLimitFld;
    TField *BillmanFld;
    TField *BillTimeFld;
    TField *CheckmanFld;
    TField *CheckTimeFld;
    TField *NoteFld;

    TPlanWhere *Where() const { return where_; }

    // Opens the plans that meet every condition set in Where() (all plans
    // when none is set), in the order the database gives them.
    void OpenWhere();

private:
    TPlanWhere *where_;
};
