#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class TMemDataSet;
class TField;

// Shows an in-memory data set to a grid: one column per visible field, one
// row per visible row. The rows are read in place, never copied.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TMemDataSet *dataSet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    TMemDataSet *DataSet() const { return dataSet_; }
    // The field shown in a column; nullptr when out of range.
    TField *ColumnField(int column) const;
    // Re-reads which fields are visible (after a layout change) and drops a
    // column list set by SetColumnFields.
    void RefreshColumns();
    // Shows exactly these fields, in this order (a grid's own columns, hidden
    // ones included). Kept across data resets while the fields stay the same.
    void SetColumnFields(const QList<int> &fieldIndexes);
    QList<int> ColumnFields() const { return columns_; }

private:
    void resetColumns();

    TMemDataSet *dataSet_;
    QList<int> columns_; // field index per column
    QStringList customNames_; // field names of SetColumnFields; empty = visible fields
};
