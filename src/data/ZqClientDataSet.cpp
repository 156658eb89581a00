/*
 * Adds typed columns to an owned in-memory data set, clamping the width of string columns, and
 * hands progress reports to the OnProgress2 callback when one is set.
 */
#include "data/ZqClientDataSet.h"

#include <algorithm>

namespace {
constexpr int kDefaultStringSize = 20;
constexpr int kLargestStringField = 140;
} // namespace

TZqClientDataSet::TZqClientDataSet(QObject *owner) : QObject(owner), dataSet_(new TMemDataSet(this)) {}

TField *TZqClientDataSet::AddFieldDef(TFieldType type, const QString &name, int size, bool visible,
                                      const QString &displayLabel)
{
    int fieldSize = size;
    if (type == TFieldType::String)
        fieldSize = size > kDefaultStringSize ? std::min(size, kLargestStringField) : kDefaultStringSize;
    return dataSet_->AddField(name, type, fieldSize, visible, displayLabel);
}

TField *TZqClientDataSet::AddField(TFieldType type, const QString &name, bool visible,
                                   const QString &displayLabel)
{
    return dataSet_->AddField(name, type, type == TFieldType::String ? kDefaultStringSize : 0, visible,
                              displayLabel);
}

void TZqClientDataSet::CreateDataSet() { dataSet_->CreateDataSet(); }

void TZqClientDataSet::DoProgress(int count, int position, const QString &hint)
{
    // A progress report with no handler attached is dropped.
    if (OnProgress2)
        OnProgress2(count, position, hint);
}
