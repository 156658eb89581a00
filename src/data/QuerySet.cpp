/*
 * Runs reads through the global Database into the set's own TMemDataSet and keeps the last SQL and
 * parameters for rereading. Statement errors are shown to the user and abort the action.
 * Parameter, connection-lost and read-only errors go on to the caller.
 */
#include "data/QuerySet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"

TQuerySet::TQuerySet(QObject *owner) : QObject(owner), dataSet_(new TMemDataSet(this)) {}

void ReportSqlError(const QString &sql, const QString &driverText)
{
    ShowMsg(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql + QStringLiteral("\r\n\r\n错误提示:\r\n") + driverText);
    Abort();
}

int TQuerySet::OpenSql(const QString &sql, const TDBParameters &params)
{
    // Stored before the attempt, so a Requery repeats even a statement that failed.
    sql_ = sql;
    params_ = params;
    try {
        Database->OpenQuery(sql, params, *dataSet_);
    } catch (const EDatabaseError &e) {
        dataSet_->Close();
        // A broken connection is no fault of the statement: reported as such.
        if (e.ErrorKind() == EDatabaseError::Kind::Parameter || e.IsConnectionLost() || e.IsReadOnly())
            throw;
        ReportSqlError(sql, e.Message());
    }
    return dataSet_->RecordCount();
}

TField *TQuerySet::AddField(TFieldType type, const QString &name, int size, bool visible,
                            const QString &displayLabel)
{
    TField *field = dataSet_->AddField(name, type, size >= 0 ? size : 0, visible, displayLabel);
    // Every field declared here gets a display width of 75. TRecordSet's override leaves the width
    // unset.
    field->DisplayWidth = 75;
    return field;
}

void TQuerySet::PostEdits()
{
    const auto state = dataSet_->GetState();
    if (state == TMemDataSet::State::Edit || state == TMemDataSet::State::Insert)
        dataSet_->FlushPendingEdits();
}
