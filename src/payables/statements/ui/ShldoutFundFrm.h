#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class TBillConditions;
class TShldoutFundSet;
class TzqEdit;

// "应付款汇总": every supplier's prepayments, payables, payments, invoiced
// and uninvoiced amounts at the opening, in the period and at the closing,
// with the balance owed and footer sums (layout 1228). "查阅明细" (or a
// double click) opens the statement of the row's supplier for the same
// period. Printing: 1011.
class TShldoutFundFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int Right = 1029;
    static constexpr int Layout = 1228;

    explicit TShldoutFundFrm(QWidget *parent = nullptr);

    TShldoutFundSet *Set() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    // The supplier text (look-up code, name or telephone).
    TzqEdit *SupplierEdit() const;

    // "查找": "正在查询..." while it runs, then "用时 %f 秒".
    void Query() override;
    // This month up to today, every department and supplier.
    void Reset() override;
    void Print();
    // "查阅明细": the statement of the row's supplier, run at once.
    void ShowStatement();

  private:
    TShldoutFundSet *set_;
    TBillConditions *conditions_;
};

// From the main menu (right 1029).
TShldoutFundFrm *ShowShldoutFund(QWidget *owner);
