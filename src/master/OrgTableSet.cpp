/*
 * Gives the small tables their Id field and the delete and save by Id, and the save checks text
 * lengths first.
 */
#include "master/OrgTableSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MessageSink.h"

TOrgTableSet::TOrgTableSet(const QString &table, const QString &openSql, QObject *owner)
    : TRecordSet(owner), table_(table), openSql_(openSql)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
}

bool TOrgTableSet::DeleteById(int id)
{
    // A row that is already gone deletes nothing and gives false.
    return Database->ExecSql(QStringLiteral("delete from %1 where Id=:Id").arg(table_), {DBParam(QStringLiteral("Id"), id)})
        == 1;
}

bool TOrgTableSet::SaveColumns(int &id, const TColumnValues &columns)
{
    for (const auto &[column, value] : columns) {
        QString name = column;
        // Statements bracket some column names, as in [Note]; the field is found without the
        // brackets.
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const TField *field = dataSet_->FindField(name);
        // Only string fields of positive size are checked: a 21-character name against size 20 is
        // refused.
        if (field && field->DataType == TFieldType::String && field->Size > 0
            && value.toString().size() > field->Size) {
            ShowMsg(QStringLiteral("%1不能超过%2个字符.").arg(field->Caption()).arg(field->Size));
            return false;
        }
    }
    return SaveRecord(table_, id, columns);
}
