#pragma once

#include "purchasing/shared/ui/CompanionPickerFrm.h"

#include <functional>

class TComboBox;
class TOrderProgress;
class TPlanProgress;
class TWareSet;
struct RInquiryDetail;
struct ROrderProgress;
struct RPlanProgress;
struct RWare;

// "选择", the picker of the arrival editor: "订单到货" (the open lines of the
// supplier in its box, audited orders or not, with what each still awaits;
// the status list is shown but fixed at "未完成"; read again by "刷新" and
// whenever the source is activated with another supplier than the one
// read), "计划到货" (lines of audited plans of the department given when the
// source was first shown) and "其他到货" (the goods list). Every show
// presets the arrival's supplier and comes back to "订单到货".
class TBuyPickerFrm : public TCompanionPickerFrm
{
    Q_OBJECT
  public:
    enum { OrderSource = 0, PlanSource = 1, WareSource = 2 };

    explicit TBuyPickerFrm(QWidget *owner);

    // Presets the supplier and the department and shows the picker on
    // "订单到货" (read again when the supplier is not the one read).
    void ShowPicker(int supplierId, int deptId);

    // The pick events: true accepts the row. The arrival editor does not use
    // OnPickInquiry.
    std::function<bool(const RWare &)> OnPickWare;
    std::function<bool(const RPlanProgress &)> OnPickPlan;
    std::function<bool(const ROrderProgress &)> OnPickOrder;
    std::function<bool(const RInquiryDetail &)> OnPickInquiry;

    TOrderProgress *Orders() const { return orders_; }
    TPlanProgress *Plans() const { return plans_; }
    TWareSet *Wares() const { return wares_; }
    TComboBox *SupplierBox() const { return supplier_; }
    TComboBox *StatusBox() const { return status_; }
    TComboBox *PlanAuditBox() const { return planAudit_; }
    // The supplier of the order lines shown (0: all; -1: not read yet).
    int OrderSupplier() const { return readSupplier_; }
    // The department of the plan lines (0: all).
    int PlanDept() const { return planDept_; }

  private:
    void loadOrders();
    void loadPlans();
    void refreshOrdersIfChanged();

    TOrderProgress *orders_;
    TPlanProgress *plans_;
    TWareSet *wares_;
    TComboBox *supplier_;
    TComboBox *status_;
    TComboBox *planAudit_;
    int readSupplier_ = -1;
    int deptId_ = 0;
    int planDept_ = 0;
};
