#include "reports/ui/DesignerFrm.h"
#include "reports/ui/ReportDesigner.h"
#include "reports/ui/TopMostGuard.h"

void ShowDesigner(TRep &rep, QWidget *parent)
{
    TTopMostGuard normalWindows; // restored when the designer closes or an error unwinds
    TDesignerFrm frm(rep, parent);
    frm.exec();
}
