#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

enum class TSqlDialect { Sqlite, Postgres };

// A statement text made ready for one engine.
struct TAdaptedSql {
    QString Text;
    // Parameter names in order of appearance (a name used twice appears twice).
    QStringList ParamOrder;
    // The distinct parameter names in order of first appearance (the
    // embedded engine numbers its parameters this way).
    QStringList UniqueParams;
    // lower-case identifier -> spelling in the original text, so that result
    // columns folded to lower case by PostgreSQL get their case back.
    QHash<QString, QString> IdentifierCase;
};

// Adapts the shared SQL text of the system to an engine, in one place:
// "[Ident]" stays for SQLite and becomes "ident" (lower case, quoted) for
// PostgreSQL; "select [distinct] top N ..." becomes "... limit N"; ":Name"
// parameters stay for SQLite and become positional "?" for PostgreSQL;
// "like" becomes "ilike" for PostgreSQL, so that matching ignores letter
// case on both engines.
// String literals, quoted identifiers and comments are left untouched.
TAdaptedSql AdaptSql(const QString &sql, TSqlDialect dialect);

// Names known to the schema (tables and columns in their written case), used
// as a second source when restoring the case of result columns.
void RegisterIdentifierCase(const QStringList &names);
// The written spelling of a lower-case result column name: from the statement
// text first, then from the registered names; the name itself otherwise.
QString RestoreIdentifierCase(const QString &name, const TAdaptedSql &sql);
