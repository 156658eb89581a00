/*
 * Gives the order type list its print group and a name-and-note editor bounded by the field sizes.
 */
#include "master/ui/buOrderTypeList.h"

#include "master/ui/FnItemEditorFrm.h"

TbuOrderTypeList::TbuOrderTypeList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1069;
    Editor = NameNoteEditor<RbuOrderType>(NameFld->Size, NoteFld->Size);
}
