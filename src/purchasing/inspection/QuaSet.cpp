#include "purchasing/inspection/QuaSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/TrackingSupport.h"

TQuaWhere::TQuaWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, QString());
    HandmanIdFld = AddFieldDef(TFieldType::Integer, S("HandmanId"), 0, true, QString());
    HandmanNameFld = AddFieldDef(TFieldType::String, S("HandmanName"), 50, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    UserCodeFld = AddFieldDef(TFieldType::String, S("UserCode"), 50, true, QString());
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    Init();
}

TQuaSet::TQuaSet(QObject *owner) : TQuerySet(owner), where_(new TQuaWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    UserCodeFld = AddField(TFieldType::String, S("UserCode"), 50, true, S("检验单号"));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("检验日期"));
    TotalFundFld = AddField(TFieldType::Float, S("TotalFund"), -1, true, S("金额"));
    TotalFundFld->DisplayFormat = S("0.00");
    HandmanIdFld = AddField(TFieldType::Integer, S("HandmanId"), -1, false, QString());
    HandmanNameFld = AddField(TFieldType::String, S("HandmanName"), 50, true, S("经手人"));
    NotesFld = AddField(TFieldType::String, S("Notes"), 50, true, S("备注"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, true, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, true, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, true, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, true, S("审核时间"));
}

int TQuaSet::OpenWhere()
{
    TQuaWhere *w = where_;
    w->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w->BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w->EndDateFld->Value());
    c.Contains(S("m.Code"), w->CodeFld->Value());
    c.Contains(S("m.UserCode"), w->UserCodeFld->Value());
    c.Checked(S("m.CheckTime"), w->ChecksFld->Value());
    // The header has no supplier: an inspection belongs to the suppliers of
    // the arrivals its lines inspected.
    if (!w->SupplierIdFld->IsNull() && w->SupplierIdFld->AsInteger() >= 1)
        c.Bound(S("exists (select 1 from ((buqualifrmdl qd inner join buydl b on b.dlId=qd.BuydlId) inner join buy "
                  "bm on bm.Id=b.MastId) where qd.MastId=m.Id and bm.SupplierId=%1)"),
                w->SupplierIdFld->AsInteger());
    c.Key(S("m.HandmanId"), w->HandmanIdFld->Value());
    QString sql = S("select m.*, e.Name as HandmanName from (buqualifrm m left join employee e on m.HandmanId=e.Id)");
    if (!c.Text().isEmpty())
        sql += S(" where ") + c.Text().mid(5); // without the first " and "
    sql += S(" order by m.Id");
    return OpenSql(sql, c.Params());
}
