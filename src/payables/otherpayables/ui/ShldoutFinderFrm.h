#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

#include <functional>

class TComboBox;
class TShldoutSet;

// The other-payables finder: dates, partner, item and department into the
// list's conditions.
class TShldoutFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TShldoutFinderFrm(TShldoutSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when a document was chosen: the current row of Set.
    static bool ShowForm(TShldoutSet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TShldoutFinderFrm *)> OnCreated;

    TComboBox *SupplierBox() const;
    TComboBox *ItemBox() const;
    TComboBox *DeptBox() const;
};
