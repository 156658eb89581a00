#include "data/PickList.h"

#include "data/DataAccess.h"
#include "data/Database.h"

QString TPickList::GetList(int key)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select [Key], [Label], [List] from options where [Key]=:Key"), {DBParam(QStringLiteral("Key"), key)});
    return rs.IsEmpty() ? QString() : rs.DataSet()->FieldByName(QStringLiteral("List"))->AsString();
}

bool TPickList::SetList(int key, const QString &text)
{
    const TDBParameters params{DBParam(QStringLiteral("Label"), QString()), DBParam(QStringLiteral("List"), text),
                               DBParam(QStringLiteral("Key"), key)};
    if (Database->ExecSql(QStringLiteral("update options set [Label]=:Label, [List]=:List where [Key]=:Key"), params) > 0)
        return true;
    return Database->ExecSql(QStringLiteral("insert into options([Label], [List], [Key])values(:Label, :List, :Key)"), params) == 1;
}

TPickListSet::TPickListSet(QObject *owner) : TRecordSet(owner)
{
    KeyFld = AddField(TFieldType::Integer, QStringLiteral("Key"), -1, true, QString());
    LabelFld = AddField(TFieldType::String, QStringLiteral("Label"), 50, true, QString());
    ListFld = AddField(TFieldType::Memo, QStringLiteral("List"), -1, true, QString());
}

void TPickListSet::OpenAll(bool force)
{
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
    if (dataSet_->RecordCount() >= n)
        return;
    SharedRecordSet->OpenSql(QStringLiteral("select max([Key]) from options"));
    int key = VariantToInt(SharedRecordSet->FirstValue());
    while (dataSet_->RecordCount() < n) {
        ++key;
        Database->ExecSql(QStringLiteral("insert into options([Key], List) values (:Key, :List)"),
                          {DBParam(QStringLiteral("Key"), key), DBParam(QStringLiteral("List"), QVariant())});
        dataSet_->Append();
        KeyFld->SetValue(key);
        dataSet_->Post();
    }
}
