#include "purchasing/order/OrderSet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

namespace
{

// The day of a date condition (a condition may come as text).
} // namespace

TOrderWhere::TOrderWhere(QObject *owner) : TCustomWhere(owner)
{
    auto date = [this](const char *name) { return AddFieldDef(TFieldType::DateTime, S(name), 0, true, QString()); };
    auto key = [this](const char *name) { return AddFieldDef(TFieldType::Integer, S(name), 0, true, QString()); };
    auto text = [this](const char *name) { return AddFieldDef(TFieldType::String, S(name), 50, true, QString()); };
    BeginDateFld = date("BeginDate");
    EndDateFld = date("EndDate");
    TimeLimitFld = date("TimeLimit");
    SupplierIdFld = key("SupplierId");
    DeptIdFld = key("DeptId");
    BuymanIdFld = key("BuymanId");
    WareIdFld = key("WareId");
    OrderTypeIdFld = key("OrderTypeId");
    FinishedFld = key("Finished");
    AppdlIdFld = key("AppdlId");
    PlandlIdFld = key("PlandlId");
    SupplierNameFld = text("SupplierName");
    DeptNameFld = text("DeptName");
    BuymanNameFld = text("BuymanName");
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    OrderTypeNameFld = text("OrderTypeName");
    CodeFld = text("Code");
    UserCodeFld = text("UserCode");
    PlanCodeFld = text("PlanCode");
    dlNoteFld = text("dlNote");
    CataCodeFld = text("CataCode");
    CataNameFld = text("CataName");
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    Init();
}

TOrderSet::TOrderSet(QObject *owner) : TQuerySet(owner), where_(new TOrderWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("BillId"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("日期"));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    BuymanIdFld = AddField(TFieldType::Integer, S("BuymanId"), -1, false, QString());
    BuymanNameFld = AddField(TFieldType::String, S("BuymanName"), 50, true, S("采购员"));
    TotalFundFld = AddField(TFieldType::Float, S("TotalFund"), -1, true, S("合计"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("备注"));
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("交货期限"));
    DetailCountFld = AddField(TFieldType::Integer, S("DetailCount"), -1, true, S("种数"));
    QtyFld = AddField(TFieldType::Float, S("Qty"), -1, true, S("数量"));
    FundFld = AddField(TFieldType::Float, S("Fund"), -1, true, S("金额"));
    FundFld->DisplayFormat = S("#.00");
}

// A discount never typed counts as 1 in the amount; TotalFund is as stored.
QString TOrderSet::StatementSql(const QString &conditions)
{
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
    // Dates bound as days: the end day counts whole.
    const QDate begin = Tracking::DayOf(BeginDateFld->Value());
    const QDate end = Tracking::DayOf(EndDateFld->Value());
    const QDate due = Tracking::DayOf(TimeLimitFld->Value());
    if (begin.isValid())
        c.Bound(S("m.BizDate>=%1"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        c.Bound(S("m.BizDate<%1"), QDateTime(end.addDays(1), QTime(0, 0)));
    c.Key(S("m.SupplierId"), SupplierIdFld->Value());
    c.Key(S("m.DeptId"), DeptIdFld->Value());
    c.Key(S("m.BuymanId"), BuymanIdFld->Value());
    c.Key(S("d.WareId"), WareIdFld->Value());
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
    where_->PostEdits();
    const TOrderWhere &w = *where_;
    Tracking::TConditions c;
    w.AddOrderConditions(c);
    const QString cata = w.CataCodeFld->AsString();
    if (!cata.trimmed().isEmpty())
        c.Bound(S("d.WareId in (select ww.Id from ware ww inner join wareclass wa on ww.ClassId=wa.Id where wa.Code "
                  "like %1 escape '!')"),
                Tracking::LikePrefix(cata));
    if (w.WareIdFld->AsInteger() < 1)
        for (int i = 0; i < 3; ++i) {
            const QString text = w.WareSFld[i]->AsString();
            if (!text.trimmed().isEmpty())
                c.Bound(S("d.WareId in (select Id from ware where %1 like %2 escape '!')")
                            .arg(QLatin1String(kWareTextColumns[i]), S("%1")),
                        QLatin1Char('%') + Tracking::LikePrefix(text));
        }
    return OpenSql(StatementSql(c.Text()), c.Params());
}
