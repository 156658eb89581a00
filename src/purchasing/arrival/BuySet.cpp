#include "purchasing/arrival/BuySet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

TBuyWhere::TBuyWhere(QObject *owner) : TCustomWhere(owner)
{
    auto date = [this](const char *name) { return AddFieldDef(TFieldType::DateTime, S(name), 0, true, QString()); };
    auto key = [this](const char *name) { return AddFieldDef(TFieldType::Integer, S(name), 0, true, QString()); };
    auto text = [this](const char *name) { return AddFieldDef(TFieldType::String, S(name), 50, true, QString()); };
    BeginDateFld = date("BeginDate");
    EndDateFld = date("EndDate");
    SupplierIdFld = key("SupplierId");
    DeptIdFld = key("DeptId");
    BuymanIdFld = key("BuymanId");
    TypeIdFld = key("TypeId");
    WareIdFld = key("WareId");
    OrdlIdFld = key("OrdlId");
    AppdlIdFld = key("AppdlId");
    PlandlIdFld = key("PlandlId");
    InvTypeFld = key("InvType");
    QuaTypeFld = key("QuaType");
    SupplierNameFld = text("SupplierName");
    DeptNameFld = text("DeptName");
    BuymanNameFld = text("BuymanName");
    TypeNameFld = text("TypeName");
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    CodeFld = text("Code");
    PlanCodeFld = text("PlanCode");
    CataCodeFld = text("CataCode");
    CataNameFld = text("CataName");
    CheckStatusFld = AddFieldDef(TFieldType::Boolean, S("CheckStatus"), 0, true, QString());
    Init();
}

TBuyBillSums::TBuyBillSums(QObject *owner) : TQuerySet(owner), where_(new TBuyWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("BillId"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    OldCodeFld = AddField(TFieldType::String, S("OldCode"), 50, true, S("单号"));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("日期"));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    BuymanIdFld = AddField(TFieldType::Integer, S("BuymanId"), -1, false, QString());
    BuymanNameFld = AddField(TFieldType::String, S("BuymanName"), 50, true, S("采购员"));
    TypeIdFld = AddField(TFieldType::Integer, S("TypeId"), -1, false, QString());
    TypeNameFld = AddField(TFieldType::String, S("TypeName"), 20, true, S("类别"));
    TotalFundFld = AddField(TFieldType::Float, S("TotalFund"), -1, true, S("合计"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("备注"));
    DetailCountFld = AddField(TFieldType::Integer, S("DetailCount"), -1, true, S("种数"));
    QtyFld = AddField(TFieldType::Float, S("Qty"), -1, true, S("数量"));
    FundFld = AddField(TFieldType::Float, S("Fund"), -1, true, S("金额"));
    FundFld->DisplayFormat = S("#.00");
}

// Every figure carries the arrival type's sign: a return lists negative.
QString TBuyBillSums::StatementSql(const QString &conditions)
{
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
    where_->PostEdits();
    Tracking::TConditions c;
    AddConditions(*where_, c);
    return OpenSql(StatementSql(c.Text()), c.Params());
}

void TBuyBillSums::AddConditions(const TBuyWhere &w, Tracking::TConditions &c)
{
    // Dates bound as days: the end day counts whole.
    const QDate begin = Tracking::DayOf(w.BeginDateFld->Value());
    const QDate end = Tracking::DayOf(w.EndDateFld->Value());
    if (begin.isValid())
        c.Bound(S("m.BizDate>=%1"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        c.Bound(S("m.BizDate<%1"), QDateTime(end.addDays(1), QTime(0, 0)));
    c.Key(S("m.SupplierId"), w.SupplierIdFld->Value());
    c.Key(S("m.DeptId"), w.DeptIdFld->Value());
    c.Key(S("m.BuymanId"), w.BuymanIdFld->Value());
    c.Key(S("m.TypeId"), w.TypeIdFld->Value());
    c.Contains(S("m.Code"), w.CodeFld->Value());
    c.Key(S("d.WareId"), w.WareIdFld->Value());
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
    c.Checked(S("m.CheckTime"), w.CheckStatusFld->Value());
}
