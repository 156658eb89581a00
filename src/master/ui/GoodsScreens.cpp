#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"

void RegisterGoodsScreens(Tmall &mall)
{
    Q_UNUSED(mall);
}
