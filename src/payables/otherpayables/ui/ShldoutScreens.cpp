/*
 * Registers the other-payables editor and the statement screen in the facade. OpenStatement opens
 * the statement, sets its supplier and date range, then runs the query, in that order.
 */
#include "payables/otherpayables/ui/ShldoutScreens.h"

#include "payables/otherpayables/ui/ShldoutBillFrm.h"
#include "payables/statements/ui/ShldoutBookFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "screens/ui/Mall.h"

void RegisterShldoutScreens(Tmall &mall)
{
    RegisterBillEditor<TShldoutBillFrm>(mall, TBillKind::Shldout);
    mall.RegisterScreen(QStringLiteral("ShldoutBook"), [](QWidget *owner) { ShowShldoutBook(owner); });
}

void OpenStatement(int supplierId, const QDate &from, const QDate &to, QWidget *near)
{
    TShldoutBookFrm *frm = ShowShldoutBook(near);
    frm->SetConditions(supplierId, from, to);
    frm->Query();
}
