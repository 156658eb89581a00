/*
 * Reads the fixed buytype table (Id and Name) and looks up the Sign of one arrival type.
 */
#include "master/BuyTypeSet.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"

TBuyTypeSet::TBuyTypeSet(QObject *owner) : TQuerySet(owner)
{
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("ID"));
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 20, true, QStringLiteral("类别"));
}

void TBuyTypeSet::OpenAll()
{
    OpenSql(QStringLiteral("select * from buytype order by Id"));
}

int TBuyTypeSet::SignOf(int typeId)
{
    // A type below 1 means no type and is answered as 1 without querying.
    if (typeId < 1)
        return 1;
    const QVariant sign =
        Database->QueryValue(QStringLiteral("select Sign from buytype where Id=:Id"), {DBParam(QStringLiteral("Id"), typeId)});
    // Only the sign of the stored value counts: a Sign of -1 or -5 gives -1, and 0 or 2 gives 1.
    return VariantToInt(sign) < 0 ? -1 : 1;
}
