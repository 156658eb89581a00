/*
 * Shows a TMemDataSet as a Qt table model, with columns_ mapping each view column to a field
 * index. The constructor links the data set's reset, change, insert and remove signals to the
 * matching model notifications, so views follow changes made anywhere. The column list is either
 * the visible fields or a grid's own list, which resetColumns keeps by field name across data
 * resets. Cells are read from the data set on every call; the row being edited shows its edit
 * buffer. Edits from a view move the current record to the row and set the field.
 */
#include "data/DataSetModel.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"

TDataSetModel::TDataSetModel(TMemDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), dataSet_(dataSet)
{
    // Columns are resolved before any view can ask for them.
    RefreshColumns();
    connect(dataSet_, &TMemDataSet::DataReset, this, [this] {
        beginResetModel();
        // Columns are rebuilt inside the reset so a view never sees columns_ out of step with the
        // fields.
        resetColumns();
        endResetModel();
    });
    connect(dataSet_, &TMemDataSet::RowChanged, this, [this](int row) {
        // The whole row is reported as changed, first to last shown column.
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    connect(dataSet_, &TMemDataSet::RowInserted, this, [this](int row) {
        // The data set has already inserted the row; the begin/end pair only tells views about it.
        beginInsertRows(QModelIndex(), row, row);
        endInsertRows();
    });
    connect(dataSet_, &TMemDataSet::RowRemoved, this, [this](int row) {
        // The row is already gone from the data set; a reset keeps views consistent.
        beginResetModel();
        endResetModel();
        Q_UNUSED(row);
    });
}

void TDataSetModel::resetColumns()
{
    // A grid's own column list survives sorting and filtering; when the
    // fields were rebuilt under other names it falls back to the visible ones.
    if (!customNames_.isEmpty()) {
        // Names, not indexes, are kept because a rebuilt field list may put the same field at
        // another index; the loop stops at the first name no longer found.
        QList<int> fields;
        for (const QString &name : std::as_const(customNames_)) {
            const TField *f = dataSet_->FindField(name);
            if (!f)
                break;
            fields << f->Index();
        }
        // The list is kept only when every name resolved; otherwise it is dropped for good and the
        // visible fields are shown.
        if (fields.size() == customNames_.size()) {
            columns_ = fields;
            return;
        }
        customNames_.clear();
    }
    columns_.clear();
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i)->Visible)
            columns_ << i;
}

void TDataSetModel::RefreshColumns()
{
    beginResetModel();
    // Cleared first so resetColumns takes the visible fields.
    customNames_.clear();
    resetColumns();
    endResetModel();
}

void TDataSetModel::SetColumnFields(const QList<int> &fieldIndexes)
{
    beginResetModel();
    customNames_.clear();
    // Each index must be a valid field index at the time of the call; its name is what later
    // resets look up.
    for (int i : fieldIndexes)
        customNames_ << dataSet_->Fields(i)->FieldName;
    columns_ = fieldIndexes;
    endResetModel();
}

TField *TDataSetModel::ColumnField(int column) const
{
    // Guards every caller, so a stale or negative column yields no field instead of an
    // out-of-range read.
    if (column < 0 || column >= columns_.size())
        return nullptr;
    return dataSet_->Fields(columns_[column]);
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    // An inactive data set shows no rows; a valid parent has no children in a flat table.
    return parent.isValid() || !dataSet_->Active() ? 0 : dataSet_->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    const TField *field = ColumnField(index.column());
    // A row past the record count, as a view may ask during a change, gives an empty value.
    if (!field || index.row() >= dataSet_->RecordCount())
        return QVariant();
    // The record being edited is read from its edit buffer so unposted input shows in the grid;
    // every other row comes from the stored values.
    const bool current = index.row() == dataSet_->RecNo() && dataSet_->GetState() == TMemDataSet::State::Edit;
    const QVariant value = current ? dataSet_->CurrentValue(field->Index()) : dataSet_->ValueAt(index.row(), field->Index());
    switch (role) {
    case Qt::DisplayRole:
        // The display text is formatted by the field; editors get the raw value.
        return field->FormatValue(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return field->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const TField *field = ColumnField(section);
    return field ? field->Caption() : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    const TField *field = ColumnField(index.column());
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editable unless the field is read-only.
    if (field && !field->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *field = ColumnField(index.column());
    if (role != Qt::EditRole || !field || field->ReadOnly)
        return false;
    // The record is moved and put in edit first so SetValue writes to this row; a database error
    // rejects the value and the view keeps the old one.
    dataSet_->SetRecNo(index.row());
    dataSet_->Edit();
    try {
        field->SetValue(value);
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}
