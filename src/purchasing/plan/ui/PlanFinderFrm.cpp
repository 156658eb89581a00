/*
 * Builds the plan finder's conditions on a grid of rows and columns and binds each one to a field
 * of the plan list's Where(). OpenWhere is the search the finder runs. ShowForm runs one finder
 * modally. The accessors find each control again by the caption it was added under, which lets
 * tests fill the conditions.
 */
#include "purchasing/plan/ui/PlanFinderFrm.h"

#include "master/ui/UisComboBox.h"
#include "purchasing/plan/PlanSet.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqEdit.h"

// Empty unless a test sets it; ShowForm calls it only when it is set.
std::function<void(TbuPlanFinderFrm *)> TbuPlanFinderFrm::OnCreated;

TbuPlanFinderFrm::TbuPlanFinderFrm(TPlanSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Plan).FinderLayoutId, parent)
{
    setObjectName(QStringLiteral("buPlanFinderFrm"));
    TBillConditions *c = Conds();
    // Each Add call takes a row and a column in the condition grid. The key boxes are bound to
    // both an id field and a name field of the conditions.
    c->AddDateRange(0, 0);
    c->AddText(0, 4, FinderCaption::Code, QStringLiteral("Code"));
    c->AddKey(1, 0, FinderCaption::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"),
              false);
    c->AddKey(1, 2, FinderCaption::Type, [](TComboBox &b) { LoadPlanTypes(b); }, QStringLiteral("TypeId"),
              QStringLiteral("TypeName"), false);
    c->AddText(1, 4, FinderCaption::Batch, QStringLiteral("BatchNo"));
    c->AddAudit(2, 0);
    c->AddWareTexts(3, 0);
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TbuPlanFinderFrm::ShowForm(TPlanSet *set)
{
    // The finder lives on the stack for one modal run. Reset runs before OnCreated, so the hook
    // sees the finder already reset.
    TbuPlanFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}

TzqDateTimePicker *TbuPlanFinderFrm::BeginDateEdit() const { return Conds()->BeginDate(); }
TzqDateTimePicker *TbuPlanFinderFrm::EndDateEdit() const { return Conds()->EndDate(); }
// Each static_cast relies on the control type the constructor added under that caption.
// Department, type and audit are boxes; batch and code are TzqEdit.
TComboBox *TbuPlanFinderFrm::DeptBox() const { return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Dept)); }
TComboBox *TbuPlanFinderFrm::TypeBox() const { return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Type)); }
TComboBox *TbuPlanFinderFrm::AuditBox() const { return static_cast<TComboBox *>(Conds()->Control(FinderCaption::Audit)); }
TzqEdit *TbuPlanFinderFrm::BatchNoEdit() const { return static_cast<TzqEdit *>(Conds()->Control(FinderCaption::Batch)); }
TzqEdit *TbuPlanFinderFrm::CodeEdit() const { return static_cast<TzqEdit *>(Conds()->Control(FinderCaption::Code)); }
TzqEdit *TbuPlanFinderFrm::WareEdit(int index) const { return Conds()->WareEdit(index); }
