#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterArrivalScreens(Tmall &mall)
{
    // "采购收货" of the menu and every "调出" of an arrival.
    RegisterBillEditor<TBuyBillFrm>(mall, TBillKind::Buy);
}
