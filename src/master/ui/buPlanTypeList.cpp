#include "master/ui/buPlanTypeList.h"

#include "master/ui/FnItemEditorFrm.h"

TbuPlanTypeList::TbuPlanTypeList(QObject *owner) : TOrgList(owner)
{
    Right = 1008;
    PrintGroup = 1070;
    Editor = NameNoteEditor<RbuPlanType>();
}
