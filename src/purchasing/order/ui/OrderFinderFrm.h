#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

class TComboBox;
class TOrderSet;
class TPickEdit;
class TzqDateTimePicker;
class TzqEdit;

// The order finder, kept by its editor: it owns the order list, so its
// conditions and result survive between searches and "上一单"/"下一单" of
// the editor walk the result. Conditions: dates, own number, supplier,
// department, buyer, catalogue, goods, three goods texts, delivery date,
// order type and audit state.
class TbuOrderFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TbuOrderFinderFrm(QWidget *owner);

    TOrderSet *OrderSet() const { return set_; }
    TzqEdit *UserCodeEdit() const;
    TComboBox *SupplierBox() const;
    TComboBox *DeptBox() const;
    TComboBox *BuymanBox() const;
    TComboBox *TypeBox() const;
    TComboBox *AuditBox() const;
    TzqDateTimePicker *TimeLimitEdit() const;
    TPickEdit *CataEdit() const { return cata_; }
    TPickEdit *WareEdit() const { return ware_; }

    void Reset() override;

  private:
    TOrderSet *set_;
    TPickEdit *cata_;
    TPickEdit *ware_;
};
