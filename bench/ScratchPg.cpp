/*
 * Creates a database with a random name through a separate admin connection, then points the
 * global Database at it by rewriting the connection string's catalog. It runs the work only when
 * that connection opens, and drops the database through the admin connection whether or not it
 * did.
 */
#include "ScratchPg.h"

#include "data/DataAccess.h"
#include "data/Database.h"

#include <QRegularExpression>
#include <QUuid>
#include <cstdio>

bool RunOnScratchPg(const QString &server, const std::function<void()> &work)
{
    // The new database is named "xbbench_" plus the first 12 characters of a fresh UUID, so each
    // run gets its own name.
    const QString name = QStringLiteral("xbbench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(server, error)) {
        std::fprintf(stderr, "PostgreSQL server unreachable: %s\n", qPrintable(error));
        return false;
    }
    admin.ExecDirect(QStringLiteral("create database %1 encoding 'UTF8'").arg(name));
    QString target = server;
    static const QRegularExpression catalog(QStringLiteral("Initial Catalog=[^;]*"), QRegularExpression::CaseInsensitiveOption);
    // Every "Initial Catalog=" part up to the next semicolon, in any letter case, is swapped for
    // the new name. If the server string has no such part, it stays unchanged.
    target.replace(catalog, QStringLiteral("Initial Catalog=") + name);
    const bool ok = Database->TryConnect(target, error);
    if (ok) {
        work();
        Database->SetConnected(false);
    } else {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(error));
    }
    admin.ExecDirect(QStringLiteral("drop database if exists %1 with (force)").arg(name));
    return ok;
}
