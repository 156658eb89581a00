#include "payables/ui/PayablesScreens.h"

void RegisterPayablesScreens(Tmall &mall)
{
    (void)mall; // each family adds its registration here as it lands
    RegisterInvScreens(mall);
    RegisterPaymentScreens(mall);
    RegisterShldoutScreens(mall);
    RegisterFundScreens(mall);
}
