#pragma once

#include "purchasing/tracking/ui/LineTrackingFrm.h"

class QCheckBox;
class TAppProgress;
class TComboBox;
class TPickEdit;

// "采购申请报表": application lines with how much was ordered and
// received, their buyer and termination. "更多条件" shows three goods texts
// and the notes. Menu: the buyer change, the termination toggle, the order
// information of a row, the application of a row (also on double click) and
// printing (1066).
class TAppReportsFrm : public TLineTrackingFrm {
    Q_OBJECT
public:
    static constexpr int PrintGroup = 1066;
    static constexpr int Right = 1065;

    explicit TAppReportsFrm(QWidget *parent = nullptr);

    TAppProgress *Progress() const { return set_; }
    TComboBox *CompletionBox() const { return completion_; }
    TPickEdit *WareEdit() const { return ware_; }
    QCheckBox *MoreBox() const { return more_; }
    // Only the lines taken from this plan line (0: no such condition);
    // "重置" drops it.
    void SetPlanLine(int plandlId) { planLine_ = plandlId; }

    void Query() override;
    void Reset() override;

    // "指定采购员...": the employees in the general picker; the one picked
    // becomes the buyer of the current row's line at once.
    void ChangeBuyer();
    // "调出申请单".
    void OpenApplication();
    void Print();

private:
    void showMore(bool on);

    TAppProgress *set_;
    TComboBox *completion_;
    TPickEdit *ware_;
    QCheckBox *more_;
    int planLine_ = 0;
};

// From the main menu: all conditions empty; "查找" loads.
TAppReportsFrm *ShowAppReports(QWidget *owner);
// From another screen: the lines taken from one plan line (right 1065).
TAppReportsFrm *ShowAppReportsOfPlanLine(QWidget *owner, int plandlId);
// The colours of application lines ("我的任务" and application tracking):
// the ordered quantity red above the applied one; the arrived quantity red
// above the ordered or the applied one, blue below the applied one.
void AppProgressCellStyle(const TAppProgress &set, QStyleOptionViewItem &option, const TField *field);
