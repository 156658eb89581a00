/*
 * Registers the application editor with the mall under the App bill kind.
 */
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterAppScreens(Tmall &mall)
{
    RegisterBillEditor<TAppBillFrm>(mall, TBillKind::App);
}
