#include "master/BuyTypeSet.h"

TBuyTypeSet::TBuyTypeSet(QObject *owner) : TQuerySet(owner)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("ID"));
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 20, true, QStringLiteral("类别"));
}

void TBuyTypeSet::OpenAll()
{
    OpenSql(QStringLiteral("select * from buytype order by Id"));
}
