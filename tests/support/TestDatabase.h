#pragma once

#include <QString>
#include <QStringList>

// A fresh database for one test, on the engine named by XIANGBO_TEST_ENGINE
// ("sqlite" or "pg"): a file in a temporary folder, or a database on the
// PostgreSQL server of XIANGBO_TEST_PG (one a finished test of the same
// process used, emptied back to the template, when its schema is unchanged).
// The global Database is connected to it; the destructor disconnects and
// removes it (a server database with the schema is kept for the next test). Throws when the engine is
// "pg" and the server is not given or not reachable, so such a test fails.
class TTestDatabase {
public:
    explicit TTestDatabase(bool withSchema = true);
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase &) = delete;
    TTestDatabase &operator=(const TTestDatabase &) = delete;

    QString ConnectionString() const { return connStr_; }
    bool IsPg() const { return pg_; }
    static bool EngineIsPg();
    // The server's maintenance connection string (pg only).
    static QString ServerConnectionString();

    // A second, independent empty database on the same engine (for tools
    // that create databases themselves); removed with this object.
    QString NewTarget();

private:
    void dropPg(const QString &name);

    bool pg_;
    bool reusable_ = false;
    QString connStr_;
    QString dir_;
    QString dbName_;
    QStringList extraDatabases_;
};
