#pragma once

#include "data/DBParameter.h"
#include "data/Exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TDatabase;

// Writes many rows of one table with as few round trips as the engine
// allows. The embedded engine runs one prepared statement per row: it runs
// in process, so a statement costs microseconds. The server engine sends
// all rows as one bound JSON parameter that the statement reads back as
// rows of the table (json_populate_recordset), and keys as one bound array:
// any number of rows costs one round trip. The statement texts hold only
// table and column names, never values.
//
// Rows hold their values in the order of Columns. When a row cannot be
// written (a constraint, a value too long) the error is thrown as
// EBatchRowError naming the row; on the server the rows of the failed call
// are undone (a savepoint brackets each call), so the caller's transaction
// stays usable.
class TBatchWriter {
public:
    TBatchWriter(TDatabase &db, const QString &table, const QStringList &columns);

    // Inserts every row; returns the rows written.
    int Insert(const QList<QVariantList> &rows);
    // Sets the other columns of the rows found by column Key (one of
    // Columns) whose column Scope.Name holds Scope.Value; returns the rows
    // changed, fewer when a key finds none.
    int Update(const QString &key, const QList<QVariantList> &rows, const TDBParameter &scope);
    // Deletes the rows whose Key is one of Keys and whose column
    // Scope.Name holds Scope.Value (any row when Scope has no name);
    // returns the rows deleted.
    int Delete(const QString &key, const QList<int> &keys, const TDBParameter &scope);

    // Data statements sent so far: one per row on the embedded engine, one
    // per call (or per kChunkRows rows) on the server.
    int Statements() const { return statements_; }

    // Rows the server takes in one statement.
    static constexpr int kChunkRows = 5000;

private:
    bool server() const;
    int runRows(const QString &perRowSql, const QString &batchSql, const QList<QVariantList> &rows,
                const TDBParameters &extra);
    int runChunk(const QString &batchSql, const QList<QVariantList> &rows, int first, int count,
                 const TDBParameters &extra);
    int locateFailedRow(const QString &batchSql, const QList<QVariantList> &rows, int first, int count,
                        const TDBParameters &extra);
    QString rowsJson(const QList<QVariantList> &rows, int first, int count) const;

    TDatabase &db_;
    QString table_;
    QStringList columns_;
    int statements_ = 0;
};

// A row of a TBatchWriter call could not be written: Row is its position in
// the rows passed (counted from 0). Kind, native code and text are the
// database's.
class EBatchRowError : public EDatabaseError {
public:
    EBatchRowError(const EDatabaseError &cause, int row)
        : EDatabaseError(cause.Message(), cause.ErrorKind(), cause.NativeCode()), row_(row)
    {
    }
    int Row() const { return row_; }

private:
    int row_;
};
