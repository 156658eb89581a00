/*
 * Reads and writes pick lists, each a row of the options table keyed by number. TPickList works on
 * single rows through one-off statements. TPickListSet holds the whole table in its data set,
 * opens it only when not yet active, and rereads it after adding rows.
 */
#include "data/PickList.h"

#include "data/DataAccess.h"
#include "data/Database.h"

QString TPickList::GetList(int key)
{
    TRecordSet rs;
    // Only the List column is used. Key and Label are read alongside it.
    rs.OpenSql(QStringLiteral("select [Key], [Label], [List] from options where [Key]=:Key"), {DBParam(QStringLiteral("Key"), key)});
    return rs.IsEmpty() ? QString() : rs.DataSet()->FieldByName(QStringLiteral("List"))->AsString();
}

// True only when the upsert touched exactly one row. The label is always written as an empty
// string.
bool TPickList::SetList(int key, const QString &text)
{
    // One statement, so that two workstations saving a new list both succeed.
    return Database->ExecSql(QStringLiteral("insert into options([Label], [List], [Key])values(:Label, :List, :Key) "
                                            "on conflict ([Key]) do update set [Label]=excluded.[Label], [List]=excluded.[List]"),
                             {DBParam(QStringLiteral("Label"), QString()), DBParam(QStringLiteral("List"), text),
                              DBParam(QStringLiteral("Key"), key)})
        == 1;
}

TPickListSet::TPickListSet(QObject *owner) : TRecordSet(owner)
{
    // A size of -1 becomes 0 in AddField.
    KeyFld = AddField(TFieldType::Integer, QStringLiteral("Key"), -1, true, QString());
    LabelFld = AddField(TFieldType::String, QStringLiteral("Label"), 50, true, QString());
    ListFld = AddField(TFieldType::Memo, QStringLiteral("List"), -1, true, QString());
}

void TPickListSet::OpenAll(bool force)
{
    // Without force, an open set is kept as read. With force, the table is read again.
    if (force || !dataSet_->Active())
        OpenSql(QStringLiteral("select * from options order by [Key]"));
}

int TPickListSet::Count()
{
    OpenAll(false);
    return dataSet_->RecordCount();
}

void TPickListSet::SetCount(int n)
{
    OpenAll(false);
    // With N rows or more already there, nothing is added.
    if (dataSet_->RecordCount() >= n)
        return;
    // Another workstation may have added lists since they were read.
    OpenAll(true);
    while (dataSet_->RecordCount() < n) {
        // New keys continue past the current maximum, so gaps below it stay empty.
        SharedRecordSet->OpenSql(QStringLiteral("select max([Key]) from options"));
        int key = VariantToInt(SharedRecordSet->FirstValue());
        // One insert per missing row, for example 3 rows with maximum key 2 and N=5 inserts keys 3
        // and 4. A key taken meanwhile is skipped by on conflict, and the loop rereads and tries
        // again until there are N rows.
        for (int missing = n - dataSet_->RecordCount(); missing > 0; --missing)
            Database->ExecSql(QStringLiteral("insert into options([Key], List) values (:Key, :List) on conflict ([Key]) do nothing"),
                              {DBParam(QStringLiteral("Key"), ++key), DBParam(QStringLiteral("List"), QVariant())});
        OpenAll(true);
    }
}
