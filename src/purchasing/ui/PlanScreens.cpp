#include "screens/ui/Mall.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "purchasing/ui/PlanBillFrm.h"

void RegisterPlanScreens(Tmall &mall)
{
    mall.RegisterBillEditor(4, [](QWidget *owner, int id) { OpenPlanBill(owner, id); });
}
