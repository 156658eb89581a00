/*
 * Builds the application finder over the TAppSet's data set and runs it modally. The conditions
 * laid out here are bound to the set's Where(), and a search calls OpenWhere.
 */
#include "purchasing/application/ui/AppFinderFrm.h"

#include "purchasing/application/AppSet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"

// Empty unless assigned; ShowForm calls it only when set.
std::function<void(TAppFinderFrm *)> TAppFinderFrm::OnCreated;

TAppFinderFrm::TAppFinderFrm(TAppSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::App).FinderLayoutId, parent)
{
    setObjectName(QStringLiteral("AppFinderFrm"));
    TBillConditions *c = Conds();
    c->AddDateRange(0, 0);
    c->AddText(1, 0, QStringLiteral("编号"), QStringLiteral("Code"));
    c->AddText(1, 2, QStringLiteral("单号"), QStringLiteral("AppCode"));
    c->AddAudit(1, 4, QStringLiteral("Checks"));
    c->AddWareTexts(2, 0);
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TAppFinderFrm::ShowForm(TAppSet *set)
{
    // The finder lives on the stack for the modal run; Reset runs before OnCreated, so the hook
    // sees the form as reset.
    TAppFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}
