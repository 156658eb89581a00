#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class QCheckBox;
class TBillConditions;
class TPickEdit;
class TPlanWareSums;

// "计划报表" (the plan goods summary): planned quantities per goods and
// attributes against the inquiries, orders and arrivals of the same goods
// in the period. Double click ticks a row. Printing: 1057.
class TbuPlanSumReportFrm : public TTrackingFrm {
    Q_OBJECT
public:
    static constexpr int PrintGroup = 1057;

    explicit TbuPlanSumReportFrm(QWidget *parent = nullptr);

    TPlanWareSums *Sums() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }
    QCheckBox *UnfinishedBox() const { return unfinished_; }

    void Query() override;
    void Reset() override;
    void ToggleCheck();
    void Print();

private:
    TPlanWareSums *set_;
    TBillConditions *conditions_;
    TPickEdit *cata_;
    QCheckBox *unfinished_;
};

TbuPlanSumReportFrm *ShowPlanSumReport(QWidget *owner);
