#pragma once

#include "purchasing/shared/ui/SupplierDocFinderFrm.h"

#include <functional>

class TQuaSet;

// The quality-check finder: dates, supplier (of the arrivals checked),
// checker and audit state into the quality-check list's conditions.
class TbuQualiFinderFrm : public TSupplierDocFinderFrm
{
    Q_OBJECT
  public:
    explicit TbuQualiFinderFrm(TQuaSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when a quality check was chosen: the current row of Set.
    static bool ShowForm(TQuaSet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TbuQualiFinderFrm *)> OnCreated;
};
