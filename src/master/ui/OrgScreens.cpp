#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"

void RegisterOrgScreens(Tmall &mall)
{
    Q_UNUSED(mall);
}
