#include "purchasing/plan/PlanSet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"

TPlanWhere::TPlanWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    TypeIdFld = AddFieldDef(TFieldType::Integer, S("TypeId"), 0, true, QString());
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 30, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    BatchNoFld = AddFieldDef(TFieldType::String, S("BatchNo"), 50, true, QString());
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    CheckedFld = AddFieldDef(TFieldType::Boolean, S("Checked"), 0, true, QString());
    Init();
}

TPlanSet::TPlanSet(QObject *owner) : TQuerySet(owner), where_(new TPlanWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    PlanNameFld = AddField(TFieldType::String, S("PlanName"), 50, true, S("名称"));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, S("日期"));
    BatchNoFld = AddField(TFieldType::String, S("BatchNo"), 50, true, S("批号"));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    TypeIdFld = AddField(TFieldType::Integer, S("TypeId"), -1, false, QString());
    TypeNameFld = AddField(TFieldType::String, S("TypeName"), 30, true, S("类别"));
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("期限"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, true, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, true, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, true, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, true, S("审核时间"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("备注"));
}

void TPlanSet::OpenWhere()
{
    where_->PostEdits();
    TWhereBuilder b;
    b.AddDateFrom(S("BizDate"), where_->BeginDateFld->Value());
    b.AddDateTo(S("BizDate"), where_->EndDateFld->Value());
    b.AddKeyOrName(S("DeptId"), where_->DeptIdFld->Value(), S("h.Name"), where_->DeptNameFld->Value());
    b.AddKeyOrName(S("TypeId"), where_->TypeIdFld->Value(), S("t.Name"), where_->TypeNameFld->Value());
    b.AddContains(S("Code"), where_->CodeFld->Value());
    b.AddContains(S("BatchNo"), where_->BatchNoFld->Value());
    b.AddChecked(where_->CheckedFld->Value());
    for (int i = 0; i < 3; ++i)
        b.AddGoodsCondition(QLatin1String(kWareTextColumns[i]), where_->WareSFld[i]->Value());
    b.FinishGoods(S("buplanfrm.Id"), S("buplanfrmdl"));
    QString sql = S("select buplanfrm.*, h.Name as DeptName, t.Name as TypeName from ((buplanfrm left join departments "
                    "h on buplanfrm.DeptId=h.Id) left join buplantype t on buplanfrm.TypeId=t.Id)");
    const QString where = b.Where();
    if (!where.isEmpty())
        sql += QLatin1Char(' ') + where;
    OpenSql(sql, b.Params());
}
