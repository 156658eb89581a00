#pragma once

#include "purchasing/shared/SupplierBillSet.h"

#include <QString>
#include <QVariant>

// The conditions of the inquiry search as a record; an empty field is no
// condition.
struct RInquiryWhere {
    QVariant BeginDate; // date or NULL: no bound
    QVariant EndDate;   // date or NULL: no bound
    int DeptId = 0;     // 0 or less: any
    int SupplierId = 0; // 0 or less: any
    QString Code;
    QString OldCode;
    QVariant Checks;    // true: audited only, false: not audited only, NULL: either
    QString WareS[3];   // goods Code, Name, LookId
};

// The same conditions as the finder's condition row.
class TInquiryWhere : public TSupplierBillWhere {
    Q_OBJECT
public:
    explicit TInquiryWhere(QObject *owner = nullptr);

    TField *DeptIdFld;
    TField *DeptNameFld; // kept for the finder; not searched
    TField *CodeFld;
    TField *OldCodeFld;
    TField *ChecksFld; // true: audited only, false: not audited only

    // The row as a condition record, and a record written into the row.
    RInquiryWhere AsData();
    void SetAsData(const RInquiryWhere &where);
};

// The inquiries found by the finder, ordered by date; the editor's
// Prior/Next and price management walk through them. Captions of OldCode,
// BizDate, BuymanName and Note come from the inquiry labels.
class TInquirySet : public TBillListOf<TInquiryWhere, TSupplierBillSet> {
    Q_OBJECT
public:
    explicit TInquirySet(QObject *owner = nullptr);

    TField *OldCodeFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *SupplierAddrFld;
    TField *SupplierLinkmanFld;
    TField *SupplierTelFld;
    TField *SupplierFaxFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *TaxRateFld;
    TField *TotalFundFld;
    TField *TimeLimitFld;
    TField *NoteFld;

    // Opens the inquiries that meet every condition set in Where(), ordered
    // by date (then Id); returns the number of rows.
    int OpenWhere();
    // Writes Where into Where() and opens as above; returns the number of rows.
    int OpenWhere(const RInquiryWhere &where);
    // Opens every inquiry, ordered by date (then Id); returns the number of rows.
    int OpenAll();
};
