#pragma once

#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of an inquiry in its editor: the common line fields (Price is
// the unit price "单价") and the upstream links.
class TInquirydlSet : public TBilldlSetOf<RInquirydl> {
    Q_OBJECT
public:
    explicit TInquirydlSet(QObject *owner = nullptr);

    TField *PlanCodeFld = nullptr; // "计划号", read-only
    TField *AppCodeFld = nullptr;  // "申请号", read-only
    TField *PlandlIdFld = nullptr; // hidden
    TField *AppdlIdFld = nullptr;  // hidden

protected:
    void ReadAs(RInquirydl &line) const override;
    void WriteAs(const RInquirydl &line) override;
};
