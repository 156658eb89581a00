#pragma once

#include "purchasing/tracking/ui/LineTrackingFrm.h"

class TAppProgress;
class TComboBox;

// "我的任务" (caption "采购任务"): the application lines of one buyer, at
// first the employee linked to the operator (every buyer's lines when the
// operator has none). Searched when it opens; double click drops the menu
// at the mouse. Printing: 1071.
class TAppMissionFrm : public TLineTrackingFrm {
    Q_OBJECT
public:
    static constexpr int PrintGroup = 1071;
    static constexpr int Right = 1065;

    explicit TAppMissionFrm(QWidget *parent = nullptr);

    TAppProgress *Progress() const { return set_; }
    TComboBox *BuyerBox() const { return buyer_; }
    TComboBox *AuditBox() const { return audit_; }
    TComboBox *CompletionBox() const { return completion_; }

    void Query() override;
    // Clears the dates, the catalogue and the completion choice.
    void Reset() override;

    // "调出申请单", "打印...".
    void OpenApplication();
    void Print();

private:
    TAppProgress *set_;
    TComboBox *buyer_;
    TComboBox *audit_;
    TComboBox *completion_;
};

// The screen with its starting conditions, searched at once.
TAppMissionFrm *ShowAppMission(QWidget *owner);
