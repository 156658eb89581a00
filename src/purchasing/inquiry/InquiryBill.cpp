/*
 * Connects inquiry bills to the shared bill storage and builds new inquiries from other documents.
 * A descriptor, built once, lists the header and line columns that a save writes, the header total
 * paired with the line amounts, and the SQL that loads a header with its names and the lines with
 * their plan and application codes. The Traits functions convert between RInquiry and stored
 * values. The NewFrom functions fill a fresh header and then add lines, either from a whole plan
 * or application or from ticked tracking rows with something left. The LineFrom functions make
 * single lines, and PrintValues flattens the header for printing.
 */
#include "purchasing/inquiry/InquiryBill.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "master/WareSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/SupplierPrintValues.h"

namespace
{

TBillDescriptor inquiryDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Inquiry);
    d.HeaderColumns = {S("OldCode"), S("SupplierId"), S("BuymanId"), S("BizDate"),
                       S("DeptId"),  S("TaxRate"),    S("TimeLimit")};
    // MarketPrice and ExecutePrice belong to price management: a save of
    // the inquiry leaves them alone.
    d.LineColumns = {S("WareId"), S("WareColor"), S("WareSize"), S("WareProp"),
                     S("Qty"),    S("Price"),     S("Fund"),     S("dlNote")};
    // Header TotalFund is paired with line Fund. ReadTotals takes the total back from the written
    // header.
    d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
    // Left joins keep a header whose department, supplier or buyer row is missing, with a null
    // name in its place.
    d.LoadHeaderSql = S("select i.*, h.Name as DeptName, p.Name as SupplierName, e.Name as BuymanName from "
                        "(((buinquiryfrm i left join departments h on i.DeptId=h.Id) left join supplier p on "
                        "i.SupplierId=p.Id) left join employee e on i.BuymanId=e.Id) where i.Id=:Id");
    // The inner join on ware drops lines whose goods row is gone. The plan and application joins
    // are left joins, so their codes are null when a line has no link. Ordering by dlId keeps the
    // lines in entry order.
    d.LoadLinesSql =
        S("SELECT d.*, am.Code as AppCode, pm.Code as PlanCode, ") + WareTextSelect() +
        S(" FROM (((((buinquiryfrmdl AS d INNER JOIN ware AS w ON d.WareId=w.Id) left join buplanfrmdl pd on "
          "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) left join buappfrmdl ad on "
          "ad.dlId=d.AppdlId) left join buappfrm am on am.Id=ad.MastId) where d.MastId=:MastId order by d.dlId");
    // Nothing downstream points at inquiry lines: no reference checks.
    d.Prepare();
    return d;
}

// The header of a new inquiry: stamped, no supplier, buyer, validity date
// or total.
void newHeader(RInquiry &bill, int deptId, const QString &note)
{
    // The whole bill is reset first, so no lines or values from its earlier content remain.
    bill = RInquiry();
    BillNewFrom::Stamp(bill);
    bill.DeptId = deptId;
    bill.SupplierId = -1;
    bill.BuymanId = -1;
    bill.Note = note;
}

// An inquiry of a whole plan or application: its header, every line.
template <class Doc, class MakeLine>
void newFromDoc(const Doc &doc, RInquiry &bill, MakeLine makeLine)
{
    // The new header takes the source document's department and note.
    newHeader(bill, doc.DeptId, doc.Note);
    bill.Lines.reserve(doc.Lines.size());
    for (const auto &docLine : doc.Lines)
        bill.Lines.append(makeLine(doc, docLine));
}

// An inquiry of ticked tracking rows: the rows with something left to
// order, under the first row's department and note.
template <class Rows, class MakeLine>
bool newFromProgress(const Rows &ticked, RInquiry &bill, int *skipped, MakeLine makeLine)
{
    // Rows whose OrderReQty shows nothing left are filtered out by RowsWithQtyLeft and reported
    // through skipped.
    const Rows rows =
        BillNewFrom::RowsWithQtyLeft(ticked, [](const auto &row) { return row.OrderReQty; }, skipped);
    // Returning before newHeader leaves the caller's bill exactly as it was passed in.
    if (rows.isEmpty())
        return false;
    // The department and note come from the first kept row, even when the ticked rows span several
    // departments.
    newHeader(bill, rows.first().DeptId, rows.first().Note);
    bill.Lines.reserve(rows.size());
    for (const auto &row : rows)
        bill.Lines.append(makeLine(row));
    return true;
}

} // namespace

const TBillDescriptor &TInquiryTraits::Descriptor()
{
    // The function-local static is built on the first call only, and C++11 makes that
    // initialisation thread-safe.
    static const TBillDescriptor d = inquiryDescriptor();
    return d;
}

void TInquiryTraits::HeaderValues(const RInquiry &bill, TDBParameters &values)
{
    values << DBParam(S("OldCode"), bill.OldCode) << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId))
           << DBParam(S("BuymanId"), KeyOrNull(bill.BuymanId)) << DBParam(S("BizDate"), bill.BizDate)
           << DBParam(S("DeptId"), KeyOrNull(bill.DeptId))
           << DBParam(S("TaxRate"), bill.TaxRate.isNull() ? QVariant() : QVariant(VariantToInt(bill.TaxRate)))
           << DBParam(S("TimeLimit"), bill.TimeLimit) << DBParam(S("Note"), bill.Note);
}

void TInquiryTraits::LineValues(const RInquirydl &line, TDBParameters &values)
{
    BillStore::AddLineValues(line, values);
    // The plan and application line links are added after the shared line columns.
    values << DBParam(S("PlandlId"), KeyOrNull(line.PlandlId)) << DBParam(S("AppdlId"), KeyOrNull(line.AppdlId));
}

void TInquiryTraits::ReadHeader(const TMemDataSet &ds, RInquiry &bill)
{
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.OldCode = c.Value(0, S("OldCode")).toString();
    bill.DeptId = VariantToInt(c.Value(0, S("DeptId")));
    bill.SupplierId = VariantToInt(c.Value(0, S("SupplierId")));
    bill.BuymanId = VariantToInt(c.Value(0, S("BuymanId")));
    bill.DeptName = c.Value(0, S("DeptName")).toString();
    bill.SupplierName = c.Value(0, S("SupplierName")).toString();
    bill.BuymanName = c.Value(0, S("BuymanName")).toString();
    const QVariant tax = c.Value(0, S("TaxRate"));
    // Reading applies the same integer conversion, so a null rate stays null.
    bill.TaxRate = tax.isNull() ? QVariant() : QVariant(VariantToInt(tax));
    bill.TimeLimit = c.Value(0, S("TimeLimit"));
    bill.TotalFund = c.Value(0, S("TotalFund"));
}

void TInquiryTraits::ReadLine(const BillStore::TLineReader &reader, int row, RInquirydl &line)
{
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    // The price management values are read for display even though a save never writes them.
    line.MarketPrice = c.Value(row, S("MarketPrice"));
    line.ExecutePrice = c.Value(row, S("ExecutePrice"));
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.AppCode = c.Value(row, S("AppCode")).toString();
    line.PlandlId = VariantToInt(c.Value(row, S("PlandlId")));
    line.AppdlId = VariantToInt(c.Value(row, S("AppdlId")));
}

void TInquiryTraits::ReadTotals(const TBillWrite &w, RInquiry &bill)
{
    // The total comes from the header value as written, not from a local sum of the lines.
    bill.TotalFund = w.HeaderValue(S("TotalFund"));
}

void TInquiryBill2::NewFromPlan(const RPlan &plan, RInquiry &bill)
{
    newFromDoc(plan, bill, BillNewFrom::PlanDocLine<RInquirydl, RPlan, RPlandl>);
}

bool TInquiryBill2::NewFromPlanProgress(const RPlanProgresses &ticked, RInquiry &bill, int *skipped)
{
    return newFromProgress(ticked, bill, skipped, [](const RPlanProgress &row) {
        // The line is built with PlanQty and keeps the plan code and the plan line Id as its link.
        RInquirydl line = BillNewFrom::GoodsLine<RInquirydl>(row, row.PlanQty);
        line.PlanCode = row.Code;
        line.PlandlId = row.PlandlId;
        return line;
    });
}

bool TInquiryBill2::NewFromPlanWareSums(const RPlanWareSums &ticked, RInquiry &bill, int *skipped)
{
    // A row is kept according to what Remaining gives for its planned and ordered quantities.
    const RPlanWareSums rows = BillNewFrom::RowsWithQtyLeft(
        ticked, [](const RPlanWareSum &row) { return BillNewFrom::Remaining(row.PlanQty, row.OrderQty); }, skipped);
    if (rows.isEmpty())
        return false;
    // Goods sums are not tied to one plan, so the header gets no department (-1) and no note.
    newHeader(bill, -1, QString());
    bill.Lines.reserve(rows.size());
    for (const RPlanWareSum &row : rows)
        bill.Lines.append(BillNewFrom::GoodsLine<RInquirydl>(row, row.PlanQty));
    return true;
}

void TInquiryBill2::NewFromApp(const RApp &app, RInquiry &bill)
{
    newFromDoc(app, bill, BillNewFrom::AppDocLine<RInquirydl, RApp, RAppdl>);
}

bool TInquiryBill2::NewFromAppProgress(const RAppProgresses &ticked, RInquiry &bill, int *skipped)
{
    return newFromProgress(ticked, bill, skipped, [](const RAppProgress &row) {
        // Application rows carry both the application line link and the plan line link.
        RInquirydl line = BillNewFrom::GoodsLine<RInquirydl>(row, row.AppQty);
        line.PlanCode = row.PlanCode;
        line.PlandlId = row.PlandlId;
        line.AppCode = row.Code;
        line.AppdlId = row.AppdlId;
        return line;
    });
}

RInquirydl TInquiryBill2::LineFromWare(const RWare &ware)
{
    return BillNewFrom::WareLine<RInquirydl>(ware);
}

RInquirydl TInquiryBill2::LineFromPlanProgress(const RPlanProgress &row)
{
    return BillNewFrom::PlanRowLine<RInquirydl>(row);
}

RInquirydl TInquiryBill2::LineFromAppProgress(const RAppProgress &row)
{
    return BillNewFrom::AppRowLine<RInquirydl>(row);
}

QList<QPair<QString, QString>> TInquiryBill2::PrintValues(const RInquiry &bill)
{
    // A null total prints empty. Otherwise it shows two decimals, so 1234.5 prints as "1234.50".
    const QString total = bill.TotalFund.isNull() ? QString() : FormatFloat(S("0.00"), VariantToDouble(bill.TotalFund));
    // The supplier's print values are appended after the inquiry's own header values.
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("UserCode"), bill.OldCode},
                                          {S("Dept"), bill.DeptName},
                                          {S("BizDate"), StoredDateText(bill.BizDate)},
                                          {S("Buyman"), bill.BuymanName},
                                          {S("TimeLimit"), StoredDateText(bill.TimeLimit)},
                                          {S("TotalFund"), total},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
