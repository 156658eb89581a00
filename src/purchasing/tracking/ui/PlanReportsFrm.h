#pragma once

#include "purchasing/tracking/ui/LineTrackingFrm.h"

class QComboBox;
class TComboBox;
class TPlanProgress;
class TzqEdit;

// "采购计划报表": plan lines with how much was applied for, ordered and
// received. The completion choice is applied while loading; the inquiry and
// order filters work at once on the loaded rows. Menu: tick, documents from
// the ticked rows, the plan and the downstream information of a row,
// printing (1056) and, at the bottom, the termination toggle.
class TbuPlanReportsFrm : public TLineTrackingFrm {
    Q_OBJECT
public:
    static constexpr int PrintGroup = 1056;

    explicit TbuPlanReportsFrm(QWidget *parent = nullptr);

    TPlanProgress *Progress() const { return set_; }
    TComboBox *CompletionBox() const { return completion_; }
    TComboBox *AuditBox() const { return audit_; }
    TComboBox *DeptBox() const { return dept_; }
    TzqEdit *WareKeyEdit() const { return wareKey_; }
    QComboBox *InquiryFilter() const { return inquiry_; }
    QComboBox *OrderFilter() const { return order_; }

    void Query() override;
    void Reset() override;
    // The inquiry and order choices on the loaded rows.
    void ApplyFilters();

    // "生成申请单": a new application from the ticked rows in its editor.
    void NewApplication();
    // "调出计划单": the plan of the current row.
    void OpenPlan();
    // "查看申请信息": application tracking of the current row's plan line.
    void ShowApplications();
    void Print();

private:
    void cellStyle(QStyleOptionViewItem &option, const TField *field) const;

    TPlanProgress *set_;
    TComboBox *dept_;
    TComboBox *audit_;
    TComboBox *completion_;
    TzqEdit *wareKey_;
    QComboBox *inquiry_;
    QComboBox *order_;
};

// From the main menu: conditions reset, "未完成" chosen, searched.
TbuPlanReportsFrm *ShowPlanReports(QWidget *owner);
