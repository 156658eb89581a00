#pragma once

#include "purchasing/shared/SupplierBillSet.h"

// Filter row of TQuaSet; null fields are ignored. SupplierId matches via
// the lines' buy rows, HandmanId directly; the *Name fields are display
// only.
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
