#pragma once

#include "purchasing/shared/SupplierBillSet.h"

// The conditions of the inspection list; an empty field is no condition.
// SupplierId keeps inspections with a line of an arrival of that supplier;
// HandmanId keeps those of that inspector. The names are kept for the
// finder and not searched.
class TQuaWhere : public TSupplierBillWhere
{
    Q_OBJECT
  public:
    explicit TQuaWhere(QObject *owner = nullptr);

    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *CodeFld;
    TField *UserCodeFld;
    TField *ChecksFld; // true: audited only, false: not audited only
};

// The finder's rows, ordered by Id for the editor's previous/next.
class TQuaSet : public TBillListOf<TQuaWhere>
{
    Q_OBJECT
  public:
    explicit TQuaSet(QObject *owner = nullptr);

    TField *UserCodeFld;
    TField *BizDateFld;
    TField *TotalFundFld;
    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *NotesFld;

    // Opens the rows matching Where(); returns the row count.
    int OpenWhere();
};
