#include "support/TestDatabase.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <stdexcept>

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
};

TSchemaTemplate &schemaTemplate()
{
    static TSchemaTemplate t;
    return t;
}

void removeTemplates()
{
    TSchemaTemplate &t = schemaTemplate();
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
    }
    return t.Database;
}

} // namespace

bool TTestDatabase::EngineIsPg() { return qEnvironmentVariable("XIANGBO_TEST_ENGINE") == QLatin1String("pg"); }

QString TTestDatabase::ServerConnectionString()
{
    const QString server = qEnvironmentVariable("XIANGBO_TEST_PG");
    if (server.isEmpty())
        throw std::runtime_error("XIANGBO_TEST_PG is not set: run the tests through scripts/test.sh");
    return server;
}

TTestDatabase::TTestDatabase(bool withSchema) : pg_(EngineIsPg())
{
    InitDataAccess();
    if (pg_) {
        const QString from = withSchema ? QStringLiteral(" template %1").arg(templateDatabase()) : QString();
        dbName_ = uniqueName();
        execOnServer(QStringLiteral("create database %1%2 encoding 'UTF8'").arg(dbName_, from));
        connStr_ = withCatalog(ServerConnectionString(), dbName_);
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
    }
    QString error;
    if (!Database->TryConnect(connStr_, error))
        throw std::runtime_error(("cannot connect the test database: " + error).toStdString());
    Database->SetClockOverride(QDateTime());
}

TTestDatabase::~TTestDatabase()
{
    if (Database)
        Database->SetConnected(false);
    DoneDataAccess();
    try {
        if (pg_) {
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
