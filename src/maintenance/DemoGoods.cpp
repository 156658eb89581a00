#include "maintenance/DemoParts.h"

#include "data/Database.h"

void FillGoodsDemo(TDatabase &db, int scale)
{
    Q_UNUSED(db);
    Q_UNUSED(scale);
}
