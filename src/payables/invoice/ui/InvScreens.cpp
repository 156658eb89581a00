/*
 * Registers the purchase invoice editor and the invoice match screen in the facade, and opens
 * saved or unsaved invoices; each helper passes TbuInvBillFrm as the editor type to the shared
 * bill-editor templates.
 */
#include "payables/invoice/ui/InvScreens.h"

#include "payables/invoice/InvBill.h"
#include "payables/invoice/ui/InvBillFrm.h"
#include "payables/invoice/ui/InvMatchFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "screens/ui/Mall.h"

void RegisterInvScreens(Tmall &mall)
{
    RegisterBillEditor<TbuInvBillFrm>(mall, TBillKind::Inv);
    mall.RegisterScreen(QStringLiteral("InvoiceMatch"), [](QWidget *owner) { ShowInvoiceMatch(owner); });
}

void OpenInvoice(int invId, QWidget *near)
{
    OpenBillEditor<TbuInvBillFrm>(near, invId);
}

TBillEditorFrm *OpenNewInvoice(const RInv &unsaved, QWidget *near)
{
    return ShowBillEditor<TbuInvBillFrm>(near, unsaved);
}
