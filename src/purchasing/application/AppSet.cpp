#include "purchasing/application/AppSet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

TAppWhere::TAppWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 50, true, QString());
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    Init();
}

TAppSet::TAppSet(QObject *owner) : TQuerySet(owner), where_(new TAppWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    AppNameFld = AddField(TFieldType::String, S("AppName"), 50, true, S("名称"));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("日期"));
    AppCodeFld = AddField(TFieldType::String, S("AppCode"), 50, true, S("单号"));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("期限"));
    AppmanIdFld = AddField(TFieldType::Integer, S("AppmanId"), -1, false, QString());
    AppmanNameFld = AddField(TFieldType::String, S("AppmanName"), 50, true, S("申请人"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, true, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, true, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, true, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, true, S("审核时间"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("备注"));
}

void TAppSet::OpenWhere()
{
    where_->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("buappfrm.BizDate"), where_->BeginDateFld->Value());
    c.DateTo(S("buappfrm.BizDate"), where_->EndDateFld->Value());
    c.Key(S("buappfrm.DeptId"), where_->DeptIdFld->Value());
    c.Contains(S("buappfrm.Code"), where_->CodeFld->Value());
    c.Contains(S("buappfrm.AppCode"), where_->AppCodeFld->Value());
    c.Checked(S("buappfrm.CheckTime"), where_->ChecksFld->Value());
    Tracking::TConditions goods(S("g"));
    for (int i = 0; i < 3; ++i)
        goods.Contains(QLatin1String(kWareTextColumns[i]), where_->WareSFld[i]->Value());
    if (!goods.Text().isEmpty())
        c.Clause(S("buappfrm.Id in (select MastId from buappfrmdl where WareId in (select Id from ware where 1=1")
                 + goods.Text() + S("))"));
    QString sql = S("select buappfrm.*, h.Name as DeptName, e.Name as AppmanName from ((buappfrm left join "
                    "departments h on buappfrm.DeptId=h.Id) left join employee e on buappfrm.AppmanId=e.Id)");
    if (!c.Text().isEmpty())
        sql += S(" where ") + c.Text().mid(5); // without the first " and "
    OpenSql(sql, c.Params() + goods.Params());
}
