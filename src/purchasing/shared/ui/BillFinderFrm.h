#pragma once

#include "screens/ui/aFrm.h"

#include <functional>

class QGridLayout;
class TChangeBar;
class QPushButton;
class TBillConditions;
class TCustomWhere;
class TMemDataSet;
class TzqDBGrid;

// "打开": the finder of a document type. The conditions sit on top with
// "查询" and "重置" on the right, the result grid (read-only, whole rows)
// below, "打开" and "取消" at the bottom. A type places its condition pieces
// in Conds() and names its conditions row and search (SetSearch); "查询" and
// "重置" then need no code of their own.
//
// Two ways to use one:
// - one-shot (ExecCentred): created for one search over the editor's list
//   set, centred on the main window; closes with OK on "打开";
// - owned by the editor (ExecBeside): created at the first "查找" and kept,
//   so conditions and result survive; "打开" hands the row's Id to OnOpen and
//   closes only when it accepts; PriorFound/NextFound walk the result.
class TBillFinderFrm : public TaFrm {
    Q_OBJECT
public:
    TBillFinderFrm(TMemDataSet *result, int layoutId, QWidget *parent = nullptr);

    TzqDBGrid *Grid() const { return grid_; }
    QPushButton *QueryButton() const { return query_; }
    QPushButton *ResetButton() const { return reset_; }
    QPushButton *OpenButton() const { return open_; }
    QPushButton *CancelButton() const { return cancel_; }
    TBillConditions *Conds() const { return conds_; }
    TMemDataSet *Result() const { return result_; }
    // Says when documents changed since the last "查询" (its "刷新" runs
    // "查询" again); the editor names its table.
    TChangeBar *Changes() const { return changes_; }

    // "查询": the conditions into the conditions row, then the search.
    virtual void Query();
    // "重置": empty conditions; the shown result stays.
    virtual void Reset();
    // "打开" and a double click: with a result, closes with OK (OnOpen,
    // when set, must accept the row's Id first).
    void OpenChosen();

    // Owned use: the editor loads the chosen document; true when it did.
    std::function<bool(int id)> OnOpen;
    // Moves the result's cursor one row back (forward) and gives the Id of
    // the row then current; false when the result is empty.
    bool PriorFound(int &id);
    bool NextFound(int &id);

    // Runs modally centred on the main window; true when closed with OK.
    bool ExecCentred();
    // Runs modally 20 pixels right of and below Owner's top left corner.
    bool ExecBeside(QWidget *owner);

protected:
    // Where the type places its condition fields (Conds() places there too).
    QGridLayout *Conditions() const { return conditions_; }
    // The conditions row Query writes and the search it runs afterwards.
    void SetSearch(TCustomWhere *where, std::function<void()> open);

private:
    int currentId() const;

    TMemDataSet *result_;
    TChangeBar *changes_;
    QGridLayout *conditions_;
    TBillConditions *conds_;
    TzqDBGrid *grid_;
    QPushButton *query_;
    QPushButton *reset_;
    QPushButton *open_;
    QPushButton *cancel_;
    TCustomWhere *where_ = nullptr;
    std::function<void()> search_;
};
