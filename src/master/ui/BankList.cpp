/*
 * Gives the bank list its print group and name-and-remark editor.
 */
#include "master/ui/BankList.h"

#include "master/ui/FnItemEditorFrm.h"

TBankList::TBankList(QObject *owner) : TOrgList(owner)
{
    PrintGroup = 1045;
    Editor = NameNoteEditor<RBank>(NameFld->Size, NoteFld->Size);
}
