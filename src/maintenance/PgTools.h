#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TConnectionSettings;

// The PostgreSQL client programs pg_dump and pg_restore, run directly with
// an argument list (never through a shell), the password only in the
// child's environment.
namespace PgTools {

// The program Name ("pg_dump"): on the PATH, else the newest of
// /usr/lib/postgresql/*/bin; empty when not installed.
QString Find(const QString &name);
// What the user reads when Name is missing.
QString MissingText(const QString &name);

struct TResult {
    int ExitCode = -1;
    QByteArray Output; // standard output
    QString Errors;    // standard error, or why the program did not run
};

// Runs Name with the connection options of Settings (host, port, user,
// database; never prompting for a password) followed by Arguments.
// Throws EDatabaseError with MissingText when the program is missing.
TResult Run(const QString &name, const TConnectionSettings &settings, const QStringList &arguments);

} // namespace PgTools
