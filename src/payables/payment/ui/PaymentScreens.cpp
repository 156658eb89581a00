/*
 * Registers the payment editor and opens payments, existing or new, in editors placed beside a
 * given widget's window.
 */
#include "payables/payment/ui/PaymentScreens.h"

#include "payables/payment/ui/PayBillFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "screens/ui/Mall.h"
#include "session/Operator.h"

void RegisterPaymentScreens(Tmall &mall)
{
    RegisterBillEditor<TPayBillFrm>(mall, TBillKind::Payment);
}

void OpenPayment(int id, QWidget *near)
{
    OpenBillEditor<TPayBillFrm>(near, id);
}

void OpenNewPayment(int supplierId, QWidget *near)
{
    // Refused before a window opens.
    CheckRight(BillType(TBillKind::Payment).EntryRight);
    // The editor belongs to Near's top-level window, or to nothing when Near is null.
    // NewForSupplier runs before the editor is shown.
    auto *frm = new TPayBillFrm(near ? near->window() : nullptr);
    frm->NewForSupplier(supplierId);
    frm->ShowBeside(near);
}
