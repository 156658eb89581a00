#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class TBillConditions;
class TPayAgeing;

// "账龄分析": what is owed to each supplier on a day, by the age of the
// debt (0-30, 31-60, 61-90 and over 90 days), with footer sums; printed
// with its own template group, exported through the grid's menu.
// "查阅明细" (or a double click) opens the row's statement over the 90
// days up to the day.
class TPayAgeingFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int Right = 1029;
    static constexpr int Layout = 1231;

    explicit TPayAgeingFrm(QWidget *parent = nullptr);

    TPayAgeing *Set() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }

    void Query() override;
    // Today, every supplier.
    void Reset() override;
    void Print();
    void ShowStatement();

  private:
    TPayAgeing *set_;
    TBillConditions *conditions_;
};

// From the main menu (right 1029).
TPayAgeingFrm *ShowPayAgeing(QWidget *owner);
