#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

#include <functional>

class TAppSet;

// The application finder: dates, code, the applicant's number, audit state
// and three goods texts into the application list's conditions.
class TAppFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    explicit TAppFinderFrm(TAppSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when an application was chosen: the current row of Set.
    static bool ShowForm(TAppSet *set);
    // Called with every finder ShowForm creates, before it is shown.
    static std::function<void(TAppFinderFrm *)> OnCreated;
};
