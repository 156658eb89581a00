/*
 * Keeps print variables and named data sets in insertion order. Every lookup compares names
 * case-insensitively and takes the first match, so a name added twice keeps its first value. Data
 * sets are held as plain pointers and must outlive their use here.
 */
#include "print/engine/ReportData.h"

void TReportData::AddVar(const QString &name, const QString &value)
{
    if (name.isEmpty())
        return;
    vars_.append({name, value.isEmpty() ? QStringLiteral(" ") : value});
}

void TReportData::AddDataSet(const QString &name, TMemDataSet *dataSet) { dataSets_.append({name, dataSet}); }

void TReportData::Clear()
{
    vars_.clear();
    dataSets_.clear();
}

QString TReportData::VarValue(const QString &name) const
{
    for (const auto &v : vars_)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return v.second;
    // A missing name answers with itself, so only HasVar tells a variable "x" holding "x" from no
    // variable at all.
    return name;
}

bool TReportData::HasVar(const QString &name) const
{
    for (const auto &v : vars_)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TMemDataSet *TReportData::DataSet(const QString &name) const
{
    for (const auto &d : dataSets_)
        if (d.first.compare(name, Qt::CaseInsensitive) == 0)
            return d.second;
    return nullptr;
}
