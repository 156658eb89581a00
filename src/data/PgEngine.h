#pragma once

#include "data/PgCopyReader.h"
#include "data/SqlEngine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <unordered_map>

// The server engine: PostgreSQL through Qt's PSQL driver. Statements with
// parameters are prepared once per text and kept; queries are read through
// the client library on the driver's connection (TPgRowReader).
class TPgEngine : public TSqlEngine {
public:
    TPgEngine();
    ~TPgEngine() override;

    TSqlDialect Dialect() const override { return TSqlDialect::Postgres; }
    bool Open(const TConnectionSettings &settings, QString &error) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsReadOnly() const override { return readOnly_; }
    int Exec(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs) override;
    void Query(const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target) override;
    void ExecDirect(const QString &sql) override;
    // The client library's connection ("PGconn*"): bulk copies in and out,
    // change notices.
    QVariant DriverHandle() const override;

private:
    QSqlQuery &run(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs, bool forwardOnly);
    // Throws the driver's error; ConnectionLost when the connection broke.
    [[noreturn]] void fail(const QSqlError &error);
    [[noreturn]] void fail(const QString &code, const QString &text);
    bool connectionAlive();

    QString connectionName_;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> prepared_;
    std::unique_ptr<QSqlQuery> direct_;
    // Queries read in bulk: their described columns, forgotten whenever
    // anything else runs.
    TPgStatementShapes shapes_;
    bool readOnly_ = false;
};
