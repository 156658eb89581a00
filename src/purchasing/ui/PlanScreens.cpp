/*
 * Registers the purchase-plan editor with the facade for the Plan bill kind.
 */
#include "screens/ui/Mall.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "purchasing/ui/PlanBillFrm.h"
#include "purchasing/ui/BillEditorOf.h"

void RegisterPlanScreens(Tmall &mall)
{
    RegisterBillEditor<TbuPlanBillFrm>(mall, TBillKind::Plan);
}
