#pragma once

#include "data/ChangeNotices.h"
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

// What the user reads when the connection broke under a statement, and when
// it broke while a transaction was open (the server has rolled that back).
extern const QString ConnectionLostText;
extern const QString ConnectionLostInTransactionText;
// What the user reads when a save meets a database opened for reading only.
extern const QString ReadOnlyText;

// The one connection of the program. Runs parameterised statements with the
// SQL text adapted to the open engine, reports connection failures in the
// system's words and turns statement failures into EDatabaseError carrying
// the driver's text, "\r\n" and the SQL text.
//
// A connection that broke (server restarted, network gone) is opened again
// by the next statement and that statement runs once more, but only when no
// transaction was open: a broken transaction is never continued or re-run
// in part. Its statements fail with ConnectionLostInTransactionText until
// every open transaction scope has ended; then the next statement reconnects.
// Either way the error is EDatabaseError::Kind::ConnectionLost.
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
    // Open for reading only ("Mode=Read", a write-protected file, a login
    // without write rights): every write fails with ReadOnlyText.
    bool ReadOnly() const;

    // Seconds a server connection attempt may take, for every connection
    // of the process (10 by default); a connection string's own
    // "Connect Timeout" counts when it is shorter.
    static void SetConnectTimeout(int seconds);
    static int ConnectTimeout();
    QString ConnectionString() const { return connStr_; }
    // A number of its own for every opening of a connection in the process
    // (a reconnect included): what was read on one opening is told apart
    // from what another one would read.
    quint64 OpenSerial() const { return openSerial_; }

    int ExecSql(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    void Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    // Runs a statement without parameters and without preparing it (schema
    // changes); failures are wrapped like ExecSql's.
    void ExecDirect(const QString &sql);
    // Reads a query into an in-memory data set; failures are thrown with the
    // driver's text only (the readers add their own report).
    void OpenQuery(const QString &sql, const TDBParameters &params, TMemDataSet &target);
    // The first column of the first row, or NULL when the query returns no row.
    QVariant QueryValue(const QString &sql, const TDBParameters &params = {});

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

    // Transactions; a nested BeginTrans sets a savepoint. SetConnected(false)
    // inside a transaction ends it like a broken connection.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return depth_; }
    // A statement is running (its reader may be letting events through).
    bool Busy() const { return busy_ > 0; }

    // Names a document this connection writes. On the server the notice
    // goes out with the transaction (nothing when it rolls back); the
    // connection the program listens on (TChangeNotices) also announces it
    // to its own windows once the outermost transaction has committed, or
    // at once outside a transaction.
    void NoteChange(const QString &table, int id, RChangeNotice::Kind what);

    static TConnectionSettings ParseConnectionString(const QString &connStr);
    // The open engine's native handle (see TSqlEngine::DriverHandle);
    // opens the connection when it is closed.
    QVariant DriverHandle();

private:
    enum class Retry { Once, Never };
    void ensureOpen();
    const TAdaptedSql &adapt(const QString &sql);
    [[noreturn]] void rethrowWithSql(const class EDatabaseError &e, const QString &sql) const;
    // Runs Fn on the open engine; a broken connection is handled as the
    // class comment says. WithSql: failures carry the SQL text.
    template <class Fn>
    auto run(const QString &sql, bool withSql, Retry retry, Fn fn) -> decltype(fn());
    // The connection broke: closes the engine; inside a transaction the
    // transaction is lost and that is thrown.
    void dropBrokenConnection();

    QString connStr_;
    std::unique_ptr<TSqlEngine> engine_;
    QHash<QString, TAdaptedSql> adapted_;
    int depth_ = 0;
    int busy_ = 0;
    quint64 openSerial_ = 0;
    // The connection broke while a transaction was open.
    bool broken_ = false;
    QDateTime clockOverride_;
    // Changes noted inside the open transaction, and where each savepoint
    // began among them.
    QList<RChangeNotice> pendingChanges_;
    QList<int> pendingMarks_;
    void endPending(bool committed);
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
