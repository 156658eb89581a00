#include "master/ui/buOrderTypeList.h"

#include "master/ui/FnItemEditorFrm.h"

TbuOrderTypeList::TbuOrderTypeList(QObject *owner) : TOrgList(owner)
{
    Right = 1008;
    PrintGroup = 1069;
    Editor = NameNoteEditor<RbuOrderType>();
}
