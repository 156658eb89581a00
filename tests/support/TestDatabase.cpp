#include "support/TestDatabase.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

QString uniqueName()
{
    return QStringLiteral("xbtest_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

QString withCatalog(const QString &server, const QString &name)
{
    QString s = server;
    static const QRegularExpression catalog(QStringLiteral("Initial Catalog=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    if (s.contains(catalog))
        s.replace(catalog, QStringLiteral("Initial Catalog=") + name);
    else
        s += QStringLiteral("Initial Catalog=%1;").arg(name);
    return s;
}

// The same connection string logged in as Role.
QString withUser(const QString &connStr, const QString &role)
{
    QString s = connStr;
    static const QRegularExpression user(QStringLiteral("User ID=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    if (s.contains(user))
        s.replace(user, QStringLiteral("User ID=") + role);
    else
        s += QStringLiteral("User ID=%1;").arg(role);
    return s;
}

void execOnServer(const QString &sql)
{
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(TTestDatabase::ServerConnectionString(), error))
        throw std::runtime_error(("PostgreSQL test server unreachable: " + error).toStdString());
    admin.ExecDirect(sql);
}

// The schema is created once per process, in a template that every test
// database copies: a file for the embedded engine, a template database on
// the server. Both are removed when the application ends.
struct TSchemaTemplate {
    QString File;     // embedded engine
    QString Database; // server
    std::unique_ptr<QTemporaryDir> Dir;
    // Server: what a used test database must match to be emptied for the
    // next test, and the statements that empty it back to the template.
    QString Fingerprint;
    QStringList ResetStatements;
};

TSchemaTemplate &schemaTemplate()
{
    static TSchemaTemplate t;
    return t;
}

// Server databases of finished tests of this process: making one from the
// template costs the server 0.3-1 s, emptying a used one a few
// milliseconds, and a test run makes hundreds.
QStringList &spareDatabases()
{
    static QStringList names;
    return names;
}

// The tables, columns, indexes, sequences and rights of the schema, summed up.
const QString kFingerprintSql = QStringLiteral(
    "select (select count(*) || ':' || coalesce(sum(hashtext(table_name || '.' || column_name || '.' || data_type || "
    "'.' || coalesce(column_default, ''))), 0) from information_schema.columns where table_schema='public') || '/' || "
    "(select count(*) || ':' || coalesce(sum(hashtext(indexname || indexdef)), 0) from pg_indexes where "
    "schemaname='public') || '/' || (select count(*) from pg_sequences where schemaname='public') || '/' || "
    "(select coalesce(sum(hashtext(c.relname || coalesce(c.relacl::text, ''))), 0) from pg_class c "
    "where c.relnamespace='public'::regnamespace)");

QString firstValue(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.RecordCount() > 0 ? ds.ValueAt(0, 0).toString() : QString();
}

// Keeps a copy of the template's rows (the schema's seed) in its own
// schema, which every copy then carries, and works out the statements
// that bring a used copy back to them.
void prepareReset(TSchemaTemplate &t, const QString &connStr)
{
    TDatabase db;
    QString error;
    if (!db.TryConnect(connStr, error))
        throw std::runtime_error(("cannot connect the template database: " + error).toStdString());
    TMemDataSet tables;
    db.OpenQuery(QStringLiteral("select table_name from information_schema.tables where table_schema='public' "
                                "and table_type='BASE TABLE' order by 1"),
                 {}, tables);
    // One block, one round trip: deleting the rows of a test (few) costs
    // far less than truncating, which makes new files for every table.
    // Foreign keys are not checked meanwhile (the test server's user is a
    // superuser), so the order of the tables does not matter.
    QStringList steps{QStringLiteral("perform set_config('session_replication_role', 'replica', true);")};
    QStringList seeds;
    db.ExecDirect(QStringLiteral("create schema xbseed"));
    for (int r = 0; r < tables.RecordCount(); ++r) {
        const QString table = tables.ValueAt(r, 0).toString();
        steps << QStringLiteral("delete from public.\"%1\";").arg(table);
        if (firstValue(db, QStringLiteral("select count(*) from public.\"%1\"").arg(table)).toInt() == 0)
            continue;
        db.ExecDirect(QStringLiteral("create table xbseed.\"%1\" as select * from public.\"%1\"").arg(table));
        seeds << QStringLiteral("insert into public.\"%1\" select * from xbseed.\"%1\";").arg(table);
    }
    steps << seeds;
    TMemDataSet sequences;
    db.OpenQuery(QStringLiteral("select sequencename, coalesce(last_value, start_value), last_value is not null "
                                "from pg_sequences where schemaname='public'"),
                 {}, sequences);
    for (int r = 0; r < sequences.RecordCount(); ++r)
        steps << QStringLiteral("perform setval('public.\"%1\"', %2, %3);")
                     .arg(sequences.ValueAt(r, 0).toString(), sequences.ValueAt(r, 1).toString(),
                          sequences.ValueAt(r, 2).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    const QStringList statements{QStringLiteral("do $$ begin ") + steps.join(QLatin1Char(' ')) + QStringLiteral(" end $$")};
    t.Fingerprint = firstValue(db, kFingerprintSql);
    t.ResetStatements = statements;
    db.SetConnected(false);
}

// Empties a used test database back to the template; false when its
// schema was changed by its test (it is then dropped instead).
bool resetDatabase(const QString &connStr)
{
    const TSchemaTemplate &t = schemaTemplate();
    TDatabase db;
    QString error;
    if (!db.TryConnect(connStr, error))
        return false;
    // Connections a test left open would hold locks the emptying waits for.
    db.ExecDirect(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                                 "datname=current_database() and pid<>pg_backend_pid()"));
    const bool same = firstValue(db, kFingerprintSql) == t.Fingerprint;
    if (same)
        for (const QString &sql : t.ResetStatements)
            db.ExecDirect(sql);
    db.SetConnected(false);
    return same;
}


void removeTemplates()
{
    TSchemaTemplate &t = schemaTemplate();
    for (const QString &name : std::as_const(spareDatabases())) {
        try {
            execOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(name));
        } catch (...) {
        }
    }
    spareDatabases().clear();
    if (!t.Database.isEmpty()) {
        try {
            execOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(t.Database));
        } catch (...) {
            // Left on the throwaway server; harmless.
        }
        t.Database.clear();
    }
    t.Dir.reset();
    t.File.clear();
}

void registerRemoval()
{
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(removeTemplates);
        registered = true;
    }
}

// The workstation role of the test server, made once per server (tests run
// in parallel processes, so another one may be making it at this moment),
// with the rights a workstation gets from "xiangbo-admin init --grant" on
// the template, which every copy carries.
void grantWorkstation(const QString &connStr)
{
    execOnServer(QStringLiteral("do $$ begin create role %1 login; exception when duplicate_object or unique_violation "
                                "then null; end $$")
                     .arg(TTestDatabase::WorkstationRole()));
    TDatabase db;
    QString error;
    if (!db.TryConnect(connStr, error))
        throw std::runtime_error(("cannot connect the template database: " + error).toStdString());
    ServerRoles::GrantWorkstation(db, TTestDatabase::WorkstationRole());
    db.SetConnected(false);
}

// Fills the database that Database is connected to (by ConnStr) with the
// schema and disconnects, so that it can be copied.
void buildSchema(const QString &connStr)
{
    QString error;
    if (!Database->TryConnect(connStr, error))
        throw std::runtime_error(("cannot connect the template database: " + error).toStdString());
    EnsureSchema(*Database);
    Database->SetConnected(false);
}

QString templateFile()
{
    TSchemaTemplate &t = schemaTemplate();
    if (t.File.isEmpty()) {
        registerRemoval();
        auto dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("xbtmpl_%1_XXXXXX").arg(QCoreApplication::applicationPid())));
        if (!dir->isValid())
            throw std::runtime_error("cannot create the template folder");
        const QString file = dir->filePath(QStringLiteral("template.db"));
        QString error;
        if (!CreateEmbeddedFile(file, error))
            throw std::runtime_error(error.toStdString());
        buildSchema(EmbeddedConnectionString(file));
        t.Dir = std::move(dir);
        t.File = file;
    }
    return t.File;
}

QString templateDatabase()
{
    TSchemaTemplate &t = schemaTemplate();
    if (t.Database.isEmpty()) {
        registerRemoval();
        const QString name = QStringLiteral("xbtmpl_%1_%2").arg(QCoreApplication::applicationPid()).arg(uniqueName().right(8));
        execOnServer(QStringLiteral("create database %1 encoding 'UTF8'").arg(name));
        t.Database = name;
        buildSchema(withCatalog(TTestDatabase::ServerConnectionString(), name));
        grantWorkstation(withCatalog(TTestDatabase::ServerConnectionString(), name));
        prepareReset(t, withCatalog(TTestDatabase::ServerConnectionString(), name));
        // The copy of the seed rows is part of every test database: a backup
        // made as the workstation reads it too.
        TDatabase owner;
        QString error;
        if (!owner.TryConnect(withCatalog(TTestDatabase::ServerConnectionString(), name), error))
            throw std::runtime_error(("cannot connect the template database: " + error).toStdString());
        owner.ExecDirect(QStringLiteral("grant usage on schema xbseed to %1").arg(TTestDatabase::WorkstationRole()));
        owner.ExecDirect(
            QStringLiteral("grant select on all tables in schema xbseed to %1").arg(TTestDatabase::WorkstationRole()));
        owner.SetConnected(false);
    }
    return t.Database;
}

} // namespace

namespace {
TTestDatabase *current = nullptr;
} // namespace

TTestDatabase *TTestDatabase::Current() { return current; }

QString TTestDatabase::WorkstationRole() { return QStringLiteral("xbtest_ws"); }

bool TTestDatabase::EngineIsPg() { return qEnvironmentVariable("XIANGBO_TEST_ENGINE") == QLatin1String("pg"); }

QString TTestDatabase::ServerConnectionString()
{
    const QString server = qEnvironmentVariable("XIANGBO_TEST_PG");
    if (server.isEmpty())
        throw std::runtime_error("XIANGBO_TEST_PG is not set: run the tests through scripts/test.sh");
    return server;
}

TTestDatabase::TTestDatabase(bool withSchema, Login login) : pg_(EngineIsPg())
{
    InitDataAccess();
    if (pg_) {
        const QString from = withSchema ? QStringLiteral(" template %1").arg(templateDatabase()) : QString();
        reusable_ = withSchema;
        while (withSchema && dbName_.isEmpty() && !spareDatabases().isEmpty()) {
            const QString name = spareDatabases().takeLast();
            if (resetDatabase(withCatalog(ServerConnectionString(), name)))
                dbName_ = name;
            else
                dropPg(name);
        }
        if (dbName_.isEmpty()) {
            dbName_ = uniqueName();
            execOnServer(QStringLiteral("create database %1%2 encoding 'UTF8'").arg(dbName_, from));
        }
        ownerConnStr_ = withCatalog(ServerConnectionString(), dbName_);
        const bool workstation = login == Login::Workstation || (login == Login::Default && withSchema);
        connStr_ = workstation ? withUser(ownerConnStr_, WorkstationRole()) : ownerConnStr_;
    } else {
        dir_ = QDir::temp().filePath(uniqueName());
        QDir().mkpath(dir_);
        const QString file = QDir(dir_).filePath(QStringLiteral("zivur3.db"));
        if (withSchema) {
            // With the write-ahead log when the engine kept one.
            const QString source = templateFile();
            for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
                if (!QFile::exists(source + suffix))
                    continue;
                if (!QFile::copy(source + suffix, file + suffix))
                    throw std::runtime_error("cannot copy the template database");
            }
        } else {
            QString error;
            if (!CreateEmbeddedFile(file, error))
                throw std::runtime_error(error.toStdString());
        }
        connStr_ = EmbeddedConnectionString(file);
        ownerConnStr_ = connStr_;
    }
    QString error;
    if (!Database->TryConnect(connStr_, error))
        throw std::runtime_error(("cannot connect the test database: " + error).toStdString());
    Database->SetClockOverride(QDateTime());
    current = this;
}

TTestDatabase::~TTestDatabase()
{
    if (current == this)
        current = nullptr;
    if (Database)
        Database->SetConnected(false);
    DoneDataAccess();
    try {
        if (pg_) {
            if (reusable_)
                spareDatabases().append(dbName_);
            else
                dropPg(dbName_);
            for (const QString &name : extraDatabases_)
                dropPg(name);
        }
    } catch (...) {
        // A database left behind on the throwaway server is harmless.
    }
    if (!dir_.isEmpty())
        QDir(dir_).removeRecursively();
}

void TTestDatabase::ExecAsOwner(const QString &sql)
{
    if (!pg_) {
        Database->ExecDirect(sql);
        return;
    }
    TDatabase owner;
    QString error;
    if (!owner.TryConnect(ownerConnStr_, error))
        throw std::runtime_error(("cannot connect the test database as its owner: " + error).toStdString());
    owner.ExecDirect(sql);
    owner.ExecDirect(QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1")
                         .arg(WorkstationRole()));
    owner.ExecDirect(QStringLiteral("grant usage, select on all sequences in schema public to %1").arg(WorkstationRole()));
    owner.SetConnected(false);
}

void TTestDatabase::dropPg(const QString &name)
{
    execOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

QString TTestDatabase::NewTarget()
{
    const QString name = uniqueName();
    if (pg_) {
        extraDatabases_ << name;
        return withCatalog(ServerConnectionString(), name);
    }
    return QDir(dir_).filePath(name + QStringLiteral(".db"));
}
