#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"
#include "purchasing/inquiry/InquiryBill.h"

#include <QString>
#include <QVariant>

// One inquiry line with its inquiry's header: the line itself (MastId is the
// inquiry's Id) and who asked whom, when.
struct RInquiryDetail : RInquirydl {
    QString Code;
    QString OldCode;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    int SupplierId = 0;
    QString SupplierName;
    int BuymanId = 0;
    QString BuymanName;
    QVariant TimeLimit;
    QVariant CheckTime;
    QString Note;
    QString CataCode;
    QString CataName;
};

// The conditions of the inquiry line list; an empty field is no condition.
// Every value is bound and typed text matches literally.
class TInquiryDetailWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    explicit TInquiryDetailWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *SupplierIdFld;
    TField *DeptIdFld;
    TField *BuymanIdFld;
    TField *CodeFld;
    TField *BillCodeFld; // the inquiry's own number (OldCode)
    TField *PlanCodeFld;
    TField *TimeLimitFld; // valid until on or before it
    TField *CheckedFld;   // true: audited only, false: not audited only
    TField *NotesFld;     // in the inquiry's note and in the line's note
    TField *WareIdFld;
    TField *WareCataCodeFld; // the catalogue node and everything below it
    TField *WareSFld[3];     // goods code, name, look-up code (only when WareId < 1)
};

// The inquiry line list: one row per inquiry line with the inquiry's
// header, the goods texts and the plan and application the line serves.
// Captions of OldCode, BizDate, BuymanName and Note are the inquiry labels.
class TInquiryDetails : public TQuerySet
{
    Q_OBJECT
  public:
    explicit TInquiryDetails(QObject *owner = nullptr);

    TInquiryDetailWhere *Where() const { return where_; }

    TField *IdFld;
    TField *CodeFld;
    TField *OldCodeFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *SupplierIdFld;
    TField *SupplierNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *TimeLimitFld;
    TField *BillmanFld;
    TField *BillTimeFld;
    TField *CheckmanFld;
    TField *CheckTimeFld;
    TField *NoteFld;
    TField *dlIdFld;
    TField *WareIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *QtyFld;
    TField *PriceFld;
    TField *FundFld;
    TField *dlNoteFld;
    TField *PlanCodeFld;
    TField *AppCodeFld;
    TField *PlandlIdFld;
    TField *AppdlIdFld;

    // Opens the lines that meet every condition of Where(), newest inquiry
    // first, lines in their order; returns the number of rows.
    int Query();
    // The current row (a cleared record when empty).
    RInquiryDetail AsData() const;
    // The catalogue filter on the loaded rows ("sys-all" or empty: none;
    // "sys-classed"; "sys-nulled"; else the code and its sub-catalogues).
    void FilterByCatalogue(const QString &code);

  private:
    TInquiryDetailWhere *where_;
};
