/*
 * Payables items: sets a print group and a name-and-remark editor limited to the columns' sizes.
 */
#include "master/ui/ShldoutItemList.h"

#include "master/ui/FnItemEditorFrm.h"

TShldoutItemList::TShldoutItemList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1060;
    Editor = NameNoteEditor<RShldoutItem>(NameFld->Size, NoteFld->Size);
}
