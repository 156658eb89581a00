/*
 * Builds the arrival line details report and loads it from the database. The constructor declares
 * the columns, and their names match the aliases that StatementSql selects. OpenWhere posts the
 * pending edits of the TBuyWhere it owns and turns its fields into bound terms. StatementSql wraps
 * those terms around a join of each arrival line with its header and its linked quality, order,
 * application, plan and invoice records. AsData reads the current row back as an RBuyDetail for
 * the pickers. Quality and invoice lines are left-joined, so one arrival line can yield several
 * rows.
 */
#include "purchasing/arrival/BuyDetails.h"

#include "data/Field.h"
#include "data/Utf8.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

TBuyDetails::TBuyDetails(QObject *owner) : TLineDetails(owner), where_(new TBuyWhere(this))
{
    AddHeadColumns({true, 50, S("单号"), S("日期"), S("采购员")});
    TypeIdFld = AddField(TFieldType::Integer, S("TypeId"), -1, false, QString());
    TypeNameFld = AddField(TFieldType::String, S("TypeName"), 50, true, S("类别"));
    AddNoteColumns(S("主表备注"));
    AddCatalogueColumns();
    AddWareIdColumn();
    AddGoodsColumns();
    TaxRateFld = AddField(TFieldType::Float, S("TaxRate"), -1, true, S("税率"));
    PurePriceFld = AddField(TFieldType::Float, S("PurePrice"), -1, true, S("去税单价"));
    // The tax-free price uses the same format as the price, while the tax-free amount uses two
    // decimals like the amount.
    PurePriceFld->DisplayFormat = PriceFormat;
    PureFundFld = AddField(TFieldType::Float, S("PureFund"), -1, true, S("去税金额"));
    PureFundFld->DisplayFormat = S("0.00");
    AddLineNoteColumn();
    OrderCodeFld = AddCodeColumn("OrderCode", "订单号");
    AppCodeFld = AddCodeColumn("AppCode", "申请号");
    PlanCodeFld = AddCodeColumn("PlanCode", "计划号");
    // TypeId and InvId are declared with false and no caption, unlike the shown columns; they
    // carry keys read back by AsData and the pickers.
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
    // Posting first makes a value still being typed in a condition control take part in this
    // query.
    TBuyWhere *w = where_;
    w->PostEdits();
    Tracking::TConditions c;
    AddHeadConditions(c, w->BeginDateFld, w->EndDateFld, w->SupplierIdFld, w->DeptIdFld, w->BuymanIdFld);
    // Key adds an equality term and Contains a substring term, each as " and ..." text with its
    // value bound.
    c.Key(S("m.TypeId"), w->TypeIdFld->Value());
    c.Contains(S("m.Code"), w->CodeFld->Value());
    // The plan code is matched on pm, the plan reached through the line's PlandlId; because that
    // join is a left join, a line without a plan fails the term and drops out whenever a plan code
    // is given.
    c.Contains(S("pm.Code"), w->PlanCodeFld->Value());
    c.Key(S("d.OrdlId"), w->OrdlIdFld->Value());
    c.Key(S("d.AppdlId"), w->AppdlIdFld->Value());
    c.Key(S("d.PlandlId"), w->PlandlIdFld->Value());
    AddGoodsConditions(c, w->WareIdFld, S("a.Code"), w->CataCodeFld, w->WareSFld);
    c.Checked(S("m.CheckTime"), w->CheckStatusFld->Value());
    // The invoice and quality tests look at the left-joined id and qd rows: a null BuydlId there
    // means no invoice or quality line matched the arrival line. A value outside the known
    // constants adds no term.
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
            // Qualified means a quality line exists and its unqualified quantity is zero or empty.
            c.Clause(S("(not qd.BuydlId is null) and (qd.UnQty=0 or qd.UnQty is null)"));
            break;
        case BuyQuaType::Unqualified:
            // A positive UnQty can only come from a matched quality line, so no separate existence
            // test is needed.
            c.Clause(S("qd.UnQty>0"));
            break;
        default:
            break;
        }
    }
    // The first " and " becomes " where ".
    return OpenSql(StatementSql(c.Text().isEmpty() ? QString() : S(" where ") + c.Text().mid(5)), c.Params());
}

// The type's Sign multiplies quantity and amount but not the price. Tax-free values divide by 1 +
// rate/100 with an empty rate counting 0: a price of 113 at rate 13 gives 100. Only type and goods
// are inner joins; every other table is left-joined so missing links leave nulls instead of losing
// the line.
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
    // The where text goes before the ordering, and the line id last keeps an arrival's lines
    // together and in entry order.
    return sql + where + S(" order by m.BizDate, m.Id, d.dlId");
}

// The fields common to all line details come from ReadCurrent; only the arrival-specific values
// are added here, and PurePrice, PureFund and OrderCode land in the RBuydl part of the record.
RBuyDetail TBuyDetails::AsData() const
{
    RBuyDetail r;
    if (!ReadCurrent(r))
        return r;
    r.TypeId = IdOf(TypeIdFld);
    r.TypeName = TypeNameFld->AsString();
    r.TaxRate = TaxRateFld->Value();
    r.PurePrice = PurePriceFld->Value();
    r.PureFund = PureFundFld->Value();
    r.OrderCode = OrderCodeFld->AsString();
    return r;
}
