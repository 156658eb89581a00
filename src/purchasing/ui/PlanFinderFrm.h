#pragma once

#include "purchasing/ui/BillFinderFrm.h"

class TPlanSet;
class TComboBox;
class TzqDateTimePicker;
class TzqEdit;

// The plan finder: dates, department, type, audit state, batch number, code
// and three goods texts into the plan list's conditions.
class TbuPlanFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    explicit TbuPlanFinderFrm(TPlanSet *set, QWidget *parent = nullptr);

    // Runs the finder modally over Set (centred on the main window); true
    // when a plan was chosen: the current row of Set.
    static bool ShowForm(TPlanSet *set);
    // Called with every finder ShowForm creates, before it is shown (tests
    // drive the modal finder through it).
    static std::function<void(TbuPlanFinderFrm *)> OnCreated;

    void Query() override;
    void Reset() override;

    TzqDateTimePicker *BeginDateEdit() const { return begin_; }
    TzqDateTimePicker *EndDateEdit() const { return end_; }
    TComboBox *DeptBox() const { return dept_; }
    TComboBox *TypeBox() const { return type_; }
    TComboBox *AuditBox() const { return audit_; }
    TzqEdit *BatchNoEdit() const { return batchNo_; }
    TzqEdit *CodeEdit() const { return code_; }
    TzqEdit *WareEdit(int index) const { return ware_[index]; }

private:
    TPlanSet *set_;
    TzqDateTimePicker *begin_;
    TzqDateTimePicker *end_;
    TComboBox *dept_;
    TComboBox *type_;
    TComboBox *audit_;
    TzqEdit *batchNo_;
    TzqEdit *code_;
    TzqEdit *ware_[3];
};
