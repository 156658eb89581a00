#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"

void RegisterSupplierScreens(Tmall &mall)
{
    Q_UNUSED(mall);
}
