#pragma once

#include "data/DBParameter.h"
#include "data/SqlAdapter.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TMemDataSet;

// The one connection of the program. Runs parameterised statements with the
// SQL text adapted to the open engine, reports connection failures in the
// system's words and turns statement failures into EDatabaseError carrying
// the driver's text, "\r\n" and the SQL text.
class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Closes, takes ConnStr and opens. A failure shows
    // "连接时失败,提示如下:\r\n<driver text>" and returns false.
    bool Connect(const QString &connStr);
    // Opens without showing anything; the driver text goes to Error.
    bool TryConnect(const QString &connStr, QString &error);
    bool Connected() const;
    void SetConnected(bool connected);
    QString ConnectionString() const { return connStr_; }

    int ExecSql(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    void Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    // Runs a statement without parameters and without preparing it (schema
    // changes); failures are wrapped like ExecSql's.
    void ExecDirect(const QString &sql);
    // Reads a query into an in-memory data set; failures are thrown with the
    // driver's text only (the readers add their own report).
    void OpenQuery(const QString &sql, const TDBParameters &params, TMemDataSet &target);

    QString ConnProperty(const QString &name) const;
    QString DataSource() const { return ConnProperty(QStringLiteral("Data Source")); }
    QString Provider() const { return ConnProperty(QStringLiteral("Provider")); }
    // True for the server engine, false for the embedded file.
    bool IsMsSql() const;
    TSqlDialect Dialect() const;

    // The date part as an SQL literal: '2013-01-16'.
    QString SqlDate(const QDateTime &date) const;
    QString SqlDate(const QDate &date) const;
    // The database server's clock.
    QDateTime ServerNow();
    // Makes ServerNow answer a fixed time (tests of month-dependent rules).
    void SetClockOverride(const QDateTime &now) { clockOverride_ = now; }

    // Transactions; a nested BeginTrans sets a savepoint.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return depth_; }

    static TConnectionSettings ParseConnectionString(const QString &connStr);

private:
    void ensureOpen();
    const TAdaptedSql &adapt(const QString &sql);
    [[noreturn]] void rethrowWithSql(const class EDatabaseError &e, const QString &sql) const;

    QString connStr_;
    std::unique_ptr<TSqlEngine> engine_;
    QHash<QString, TAdaptedSql> adapted_;
    int depth_ = 0;
    QDateTime clockOverride_;
};

// Commits on Commit(), rolls back on any other way out of the scope.
class TTransaction {
public:
    explicit TTransaction(TDatabase &db);
    ~TTransaction();
    void Commit();

private:
    TDatabase &db_;
    bool done_ = false;
};

// A value for a "Name=Value;" connection string: quoted ("...", a quote
// doubled) when it holds ";" or a quote or starts or ends with a space.
QString ConnStrValue(const QString &value);
// The Name=Value items of a connection string, quoted values unquoted.
QList<QPair<QString, QString>> ConnStrItems(const QString &connStr);

// Shows the referential-integrity delete message with the driver's text.
void ShowRefError(const QString &msg);
