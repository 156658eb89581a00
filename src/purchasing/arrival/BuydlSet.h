#pragma once

#include "purchasing/arrival/BuyBill.h"
#include "purchasing/shared/BilldlSetOf.h"

#include <QVariant>

// The lines of an arrival in its editor. On post Fund is Qty x Price, and
// PurePrice and PureFund are Price and Fund without the line's Tax (percent,
// empty counts 0).
class TBuydlSet : public TBilldlSetOf<RBuydl>
{
    Q_OBJECT
  public:
    explicit TBuydlSet(QObject *owner = nullptr);

    TField *TaxFld = nullptr;       // "税率"
    TField *PurePriceFld = nullptr; // "去税单价", read-only, computed
    TField *PureFundFld = nullptr;  // "去税金额", read-only, computed
    TField *OrderCodeFld = nullptr; // "订单号", read-only
    TField *AppCodeFld = nullptr;   // "申请号", read-only
    TField *PlanCodeFld = nullptr;  // "计划号", read-only
    TField *OrdlIdFld = nullptr;    // hidden
    TField *AppdlIdFld = nullptr;   // hidden
    TField *PlandlIdFld = nullptr;  // hidden

    // Gives every line the header's tax rate and recomputes its tax-free
    // values, when the set is open and Rate differs from the rate it last
    // applied; the current row is kept. The editor calls it whenever its
    // tax-rate field changes.
    void SetTaxRate(int rate);
    // The rate last applied by SetTaxRate (invalid before the first).
    QVariant AppliedTaxRate() const { return appliedRate_; }

  protected:
    void ReadAs(RBuydl &line) const override;
    void WriteAs(const RBuydl &line) override;
    void NormaliseRow() override;

  private:
    QVariant appliedRate_;
};
