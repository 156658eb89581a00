/*
 * Registers the plan document editor, TbuPlanBillFrm, with the mall under the plan bill kind.
 */
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterPlanScreens(Tmall &mall)
{
    RegisterBillEditor<TbuPlanBillFrm>(mall, TBillKind::Plan);
}
