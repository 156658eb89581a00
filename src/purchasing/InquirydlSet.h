#pragma once

#include "purchasing/BilldlSet.h"
#include "purchasing/InquiryBill.h"

// The lines of an inquiry in its editor: the common line fields (Price is
// the unit price "单价") and the upstream links.
class TInquirydlSet : public TBilldlSet {
    Q_OBJECT
public:
    explicit TInquirydlSet(QObject *owner = nullptr);

    TField *PlanCodeFld = nullptr; // "计划号", read-only
    TField *AppCodeFld = nullptr;  // "申请号", read-only
    TField *PlandlIdFld = nullptr; // hidden
    TField *AppdlIdFld = nullptr;  // hidden

    // Every row as a line, in row order.
    RInquirydls AsDatas();
    // Replaces every row by Lines; the first row is current.
    void SetAsDatas(const RInquirydls &lines);
    // The current row as a line (a cleared line when empty).
    RInquirydl AsData() const;
    // Appends Line as a new row and posts it; the new row is current.
    void AppendLine(const RInquirydl &line);

private:
    void readInquiry(RInquirydl &line) const;
    void writeInquiry(const RInquirydl &line);
};
