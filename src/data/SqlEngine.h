#pragma once

#include "data/DBParameter.h"
#include "data/SqlAdapter.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class TMemDataSet;
enum class TFieldType;

// Where and how to connect, read from a "Name=Value;" connection string.
struct TConnectionSettings {
    QString Provider; // "QSQLITE" or "QPSQL"
    QString DataSource; // file path, or host[,port]
    QString Host;
    int Port = 5432;
    QString Database;
    QString User;
    QString Password;
    // Seconds a connection attempt may take (the server engine).
    int ConnectTimeout = 10;
    // "Mode=Read": opened for reading only.
    bool ReadOnly = false;
    // TLS towards the server (data/ServerTls.h): the client library's mode
    // (empty: its own default) and the CA certificate file that the
    // verifying modes check the server's certificate against.
    QString SslMode;
    QString SslRootCert;
    // What in the string cannot be used; connecting fails with it.
    QString Fault;
};

// One open connection of one engine. Statement texts arrive already adapted;
// errors are thrown as EDatabaseError carrying the driver's text only.
class TSqlEngine {
public:
    virtual ~TSqlEngine() = default;
    virtual TSqlDialect Dialect() const = 0;
    // Opens; on failure returns false and the driver's text in Error.
    virtual bool Open(const TConnectionSettings &settings, QString &error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Opened for reading only: on request, or because the file or the
    // login allows no writing.
    virtual bool IsReadOnly() const = 0;
    // Runs a statement that returns no rows; the result is rows affected.
    virtual int Exec(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs) = 0;
    // Runs a query and moves its rows into Target.
    virtual void Query(const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target) = 0;
    // Runs a statement without parameters and without preparing it (DDL,
    // transaction control).
    virtual void ExecDirect(const QString &sql) = 0;
    // The driver's native handle (QSqlDriver::handle()) for work the SQL
    // text cannot do (the embedded file's online backup); invalid when the
    // engine offers none.
    virtual QVariant DriverHandle() const { return QVariant(); }
};

// Looks up the value of each name of Order in Params (names compared
// case-insensitively, as ADO does); a missing value is an error.
const QVariant &ParamValue(const TDBParameters &params, const TxDBParameters &blobs,
                           const QString &name, QByteArray *blob, bool *isBlob);
// Every supplied parameter must occur in the statement.
void CheckParamsUsed(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs);

// A connection name of its own for every engine object ("<prefix>-<n>").
QString UniqueConnectionName(const QString &prefix);
// The Qt connection of that name, added with Driver when it does not exist yet.
QSqlDatabase NamedConnection(const QString &name, const QString &driver);
// The type of the field each result column fills (String for columns not kept).
std::vector<TFieldType> TargetTypes(const TMemDataSet &target, const std::vector<int> &targets);
