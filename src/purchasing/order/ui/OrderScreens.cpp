/*
 * Registers the order bill editor with the screen mall under TBillKind::Order.
 */
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterOrderScreens(Tmall &mall)
{
    RegisterBillEditor<TbuOrderBillFrm>(mall, TBillKind::Order);
}
