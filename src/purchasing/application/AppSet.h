#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"

// The conditions of the application search; an empty field is no condition.
class TAppWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TAppWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld; // kept for the finder; not searched
    TField *CodeFld;
    TField *AppCodeFld;
    TField *WareSFld[3]; // goods Code, Name, LookId
    TField *ChecksFld;   // true: audited only, false: not audited only
};

// The applications found by the finder; the editor's Prior/Next walk
// through them.
class TAppSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TAppSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *CodeFld;
    TField *AppNameFld;
    TField *BizDateFld;
    TField *AppCodeFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *TimeLimitFld;
    TField *AppmanIdFld;
    TField *AppmanNameFld;
    TField *BillmanFld;
    TField *BillTimeFld;
    TField *CheckmanFld;
    TField *CheckTimeFld;
    TField *NoteFld;

    TAppWhere *Where() const { return where_; }

    // Opens the applications that meet every condition set in Where().
    void OpenWhere();

private:
    TAppWhere *where_;
};
