#pragma once

#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/TrackingFrm.h"

class TBillConditions;
class TLineProgress;
class TPickEdit;

// A tracking screen over plan or application lines (TLineProgress): its
// condition controls with the catalogue pick, the tick and termination of
// the current row, the document of a row, and the printout's columns:
// number, date, department, goods code, name and unit, the screen's own
// figures, the last arrival and the completion.
class TLineTrackingFrm : public TTrackingFrm {
    Q_OBJECT
public:
    TBillConditions *ConditionControls() const { return conditions_; }
    TPickEdit *CataEdit() const { return cata_; }

    // "选定/取消" and the termination toggle on the current row.
    void ToggleCheck();
    void ToggleTerminate();

protected:
    TLineTrackingFrm(const QString &caption, const QString &title, int printGroup, QWidget *parent);

    // The grid over the lines of Set with footer sums of SumFields; the
    // set's progress in the status line.
    void BindLines(TLineProgress *set, const QList<TField *> &sumFields);
    // The catalogue pick captioned "分类" at Row and Column.
    void AddCatalogue(int row, int column);
    // A click in the "选定" column ticks the row.
    void TickOnClick();
    // The lines are loaded and there is a current row.
    bool HasRow() const;
    // The current row's document (of Kind) through the screen facade.
    void OpenBillOfRow(TBillKind kind);
    // Prints the rows with Figures between the goods and the arrival date,
    // and as conditions the controls Names ({variable, caption} each), the
    // catalogue and More.
    void PrintLines(int group, const QList<TField *> &figures, const QList<QPair<QString, QString>> &names,
                    const QList<TPrintCondition> &more = {});

    TBillConditions *conditions_;
    TPickEdit *cata_;

private:
    TLineProgress *lines_ = nullptr;
};
