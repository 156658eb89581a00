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
//
// On the server the program's own connection logs in as a workstation role
// (WorkstationRole: rights on the rows of the program's tables, no DDL, no
// ownership), as a shared installation runs; a database without the schema
// is connected as the owner, who creates it. Login::Owner connects as the
// owner on purpose (schema changes, restores).
class TTestDatabase {
public:
    enum class Login { Default, Workstation, Owner };
    explicit TTestDatabase(bool withSchema = true, Login login = Login::Default);
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase &) = delete;
    TTestDatabase &operator=(const TTestDatabase &) = delete;

    QString ConnectionString() const { return connStr_; }
    // The same database as its owner (the embedded file: the same string).
    QString OwnerConnectionString() const { return ownerConnStr_; }
    // The login role of the workstation connections on the test server.
    static QString WorkstationRole();
    // Runs a schema change of a test's own (a fixture table, a table taken
    // away) as the owner; on the server the workstation role then gets row
    // rights on every table, as init --grant gives them. The embedded file
    // runs it on the global Database.
    void ExecAsOwner(const QString &sql);
    // The test database alive now (the one the global Database is on).
    static TTestDatabase *Current();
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
    QString ownerConnStr_;
    QString dir_;
    QString dbName_;
    QStringList extraDatabases_;
};
