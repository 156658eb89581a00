/*
 * Registers the "ArriveSum" screen so the mall opens it through ShowBuySums.
 */
#include "analysis/ui/AnalysisScreens.h"

#include "analysis/ui/BuySumsRepFrm.h"
#include "screens/ui/Mall.h"

void RegisterBuySumScreens(Tmall &mall)
{
    mall.RegisterScreen(QStringLiteral("ArriveSum"), [](QWidget *owner) { ShowBuySums(owner); });
}
