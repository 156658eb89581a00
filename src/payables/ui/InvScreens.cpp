/*
 * Connects purchase invoices to the TbuInvBillFrm editor: it registers the editor under the Inv
 * bill kind, opens a saved invoice by id and shows an unsaved one.
 */
#include "payables/ui/InvScreens.h"

#include "payables/InvBill.h"
#include "payables/ui/InvBillFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "purchasing/ui/BillEditorOf.h"
#include "screens/ui/Mall.h"

void RegisterInvScreens(Tmall &mall)
{
    RegisterBillEditor<TbuInvBillFrm>(mall, TBillKind::Inv);
}

void OpenInvoice(int invId, QWidget *near)
{
    OpenBillEditor<TbuInvBillFrm>(near, invId);
}

void OpenNewInvoice(const RInv &unsaved, QWidget *near)
{
    ShowBillEditor<TbuInvBillFrm>(near, unsaved);
}
