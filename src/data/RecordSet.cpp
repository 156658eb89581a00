/*
 * Adds row operations and first-row helpers to TQuerySet, working on the rows already loaded into
 * the data set.
 */
#include "data/RecordSet.h"

TRecordSet::TRecordSet(QObject *owner) : TQuerySet(owner) {}

TField *TRecordSet::AddField(TFieldType type, const QString &name, int size, bool visible,
                             const QString &displayLabel)
{
    return dataSet_->AddField(name, type, size >= 0 ? size : 0, visible, displayLabel);
}

void TRecordSet::DeleteCurrent()
{
    // Nothing happens on a closed or empty set.
    if (dataSet_->Active() && !dataSet_->IsEmpty())
        dataSet_->Delete();
}

void TRecordSet::DeleteAll()
{
    if (!dataSet_->Active())
        return;
    // Controls stay disabled while rows are removed one by one, and are enabled again once the set
    // is empty.
    dataSet_->DisableControls();
    while (!dataSet_->IsEmpty())
        dataSet_->Delete();
    dataSet_->EnableControls();
}

QString TRecordSet::JoinValues(const TField *field, const QString &separator)
{
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return QString();
    QStringList parts;
    dataSet_->DisableControls();
    // The cursor is not restored and stays past the last row.
    for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next())
        parts << field->AsString();
    dataSet_->EnableControls();
    return parts.join(separator);
}

void TRecordSet::Requery()
{
    if (!dataSet_->Active())
        return;
    dataSet_->DisableControls();
    // Controls are enabled again before any exception from OpenSql leaves this method.
    try {
        OpenSql(sql_, params_);
    } catch (...) {
        dataSet_->EnableControls();
        throw;
    }
    dataSet_->EnableControls();
}

QVariant TRecordSet::FirstValue(int column) const
{
    // Columns count from 0. A closed or empty set, or a column past the last, gives an invalid
    // QVariant.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || column >= dataSet_->FieldCount())
        return QVariant();
    return dataSet_->ValueAt(0, column);
}
