/*
 * Builds the SQL for the table classes' shared save and delete steps from column/value pairs and
 * runs it through the shared Database. New keys are the current largest value plus one, read
 * through the shared record set. SaveRecord chooses update or insert by the sign of Id, and writes
 * the new key back only after an insert reports exactly one row.
 */
#include "data/TableClass.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"

namespace {
// Parameter names drop the square brackets that quote a column in SQL: "[Note]" becomes "Note", so
// the statement keeps "[Note]" while its placeholder is ":Note".
QString paramName(const QString &column)
{
    QString name = column;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return name;
}
} // namespace

int NextId(const QString &table, const QString &keyColumn)
{
    SharedRecordSet->OpenSql(QStringLiteral("select max(%1) from %2").arg(keyColumn, table));
    return VariantToInt(SharedRecordSet->FirstValue()) + 1;
}

bool SaveRecord(const QString &table, int &id, const TColumnValues &columns)
{
    TDBParameters params;
    QStringList names, assignments, placeholders;
    for (const auto &[column, value] : columns) {
        const QString name = paramName(column);
        params << DBParam(name, value);
        names << column;
        assignments << column + QStringLiteral("=:") + name;
        placeholders << QLatin1Char(':') + name;
    }
    // A positive Id means an existing row: only the listed columns change, as in "[Note]=:Note",
    // and Id is bound last for the where clause.
    if (id > 0) {
        params << DBParam(QStringLiteral("Id"), id);
        return Database->ExecSql(QStringLiteral("update %1 set %2 where Id=:Id").arg(table, assignments.join(QLatin1Char(','))),
                                 params)
            == 1;
    }
    // The new key is fetched just before the insert. Id is written back only when exactly one row
    // went in, so after a failed insert the caller's Id is still 0 or below.
    const int newId = NextId(table);
    params << DBParam(QStringLiteral("Id"), newId);
    names << QStringLiteral("Id");
    placeholders << QStringLiteral(":Id");
    const bool saved = Database->ExecSql(QStringLiteral("insert into %1(%2)values(%3)")
                                             .arg(table, names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
                                         params)
        == 1;
    if (saved)
        id = newId;
    return saved;
}

bool DeleteRecord(const QString &table, int id)
{
    try {
        return Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id").arg(table), {DBParam(QStringLiteral("Id"), id)}) == 1;
    } catch (const EDatabaseError &e) {
        // Only a refusal caused by references becomes a message and false; any other database
        // error is thrown on to the caller.
        if (!e.IsReferentialError())
            throw;
        ShowRefError(e.Message());
        return false;
    }
}
