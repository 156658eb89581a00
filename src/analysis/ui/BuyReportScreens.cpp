/*
 * Registers the arrival details screen and the average price screen with the facade by name; each
 * opener makes a new form.
 */
#include "analysis/ui/AnalysisScreens.h"
#include "analysis/ui/BuyApriceReportFrm.h"
#include "analysis/ui/BuyReportsFrm.h"
#include "screens/ui/Mall.h"

void RegisterBuyReportScreens(Tmall &mall)
{
    // The facade checks right 1036 before opening either.
    mall.RegisterScreen(QStringLiteral("ArriveDetails"), [](QWidget *owner) { ShowBuyReports(owner); });
    mall.RegisterScreen(QStringLiteral("ArrivePrice"), [](QWidget *owner) { ShowBuyApriceReport(owner); });
}
