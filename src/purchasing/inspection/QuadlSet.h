#pragma once

#include "purchasing/inspection/QuaBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of an inspection in its editor. The arrival columns are shown
// only (the arrival line's values); UnQty, Quatxt, Trtmnt and dlNote are
// what the user types, stored as typed: no normalisation before post. Tax,
// PurePrice and AppCode are not filled by the editor.
class TQuadlSet : public TBilldlSetOf<RQuadl>
{
    Q_OBJECT
  public:
    explicit TQuadlSet(QObject *owner = nullptr);

    TField *BuydlIdFld = nullptr;    // hidden
    TField *BuyDateFld = nullptr;    // "到货日期"
    TField *SupplierIdFld = nullptr; // hidden
    TField *SupplierNameFld = nullptr; // "供货商"
    TField *TaxFld = nullptr;        // "税率"
    TField *PurePriceFld = nullptr;  // "去税价"
    TField *UnQtyFld = nullptr;      // "不合格数量"
    TField *QuatxtFld = nullptr;     // "质量描述"
    TField *TrtmntFld = nullptr;     // "处理情况"
    TField *OrderCodeFld = nullptr;  // "订单号"
    TField *PlanCodeFld = nullptr;   // "计划号"
    TField *AppCodeFld = nullptr;    // "申请号"

  protected:
    void ReadAs(RQuadl &line) const override;
    void WriteAs(const RQuadl &line) override;
    void NormaliseRow() override {}
};
