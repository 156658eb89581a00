/*
 * Builds the plan search. TPlanWhere adds type, batch and audit fields to the department bill
 * conditions, and TPlanSet adds the plan's list columns. OpenWhere turns each filled condition
 * into SQL and parameters through TWhereBuilder, then opens the plan list joined to the department
 * and type names.
 */
#include "purchasing/plan/PlanSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"

TPlanWhere::TPlanWhere(QObject *owner) : TDeptBillWhere(owner)
{
    TypeIdFld = AddKey("TypeId");
    TypeNameFld = AddText("TypeName", 30);
    BatchNoFld = AddText("BatchNo");
    CheckedFld = AddFlag("Checked");
    Init();
}

TPlanSet::TPlanSet(QObject *owner) : TBillListOf(owner)
{
    PlanNameFld = AddTitleColumns("PlanName");
    BatchNoFld = AddText("BatchNo", 50, S("批号"));
    AddDeptColumns();
    AddNamedKey("Type", 30, S("类别"), TypeIdFld, TypeNameFld);
    AddTimeLimitColumn();
    AddClosingColumns();
}

void TPlanSet::OpenWhere()
{
    const TPlanWhere &w = *where_;
    // Posts pending edits first, so a condition still being typed is part of the search.
    where_->PostEdits();
    TWhereBuilder b;
    b.AddDateFrom(S("BizDate"), w.BeginDateFld->Value());
    b.AddDateTo(S("BizDate"), w.EndDateFld->Value());
    // The names are matched in the joined columns h.Name and t.Name, the aliases used in the query
    // below.
    b.AddKeyOrName(S("DeptId"), w.DeptIdFld->Value(), S("h.Name"), w.DeptNameFld->Value());
    b.AddKeyOrName(S("TypeId"), w.TypeIdFld->Value(), S("t.Name"), w.TypeNameFld->Value());
    b.AddContains(S("Code"), w.CodeFld->Value());
    b.AddContains(S("BatchNo"), w.BatchNoFld->Value());
    b.AddChecked(w.CheckedFld->Value());
    // Three goods texts, one per kWareTextColumns entry. FinishGoods ties them to the plan through
    // buplanfrm.Id and its lines in buplanfrmdl.
    for (int i = 0; i < 3; ++i)
        b.AddGoodsCondition(QLatin1String(kWareTextColumns[i]), w.WareSFld[i]->Value());
    b.FinishGoods(S("buplanfrm.Id"), S("buplanfrmdl"));
    OpenFiltered(S("select buplanfrm.*, h.Name as DeptName, t.Name as TypeName from ((buplanfrm left join departments "
                   "h on buplanfrm.DeptId=h.Id) left join buplantype t on buplanfrm.TypeId=t.Id)"),
                 b.Conditions(), b.Params());
}
