#pragma once

#include "purchasing/BilldlSet.h"
#include "purchasing/OrderBill.h"

// The lines of an order in its editor. Fund is Qty x Price on post; the
// discount is kept as typed (NULL until typed) and enters no amount here.
class TOrderdlSet : public TBilldlSet
{
    Q_OBJECT
  public:
    explicit TOrderdlSet(QObject *owner = nullptr);

    TField *DiscountFld = nullptr; // "折扣"
    TField *PlanCodeFld = nullptr; // "计划号", read-only
    TField *AppCodeFld = nullptr;  // "申请号", read-only
    TField *PlandlIdFld = nullptr; // hidden
    TField *AppdlIdFld = nullptr;  // hidden

    // Every row as a line record.
    ROrderdls AsDatas();
    // Replaces the rows by Lines; the first row is current.
    void SetAsDatas(const ROrderdls &lines);
    // The current row as a line (a cleared line when empty).
    ROrderdl AsData() const;
    // Appends Line as a new row and posts it; the new row is current.
    void AppendLine(const ROrderdl &line);

  private:
    void readOrder(ROrderdl &line) const;
    void writeOrder(const ROrderdl &line);
};
