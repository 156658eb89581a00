/*
 * Gives the plan type list its print group and a name-and-note editor bounded by the field sizes.
 */
#include "master/ui/buPlanTypeList.h"

#include "master/ui/FnItemEditorFrm.h"

TbuPlanTypeList::TbuPlanTypeList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1070;
    Editor = NameNoteEditor<RbuPlanType>(NameFld->Size, NoteFld->Size);
}
