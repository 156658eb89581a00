#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class TBillConditions;
class TBuyAprice;
class TPickEdit;

// "收货价格平均表": per goods how often, how much and at which average
// price it was bought under the conditions, and its latest price over all
// arrivals (print 1067, layout 1282). "详情" opens the arrival line details
// of the current goods with the same period, supplier, department and
// buyer.
class TBuyApriceReportFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int Right = 1036;
    static constexpr int PrintGroup = 1067;
    static constexpr int Layout = 1282;

    explicit TBuyApriceReportFrm(QWidget *parent = nullptr);

    TBuyAprice *Prices() const { return prices_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }

    void Query() override;
    void Reset() override;

    // "详情".
    void ShowDetails();
    void Print();

  private:
    TBuyAprice *prices_;
    TBillConditions *conditions_;
    TPickEdit *cata_;
};

// From the main menu (right 1036, checked by the facade).
TBuyApriceReportFrm *ShowBuyApriceReport(QWidget *owner);
