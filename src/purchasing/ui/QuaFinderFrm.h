#pragma once

#include "purchasing/ui/BillFinderFrm.h"

#include <functional>

class TComboBox;
class TQuaSet;

// The inspection finder: dates, supplier (of the arrivals inspected),
// inspector and audit state into the inspection list's conditions.
class TbuQualiFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TbuQualiFinderFrm(TQuaSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when an inspection was chosen: the current row of Set.
    static bool ShowForm(TQuaSet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TbuQualiFinderFrm *)> OnCreated;

    TComboBox *SupplierBox() const;
    TComboBox *HandmanBox() const;
    TComboBox *AuditBox() const;
};
