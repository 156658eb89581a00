#include "data/ChangeMarker.h"

#include "data/Database.h"

QString TablesChangeMarker(TDatabase &db, const QStringList &tables)
{
    if (db.Dialect() == TSqlDialect::Sqlite) {
        // data_version changes with every commit of another connection
        // (another program, a reader thread's own connection); the rows
        // this connection changed are counted by total_changes.
        const QString version = db.QueryValue(QStringLiteral("pragma data_version")).toString();
        const QString own = db.QueryValue(QStringLiteral("select total_changes()")).toString();
        return QStringLiteral("%1:%2:%3").arg(db.OpenSerial()).arg(version, own);
    }
    // A sum of the row versions, not their maximum: it changes with every
    // updated row even after the transaction counter wrapped around.
    QStringList parts;
    for (const QString &table : tables)
        parts << QStringLiteral("(select cast(count(*) as text) || '.' || "
                                "cast(coalesce(sum(cast(cast(xmin as text) as bigint)), 0) as text) from %1)")
                     .arg(table);
    if (parts.isEmpty())
        return QString::number(db.OpenSerial());
    return QStringLiteral("%1:").arg(db.OpenSerial())
         + db.QueryValue(QStringLiteral("select ") + parts.join(QStringLiteral(" || ':' || "))).toString();
}

QString OtherConnectionsMarker(TDatabase &db)
{
    if (db.Dialect() != TSqlDialect::Sqlite)
        return QString();
    return QStringLiteral("%1:%2").arg(db.OpenSerial()).arg(db.QueryValue(QStringLiteral("pragma data_version")).toString());
}
