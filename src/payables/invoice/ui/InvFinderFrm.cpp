/*
 * Opens the invoice finder over a TbuInvSet: the form works on the set's data and Where() row and
 * reruns OpenWhere to search. ShowForm builds it on the stack, resets it, lets OnCreated adjust it
 * and runs it modally.
 */
#include "payables/invoice/ui/InvFinderFrm.h"

#include "payables/invoice/InvSet.h"
#include "purchasing/shared/BillTypes.h"

std::function<void(TbuInvFinderFrm *)> TbuInvFinderFrm::OnCreated;

TbuInvFinderFrm::TbuInvFinderFrm(TbuInvSet *set, QWidget *parent)
    : TSupplierDocFinderFrm(set->DataSet(), BillType(TBillKind::Inv).FinderLayoutId, set->Where(),
                            [set] { set->OpenWhere(); }, parent)
{
    setObjectName(QStringLiteral("buInvFinderFrm"));
}

bool TbuInvFinderFrm::ShowForm(TbuInvSet *set)
{
    TbuInvFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}
