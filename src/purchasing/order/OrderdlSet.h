#pragma once

#include "purchasing/order/OrderBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of an order in its editor. Fund is Qty x Price on post; the
// discount is kept as typed (NULL until typed) and enters no amount here.
class TOrderdlSet : public TBilldlSetOf<ROrderdl>
{
    Q_OBJECT
  public:
    explicit TOrderdlSet(QObject *owner = nullptr);

    TField *DiscountFld = nullptr; // "折扣"
    TField *PlanCodeFld = nullptr; // "计划号", read-only
    TField *AppCodeFld = nullptr;  // "申请号", read-only
    TField *PlandlIdFld = nullptr; // hidden
    TField *AppdlIdFld = nullptr;  // hidden

  protected:
    void ReadAs(ROrderdl &line) const override;
    void WriteAs(const ROrderdl &line) override;
};
