/*
 * Registers the ArriveDetails and ArrivePrice keys with the mall, opening ShowBuyReports and
 * ShowBuyApriceReport for the owner.
 */
#include "purchasing/ui/BuyApriceReportFrm.h"
#include "purchasing/ui/BuyReportsFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"

void RegisterBuyReportScreens(Tmall &mall)
{
    // The facade checks right 1036 before opening either.
    mall.RegisterScreen(QStringLiteral("ArriveDetails"), [](QWidget *owner) { ShowBuyReports(owner); });
    mall.RegisterScreen(QStringLiteral("ArrivePrice"), [](QWidget *owner) { ShowBuyApriceReport(owner); });
}
