#include "master/OrgTableSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"

TOrgTableSet::TOrgTableSet(const QString &table, const QString &openSql, QObject *owner)
    : TRecordSet(owner), table_(table), openSql_(openSql)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
}

bool TOrgTableSet::DeleteById(int id)
{
    return Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id").arg(table_), {DBParam(QStringLiteral("Id"), id)})
        == 1;
}
