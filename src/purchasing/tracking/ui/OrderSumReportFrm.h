#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class QCheckBox;
class TBillConditions;
class TOrderWareSums;
class TPickEdit;

// "订单执行汇总表": ordered quantities and amounts per goods against what
// arrived, was terminated, is still open or came in excess, with footer
// sums. "查看订单明细" opens the order lines of the row's goods. Printing:
// 1052.
class TbuOrderSumReportFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int PrintGroup = 1052;
    static constexpr int Layout = 1258;

    explicit TbuOrderSumReportFrm(QWidget *parent = nullptr);

    TOrderWareSums *Sums() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }
    QCheckBox *UnfinishedBox() const { return unfinished_; }

    void Query() override;
    void Reset() override;
    // "查看订单明细": the order reports for the row's goods, supplier and
    // dates.
    void ShowDetails();
    void Print();

  private:
    TOrderWareSums *set_;
    TBillConditions *conditions_;
    TPickEdit *cata_;
    QCheckBox *unfinished_;
};

TbuOrderSumReportFrm *ShowOrderSumReport(QWidget *owner);
