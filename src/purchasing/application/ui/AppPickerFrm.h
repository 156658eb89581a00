#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TComboBox;
class TPlanProgress;
class TWareSet;
struct RPlanProgress;
struct RWare;

// "选择货物", the picker of the application editor: "来自计划" (plan lines
// from plan tracking, with an audit list that starts at "已审" and
// "刷新") and "其他申请" (the goods list). Hides after every pick when
// "自动隐藏" is ticked.
class TAppPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    enum { PlanSource = 0, WareSource = 1 };

    explicit TAppPickerFrm(QWidget *owner);

    // The pick events: true accepts the row.
    std::function<bool(const RWare &)> OnPickWare;
    std::function<bool(const RPlanProgress &)> OnPickPlan;

    TPlanProgress *Plans() const { return plans_; }
    TWareSet *Wares() const { return wares_; }
    TComboBox *AuditBox() const { return audit_; }

  protected:
    void LoadSource(int index) override;
    void FilterByCatalogue(int index, const QString &code) override;
    bool PickSource(int index) override;

  private:
    TPlanProgress *plans_;
    TWareSet *wares_;
    TComboBox *audit_;
};
