#pragma once

#include "purchasing/shared/ui/SupplierDocFinderFrm.h"

#include <functional>

class TbuInvSet;

// The invoice finder: invoice dates, supplier, handler and audit state into
// the invoice list's conditions.
class TbuInvFinderFrm : public TSupplierDocFinderFrm
{
    Q_OBJECT
  public:
    explicit TbuInvFinderFrm(TbuInvSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when an invoice was chosen: the current row of Set.
    static bool ShowForm(TbuInvSet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TbuInvFinderFrm *)> OnCreated;
};
