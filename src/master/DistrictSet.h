#pragma once

#include "master/CatalogueSet.h"

// A district node (table districts; clients point to it by DistrictId).
struct RDistrict : RCatalogueRow {};
using RDistricts = QList<RDistrict>;

// The district tree, stored exactly like the goods catalogue.
class TDistrictSet : public TCatalogueSet {
    Q_OBJECT
public:
    explicit TDistrictSet(QObject *owner = nullptr);

    void ReadRow(RDistrict &district) const { TCatalogueSet::ReadRow(district); }

    // Stores the whole tree in tree order; clients of deleted districts lose
    // their district in the same transaction.
    static bool SaveDistricts(RDistricts &districts);
};
