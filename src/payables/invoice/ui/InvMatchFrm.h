#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class TBillConditions;
class TInvMatchSet;

// "发票核对": every invoice line of a period with its differences from its
// order and arrival lines, and the arrival lines left uninvoiced too long;
// the differing cells red, footer sums, printed with its own template
// group, exported through the grid's menu. "调出单据" (or a double click)
// opens the row's invoice, or the arrival of an uninvoiced row.
class TInvMatchFrm : public TTrackingFrm
{
    Q_OBJECT
  public:
    static constexpr int Right = 1074;
    static constexpr int Layout = 1305;

    explicit TInvMatchFrm(QWidget *parent = nullptr);

    TInvMatchSet *Set() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }

    void Query() override;
    // This month so far, every supplier, only the lines that differ.
    void Reset() override;
    void Print();
    void OpenRowBill();

  private:
    TInvMatchSet *set_;
    TBillConditions *conditions_;
};

// From the main menu (right 1074).
TInvMatchFrm *ShowInvoiceMatch(QWidget *owner);
