// Purchasing documents: their headers, lines, links and termination marks.
#include "data/SchemaParts.h"

namespace schema {

void AddPurchasingTables(QList<TTableDef> &t)
{
    Q_UNUSED(t);
}

} // namespace schema
