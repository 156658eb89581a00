#pragma once

#include "purchasing/shared/SupplierBillSet.h"

#include <QString>
#include <QVariant>

// The conditions of the invoice list as a record; an empty field is no
// condition.
struct RInvWhere {
    QVariant BeginDate; // invoice date from, or NULL
    QVariant EndDate;   // invoice date to, or NULL
    int SupplierId = 0; // 0 or less: any
    QString Code;
    QString InvCode;
    QString InvNo;
    int HandmanId = 0; // 0 or less: any
    QVariant Checks;   // true: audited only, false: not audited only, NULL: either
};

// The same conditions as the finder's condition row. The names are kept for
// the finder and not searched.
class TInvWhere : public TSupplierBillWhere
{
    Q_OBJECT
  public:
    explicit TInvWhere(QObject *owner = nullptr);

    TField *CodeFld;
    TField *InvCodeFld;
    TField *InvNoFld;
    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *ChecksFld;

    RInvWhere AsData();
    void SetAsData(const RInvWhere &where);
};

// The invoices found by the finder, by Id; the editor's Prior/Next walk
// through them.
class TbuInvSet : public TBillListOf<TInvWhere, TSupplierBillSet>
{
    Q_OBJECT
  public:
    explicit TbuInvSet(QObject *owner = nullptr);

    TField *InvCodeFld;
    TField *InvNoFld;
    TField *InvDateFld;
    TField *TotalFundFld;
    TField *HandmanIdFld;
    TField *HandmanNameFld;
    TField *NoteFld;

    // Opens the invoices that meet every condition of Where() (texts matched
    // literally, the handler too); returns the number of rows.
    int OpenWhere();
    // Writes Where into Where() and opens as above.
    int OpenWhere(const RInvWhere &where);
};
