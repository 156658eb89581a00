#pragma once

#include "master/CatalogueSet.h"

// A goods catalogue node as screens pass it around.
struct RWareCata : RCatalogueRow {};
using RWareCatas = QList<RWareCata>;

// The goods catalogue (table wareclass; goods point to it by ClassId).
class TWareCataSet : public TCatalogueSet {
    Q_OBJECT
public:
    explicit TWareCataSet(QObject *owner = nullptr);

    void ReadRow(RWareCata &cata) const { TCatalogueSet::ReadRow(cata); }

    // Stores the whole catalogue in tree order (see SaveCatalogueRows); the
    // records get their new Ids on success. Goods of deleted catalogues
    // become unclassified in the same transaction.
    static bool SaveCatalogue(RWareCatas &catas);
};
