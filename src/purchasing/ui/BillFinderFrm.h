#pragma once

#include "screens/ui/aFrm.h"

class QGridLayout;
class QPushButton;
class TMemDataSet;
class TzqDBGrid;

// "打开": the finder of a document type whose list set belongs to the
// editor. The conditions sit on top with "查询" and "重置" on the right, the
// result grid (read-only, whole rows) below, "打开" and "取消" at the bottom.
// A type adds its condition fields in Conditions() and copies them into its
// list set's conditions in Query().
class TBillFinderFrm : public TaFrm {
    Q_OBJECT
public:
    TBillFinderFrm(TMemDataSet *result, int layoutId, QWidget *parent = nullptr);

    TzqDBGrid *Grid() const { return grid_; }
    QPushButton *QueryButton() const { return query_; }
    QPushButton *ResetButton() const { return reset_; }
    QPushButton *OpenButton() const { return open_; }
    QPushButton *CancelButton() const { return cancel_; }

    // "查询": the conditions into the list set, which opens the result.
    virtual void Query() = 0;
    // "重置": empty conditions; the shown result stays.
    virtual void Reset() = 0;
    // "打开" and a double click: closes with OK when there is a result.
    void OpenChosen();

protected:
    // Where the type places its condition fields.
    QGridLayout *Conditions() const { return conditions_; }

private:
    TMemDataSet *result_;
    QGridLayout *conditions_;
    TzqDBGrid *grid_;
    QPushButton *query_;
    QPushButton *reset_;
    QPushButton *open_;
    QPushButton *cancel_;
};
