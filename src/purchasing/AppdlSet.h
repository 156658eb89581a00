#pragma once

#include "purchasing/AppBill.h"
#include "purchasing/BilldlSet.h"

// The lines of an application in its editor.
class TAppdlSet : public TBilldlSet {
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

    RAppdls AsDatas();
    void SetAsDatas(const RAppdls &lines);
    // The current row as a line (a cleared line when empty).
    RAppdl AsData() const;
    // Appends Line as a new row and posts it; the new row is current.
    void AppendLine(const RAppdl &line);

protected:
    void readApp(RAppdl &line) const;
    void writeApp(const RAppdl &line);
};
