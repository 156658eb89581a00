/*
 * Registers the other-payables editor and the statement screen "ShldoutBook", and provides
 * OpenStatement for showing a supplier's statement over a period.
 */
#include "payables/ui/ShldoutScreens.h"

#include "payables/ui/PayablesScreens.h"
#include "payables/ui/ShldoutBillFrm.h"
#include "payables/ui/ShldoutBookFrm.h"
#include "screens/ui/Mall.h"

void RegisterShldoutScreens(Tmall &mall)
{
    RegisterBillEditor<TShldoutBillFrm>(mall, TBillKind::Shldout);
    mall.RegisterScreen(QStringLiteral("ShldoutBook"), [](QWidget *owner) { ShowShldoutBook(owner); });
}

void OpenStatement(int supplierId, const QDate &from, const QDate &to, QWidget *near)
{
    // Each call opens a new statement screen; its conditions are set and the query runs straight
    // away.
    TShldoutBookFrm *frm = ShowShldoutBook(near);
    frm->SetConditions(supplierId, from, to);
    frm->Query();
}
