/*
 * Defines the arrival search conditions and the arrival list they drive. TBuyWhere adds the
 * arrival's type, order line, invoice, quality and audit fields to the shared supplier-and-goods
 * conditions. TBuyBillSums groups each arrival's lines into one row. Its static AddConditions
 * turns a TBuyWhere into bound " and ..." terms that OpenWhere splices after "where 1=1". Other
 * lists can call AddConditions without an instance.
 */
#include "purchasing/arrival/BuySet.h"

#include "data/Utf8.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/TrackingSupport.h"

TBuyWhere::TBuyWhere(QObject *owner) : TSupplierGoodsWhere(owner)
{
    TypeIdFld = AddKey("TypeId");
    OrdlIdFld = AddKey("OrdlId");
    InvTypeFld = AddKey("InvType");
    QuaTypeFld = AddKey("QuaType");
    TypeNameFld = AddText("TypeName");
    CheckStatusFld = AddFlag("CheckStatus");
    Init();
}

TBuyBillSums::TBuyBillSums(QObject *owner) : TBillListOf(owner)
{
    AddCodeColumns(S("BillId"));
    OldCodeFld = AddText("OldCode", 50, S("单号"));
    BizDateFld = AddDate("BizDate", S("日期"));
    AddNamedKey("Dept", 50, S("部门"), DeptIdFld, DeptNameFld);
    AddSupplierColumns(S("供应商"));
    AddNamedKey("Buyman", 50, S("采购员"), BuymanIdFld, BuymanNameFld);
    AddNamedKey("Type", 20, S("类别"), TypeIdFld, TypeNameFld);
    TotalFundFld = AddNumber("TotalFund", S("合计"));
    NoteFld = AddText("Note", 50, S("备注"));
    AddLineSums(DetailCountFld, QtyFld, FundFld);
}

// Every figure carries the arrival type's sign: a return lists negative.
QString TBuyBillSums::StatementSql(const QString &conditions)
{
    // "where 1=1" lets every condition start with " and ". The type is left-joined here, unlike in
    // the details, so an arrival without a type row still lists, but its null Sign makes its
    // figures null. Fund is summed from Qty x Price per line, not from the stored line amounts.
    // The inner join on lines drops arrivals with no lines. The group by repeats every selected
    // expression that is not aggregated, including t.Sign*m.TotalFund.
    return S("select m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, h.Name as DeptName,m.SupplierId, p.Name as "
             "SupplierName, m.BuymanId, e.Name as BuymanName, m.TypeId, t.Name as TypeName, t.Sign*m.TotalFund as "
             "TotalFund, m.Note, sum(t.Sign*d.Qty) as Qty, sum(t.Sign*d.Qty*d.Price) as Fund, count(*) as DetailCount "
             "from (((((buy m inner join buydl d on m.Id=d.MastId)  left join buytype t on m.TypeId=t.Id)  left join "
             "departments h on m.DeptId=h.Id)  left join supplier p on m.SupplierId=p.Id)  left join employee e on "
             "m.BuymanId=e.Id) where 1=1") +
           conditions +
           S(" group by m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, h.Name, m.SupplierId, p.Name, m.BuymanId, "
             "e.Name, m.TypeId, t.Name, t.Sign*m.TotalFund, m.Note order by m.BizDate, m.Id");
}

int TBuyBillSums::OpenWhere()
{
    // Pending edits are posted so a value still in its editor counts.
    where_->PostEdits();
    Tracking::TConditions c;
    AddConditions(*where_, c);
    return OpenSql(StatementSql(c.Text()), c.Params());
}

void TBuyBillSums::AddConditions(const TBuyWhere &w, Tracking::TConditions &c)
{
    w.AddPartyConditions(c);
    c.Key(S("m.TypeId"), w.TypeIdFld->Value());
    c.Contains(S("m.Code"), w.CodeFld->Value());
    // The goods key tests d.WareId directly, so an arrival is listed when any one of its lines
    // carries that goods item.
    c.Key(S("d.WareId"), w.WareIdFld->Value());
    w.AddGoodsConditions(c);
    c.Checked(S("m.CheckTime"), w.CheckStatusFld->Value());
    // The line conditions of the details hold for the lists too: an arrival
    // counts when one of its lines meets them.
    c.Key(S("d.OrdlId"), w.OrdlIdFld->Value());
    c.Key(S("d.AppdlId"), w.AppdlIdFld->Value());
    c.Key(S("d.PlandlId"), w.PlandlIdFld->Value());
    // There is no plan join in this statement, so the plan code is tested through a subquery on
    // PlandlId. The bound value is "%" followed by LikePrefix of the typed code, so the code may
    // match anywhere after its start, with "!" as the escape character.
    if (!Tracking::IsEmpty(w.PlanCodeFld->Value()))
        c.Bound(S("d.PlandlId in (select lpd.dlId from buplanfrmdl lpd inner join buplanfrm lpm on lpm.Id=lpd.MastId "
                  "where lpm.Code like %1 escape '!')"),
                QLatin1Char('%') + Tracking::LikePrefix(w.PlanCodeFld->AsString()));
    // Invoice and quality tests use IN subqueries instead of joins, which keeps one row per
    // arrival and keeps the sums from being multiplied by several invoice or quality lines. The
    // "is not null" keeps the NOT IN form from returning nothing when some BuydlId is null.
    const QString invoiced = S("d.dlId in (select lid.BuydlId from buinvfrmdl lid where lid.BuydlId is not null)");
    if (!w.InvTypeFld->IsNull()) {
        if (w.InvTypeFld->AsInteger() == BuyInvType::Invoiced)
            c.Clause(invoiced);
        else if (w.InvTypeFld->AsInteger() == BuyInvType::NotInvoiced)
            c.Clause(S("not ") + invoiced);
    }
    const QString inspected = S("select lqd.BuydlId from buqualifrmdl lqd where lqd.BuydlId is not null");
    if (!w.QuaTypeFld->IsNull()) {
        switch (w.QuaTypeFld->AsInteger()) {
        case BuyQuaType::Inspected:
            c.Clause(S("d.dlId in (%1)").arg(inspected));
            break;
        case BuyQuaType::NotInspected:
            c.Clause(S("d.dlId not in (%1)").arg(inspected));
            break;
        case BuyQuaType::Qualified:
            // The extra test is appended inside the subquery, so lqd.UnQty refers to the quality
            // line: an arrival line counts when any of its quality lines passes.
            c.Clause(S("d.dlId in (%1 and (lqd.UnQty=0 or lqd.UnQty is null))").arg(inspected));
            break;
        case BuyQuaType::Unqualified:
            c.Clause(S("d.dlId in (%1 and lqd.UnQty>0)").arg(inspected));
            break;
        default:
            break;
        }
    }
}
