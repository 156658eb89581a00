/*
 * Maps the seven summary objects to new sets and to command-line words. KeyOf and FromKey convert
 * by position, so the order of Keys must match TObject entry by entry.
 */
#include "analysis/BuySumObjects.h"

#include "analysis/BuySumDateSets.h"
#include "analysis/BuySumPartySets.h"
#include "analysis/BuySumWareSets.h"

TBuySumSet *BuySumObjects::Make(TObject object, QObject *owner)
{
    switch (object) {
    case Day:
        return new TBuysum4daySet(owner);
    case Month:
        return new TBuysum4monthSet(owner);
    case Supplier:
        return new TBuysum4supplierSet(owner);
    case Dept:
        return new TBuysum4deptSet(owner);
    case Buyman:
        return new TBuysum4manSet(owner);
    case Ware:
        return new TBuysum4wareSet(owner);
    case Catalogue:
        return new TBuysum4Wareclass(owner);
    case Count:
        break;
    }
    return nullptr;
}

QStringList BuySumObjects::Keys()
{
    return {QStringLiteral("day"),   QStringLiteral("month"), QStringLiteral("supplier"), QStringLiteral("department"),
            QStringLiteral("buyer"), QStringLiteral("ware"),  QStringLiteral("catalogue")};
}

QString BuySumObjects::KeyOf(TObject object)
{
    // Count lies past the seven words, so value() gives an empty string for it.
    return Keys().value(int(object));
}

BuySumObjects::TObject BuySumObjects::FromKey(const QString &key)
{
    const qsizetype index = Keys().indexOf(key);
    // An unknown word gives Count, for which Make returns nullptr.
    return index < 0 ? Count : TObject(index);
}
