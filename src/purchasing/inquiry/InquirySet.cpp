#include "purchasing/inquiry/InquirySet.h"

#include "data/Labels.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

namespace {

// The day of a date condition at midnight (a condition may come as text).
} // namespace

TInquiryWhere::TInquiryWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    OldCodeFld = AddFieldDef(TFieldType::String, S("OldCode"), 50, true, QString());
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    Init();
}

RInquiryWhere TInquiryWhere::AsData()
{
    PostEdits();
    RInquiryWhere w;
    w.BeginDate = BeginDateFld->Value();
    w.EndDate = EndDateFld->Value();
    w.DeptId = DeptIdFld->AsInteger();
    w.SupplierId = SupplierIdFld->AsInteger();
    w.Code = CodeFld->AsString();
    w.OldCode = OldCodeFld->AsString();
    w.Checks = ChecksFld->Value();
    for (int i = 0; i < 3; ++i)
        w.WareS[i] = WareSFld[i]->AsString();
    return w;
}

void TInquiryWhere::SetAsData(const RInquiryWhere &where)
{
    Reset();
    auto keyOrNull = [](int id) { return id >= 1 ? QVariant(id) : QVariant(); };
    BeginDateFld->SetValue(where.BeginDate);
    EndDateFld->SetValue(where.EndDate);
    DeptIdFld->SetValue(keyOrNull(where.DeptId));
    SupplierIdFld->SetValue(keyOrNull(where.SupplierId));
    CodeFld->SetValue(where.Code);
    OldCodeFld->SetValue(where.OldCode);
    ChecksFld->SetValue(where.Checks);
    for (int i = 0; i < 3; ++i)
        WareSFld[i]->SetValue(where.WareS[i]);
}

TInquirySet::TInquirySet(QObject *owner) : TQuerySet(owner), where_(new TInquiryWhere(this))
{
    const TLabels labels;
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    OldCodeFld = AddField(TFieldType::String, S("OldCode"), 30, true, labels.GetLabel(S("InquiryBillCode")));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, labels.GetLabel(S("InquiryDate")));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    SupplierAddrFld = AddField(TFieldType::String, S("SupplierAddr"), 50, true, S("供应商地址"));
    SupplierLinkmanFld = AddField(TFieldType::String, S("SupplierLinkman"), 50, true, S("供应商联系人"));
    SupplierTelFld = AddField(TFieldType::String, S("SupplierTel"), 50, true, S("供应商电话"));
    SupplierFaxFld = AddField(TFieldType::String, S("SupplierFax"), 50, true, S("供应商传真"));
    BuymanIdFld = AddField(TFieldType::Integer, S("BuymanId"), -1, false, QString());
    BuymanNameFld = AddField(TFieldType::String, S("BuymanName"), 50, true, labels.GetLabel(S("InquiryBuyman")));
    TaxRateFld = AddField(TFieldType::Integer, S("TaxRate"), -1, true, S("税率%"));
    TotalFundFld = AddField(TFieldType::Float, S("TotalFund"), -1, true, S("合计"));
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("有效期限"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, true, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, true, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, true, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, true, S("审核时间"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, labels.GetLabel(S("InquiryNote")));
}

int TInquirySet::OpenWhere()
{
    const RInquiryWhere w = where_->AsData();
    Tracking::TConditions c;
    // Dates bound as days: the end day counts whole.
    const QDate begin = Tracking::DayOf(w.BeginDate);
    const QDate end = Tracking::DayOf(w.EndDate);
    if (begin.isValid())
        c.Bound(S("m.BizDate>=%1"), QDateTime(begin, QTime(0, 0)));
    if (end.isValid())
        c.Bound(S("m.BizDate<%1"), QDateTime(end.addDays(1), QTime(0, 0)));
    c.Key(S("m.DeptId"), w.DeptId);
    c.Key(S("m.SupplierId"), w.SupplierId);
    c.Contains(S("m.Code"), w.Code);
    c.Contains(S("m.OldCode"), w.OldCode);
    c.Checked(S("m.CheckTime"), w.Checks);
    Tracking::TConditions goods(S("g"));
    for (int i = 0; i < 3; ++i)
        goods.Contains(QLatin1String(kWareTextColumns[i]), w.WareS[i]);
    if (!goods.Text().isEmpty())
        c.Clause(S("m.Id in (select MastId from buinquiryfrmdl where WareId in (select Id from ware where 1=1")
                 + goods.Text() + S("))"));
    QString sql = S("select m.*, h.Name as DeptName, e.Name as BuymanName, p.Name as SupplierName, p.Addr as "
                    "SupplierAddr, p.Linkman as SupplierLinkman, p.Tel as SupplierTel, p.Fax as SupplierFax from "
                    "(((buinquiryfrm m left join departments h on m.DeptId=h.Id) left join employee e on "
                    "m.BuymanId=e.Id) left join supplier p on m.SupplierId=p.Id)");
    if (!c.Text().isEmpty())
        sql += S(" where ") + c.Text().mid(5); // without the first " and "
    sql += S(" order by m.BizDate, m.Id");
    return OpenSql(sql, c.Params() + goods.Params());
}

int TInquirySet::OpenWhere(const RInquiryWhere &where)
{
    where_->SetAsData(where);
    return OpenWhere();
}

int TInquirySet::OpenAll()
{
    where_->Reset();
    return OpenWhere();
}
