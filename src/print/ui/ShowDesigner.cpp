/*
 * Opens the designer modally on the job through TDesignerFrm::Run.
 */
#include "print/ui/DesignerFrm.h"
#include "print/ui/ReportDesigner.h"

void ShowDesigner(TRep &rep, QWidget *parent)
{
    TDesignerFrm::Run(rep, parent, [](TDesignerFrm &frm) { frm.exec(); });
}
