#pragma once

#include "payables/invoice/InvBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of an invoice in its editor. Goods, quantity, price and amount
// are the arrival line's and shown only; the remark is what the user types.
// Stored as typed: no normalisation before post. Tax and PurePrice are not
// filled.
class TbuInvdlSet : public TBilldlSetOf<RInvdl>
{
    Q_OBJECT
  public:
    explicit TbuInvdlSet(QObject *owner = nullptr);

    TField *BuydlIdFld = nullptr;   // hidden
    TField *TaxFld = nullptr;       // "税率"
    TField *PurePriceFld = nullptr; // "去税价"
    TField *OrderCodeFld = nullptr; // "订单号"
    TField *PlanCodeFld = nullptr;  // "计划号"
    TField *AppCodeFld = nullptr;   // "申请号"

  protected:
    void ReadAs(RInvdl &line) const override;
    void WriteAs(const RInvdl &line) override;
    void NormaliseRow() override {}
};
