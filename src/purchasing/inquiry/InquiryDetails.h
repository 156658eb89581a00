#pragma once

#include "data/CustomWhere.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/shared/LineDetails.h"

#include <QString>
#include <QVariant>

// One inquiry line with its inquiry's header: the line itself (MastId is the
// inquiry's Id) and who asked whom, when.
struct RInquiryDetail : RLineDetail<RInquirydl> {
    QVariant TimeLimit;
    QVariant CheckTime;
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
class TInquiryDetails : public TLineDetails
{
    Q_OBJECT
  public:
    explicit TInquiryDetails(QObject *owner = nullptr);

    TInquiryDetailWhere *Where() const { return where_; }

    TField *TimeLimitFld;
    TField *BillmanFld;
    TField *BillTimeFld;
    TField *CheckmanFld;
    TField *CheckTimeFld;
    TField *PlandlIdFld;
    TField *AppdlIdFld;

    // Opens the lines that meet every condition of Where(), newest inquiry
    // first, lines in their order; returns the number of rows.
    int Query();
    // The current row (a cleared record when empty).
    RInquiryDetail AsData() const;

  private:
    TInquiryDetailWhere *where_;
};
