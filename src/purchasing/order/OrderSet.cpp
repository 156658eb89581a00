/*
 * Builds the order list: TOrderWhere holds the condition fields and turns them into SQL terms, and
 * TOrderSet defines the columns and the grouped statement. OpenWhere posts the where-fields'
 * pending edits, collects the order and goods terms into one TConditions, and opens the statement
 * with its bound parameters. StatementSql places the collected " and ..." terms between "where
 * 1=1" and the group by.
 */
#include "purchasing/order/OrderSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TOrderWhere::TOrderWhere(QObject *owner) : TSupplierGoodsWhere(owner)
{
    TimeLimitFld = AddDate("TimeLimit");
    OrderTypeIdFld = AddKey("OrderTypeId");
    FinishedFld = AddKey("Finished");
    OrderTypeNameFld = AddText("OrderTypeName");
    UserCodeFld = AddText("UserCode");
    dlNoteFld = AddText("dlNote");
    ChecksFld = AddFlag("Checks");
    // Init runs only after every field has been added.
    Init();
}

TOrderSet::TOrderSet(QObject *owner) : TBillListOf(owner)
{
    AddCodeColumns(S("BillId"));
    BizDateFld = AddDate("BizDate", S("日期"));
    AddNamedKey("Dept", 50, S("部门"), DeptIdFld, DeptNameFld);
    AddSupplierColumns(S("供应商"));
    AddNamedKey("Buyman", 50, S("采购员"), BuymanIdFld, BuymanNameFld);
    TotalFundFld = AddNumber("TotalFund", S("合计"));
    NoteFld = AddText("Note", 50, S("备注"));
    TimeLimitFld = AddDate("TimeLimit", S("交货期限"));
    AddLineSums(DetailCountFld, QtyFld, FundFld);
}

// A discount never typed counts as 1 in the amount; TotalFund is as stored.
QString TOrderSet::StatementSql(const QString &conditions)
{
    // The inner join to the lines leaves orders without lines out of the list. "where 1=1" lets
    // every condition start with " and ". The group by repeats each non-aggregated column the
    // select reads.
    return S("select m.Id, m.Code, m.BizDate, m.DeptId, h.Name as DeptName, m.SupplierId, p.Name as SupplierName, "
             "m.BuymanId, e.Name as BuymanName, m.TotalFund, m.Note, m.TimeLimit, sum(d.Qty) as Qty, "
             "sum(d.Qty*d.Price*coalesce(d.Discount,1)) as Fund, count(*) as DetailCount from ((((buorderfrm m inner "
             "join buorderfrmdl d on m.Id=d.MastId) left join departments h on h.Id=m.DeptId) left join supplier p on "
             "p.Id=m.SupplierId) left join employee e on e.Id=m.BuymanId) where 1=1") +
           conditions +
           S(" group by m.Id, m.Code, m.BizDate, m.DeptId, h.Name, m.SupplierId, p.Name, m.BuymanId, e.Name, "
             "m.TotalFund, m.Note, m.TimeLimit order by m.BizDate, m.Id");
}

void TOrderWhere::AddOrderConditions(Tracking::TConditions &c) const
{
    AddPartyConditions(c);
    c.Key(S("d.WareId"), WareIdFld->Value());
    // Due on the day or before: the day counts whole.
    const QDate due = Tracking::DayOf(TimeLimitFld->Value());
    if (due.isValid())
        c.Bound(S("m.TimeLimit<%1"), QDateTime(due.addDays(1), QTime(0, 0)));
    c.Key(S("m.TypeId"), OrderTypeIdFld->Value());
    c.Contains(S("m.Code"), CodeFld->Value());
    c.Contains(S("m.OldCode"), UserCodeFld->Value());
    c.Checked(S("m.CheckTime"), ChecksFld->Value());
    c.Contains(S("d.dlNote"), dlNoteFld->Value());
}

int TOrderSet::OpenWhere()
{
    // Edits are posted first, so a value still being typed in a where field takes part.
    where_->PostEdits();
    Tracking::TConditions c;
    where_->AddOrderConditions(c);
    where_->AddGoodsConditions(c);
    // Text and parameters come from the same TConditions, so every placeholder in the statement
    // has its value.
    return OpenSql(StatementSql(c.Text()), c.Params());
}
