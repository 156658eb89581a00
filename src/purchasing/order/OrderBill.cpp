/*
 * Stores purchase orders through TBillStore. The store is driven by a descriptor (columns, load
 * statements, reference checks) and by the traits that map ROrder and ROrderdl to parameters and
 * back. The reference checks block deleting a line or an order while arrival lines point at it.
 * TOrderBill2 builds new, unsaved orders from plans, applications, inquiries and tracking rows. It
 * also lists inquiry lines for the picker and produces the print template's values.
 */
#include "purchasing/order/OrderBill.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "master/WareSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/inquiry/InquiryBill.h"
#include "purchasing/order/OrderdlSet.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/SupplierPrintValues.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QHash>

namespace
{

TBillDescriptor orderDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Order);
    d.HeaderColumns = {S("OldCode"), S("SupplierId"), S("BuymanId"), S("BizDate"),  S("DeptId"),
                       S("TaxRate"), S("TimeLimit"),  S("TypeId"),   S("Paymethod")};
    d.LineColumns = {S("WareId"), S("WareColor"), S("WareSize"), S("WareProp"), S("Qty"),
                     S("Price"),  S("Discount"),  S("Fund"),     S("dlNote")};
    // The header's TotalFund is paired with the lines' Fund column; ReadTotals reads the written
    // value back after a save.
    d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
    d.LineFailMessage = S("细表第%1行更新未返回正确标识,原因未知.");
    // Left joins let the header load even when its department, supplier, buyer or type row is
    // missing; the name is then empty.
    d.LoadHeaderSql = S("select i.*, h.Name as DeptName, p.Name as SupplierName, e.Name as BuymanName, t.Name as "
                        "TypeName from ((((buorderfrm i left join departments h on i.DeptId=h.Id) left join supplier "
                        "p on i.SupplierId=p.Id) left join employee e on i.BuymanId=e.Id) left join buordertype t on "
                        "i.TypeId=t.Id) where i.Id=:Id");
    // The inner join drops lines whose goods row is missing. The left joins fetch the plan and
    // application Codes when linked, and lines come back in dlId order.
    d.LoadLinesSql =
        S("SELECT d.*, am.Code as AppCode, pm.Code as PlanCode, ") + WareTextSelect() +
        S(" FROM (((((buorderfrmdl AS d INNER JOIN ware AS w ON d.WareId=w.Id) left join buappfrmdl ad on "
          "ad.dlId=d.AppdlId) left join buappfrm am on am.Id=ad.MastId) left join buplanfrmdl pd on "
          "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) where d.MastId=:MastId order by d.dlId");
    // Arrivals are the only documents that point at order lines. Each
    // message found ends with a line break.
    d.LineRefChecks = {
        {S("select bm.Code from (buydl bd inner join buy bm on bm.Id=bd.MastId) where bd.OrdlId=:dlId"),
         S("收货单%1已引用此订单记录,不能删除; 除非先删除收货单上的记录")},
    };
    // The whole-order check matches any arrival line that points at any line of this order,
    // through buydl.OrdlId.
    d.BillRefChecks = {
        {S("select bm.Code from ((buorderfrmdl o inner join buydl b on o.dlId=b.OrdlId) inner join buy bm on "
           "bm.Id=b.MastId) where o.MastId=:Id"),
         S("收货单%1已经引用本订单明细,不允许删除,除非先删除相应的收货单记录.")},
    };
    // Prepare runs only after every field of the descriptor is set.
    d.Prepare();
    return d;
}

// The plan and application links of the inquiry's stored lines, by line.
struct TInquiryLinks {
    int PlandlId = 0, AppdlId = 0;
    QString PlanCode, AppCode;
};

QHash<int, TInquiryLinks> storedInquiryLinks(int inquiryId)
{
    QHash<int, TInquiryLinks> out;
    TMemDataSet ds;
    Database->OpenQuery(S("select d.dlId, d.PlandlId, d.AppdlId, pm.Code as PlanCode, am.Code as AppCode from "
                          "((((buinquiryfrmdl d left join buplanfrmdl pd on pd.dlId=d.PlandlId) left join buplanfrm pm "
                          "on pm.Id=pd.MastId) left join buappfrmdl ad on ad.dlId=d.AppdlId) left join buappfrm am on "
                          "am.Id=ad.MastId) where d.MastId=:MastId"),
                        {DBParam(S("MastId"), inquiryId)}, ds);
    for (int r = 0; r < ds.RecordCount(); ++r)
        out.insert(VariantToInt(ds.ValueAt(r, 0)), {VariantToInt(ds.ValueAt(r, 1)), VariantToInt(ds.ValueAt(r, 2)),
                                                    ds.ValueAt(r, 3).toString(), ds.ValueAt(r, 4).toString()});
    return out;
}

} // namespace

const TBillDescriptor &TOrderTraits::Descriptor()
{
    // This is a function-local static, so the descriptor is built once, on the first call.
    static const TBillDescriptor d = orderDescriptor();
    return d;
}

void TOrderTraits::HeaderValues(const ROrder &bill, TDBParameters &values)
{
    values << DBParam(S("OldCode"), bill.OldCode) << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId))
           << DBParam(S("BuymanId"), KeyOrNull(bill.BuymanId)) << DBParam(S("BizDate"), bill.BizDate)
           << DBParam(S("DeptId"), KeyOrNull(bill.DeptId)) << DBParam(S("TaxRate"), bill.TaxRate)
           << DBParam(S("TimeLimit"), bill.TimeLimit) << DBParam(S("TypeId"), KeyOrNull(bill.TypeId))
           << DBParam(S("Paymethod"), bill.Paymethod) << DBParam(S("Note"), bill.Note);
}

void TOrderTraits::LineValues(const ROrderdl &line, TDBParameters &values)
{
    // Shared line values come first. Discount goes through NumberOrNull so that a discount never
    // typed is not sent as a number.
    BillStore::AddLineValues(line, values);
    values << DBParam(S("Discount"), Tracking::NumberOrNull(line.Discount))
           << DBParam(S("PlandlId"), KeyOrNull(line.PlandlId)) << DBParam(S("AppdlId"), KeyOrNull(line.AppdlId));
}

void TOrderTraits::ReadHeader(const TMemDataSet &ds, ROrder &bill)
{
    // ReadHead fills the common head fields. The rest are read by column name from row 0, the
    // single row of LoadHeaderSql.
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.OldCode = c.Value(0, S("OldCode")).toString();
    bill.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    bill.TypeId = VariantToInt(c.Value(0, S("TypeId")));
    bill.BuymanId = VariantToInt(c.Value(0, S("BuymanId")));
    bill.SupplierId = VariantToInt(c.Value(0, S("SupplierId")));
    bill.DeptName = c.Value(0, S("DeptName")).toString();
    bill.TypeName = c.Value(0, S("TypeName")).toString();
    bill.BuymanName = c.Value(0, S("BuymanName")).toString();
    bill.SupplierName = c.Value(0, S("SupplierName")).toString();
    bill.TaxRate = VariantToInt(c.Value(0, S("TaxRate")));
    // TimeLimit and TotalFund stay QVariant, so a NULL deadline or total is kept as NULL rather
    // than becoming a date or 0.
    bill.TimeLimit = c.Value(0, S("TimeLimit"));
    bill.Paymethod = c.Value(0, S("Paymethod")).toString();
    bill.TotalFund = c.Value(0, S("TotalFund"));
}

void TOrderTraits::ReadLine(const BillStore::TLineReader &reader, int row, ROrderdl &line)
{
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    // Discount is kept as a variant, so a NULL discount stays distinct from 1, which list amounts
    // treat differently.
    line.Discount = c.Value(row, S("Discount"));
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.AppCode = c.Value(row, S("AppCode")).toString();
    line.PlandlId = VariantToInt(c.Value(row, S("PlandlId")));
    line.AppdlId = VariantToInt(c.Value(row, S("AppdlId")));
}

void TOrderTraits::ReadTotals(const TBillWrite &w, ROrder &bill)
{
    // After a write, the total the store computed from the lines replaces the bill's own.
    bill.TotalFund = w.HeaderValue(S("TotalFund"));
}

bool TOrderBill2::CanDeleteLine(const TOrderdlSet &lines, QString &message)
{
    // With no active or non-empty set, id 0 is passed, which stands for a line never saved.
    const bool hasRow = lines.DataSet()->Active() && !lines.DataSet()->IsEmpty();
    return CanDeleteLine(hasRow ? lines.dlIdFld->AsInteger() : 0, message);
}

void TOrderBill2::NewFromPlan(const RPlan &plan, ROrder &bill)
{
    BillNewFrom::SupplierBillHead(bill, plan.DeptId, plan.Note);
    bill.Lines.reserve(plan.Lines.size());
    for (const RPlandl &pl : plan.Lines) {
        ROrderdl line = BillNewFrom::PlanDocLine<ROrderdl>(plan, pl);
        line.Price = pl.Price;
        // Lines from a whole plan get discount 1, whereas lines the picker appends keep it NULL.
        line.Discount = 1;
        bill.Lines.append(std::move(line));
    }
}

void TOrderBill2::NewFromApp(const RApp &app, ROrder &bill)
{
    BillNewFrom::SupplierBillHead(bill, app.DeptId, app.Note);
    // The applicant becomes the buyer only if it is a real id (1 or more); otherwise the order
    // gets -1, its "none" value.
    bill.BuymanId = app.AppmanId >= 1 ? app.AppmanId : -1;
    bill.TimeLimit = app.TimeLimit;
    bill.Lines.reserve(app.Lines.size());
    for (const RAppdl &al : app.Lines) {
        ROrderdl line = BillNewFrom::AppDocLine<ROrderdl>(app, al);
        line.Price = al.Price;
        line.Discount = 1;
        bill.Lines.append(std::move(line));
    }
}

void TOrderBill2::NewFromInquiry(const RInquiry &inquiry, ROrder &bill)
{
    // Price management hands over its rows without their links: they are
    // read from the stored inquiry lines.
    bool linksMissing = false;
    // Only saved rows (dlId 1 or more) that have neither a plan link nor an application link
    // trigger the lookup. For example, rows with dlId 5 and no links cause one query; rows that
    // all carry links cause none.
    for (const RInquirydl &il : inquiry.Lines)
        linksMissing = linksMissing || (il.dlId >= 1 && il.PlandlId < 1 && il.AppdlId < 1);
    const QHash<int, TInquiryLinks> stored =
        linksMissing && inquiry.Id >= 1 ? storedInquiryLinks(inquiry.Id) : QHash<int, TInquiryLinks>();

    BillNewFrom::SupplierBillHead(bill, inquiry.DeptId, inquiry.Note);
    bill.BuymanId = inquiry.BuymanId >= 1 ? inquiry.BuymanId : -1;
    bill.SupplierId = inquiry.SupplierId >= 1 ? inquiry.SupplierId : -1;
    bill.SupplierName = inquiry.SupplierName;
    bill.BuymanName = inquiry.BuymanName;
    bill.DeptName = inquiry.DeptName;
    bill.Lines.reserve(inquiry.Lines.size());
    for (const RInquirydl &il : inquiry.Lines) {
        ROrderdl line = LineFromInquiryLine(il);
        // LineFromInquiryLine clears the note for picker use; a whole inquiry keeps its line
        // notes.
        line.dlNote = il.dlNote;
        line.Discount = 1;
        // Stored links fill only lines that have no link at all; a line carrying either link keeps
        // what it has.
        if (line.PlandlId < 1 && line.AppdlId < 1)
            if (const auto it = stored.constFind(il.dlId); it != stored.cend()) {
                line.PlandlId = it->PlandlId;
                line.AppdlId = it->AppdlId;
                line.PlanCode = it->PlanCode;
                line.AppCode = it->AppCode;
            }
        bill.Lines.append(std::move(line));
    }
}

bool TOrderBill2::NewFromAppProgress(const RAppProgresses &ticked, ROrder &bill, int *skipped)
{
    const RAppProgresses rows =
        BillNewFrom::RowsWithQtyLeft(ticked, [](const RAppProgress &row) { return row.OrderReQty; }, skipped);
    if (rows.isEmpty())
        return false;
    // Department and note come from the first kept row only; the other rows' values are ignored.
    BillNewFrom::SupplierBillHead(bill, rows.first().DeptId, rows.first().Note);
    bill.Lines.reserve(rows.size());
    for (const RAppProgress &row : rows) {
        // GoodsLine gives the goods with OrderReQty as quantity. No price or discount is set, so
        // both stay as GoodsLine leaves them.
        ROrderdl line = BillNewFrom::GoodsLine<ROrderdl>(row, row.OrderReQty);
        line.PlanCode = row.PlanCode;
        line.PlandlId = row.PlandlId;
        // In an application tracking row, Code is the application's number.
        line.AppCode = row.Code;
        line.AppdlId = row.AppdlId;
        bill.Lines.append(std::move(line));
    }
    return true;
}

bool TOrderBill2::NewFromPlanProgress(const RPlanProgresses &ticked, ROrder &bill, int *skipped)
{
    const RPlanProgresses rows =
        BillNewFrom::RowsWithQtyLeft(ticked, [](const RPlanProgress &row) { return row.OrderReQty; }, skipped);
    if (rows.isEmpty())
        return false;
    BillNewFrom::SupplierBillHead(bill, rows.first().DeptId, rows.first().Note);
    bill.Lines.reserve(rows.size());
    for (const RPlanProgress &row : rows) {
        ROrderdl line = BillNewFrom::GoodsLine<ROrderdl>(row, row.OrderReQty);
        line.Price = row.Price;
        line.Discount = 1;
        // In a plan tracking row, Code is the plan's number.
        line.PlanCode = row.Code;
        line.PlandlId = row.PlandlId;
        bill.Lines.append(std::move(line));
    }
    return true;
}

ROrderdl TOrderBill2::LineFromWare(const RWare &ware)
{
    return BillNewFrom::WareLine<ROrderdl>(ware);
}

ROrderdl TOrderBill2::LineFromPlanProgress(const RPlanProgress &row)
{
    return BillNewFrom::PlanRowLine<ROrderdl>(row);
}

ROrderdl TOrderBill2::LineFromAppProgress(const RAppProgress &row)
{
    return BillNewFrom::AppRowLine<ROrderdl>(row);
}

ROrderdl TOrderBill2::LineFromInquiryLine(const RInquirydl &il)
{
    // The inquiry's quantity is used, and the note is cleared so that picked lines start without
    // one. Discount is left unset.
    ROrderdl line = BillNewFrom::GoodsLine<ROrderdl>(il, il.Qty);
    line.dlNote.clear();
    line.Price = il.Price;
    line.PlanCode = il.PlanCode;
    line.PlandlId = il.PlandlId;
    line.AppCode = il.AppCode;
    line.AppdlId = il.AppdlId;
    return line;
}

QList<RInquirydl> TOrderBill2::InquiryLinesOfSupplier(int supplierId)
{
    // The inner joins keep only lines whose inquiry and goods rows exist; plan and application
    // Codes are left-joined.
    QString sql =
        S("select d.*, am.Code as AppCode, pm.Code as PlanCode, ") + WareTextSelect() +
        S(" from ((((((buinquiryfrmdl d inner join buinquiryfrm m on m.Id=d.MastId) inner join ware w on "
          "d.WareId=w.Id) left join buappfrmdl ad on ad.dlId=d.AppdlId) left join buappfrm am on am.Id=ad.MastId) "
          "left join buplanfrmdl pd on pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId)");
    TDBParameters params;
    // With a supplier id below 1 no where clause is added, and lines of every inquiry are read.
    if (supplierId >= 1) {
        sql += S(" where m.SupplierId=:SupplierId");
        params << DBParam(S("SupplierId"), supplierId);
    }
    // Newest inquiry first, Id breaking ties between inquiries on the same date, then lines in
    // dlId order within each inquiry.
    sql += S(" order by m.BizDate desc, m.Id desc, d.dlId");
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    const BillStore::TLineReader reader(ds);
    const BillStore::TColumns &c = reader.Columns();
    // Column positions are looked up once by name and reused for every row.
    const int plandl = c.Index(S("PlandlId")), appdl = c.Index(S("AppdlId")), planCode = c.Index(S("PlanCode")),
              appCode = c.Index(S("AppCode")), market = c.Index(S("MarketPrice")), execute = c.Index(S("ExecutePrice"));
    QList<RInquirydl> out;
    // The list is sized to the row count first, and each element is then filled in place.
    out.resize(ds.RecordCount());
    for (int r = 0; r < ds.RecordCount(); ++r) {
        RInquirydl &line = out[r];
        reader.Read(r, line);
        line.MarketPrice = c.Value(r, market);
        line.ExecutePrice = c.Value(r, execute);
        line.PlandlId = VariantToInt(c.Value(r, plandl));
        line.AppdlId = VariantToInt(c.Value(r, appdl));
        line.PlanCode = c.Value(r, planCode).toString();
        line.AppCode = c.Value(r, appCode).toString();
    }
    return out;
}

QList<QPair<QString, QString>> TOrderBill2::PrintValues(const ROrder &bill)
{
    // A NULL total prints as empty text rather than "0.00". For example, 1234.5 becomes "1234.50".
    const QString total = bill.TotalFund.isNull() ? QString() : FormatFloat(S("0.00"), VariantToDouble(bill.TotalFund));
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("UserCode"), bill.OldCode},
                                          {S("Dept"), bill.DeptName},
                                          {S("BizDate"), StoredDateText(bill.BizDate)},
                                          {S("TypeName"), bill.TypeName},
                                          {S("Paymethod"), bill.Paymethod},
                                          {S("Buyman"), bill.BuymanName},
                                          {S("TotalFund"), total},
                                          {S("TimeLimit"), StoredDateText(bill.TimeLimit)},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
