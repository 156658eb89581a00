#pragma once

#include "screens/ui/ADlgFrm.h"

class QTableWidget;
class TMemDataSet;

// The sort dialog ("排序"): every data field except blobs and memos with its
// direction ("升序", "降序" or none); double-click cycles the direction,
// "上移(&U)"/"下移(&D)" set the order; OK sorts the data set.
class TSortFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TSortFrm(TMemDataSet *dataSet, QWidget *parent = nullptr);

    // "A ASC,B DESC": the rows with a direction, in row order.
    QString SortString() const;
    // Shows a sort text: each "Field [ASC|DESC]" part marks its field's row
    // (no word reads as ascending) and moves it to the part's position.
    void SetSortString(const QString &text);
    // The same as SortString with captions and "升序"/"降序".
    QString SortLabels() const;

    QTableWidget *List() const { return list_; }
    void CycleRow(int row);
    void MoveRow(int row, int delta);

protected:
    bool Accepting() override;

private:
    struct Row {
        QString Field;
        QString Caption;
        QString Direction; // "ASC", "DESC" or empty
    };
    void showRows();

    TMemDataSet *dataSet_;
    QList<Row> rows_;
    QTableWidget *list_;
};
