#include "maintenance/DemoParts.h"

#include "data/Database.h"

void FillOrgDemo(TDatabase &db, int scale)
{
    Q_UNUSED(db);
    Q_UNUSED(scale);
}
