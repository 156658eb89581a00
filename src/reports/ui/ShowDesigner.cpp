/*
 * Runs the designer modally, with stay-on-top windows lowered while it is open.
 */
#include "reports/ui/DesignerFrm.h"
#include "reports/ui/ReportDesigner.h"

void ShowDesigner(TRep &rep, QWidget *parent)
{
    TDesignerFrm::Run(rep, parent, [](TDesignerFrm &frm) { frm.exec(); });
}
