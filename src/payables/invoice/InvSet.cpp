#include "payables/invoice/InvSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

TInvWhere::TInvWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    InvCodeFld = AddFieldDef(TFieldType::String, S("InvCode"), 50, true, QString());
    InvNoFld = AddFieldDef(TFieldType::String, S("InvNo"), 50, true, QString());
    HandmanIdFld = AddFieldDef(TFieldType::Integer, S("HandmanId"), 0, true, QString());
    HandmanNameFld = AddFieldDef(TFieldType::String, S("HandmanName"), 50, true, QString());
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    Init();
}

RInvWhere TInvWhere::AsData()
{
    PostEdits();
    RInvWhere w;
    w.BeginDate = BeginDateFld->Value();
    w.EndDate = EndDateFld->Value();
    w.SupplierId = SupplierIdFld->AsInteger();
    w.Code = CodeFld->AsString();
    w.InvCode = InvCodeFld->AsString();
    w.InvNo = InvNoFld->AsString();
    w.HandmanId = HandmanIdFld->AsInteger();
    w.Checks = ChecksFld->Value();
    return w;
}

void TInvWhere::SetAsData(const RInvWhere &where)
{
    Reset();
    BeginDateFld->SetValue(where.BeginDate);
    EndDateFld->SetValue(where.EndDate);
    SupplierIdFld->SetValue(where.SupplierId >= 1 ? QVariant(where.SupplierId) : QVariant());
    CodeFld->SetValue(where.Code);
    InvCodeFld->SetValue(where.InvCode);
    InvNoFld->SetValue(where.InvNo);
    HandmanIdFld->SetValue(where.HandmanId >= 1 ? QVariant(where.HandmanId) : QVariant());
    ChecksFld->SetValue(where.Checks);
}

TbuInvSet::TbuInvSet(QObject *owner) : TQuerySet(owner), where_(new TInvWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    InvCodeFld = AddField(TFieldType::String, S("InvCode"), 50, true, S("发票代码"));
    InvNoFld = AddField(TFieldType::String, S("InvNo"), 50, true, S("发票号码"));
    InvDateFld = AddField(TFieldType::DateTime, S("InvDate"), -1, true, S("日期"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供货商"));
    TotalFundFld = AddField(TFieldType::Float, S("TotalFund"), -1, true, S("金额"));
    TotalFundFld->DisplayFormat = S("0.00");
    HandmanIdFld = AddField(TFieldType::Integer, S("HandmanId"), -1, false, QString());
    HandmanNameFld = AddField(TFieldType::String, S("HandmanName"), 50, true, S("经手人"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("备注"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, true, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, true, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, true, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, true, S("审核时间"));
}

int TbuInvSet::OpenWhere()
{
    const RInvWhere w = where_->AsData();
    Tracking::TConditions c;
    c.DateFrom(S("m.InvDate"), w.BeginDate);
    c.DateTo(S("m.InvDate"), w.EndDate);
    c.Key(S("m.SupplierId"), w.SupplierId);
    c.Contains(S("m.Code"), w.Code);
    c.Contains(S("m.InvCode"), w.InvCode);
    c.Contains(S("m.InvNo"), w.InvNo);
    // The finder offers the handler, so the list honours it.
    c.Key(S("m.HandmanId"), w.HandmanId);
    c.Checked(S("m.CheckTime"), w.Checks);
    QString sql = S("select m.*, h.Name as SupplierName, e.Name as HandmanName from ((buinvfrm m left join "
                    "supplier h on m.SupplierId=h.Id) left join employee e on m.HandmanId=e.Id)");
    if (!c.Text().isEmpty())
        sql += S(" where ") + c.Text().mid(5); // without the first " and "
    sql += S(" order by m.Id");
    return OpenSql(sql, c.Params());
}

int TbuInvSet::OpenWhere(const RInvWhere &where)
{
    where_->SetAsData(where);
    return OpenWhere();
}
