#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"

void RegisterPlanScreens(Tmall &mall)
{
    Q_UNUSED(mall);
}
