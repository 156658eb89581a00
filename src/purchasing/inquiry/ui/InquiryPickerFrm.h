#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TAppProgress;
class TPlanProgress;
class TWareSet;
struct RAppProgress;
struct RPlanProgress;
struct RWare;

// "选择", the picker of the inquiry editor: "来自计划" (lines of audited
// plans from plan tracking), "来自申请" (unfinished lines of audited
// applications from application tracking) and "其他询价" (the goods list).
// Each source is read once, when first shown.
class TInquiryPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    enum { PlanSource = 0, AppSource = 1, WareSource = 2 };

    explicit TInquiryPickerFrm(QWidget *owner);

    // The pick events: true accepts the row.
    std::function<bool(const RWare &)> OnPickWare;
    std::function<bool(const RPlanProgress &)> OnPickPlan;
    std::function<bool(const RAppProgress &)> OnPickApp;

    TPlanProgress *Plans() const { return plans_; }
    TAppProgress *Apps() const { return apps_; }
    TWareSet *Wares() const { return wares_; }

  private:
    void loadPlans();
    void loadApps();

    TPlanProgress *plans_;
    TAppProgress *apps_;
    TWareSet *wares_;
};
