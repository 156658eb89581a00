/*
 * Describes goods arrivals to the generic bill store and adds the arrival-specific operations on
 * top of it. The traits give the store a descriptor with columns, SQL and reference checks, plus
 * mappings between an RBuy or RBuydl and query parameters or loaded rows. TBuyBill2 wraps the
 * generic audit and delete with its own operator rules. It also builds unsaved arrivals from
 * plans, applications, orders and their tracking rows, computes how much of each order line is
 * still due, and collects print values. The descriptor is built once and shared by every call.
 */
#include "purchasing/arrival/BuyBill.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "master/WareSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/arrival/BuydlSet.h"
#include "purchasing/order/OrderBill.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/SupplierPrintValues.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/Operator.h"

#include <QSet>
#include <QStringList>

namespace
{

TBillDescriptor buyDescriptor()
{
    // Starts from the Buy kind's defaults. The column lists name what is written for the header
    // and for each line on save.
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Buy);
    d.HeaderColumns = {S("OldCode"), S("SupplierId"), S("BuymanId"), S("BizDate"),
                       S("DeptId"),  S("TypeId"),     S("TaxRate")};
    d.LineColumns = {S("WareId"), S("WareColor"), S("WareSize"), S("WareProp"), S("Qty"),
                     S("Price"),  S("Tax"),       S("Fund"),     S("dlNote")};
    // Pairs the header column TotalFund with the line column Fund, so the header carries the
    // lines' summed Fund.
    d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
    d.LineFailMessage = S("细表第%1行更新未返回正确标识,原因未知.");
    // Any operator may change an unaudited arrival; the maker stays the
    // first saver.
    d.GuardByOperator = false;
    // Left joins keep the arrival even when its department, supplier, buyer or type row is gone;
    // the names then load as NULL.
    d.LoadHeaderSql = S("select i.*, h.Name as DeptName, t.Name as TypeName, p.Name as SupplierName, e.Name as "
                        "BuymanName from ((((buy i left join departments h on i.DeptId=h.Id) left join supplier p on "
                        "i.SupplierId=p.Id) left join employee e on i.BuymanId=e.Id) left join buytype t on "
                        "i.TypeId=t.Id) where i.Id=:Id");
    // The ware join is inner, so a line whose goods row no longer exists is not loaded. The order,
    // application and plan joins are left joins, so unlinked lines load with NULL codes. Ordering
    // by dlId keeps lines in their saved order.
    d.LoadLinesSql =
        S("SELECT d.*, am.Code as AppCode, om.Code as OrderCode, pm.Code as PlanCode, ") + WareTextSelect() +
        S(" FROM (((((((buydl AS d INNER JOIN ware AS w ON d.WareId=w.Id) left join buorderfrmdl od on "
          "od.dlId=d.OrdlId) left join buorderfrm om on om.Id=od.MastId) left join buappfrmdl ad on "
          "ad.dlId=d.AppdlId) left join buappfrm am on am.Id=ad.MastId) left join buplanfrmdl pd on "
          "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) where d.MastId=:MastId order by d.dlId");
    // Invoices and inspections point at arrival lines; the inspection's
    // message ends up in front. Payments name whole arrivals (by Id and by
    // number), so they keep the whole arrival, not a line.
    d.LineRefChecks = {
        {S("select bm.Code from (buinvfrmdl bd inner join buinvfrm bm on bm.Id=bd.MastId) where bd.BuydlId=:dlId"),
         S("发票单%1已引用此记录，不能删除；除非先删除发票单上的记录")},
        {S("select om.Code from (buqualifrmdl od inner join buqualifrm om on om.Id=od.MastId) where "
           "od.BuydlId=:dlId"),
         S("质检单%1已引用此记录，不能删除；除非先删除质检单上的记录")},
    };
    // These queries reach every line of the arrival through MastId. The payment query matches the
    // arrival either by its Id or by its Code, read from buy.
    d.BillRefChecks = {
        {S("select om.Code from ((buydl a inner join buinvfrmdl o on a.dlId=o.BuydlId) inner join buinvfrm om on "
           "o.MastId=om.Id) where a.MastId=:Id"),
         S("发票单%1已经引用本单明细,不允许删除,除非先删除相应的发票记录.")},
        {S("select bm.Code from ((buydl a inner join buqualifrmdl b on a.dlId=b.BuydlId) inner join buqualifrm bm on "
           "b.MastId=bm.Id) where a.MastId=:Id"),
         S("质检单%1已经引用本单明细,不允许删除,除非先删除相应的质检记录.")},
        {S("select pm.Code from (paymentdl pd inner join payment pm on pm.Id=pd.MastId) where pd.BuyId=:Id or "
           "pd.BuyCode=(select Code from buy where Id=:Id)"),
         S("付款单%1已经引用本单,不允许删除,除非先删除相应的付款记录.")},
    };
    // Prepared before being returned, so the static copy in Descriptor is already prepared.
    d.Prepare();
    return d;
}

// "1,2,3" of the distinct ids of at least 1.
QString buyIdList(const QList<int> &ids)
{
    // Ids below 1 and repeats are dropped, keeping first-seen order: {3, 0, 3, 5} gives "3,5". No
    // usable id gives an empty string. The result holds only digits and commas.
    QStringList parts;
    QSet<int> seen;
    for (int id : ids)
        if (id >= 1 && !seen.contains(id)) {
            seen.insert(id);
            parts << QString::number(id);
        }
    return parts.join(QLatin1Char(','));
}

} // namespace

const TBillDescriptor &TBuyTraits::Descriptor()
{
    // A function-local static, so it is built on the first call only; C++ makes that first
    // initialisation thread-safe.
    static const TBillDescriptor d = buyDescriptor();
    return d;
}

void TBuyTraits::HeaderValues(const RBuy &bill, TDBParameters &values)
{
    // Foreign keys go through KeyOrNull; the texts, date, tax rate and note are bound as they are.
    values << DBParam(S("OldCode"), bill.OldCode) << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId))
           << DBParam(S("BuymanId"), KeyOrNull(bill.BuymanId)) << DBParam(S("BizDate"), bill.BizDate)
           << DBParam(S("DeptId"), KeyOrNull(bill.DeptId)) << DBParam(S("TypeId"), KeyOrNull(bill.TypeId))
           << DBParam(S("TaxRate"), bill.TaxRate) << DBParam(S("Note"), bill.Note);
}

void TBuyTraits::LineValues(const RBuydl &line, TDBParameters &values)
{
    BillStore::AddLineValues(line, values);
    // Adds the arrival's own line columns after the common ones: Tax through NumberOrNull, and the
    // order, plan and application links through KeyOrNull.
    values << DBParam(S("Tax"), Tracking::NumberOrNull(line.Tax)) << DBParam(S("OrdlId"), KeyOrNull(line.OrdlId))
           << DBParam(S("PlandlId"), KeyOrNull(line.PlandlId)) << DBParam(S("AppdlId"), KeyOrNull(line.AppdlId));
}

void TBuyTraits::ReadHeader(const TMemDataSet &ds, RBuy &bill)
{
    // The common head fields come first. The names read below are the aliases joined in by
    // LoadHeaderSql.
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
    // Kept as a QVariant so that a NULL total stays distinct from zero.
    bill.TotalFund = c.Value(0, S("TotalFund"));
}

void TBuyTraits::ReadLine(const BillStore::TLineReader &reader, int row, RBuydl &line)
{
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    // The stored Tax is read back only so that an unchanged line is not
    // written again; the editor gives every line the header's rate.
    line.Tax = c.Value(row, S("Tax"));
    // These codes are the aliases of the joins in LoadLinesSql. An absent link reads as NULL and
    // becomes an empty string.
    line.OrderCode = c.Value(row, S("OrderCode")).toString();
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.AppCode = c.Value(row, S("AppCode")).toString();
    line.OrdlId = VariantToInt(c.Value(row, S("OrdlId")));
    line.PlandlId = VariantToInt(c.Value(row, S("PlandlId")));
    line.AppdlId = VariantToInt(c.Value(row, S("AppdlId")));
}

void TBuyTraits::ReadTotals(const TBillWrite &w, RBuy &bill)
{
    // After a save, the TotalFund written to the header replaces the value held in memory.
    bill.TotalFund = w.HeaderValue(S("TotalFund"));
}

bool TBuyBill2::CanDeleteLine(const TBuydlSet &lines, QString &message)
{
    // A closed or empty set passes line id 0.
    const bool hasRow = lines.DataSet()->Active() && !lines.DataSet()->IsEmpty();
    return CanDeleteLine(hasRow ? lines.dlIdFld->AsInteger() : 0, message);
}

bool TBuyBill2::CheckBill(RBuy &bill)
{
    // Un-auditing by someone other than the auditor is refused (and said)
    // by the machinery before any statement runs.
    const bool refusedUnaudit = !bill.Checkman.isEmpty() && bill.Checkman != CurOperator.LoginId;
    // refusedUnaudit is taken before this call because the bill is passed by reference and the
    // call may change it.
    if (TBillStore<TBuyTraits>::CheckBill(bill))
        return true;
    // The failure message is shown only when the refusal was not already reported, so the operator
    // never gets two messages.
    if (!refusedUnaudit)
        ShowMsg(S("主表审核失败")); // shown as "\r\n主表审核失败\t"
    return false;
}

bool TBuyBill2::DeleteBill(const RBuy &bill, QString &message)
{
    // The maker never changes once stored, so reading it first is as good
    // as guarding the statement with it.
    const QVariant maker = Database->QueryValue(S("select Billman from buy where Id=:Id"), {DBParam(S("Id"), bill.Id)});
    // A NULL maker, such as when no row has this Id, falls through to the store's own delete and
    // its checks.
    if (!maker.isNull() && maker.toString() != CurOperator.LoginId) {
        message = S("操作员%1不是单据的编制人%2,不允许删除.").arg(CurOperator.LoginId, maker.toString());
        return false;
    }
    return TBillStore<TBuyTraits>::DeleteBill(bill, message);
}

void TBuyBill2::NewFromPlan(const RPlan &plan, RBuy &bill)
{
    // Each plan line keeps its price, and Tax starts at 0. Fund is left for the editor to fill.
    BillNewFrom::SupplierBillHead(bill, plan.DeptId, plan.Note);
    bill.Lines.reserve(plan.Lines.size());
    for (const RPlandl &pl : plan.Lines) {
        RBuydl line = BillNewFrom::PlanDocLine<RBuydl>(plan, pl);
        line.Price = pl.Price;
        line.Tax = 0;
        bill.Lines.append(std::move(line));
    }
}

void TBuyBill2::NewFromApp(const RApp &app, RBuy &bill)
{
    BillNewFrom::SupplierBillHead(bill, app.DeptId, app.Note);
    // An applicant id of 1 or more becomes the buyer; otherwise -1 marks no buyer.
    bill.BuymanId = app.AppmanId >= 1 ? app.AppmanId : -1;
    bill.Lines.reserve(app.Lines.size());
    for (const RAppdl &al : app.Lines) {
        RBuydl line = BillNewFrom::AppDocLine<RBuydl>(app, al);
        line.Price = al.Price;
        line.Tax = 0;
        bill.Lines.append(std::move(line));
    }
}

bool TBuyBill2::NewFromAppProgress(const RAppProgresses &ticked, RBuy &bill, int *skipped)
{
    // Rows are filtered by ResidualQty, and dropped rows are counted into skipped. The empty check
    // comes before any write, so the bill stays untouched when nothing is left.
    const RAppProgresses rows =
        BillNewFrom::RowsWithQtyLeft(ticked, [](const RAppProgress &row) { return row.ResidualQty; }, skipped);
    if (rows.isEmpty())
        return false;
    // The first remaining row alone supplies the department and note, even if later rows hold
    // other values.
    BillNewFrom::SupplierBillHead(bill, rows.first().DeptId, rows.first().Note);
    // 0 here means no buyer, unlike the -1 used by NewFromApp and NewFromOrder.
    bill.BuymanId = 0;
    bill.TotalFund = 0;
    bill.Lines.reserve(rows.size());
    for (const RAppProgress &row : rows) {
        RBuydl line = BillNewFrom::GoodsLine<RBuydl>(row, row.ResidualQty);
        line.Price = row.Price;
        line.Tax = 0;
        line.AppCode = row.Code;
        line.AppdlId = row.AppdlId;
        line.PlanCode = row.PlanCode;
        line.PlandlId = row.PlandlId;
        bill.Lines.append(std::move(line));
    }
    return true;
}

void TBuyBill2::NewFromOrder(const ROrder &order, RBuy &bill)
{
    BillNewFrom::SupplierBillHead(bill, order.DeptId, order.Note);
    // Ids below 1 become -1, the RBuy marker for none.
    bill.BuymanId = order.BuymanId >= 1 ? order.BuymanId : -1;
    bill.SupplierId = order.SupplierId >= 1 ? order.SupplierId : -1;
    bill.TaxRate = order.TaxRate;
    bill.DeptName = order.DeptName;
    bill.BuymanName = order.BuymanName;
    bill.SupplierName = order.SupplierName;
    bill.Lines.reserve(order.Lines.size());
    for (const ROrderdl &ol : order.Lines) {
        // Takes the order line's whole Qty, not what remains after earlier arrivals.
        RBuydl line = BillNewFrom::GoodsLine<RBuydl>(ol, ol.Qty);
        line.Price = ol.Price;
        line.Tax = 0;
        line.OrderCode = order.Code;
        line.OrdlId = ol.dlId;
        line.PlanCode = ol.PlanCode;
        line.PlandlId = ol.PlandlId;
        line.AppCode = ol.AppCode;
        line.AppdlId = ol.AppdlId;
        bill.Lines.append(std::move(line));
    }
}

bool TBuyBill2::NewFromOrderProgress(const ROrderProgresses &selected, RBuy &bill, int *skipped)
{
    const ROrderProgresses rows =
        BillNewFrom::RowsWithQtyLeft(selected, [](const ROrderProgress &row) { return row.ResidualQty; }, skipped);
    if (rows.isEmpty())
        return false;
    // Buyer, supplier, tax rate and names are taken from the first remaining row only.
    const ROrderProgress &first = rows.first();
    BillNewFrom::SupplierBillHead(bill, first.DeptId, first.Note);
    bill.BuymanId = first.BuymanId >= 1 ? first.BuymanId : -1;
    bill.SupplierId = first.SupplierId >= 1 ? first.SupplierId : -1;
    bill.TaxRate = first.TaxRate;
    bill.DeptName = first.DeptName;
    bill.BuymanName = first.BuymanName;
    bill.SupplierName = first.SupplierName;
    bill.TotalFund = 0;
    bill.Lines.reserve(rows.size());
    for (const ROrderProgress &row : rows) {
        RBuydl line = LineFromOrderProgress(row);
        // LineFromOrderProgress clears dlNote, so the row's note is set again afterwards.
        line.dlNote = row.dlNote;
        bill.Lines.append(std::move(line));
    }
    return true;
}

RBuydl TBuyBill2::LineFromWare(const RWare &ware)
{
    RBuydl line = BillNewFrom::WareLine<RBuydl>(ware);
    line.Tax = 0;
    return line;
}

RBuydl TBuyBill2::LineFromOrderProgress(const ROrderProgress &row)
{
    RBuydl line = BillNewFrom::GoodsLine<RBuydl>(row, row.ResidualQty);
    // The picker's lines carry no note, so the one copied from the row is cleared.
    line.dlNote.clear();
    line.Price = row.Price;
    line.Tax = 0;
    line.OrderCode = row.Code;
    line.OrdlId = row.OrderdlId;
    line.PlanCode = row.PlanCode;
    line.PlandlId = row.PlandlId;
    line.AppCode = row.AppCode;
    line.AppdlId = row.AppdlId;
    return line;
}

RBuydl TBuyBill2::LineFromPlanProgress(const RPlanProgress &row)
{
    RBuydl line = BillNewFrom::PlanRowLine<RBuydl>(row);
    line.Tax = 0;
    return line;
}

QHash<int, double> TBuyBill2::OrderLinesRemaining(const QList<int> &ordlIds, int exceptArrivalId)
{
    QHash<int, double> out;
    // With no usable id, an empty hash is returned and no query runs.
    const QString ids = buyIdList(ordlIds);
    if (ids.isEmpty())
        return out;
    TMemDataSet ordered;
    // The ids are pasted into the IN list; buyIdList guarantees the list holds only numbers. An
    // order line missing from the table gets no entry.
    Database->OpenQuery(S("select dlId, Qty from buorderfrmdl where dlId in (%1)").arg(ids), {}, ordered);
    for (int r = 0; r < ordered.RecordCount(); ++r)
        out.insert(VariantToInt(ordered.ValueAt(r, 0)), VariantToDouble(ordered.ValueAt(r, 1)));
    TMemDataSet arrived;
    // The left join to buytype leaves Sign NULL for an arrival without a type. That makes Qty*Sign
    // NULL, which SUM skips, so such an arrival counts as nothing. The arrival with Id
    // exceptArrivalId is left out of the sum.
    Database->OpenQuery(S("select d.OrdlId, sum(d.Qty*t.Sign) from ((buydl d inner join buy m on m.Id=d.MastId) "
                          "left join buytype t on t.Id=m.TypeId) where d.OrdlId in (%1) and m.Id<>:Id group by "
                          "d.OrdlId")
                            .arg(ids),
                        {DBParam(S("Id"), exceptArrivalId)}, arrived);
    // Example: an order line of 10 with an arrival of +6 and a return of 2 (Sign -1) gives a sum
    // of 4, leaving 6. Sums for ids not already in the hash are ignored.
    for (int r = 0; r < arrived.RecordCount(); ++r) {
        const auto it = out.find(VariantToInt(arrived.ValueAt(r, 0)));
        if (it != out.end())
            *it -= VariantToDouble(arrived.ValueAt(r, 1));
    }
    return out;
}

QList<QPair<QString, QString>> TBuyBill2::PrintValues(const RBuy &bill)
{
    // A NULL total prints as empty text; otherwise it has two decimals, so 1234.5 prints as
    // "1234.50".
    const QString total = bill.TotalFund.isNull() ? QString() : FormatFloat(S("0.00"), VariantToDouble(bill.TotalFund));
    // The supplier's own values come from SupplierPrintValues and are appended after the
    // arrival's.
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("UserCode"), bill.OldCode},
                                          {S("BizDate"), StoredDateText(bill.BizDate)},
                                          {S("Dept"), bill.DeptName},
                                          {S("Type"), bill.TypeName},
                                          {S("Buyman"), bill.BuymanName},
                                          {S("TotalFund"), total},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
