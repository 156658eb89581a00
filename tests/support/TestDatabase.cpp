#include "support/TestDatabase.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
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
        dbName_ = uniqueName();
        execOnServer(QStringLiteral("create database %1 encoding 'UTF8'").arg(dbName_));
        connStr_ = withCatalog(ServerConnectionString(), dbName_);
    } else {
        dir_ = QDir::temp().filePath(uniqueName());
        QDir().mkpath(dir_);
        const QString file = QDir(dir_).filePath(QStringLiteral("zivur3.db"));
        QString error;
        if (!CreateEmbeddedFile(file, error))
            throw std::runtime_error(error.toStdString());
        connStr_ = EmbeddedConnectionString(file);
    }
    QString error;
    if (!Database->TryConnect(connStr_, error))
        throw std::runtime_error(("cannot connect the test database: " + error).toStdString());
    Database->SetClockOverride(QDateTime());
    if (withSchema)
        EnsureSchema(*Database);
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
