/*
 * Builds the plan finder's condition panel and runs it modally. The constructor places conditions
 * by row and column: a date range and code on row 0, department, type and batch number on row 1,
 * audit state on row 2 and goods texts on row 3, and hands over the plan set's Where object with
 * OpenWhere as the search. ShowForm resets the conditions, lets OnCreated adjust the form, then
 * runs it centred.
 */
#include "purchasing/ui/PlanFinderFrm.h"

#include "master/ui/UisComboBox.h"
#include "purchasing/BillTypes.h"
#include "purchasing/PlanSet.h"
#include "purchasing/ui/BillConditions.h"
#include "screens/ui/zqEdit.h"

// Empty unless a caller sets it; ShowForm calls it only when it is set.
std::function<void(TbuPlanFinderFrm *)> TbuPlanFinderFrm::OnCreated;

namespace {
// These captions are also the keys the accessors look the condition controls up by, so each must
// match the caption the control was added under.
const QString Dept = QStringLiteral("部门");
const QString Type = QStringLiteral("类别");
const QString Audit = QStringLiteral("审核");
const QString Batch = QStringLiteral("批号");
const QString Code = QStringLiteral("编号");
} // namespace

TbuPlanFinderFrm::TbuPlanFinderFrm(TPlanSet *set, QWidget *parent)
    : TBillFinderFrm(set->DataSet(), BillType(TBillKind::Plan).FinderLayoutId, parent)
{
    setObjectName(QStringLiteral("buPlanFinderFrm"));
    TBillConditions *c = Conds();
    c->AddDateRange(0, 0);
    c->AddText(0, 4, Code, QStringLiteral("Code"));
    c->AddKey(1, 0, Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"), QStringLiteral("DeptName"),
              false);
    c->AddKey(1, 2, Type, [](TComboBox &b) { LoadPlanTypes(b); }, QStringLiteral("TypeId"),
              QStringLiteral("TypeName"), false);
    c->AddText(1, 4, Batch, QStringLiteral("BatchNo"));
    c->AddAudit(2, 0);
    c->AddWareTexts(3, 0);
    SetSearch(set->Where(), [set] { set->OpenWhere(); });
}

bool TbuPlanFinderFrm::ShowForm(TPlanSet *set)
{
    TbuPlanFinderFrm frm(set, nullptr);
    frm.Reset();
    if (OnCreated)
        OnCreated(&frm);
    return frm.ExecCentred();
}

TzqDateTimePicker *TbuPlanFinderFrm::BeginDateEdit() const { return Conds()->BeginDate(); }
TzqDateTimePicker *TbuPlanFinderFrm::EndDateEdit() const { return Conds()->EndDate(); }
TComboBox *TbuPlanFinderFrm::DeptBox() const { return static_cast<TComboBox *>(Conds()->Control(Dept)); }
TComboBox *TbuPlanFinderFrm::TypeBox() const { return static_cast<TComboBox *>(Conds()->Control(Type)); }
TComboBox *TbuPlanFinderFrm::AuditBox() const { return static_cast<TComboBox *>(Conds()->Control(Audit)); }
TzqEdit *TbuPlanFinderFrm::BatchNoEdit() const { return static_cast<TzqEdit *>(Conds()->Control(Batch)); }
TzqEdit *TbuPlanFinderFrm::CodeEdit() const { return static_cast<TzqEdit *>(Conds()->Control(Code)); }
TzqEdit *TbuPlanFinderFrm::WareEdit(int index) const { return Conds()->WareEdit(index); }
