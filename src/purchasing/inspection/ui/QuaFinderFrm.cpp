/*
 * Opens the inspection finder as a modal dialog over a TQuaSet, whose OpenWhere runs each search.
 */
#include "purchasing/inspection/ui/QuaFinderFrm.h"

#include "purchasing/inspection/QuaSet.h"
#include "purchasing/shared/BillTypes.h"

// A static hook: when set, ShowForm calls it with each new finder before the dialog runs.
std::function<void(TbuQualiFinderFrm *)> TbuQualiFinderFrm::OnCreated;

TbuQualiFinderFrm::TbuQualiFinderFrm(TQuaSet *set, QWidget *parent)
    : TSupplierDocFinderFrm(set->DataSet(), BillType(TBillKind::Qua).FinderLayoutId, set->Where(),
                            [set] { set->OpenWhere(); }, parent)
{
    setObjectName(QStringLiteral("buQualiFinderFrm"));
}

bool TbuQualiFinderFrm::ShowForm(TQuaSet *set)
{
    TbuQualiFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    // The finder lives on the stack for the call, and the result of ExecCentred is passed back to
    // the editor.
    return frm.ExecCentred();
}
