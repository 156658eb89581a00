#pragma once

#include "screens/ui/aFrm.h"

class IViewList;
class QLineEdit;
class QPushButton;
class QToolButton;
class TMemDataSet;
class TzqDBGrid;

// "选择": the one modal chooser over any master list. A choice reaches the
// caller only through the list's pick event (PickCurrent); rows are added,
// changed and deleted only through the list's own operations.
class TPickerFrm : public TaFrm {
    Q_OBJECT
public:
    // List may be null (then "确定" simply closes). The list and the data set
    // are not owned and must outlive the picker.
    TPickerFrm(IViewList *list, TMemDataSet *dataSet, int layoutId, QWidget *parent = nullptr);
    ~TPickerFrm() override;

    TzqDBGrid *Grid() const { return grid_; }
    QLineEdit *SearchEdit() const { return search_; }
    QToolButton *FilterButton() const { return filter_; }
    QToolButton *SetupButton() const { return setup_; }
    QPushButton *NewButton() const { return new_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }

    // "确定" and a double click: closes with OK when there is no list or its
    // pick event accepts the current row; otherwise stays open.
    void PickRow();

private:
    IViewList *list_;
    TzqDBGrid *grid_;
    QLineEdit *search_;
    QToolButton *filter_;
    QToolButton *setup_;
    QPushButton *new_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

// Shows the picker modally over List's DataSet with the grid layout
// LayoutId and returns when it closes: true when it closed with a choice.
// Before the call the caller opens the list, positions it and sets its pick
// event; the caller frees the list afterwards.
bool ShowPicker(IViewList *list, TMemDataSet *dataSet, int layoutId, QWidget *parent = nullptr);
