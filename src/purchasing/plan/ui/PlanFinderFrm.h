#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

#include <functional>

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

    TzqDateTimePicker *BeginDateEdit() const;
    TzqDateTimePicker *EndDateEdit() const;
    TComboBox *DeptBox() const;
    TComboBox *TypeBox() const;
    TComboBox *AuditBox() const;
    TzqEdit *BatchNoEdit() const;
    TzqEdit *CodeEdit() const;
    TzqEdit *WareEdit(int index) const;
};
