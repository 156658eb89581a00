/*
 * Installs each analysis screen family into the facade, one call per family.
 */
#include "analysis/ui/AnalysisScreens.h"

void RegisterAnalysisScreens(Tmall &mall)
{
    RegisterBuyReportScreens(mall);
    RegisterBuySumScreens(mall);
    RegisterSupplierScoreScreens(mall);
}
