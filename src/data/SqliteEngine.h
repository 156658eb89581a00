#pragma once

#include "data/SqlEngine.h"

#include <QHash>
#include <QSqlDatabase>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: a database file opened through Qt's SQLite driver,
// with statements run on its native handle (prepared statements are cached
// per text). Registers year(), month(), day(), now() and GetDate().
class TSqliteEngine : public TSqlEngine {
public:
    TSqliteEngine();
    ~TSqliteEngine() override;

    TSqlDialect Dialect() const override { return TSqlDialect::Sqlite; }
    bool Open(const TConnectionSettings &settings, QString &error) override;
    void Close() override;
    bool IsOpen() const override { return handle_ != nullptr; }
    bool IsReadOnly() const override { return readOnly_; }
    int Exec(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs) override;
    void Query(const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target) override;
    void ExecDirect(const QString &sql) override;
    QVariant DriverHandle() const override;

private:
    sqlite3_stmt *prepare(const TAdaptedSql &sql);
    void bind(sqlite3_stmt *stmt, const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs);
    void release(sqlite3_stmt *stmt, const QString &key);
    [[noreturn]] void fail();
    void clearCache();

    QString connectionName_;
    sqlite3 *handle_ = nullptr;
    bool readOnly_ = false;
    QHash<QString, sqlite3_stmt *> cache_;
};
