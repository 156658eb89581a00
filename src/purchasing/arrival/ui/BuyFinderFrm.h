#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

class TBuyBillSums;
class TComboBox;
class TPickEdit;
class TzqDateTimePicker;
class TzqEdit;

// The arrival finder: dates, supplier, department, arrival type, buyer,
// audit state, catalogue, goods and three goods texts into the conditions
// of the editor's arrival list; lives for one search.
class TBuyFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TBuyFinderFrm(TBuyBillSums *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when an arrival was chosen: the current row of Set.
    static bool ShowForm(TBuyBillSums *set);

    void Reset() override;

    TzqDateTimePicker *BeginDateEdit() const;
    TzqDateTimePicker *EndDateEdit() const;
    TComboBox *SupplierBox() const;
    TComboBox *DeptBox() const;
    TComboBox *TypeBox() const;
    TComboBox *BuymanBox() const;
    TComboBox *AuditBox() const;
    TzqEdit *WareEdit(int index) const;
    TPickEdit *CataEdit() const { return cata_; }
    TPickEdit *GoodsEdit() const { return ware_; }

  private:
    TPickEdit *cata_;
    TPickEdit *ware_;
};
