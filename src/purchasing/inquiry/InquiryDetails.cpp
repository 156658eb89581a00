#include "purchasing/inquiry/InquiryDetails.h"

#include "data/Field.h"
#include "data/Labels.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

namespace
{

int intOf(const TField *f)
{
    return f->IsNull() ? 0 : f->AsInteger();
}

} // namespace

TInquiryDetailWhere::TInquiryDetailWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    BuymanIdFld = AddFieldDef(TFieldType::Integer, S("BuymanId"), 0, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    BillCodeFld = AddFieldDef(TFieldType::String, S("BillCode"), 50, true, QString());
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 50, true, QString());
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, QString());
    CheckedFld = AddFieldDef(TFieldType::Boolean, S("Checked"), 0, true, QString());
    NotesFld = AddFieldDef(TFieldType::String, S("Notes"), 50, true, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, true, QString());
    WareCataCodeFld = AddFieldDef(TFieldType::String, S("WareCataCode"), 50, true, QString());
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    Init();
}

TInquiryDetails::TInquiryDetails(QObject *owner) : TQuerySet(owner), where_(new TInquiryDetailWhere(this))
{
    const TLabels labels;
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, false, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    OldCodeFld = AddField(TFieldType::String, S("OldCode"), 30, true, labels.GetLabel(S("InquiryBillCode")));
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, labels.GetLabel(S("InquiryDate")));
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    BuymanIdFld = AddField(TFieldType::Integer, S("BuymanId"), -1, false, QString());
    BuymanNameFld = AddField(TFieldType::String, S("BuymanName"), 50, true, labels.GetLabel(S("InquiryBuyman")));
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("有效期限"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, false, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, false, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, false, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, false, S("审核时间"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, labels.GetLabel(S("InquiryNote")));
    dlIdFld = AddField(TFieldType::Integer, S("dlId"), -1, false, QString());
    WareIdFld = AddField(TFieldType::Integer, S("WareId"), -1, false, QString());
    CataCodeFld = AddField(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddField(TFieldType::String, S("CataName"), 50, true, S("货品类别"));
    for (int i = 0; i < 12; ++i) {
        const QString name = WareTextName(i);
        WareSFld[i] = AddField(TFieldType::String, name, 50, true, WareCaption(name));
    }
    WareColorFld = AddField(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddField(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddField(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    QtyFld = AddField(TFieldType::Float, S("Qty"), -1, true, S("数量"));
    QtyFld->DisplayFormat = QtyFormat;
    PriceFld = AddField(TFieldType::Float, S("Price"), -1, true, S("单价"));
    PriceFld->DisplayFormat = PriceFormat;
    FundFld = AddField(TFieldType::Float, S("Fund"), -1, true, S("金额"));
    FundFld->DisplayFormat = S("0.00");
    dlNoteFld = AddField(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    PlanCodeFld = AddField(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    AppCodeFld = AddField(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    PlandlIdFld = AddField(TFieldType::Integer, S("PlandlId"), -1, false, QString());
    AppdlIdFld = AddField(TFieldType::Integer, S("AppdlId"), -1, false, QString());
}

int TInquiryDetails::Query()
{
    TInquiryDetailWhere *w = where_;
    w->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w->BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w->EndDateFld->Value());
    c.Key(S("m.SupplierId"), w->SupplierIdFld->Value());
    c.Key(S("m.DeptId"), w->DeptIdFld->Value());
    c.Key(S("m.BuymanId"), w->BuymanIdFld->Value());
    c.Contains(S("m.Code"), w->CodeFld->Value());
    c.Contains(S("m.OldCode"), w->BillCodeFld->Value());
    c.Contains(S("pm.Code"), w->PlanCodeFld->Value());
    c.DateTo(S("m.TimeLimit"), w->TimeLimitFld->Value());
    c.Checked(S("m.CheckTime"), w->CheckedFld->Value());
    c.Contains(S("m.Note"), w->NotesFld->Value());
    c.Contains(S("d.dlNote"), w->NotesFld->Value());
    c.Key(S("d.WareId"), w->WareIdFld->Value());
    c.StartsWith(S("c.Code"), w->WareCataCodeFld->Value());
    if (intOf(w->WareIdFld) < 1)
        for (int i = 0; i < 3; ++i)
            c.Contains(S("w.") + QLatin1String(kWareTextColumns[i]), w->WareSFld[i]->Value());
    QString sql = S("select m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, m.SupplierId, m.BuymanId, m.TimeLimit, "
                    "m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.Note, d.dlId, d.WareId, d.WareColor, "
                    "d.WareSize, d.WareProp, d.Qty, d.Price, d.Fund, d.dlNote, d.PlandlId, d.AppdlId, "
                    "c.Code as CataCode, c.Name as CataName, h.Name as DeptName, e.Name as BuymanName, "
                    "p.Name as SupplierName, am.Code as AppCode, pm.Code as PlanCode, ") +
                  WareTextSelect() +
                  S(" from ((((((((((buinquiryfrm m inner join buinquiryfrmdl d on m.Id=d.MastId) inner join ware w "
                    "on d.WareId=w.Id) left join departments h on m.DeptId=h.Id) left join employee e on "
                    "m.BuymanId=e.Id) left join supplier p on m.SupplierId=p.Id) left join wareclass c on "
                    "w.ClassId=c.Id) left join buplanfrmdl pd on pd.dlId=d.PlandlId) left join buplanfrm pm on "
                    "pm.Id=pd.MastId) left join buappfrmdl ad on ad.dlId=d.AppdlId) left join buappfrm am on "
                    "am.Id=ad.MastId) where 1=1") +
                  c.Text() + S(" order by m.BizDate desc, m.Id desc, d.dlId");
    return OpenSql(sql, c.Params());
}

RInquiryDetail TInquiryDetails::AsData() const
{
    RInquiryDetail r;
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return r;
    r.MastId = intOf(IdFld);
    r.Code = CodeFld->AsString();
    r.OldCode = OldCodeFld->AsString();
    r.BizDate = BizDateFld->Value();
    r.DeptId = intOf(DeptIdFld);
    r.DeptName = DeptNameFld->AsString();
    r.SupplierId = intOf(SupplierIdFld);
    r.SupplierName = SupplierNameFld->AsString();
    r.BuymanId = intOf(BuymanIdFld);
    r.BuymanName = BuymanNameFld->AsString();
    r.TimeLimit = TimeLimitFld->Value();
    r.CheckTime = CheckTimeFld->Value();
    r.Note = NoteFld->AsString();
    r.CataCode = CataCodeFld->AsString();
    r.CataName = CataNameFld->AsString();
    r.dlId = intOf(dlIdFld);
    r.WareId = intOf(WareIdFld);
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    r.WareColor = WareColorFld->AsString();
    r.WareSize = WareSizeFld->AsString();
    r.WareProp = WarePropFld->AsString();
    r.Qty = QtyFld->Value();
    r.Price = PriceFld->Value();
    r.Fund = FundFld->Value();
    r.dlNote = dlNoteFld->AsString();
    r.PlanCode = PlanCodeFld->AsString();
    r.AppCode = AppCodeFld->AsString();
    r.PlandlId = intOf(PlandlIdFld);
    r.AppdlId = intOf(AppdlIdFld);
    return r;
}

void TInquiryDetails::FilterByCatalogue(const QString &code)
{
    if (dataSet_->Active())
        Tracking::ApplyFilter(*dataSet_, Tracking::CatalogueFilter(CataCodeFld->Index(), code));
}
