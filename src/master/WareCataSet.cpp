/*
 * The goods catalogue: a TCatalogueSet bound to the wareclass table description, whose
 * SaveCatalogue hands the caller's records over as pointers so their new Ids land in the caller's
 * list.
 */
#include "master/WareCataSet.h"

TWareCataSet::TWareCataSet(QObject *owner) : TCatalogueSet(catalogue::WareClassTable(), owner) {}

bool TWareCataSet::SaveCatalogue(RWareCatas &catas)
{
    // CatalogueRowPointers points into catas itself, so the Ids that SaveCatalogueRows assigns are
    // visible to the caller.
    return SaveCatalogueRows(catalogue::WareClassTable(), CatalogueRowPointers(catas));
}
