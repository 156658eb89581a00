/*
 * Registers the supplier scorecard screen under "SupplierScore" and adds its page to the supplier
 * editor.
 */
#include "analysis/ui/AnalysisScreens.h"

#include "analysis/ui/SupplierScoreFrm.h"
#include "analysis/ui/SupplierScorePage.h"
#include "screens/ui/Mall.h"

void RegisterSupplierScoreScreens(Tmall &mall)
{
    mall.RegisterScreen(QStringLiteral("SupplierScore"), [](QWidget *owner) { ShowSupplierScore(owner); });
    RegisterSupplierScorePage();
}
