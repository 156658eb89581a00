#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

class TComboBox;
class TPaymentSet;
class TzqDateTimePicker;

// The payment finder, kept by its editor: it owns the payment list, so its
// conditions and result survive between searches and "上一单"/"下一单" of
// the editor walk the result. Conditions: the date range, supplier,
// handler, account and audit state.
class TPaymentFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TPaymentFinderFrm(QWidget *owner);

    TPaymentSet *PaymentSet() const { return set_; }
    TzqDateTimePicker *BeginDateEdit() const;
    TzqDateTimePicker *EndDateEdit() const;
    TComboBox *SupplierBox() const;
    TComboBox *HandmanBox() const;
    TComboBox *BankBox() const;
    TComboBox *AuditBox() const;

  private:
    TPaymentSet *set_;
};
