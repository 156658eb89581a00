#pragma once

#include "data/DBParameter.h"
#include "data/MemDataSet.h"

#include <QObject>

// Reads rows of the global connection into an in-memory data set. Changes to
// the rows stay in memory; table classes write with their own statements.
class TQuerySet : public QObject {
    Q_OBJECT
public:
    explicit TQuerySet(QObject *owner = nullptr);

    TMemDataSet *DataSet() const { return dataSet_; }
    QString SqlText() const { return sql_; }

    // (Re)opens with Sql and Params and returns the number of rows. A failing
    // statement shows "SQL语句错误,原文如下:" with the SQL and the driver's
    // text, leaves the set closed and aborts the caller's action.
    int OpenSql(const QString &sql, const TDBParameters &params = {});

    // Declares one persistent field; Size applies when it is 0 or more.
    virtual TField *AddField(TFieldType type, const QString &name, int size, bool visible,
                             const QString &displayLabel);

    // Copies pending input of bound controls into the row being edited.
    void PostEdits();

protected:
    TMemDataSet *dataSet_;
    QString sql_;
    TDBParameters params_;
};

// Shows the report of a failed read and aborts silently afterwards.
[[noreturn]] void ReportSqlError(const QString &sql, const QString &driverText);
