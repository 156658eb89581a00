#pragma once

#include "purchasing/shared/ui/TrackingFrm.h"

class QCheckBox;
class TBillConditions;
class TInquiryDetails;
class TPickEdit;

// The inquiry line list: every inquiry line with its inquiry's header, the
// goods and the plan and application it serves, with the sums of quantity
// and amount. Menu: "调出单据" (also on double click) and "打印...".
class TInquiryReportsFrm : public TTrackingFrm {
    Q_OBJECT
public:
    // Its own print group and grid layout (the price manager prints in 1061).
    static constexpr int PrintGroup = 1074;
    static constexpr int Right = 1061;
    static constexpr int LayoutId = 1301;

    explicit TInquiryReportsFrm(QWidget *parent = nullptr);

    TInquiryDetails *Details() const { return set_; }
    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }
    TPickEdit *WareEdit() const { return ware_; }

    // Only the lines of the plan numbered Code and of the goods (the plan
    // line a tracking row shows); the conditions on screen say so.
    void SetPlanAndWare(const QString &planCode, int wareId);

    void Query() override;
    void Reset() override;
    // "调出单据": the inquiry of the current row in its editor.
    void OpenInquiry();
    void Print();

private:
    TInquiryDetails *set_;
    TBillConditions *conditions_;
    TPickEdit *cata_;
    TPickEdit *ware_;
};

// From the main menu and the desktop: all conditions empty; "查找" loads.
TInquiryReportsFrm *ShowInquiryReports(QWidget *owner);
// From plan tracking: the inquiry lines of a plan's goods, loaded (right 1061).
TInquiryReportsFrm *ShowInquiryReportsOfPlan(QWidget *owner, const QString &planCode, int wareId);
