#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"
#include "purchasing/ui/PlanBillFrm.h"

void RegisterPlanScreens(Tmall &mall)
{
    mall.RegisterBillEditor(4, [](QWidget *owner, int id) { OpenPlanBill(owner, id); });
}
