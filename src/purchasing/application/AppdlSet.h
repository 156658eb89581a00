#pragma once

#include "purchasing/application/AppBill.h"
#include "purchasing/shared/BilldlSetOf.h"

// The lines of an application in its editor.
class TAppdlSet : public TBilldlSetOf<RAppdl> {
    Q_OBJECT
public:
    explicit TAppdlSet(QObject *owner = nullptr);

    TField *PrePriceFld = nullptr;   // "上次单价"
    TField *PurposeFld = nullptr;    // "用途"
    TField *DeadlineFld = nullptr;   // "供货期限"
    TField *BuymanIdFld = nullptr;   // hidden
    TField *BuymanNameFld = nullptr; // "采购员", read-only
    TField *PlanCodeFld = nullptr;   // "计划号", read-only
    TField *PlandlIdFld = nullptr;   // hidden

protected:
    void ReadAs(RAppdl &line) const override;
    void WriteAs(const RAppdl &line) override;
};
