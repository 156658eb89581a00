/*
 * Binds the catalogue set to the district table description, and saves a district list through the
 * shared catalogue save.
 */
#include "master/DistrictSet.h"

TDistrictSet::TDistrictSet(QObject *owner) : TCatalogueSet(catalogue::DistrictTable(), owner) {}

bool TDistrictSet::SaveDistricts(RDistricts &districts)
{
    return SaveCatalogueRows(catalogue::DistrictTable(), CatalogueRowPointers(districts));
}
