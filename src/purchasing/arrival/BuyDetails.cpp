#include "purchasing/arrival/BuyDetails.h"

#include "data/Field.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

namespace BuyDetailsParts {

int idOf(const TField *f) { return f->IsNull() ? 0 : f->AsInteger(); }

} // namespace BuyDetailsParts

TBuyDetails::TBuyDetails(QObject *owner) : TQuerySet(owner), where_(new TBuyWhere(this))
{
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, true, S("ID"));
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
    TypeNameFld = AddField(TFieldType::String, S("TypeName"), 50, true, S("类别"));
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, S("主表备注"));
    dlIdFld = AddField(TFieldType::Integer, S("dlId"), -1, false, QString());
    CataCodeFld = AddField(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddField(TFieldType::String, S("CataName"), 50, true, S("货品类别"));
    WareIdFld = AddField(TFieldType::Integer, S("WareId"), -1, false, QString());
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
    TaxRateFld = AddField(TFieldType::Float, S("TaxRate"), -1, true, S("税率"));
    PurePriceFld = AddField(TFieldType::Float, S("PurePrice"), -1, true, S("去税单价"));
    PurePriceFld->DisplayFormat = PriceFormat;
    PureFundFld = AddField(TFieldType::Float, S("PureFund"), -1, true, S("去税金额"));
    PureFundFld->DisplayFormat = S("0.00");
    dlNoteFld = AddField(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    OrderCodeFld = AddField(TFieldType::String, S("OrderCode"), 20, true, S("订单号"));
    AppCodeFld = AddField(TFieldType::String, S("AppCode"), 20, true, S("申请号"));
    PlanCodeFld = AddField(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    InvIdFld = AddField(TFieldType::Integer, S("InvId"), -1, false, QString());
    InvNoFld = AddField(TFieldType::String, S("InvNo"), 50, true, S("发票号码"));
    InvDateFld = AddField(TFieldType::DateTime, S("InvDate"), -1, true, S("开票日期"));
    QuaDateFld = AddField(TFieldType::DateTime, S("QuaDate"), -1, true, S("检验日期"));
    UnqualifiedFld = AddField(TFieldType::Float, S("Unqualified"), -1, true, S("不合格数量"));
    UnqualifiedFld->DisplayFormat = QtyFormat;
    QuatxtFld = AddField(TFieldType::String, S("Quatxt"), 250, true, S("质检情况"));
    TrtmntFld = AddField(TFieldType::String, S("Trtmnt"), 250, true, S("质检处理"));
}

int TBuyDetails::OpenWhere()
{
    TBuyWhere *w = where_;
    w->PostEdits();
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w->BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w->EndDateFld->Value());
    c.Key(S("m.SupplierId"), w->SupplierIdFld->Value());
    c.Key(S("m.DeptId"), w->DeptIdFld->Value());
    c.Key(S("m.BuymanId"), w->BuymanIdFld->Value());
    c.Key(S("m.TypeId"), w->TypeIdFld->Value());
    c.Contains(S("m.Code"), w->CodeFld->Value());
    c.Contains(S("pm.Code"), w->PlanCodeFld->Value());
    c.Key(S("d.OrdlId"), w->OrdlIdFld->Value());
    c.Key(S("d.AppdlId"), w->AppdlIdFld->Value());
    c.Key(S("d.PlandlId"), w->PlandlIdFld->Value());
    c.Key(S("d.WareId"), w->WareIdFld->Value());
    c.StartsWith(S("a.Code"), w->CataCodeFld->Value());
    if (BuyDetailsParts::idOf(w->WareIdFld) < 1)
        for (int i = 0; i < 3; ++i)
            c.Contains(S("w.") + QLatin1String(kWareTextColumns[i]), w->WareSFld[i]->Value());
    c.Checked(S("m.CheckTime"), w->CheckStatusFld->Value());
    if (!w->InvTypeFld->IsNull()) {
        switch (w->InvTypeFld->AsInteger()) {
        case BuyInvType::Invoiced:
            c.Clause(S("(not id.BuydlId is null)"));
            break;
        case BuyInvType::NotInvoiced:
            c.Clause(S("id.BuydlId is null"));
            break;
        default:
            break;
        }
    }
    if (!w->QuaTypeFld->IsNull()) {
        switch (w->QuaTypeFld->AsInteger()) {
        case BuyQuaType::Inspected:
            c.Clause(S("(not qd.BuydlId is null)"));
            break;
        case BuyQuaType::NotInspected:
            c.Clause(S("(qd.BuydlId is null)"));
            break;
        case BuyQuaType::Qualified:
            c.Clause(S("(not qd.BuydlId is null) and (qd.UnQty=0 or qd.UnQty is null)"));
            break;
        case BuyQuaType::Unqualified:
            c.Clause(S("qd.UnQty>0"));
            break;
        default:
            break;
        }
    }
    // The first " and " becomes " where ".
    return OpenSql(StatementSql(c.Text().isEmpty() ? QString() : S(" where ") + c.Text().mid(5)), c.Params());
}

QString TBuyDetails::StatementSql(const QString &where)
{
    const QString sql =
        S("select m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, h.Name as DeptName, m.SupplierId, p.Name as "
          "SupplierName, m.BuymanId, e.Name as BuymanName, m.TypeId, t.Name as TypeName, d.dlId, a.Code as CataCode, "
          "a.Name as CataName, d.WareId, ")
        + WareTextSelect()
        + S(", d.WareColor, d.WareSize, d.WareProp, t.Sign*d.Qty as Qty, d.Price, t.Sign*d.Fund as Fund, d.dlNote, "
            "m.TaxRate, d.Price/(1+coalesce(m.TaxRate,0)*0.01) as PurePrice, "
            "t.Sign*d.Fund/(1+coalesce(m.TaxRate,0)*0.01) as PureFund, qm.BizDate as QuaDate, qd.UnQty as "
            "Unqualified, qd.Quatxt, qd.Trtmnt, om.Code as OrderCode, pm.Code as PlanCode, am.Code as AppCode, "
            "m.Note, im.InvDate, im.Id as InvId, im.InvNo from (((((((((((((((((buy m inner join buydl d on "
            "m.Id=d.MastId) inner join buytype t on m.TypeId=t.Id) inner join ware w on d.WareId=w.Id) left join "
            "wareclass a on a.Id=w.ClassId) left join departments h on m.DeptId=h.Id) left join supplier p on "
            "m.SupplierId=p.Id) left join employee e on m.BuymanId=e.Id) left join buqualifrmdl qd on "
            "qd.BuydlId=d.dlId) left join buqualifrm qm on qm.Id=qd.MastId) left join buorderfrmdl od on "
            "od.dlId=d.OrdlId) left join buorderfrm om on om.Id=od.MastId) left join buappfrmdl ad on "
            "ad.dlId=d.AppdlId) left join buappfrm am on am.Id=ad.MastId) left join buplanfrmdl pd on "
            "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) left join buinvfrmdl id on "
            "id.BuydlId=d.dlId) left join buinvfrm im on im.Id=id.MastId)");
    return sql + where + S(" order by m.BizDate, m.Id, d.dlId");
}

RBuyDetail TBuyDetails::AsData() const
{
    using BuyDetailsParts::idOf;
    RBuyDetail r;
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return r;
    r.MastId = idOf(IdFld);
    r.Code = CodeFld->AsString();
    r.OldCode = OldCodeFld->AsString();
    r.BizDate = BizDateFld->Value();
    r.DeptId = idOf(DeptIdFld);
    r.DeptName = DeptNameFld->AsString();
    r.SupplierId = idOf(SupplierIdFld);
    r.SupplierName = SupplierNameFld->AsString();
    r.BuymanId = idOf(BuymanIdFld);
    r.BuymanName = BuymanNameFld->AsString();
    r.TypeId = idOf(TypeIdFld);
    r.TypeName = TypeNameFld->AsString();
    r.Note = NoteFld->AsString();
    r.CataCode = CataCodeFld->AsString();
    r.CataName = CataNameFld->AsString();
    r.dlId = idOf(dlIdFld);
    r.WareId = idOf(WareIdFld);
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    r.WareColor = WareColorFld->AsString();
    r.WareSize = WareSizeFld->AsString();
    r.WareProp = WarePropFld->AsString();
    r.Qty = QtyFld->Value();
    r.Price = PriceFld->Value();
    r.Fund = FundFld->Value();
    r.TaxRate = TaxRateFld->Value();
    r.PurePrice = PurePriceFld->Value();
    r.PureFund = PureFundFld->Value();
    r.dlNote = dlNoteFld->AsString();
    r.OrderCode = OrderCodeFld->AsString();
    r.AppCode = AppCodeFld->AsString();
    r.PlanCode = PlanCodeFld->AsString();
    return r;
}

void TBuyDetails::FilterByCatalogue(const QString &code)
{
    if (dataSet_->Active())
        Tracking::ApplyFilter(*dataSet_, Tracking::CatalogueFilter(CataCodeFld->Index(), code));
}
