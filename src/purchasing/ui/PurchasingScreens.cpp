/*
 * Installs every purchasing screen family in turn: plans, applications, inquiries, orders,
 * tracking, inspections and arrivals.
 */
#include "purchasing/ui/PurchasingScreens.h"

void RegisterPurchasingScreens(Tmall &mall)
{
    RegisterPlanScreens(mall);
    RegisterAppScreens(mall);
    RegisterInquiryScreens(mall);
    RegisterOrderScreens(mall);
    RegisterTrackingScreens(mall);
    RegisterQuaScreens(mall);
    RegisterArrivalScreens(mall);
}
