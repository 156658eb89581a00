#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

#include <functional>

class TComboBox;
class TInquirySet;
class TzqEdit;

// The inquiry finder: dates, supplier, department, audit state, the
// inquiry's own number, code and three goods texts into the inquiry list's
// conditions.
class TInquiryFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TInquiryFinderFrm(TInquirySet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when an inquiry was chosen: the current row of Set.
    static bool ShowForm(TInquirySet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TInquiryFinderFrm *)> OnCreated;

    TComboBox *SupplierBox() const;
    TComboBox *DeptBox() const;
    TComboBox *AuditBox() const;
    TzqEdit *OldCodeEdit() const;
    TzqEdit *CodeEdit() const;

  private:
    QString oldCodeCaption_;
};
