/*
 * Installs the purchase-order screens into the facade: the order editor through the shared
 * bill-editor registration, and two report screens opened by name, each lambda passing its owner
 * widget on.
 */
#include "purchasing/ui/BillEditorOf.h"
#include "purchasing/ui/OrderBillFrm.h"
#include "purchasing/ui/OrderReportsFrm.h"
#include "purchasing/ui/OrderSumReportFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterOrderScreens(Tmall &mall)
{
    RegisterBillEditor<TbuOrderBillFrm>(mall, TBillKind::Order);
    // The facade checks right 1053 before opening either.
    mall.RegisterScreen(QStringLiteral("OrderDetails"), [](QWidget *owner) { ShowOrderReports(owner); });
    mall.RegisterScreen(QStringLiteral("OrderSum"), [](QWidget *owner) { ShowOrderSumReport(owner); });
}
