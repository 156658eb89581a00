/*
 * Describes how quality inspections are stored in buqualifrm and buqualifrmdl, and fills the
 * TBillStore traits from that description. The descriptor fixes the stored columns and the load
 * queries. The traits move header and line values between the RQua structs, the write parameters
 * and the loaded data sets. TQuaBill2 checks a bill before the shared save runs and finds which
 * arrival lines already have an inspection line. It also builds new unsaved inspections, either
 * from a whole arrival (skipping lines already inspected) or one line at a time from an arrival
 * detail. A line's arrival columns are read on load; what gets written is the findings, the
 * unqualified quantity, the remark and BuydlId.
 */
#include "purchasing/inspection/QuaBill.h"

#include "data/ChunkedQuery.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/arrival/ArrivalLineProblems.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/BillNewFrom.h"

namespace QuaBillParts {

// Assembles the description of the inspection kind that the shared store reads. HeaderTotals maps
// the header's TotalFund to the sum of the lines' Fund, which is why LineValues passes Fund
// although LineColumns leaves it out.
TBillDescriptor quaDescriptor()
{
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Qua);
    d.HeaderColumns = {S("UserCode"), S("BizDate"), S("HandmanId")};
    // The arrival columns of a line are display-only: only the findings and
    // the link are stored, as given.
    d.LineColumns = {S("Quatxt"), S("UnQty"), S("Trtmnt"), S("dlNote")};
    d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
    // Lines are kept exactly as typed, in step with TQuadlSet, whose NormaliseRow does nothing.
    d.NormaliseLines = false;
    d.NoteColumn = S("Notes");
    // BuydlId is unique among inspection lines.
    d.SoleLinkColumn = S("BuydlId");
    // %1 is the line's position in the bill and %2 the other inspection that already holds the
    // same BuydlId.
    d.SoleLinkMessage = S("\r\n明细第 %1 行: 质检单%2已引用此到货记录, 不能重复检验.");
    // HandmanName comes through a left join, so a header whose HandmanId is NULL or has no
    // employee row still loads, with an empty name.
    d.LoadHeaderSql = S("select i.*, e.Name as HandmanName from (buqualifrm i left join employee e on "
                        "i.HandmanId=e.Id) where i.Id=:Id");
    // Left joins only, so a dangling BuydlId still yields its row.
    d.LoadLinesSql =
        S("SELECT d.*, bm.BizDate as BuyDate, bm.SupplierId, p.Name as SupplierName, b.WareSize, b.WareColor, "
          "b.WareProp, b.Qty, b.Price, b.Fund, om.Code as OrderCode, pm.Code as PlanCode, am.Code as AppCode, "
          "w.Id as WareId, ")
        + WareTextSelect()
        + S(" FROM ((((((((((buqualifrmdl d left join buydl b on d.BuydlId=b.dlId) left join ware w ON "
            "b.WareId=w.Id) left join buy bm on bm.Id=b.MastId) left join supplier p on bm.SupplierId=p.Id) left "
            "join buorderfrmdl od on od.dlId=b.OrdlId) left join buorderfrm om on om.Id=od.MastId) left join "
            "buappfrmdl ad on ad.dlId=b.AppdlId) left join buappfrm am on am.Id=ad.MastId) left join buplanfrmdl "
            "pd on pd.dlId=b.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) where d.MastId=:MastId order by "
            "d.dlId");
    d.Prepare();
    return d;
}

// An unqualified quantity as stored: NULL stays NULL (an empty text too).
QVariant unQtyValue(const QVariant &v)
{
    // A null or invalid variant and a text of only spaces become NULL; anything else goes through
    // VariantToDouble. So an emptied grid cell is written as NULL, while a typed 0 is written as a
    // number.
    if (v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return {};
    return VariantToDouble(v);
}

} // namespace QuaBillParts

const TBillDescriptor &TQuaTraits::Descriptor()
{
    // A function-local static: the descriptor is built on the first call and every later call
    // returns the same object.
    static const TBillDescriptor d = QuaBillParts::quaDescriptor();
    return d;
}

void TQuaTraits::HeaderValues(const RQua &bill, TDBParameters &values)
{
    // Note goes to the Notes column, matching NoteColumn in the descriptor; TotalFund is not
    // passed here because ReadTotals takes it back from the write.
    values << DBParam(S("UserCode"), bill.UserCode) << DBParam(S("BizDate"), bill.BizDate)
           << DBParam(S("HandmanId"), KeyOrNull(bill.HandmanId)) << DBParam(S("Notes"), bill.Note);
}

void TQuaTraits::LineValues(const RQuadl &line, TDBParameters &values)
{
    // UnQty passes through unQtyValue, so a blank cell is stored as NULL rather than as a
    // converted number.
    values << DBParam(S("Quatxt"), line.Quatxt) << DBParam(S("UnQty"), QuaBillParts::unQtyValue(line.UnQty))
           << DBParam(S("Trtmnt"), line.Trtmnt) << DBParam(S("dlNote"), line.dlNote)
           << DBParam(S("BuydlId"), KeyOrNull(line.BuydlId))
           // Not stored: the arrival amount TotalFund sums.
           << DBParam(S("Fund"), line.Fund);
}

void TQuaTraits::ReadHeader(const TMemDataSet &ds, RQua &bill)
{
    // ReadHead fills the members shared by all bills; the inspection's own columns are then taken
    // from row 0 of the header query.
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.Note = c.Value(0, S("Notes")).toString();
    bill.UserCode = c.Value(0, S("UserCode")).toString();
    bill.HandmanId = VariantToInt(c.Value(0, S("HandmanId")));
    bill.HandmanName = c.Value(0, S("HandmanName")).toString();
    // Kept as a QVariant, so a NULL total stays apart from 0 and WriteHeader can show it as an
    // empty box.
    bill.TotalFund = c.Value(0, S("TotalFund"));
}

void TQuaTraits::ReadLine(const BillStore::TLineReader &reader, int row, RQuadl &line)
{
    // Read fills the shared line members. The joined columns below come back empty or NULL when
    // the buydl row, or its order, plan or application row, is missing.
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    line.BuydlId = VariantToInt(c.Value(row, S("BuydlId")));
    line.BuyDate = c.Value(row, S("BuyDate"));
    line.SupplierId = VariantToInt(c.Value(row, S("SupplierId")));
    line.SupplierName = c.Value(row, S("SupplierName")).toString();
    line.UnQty = c.Value(row, S("UnQty"));
    line.Quatxt = c.Value(row, S("Quatxt")).toString();
    line.Trtmnt = c.Value(row, S("Trtmnt")).toString();
    line.OrderCode = c.Value(row, S("OrderCode")).toString();
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.AppCode = c.Value(row, S("AppCode")).toString();
}

void TQuaTraits::ReadTotals(const TBillWrite &w, RQua &bill)
{
    // After a save, the total is the value the write computed for the header, not a sum of the
    // lines in memory.
    bill.TotalFund = w.HeaderValue(S("TotalFund"));
}

QString TQuaBill2::LineProblems(const RQuadls &lines)
{
    return ArrivalLineProblems(lines);
}

bool TQuaBill2::SaveBill(RQua &bill, QString &message)
{
    message.clear();
    // Both checks run before returning, so every problem appears at once. For example, a bill with
    // no inspector and two lines on the same arrival line gets the missing-item text followed by
    // the duplicate messages.
    if (bill.HandmanId < 1)
        message = S("\r\n必须填写以下项目: 经手");
    message += LineProblems(bill.Lines);
    if (!message.isEmpty())
        return false;
    // Reached only with an empty message; the shared save gets the same string to report its own
    // failures.
    return TBillStore<TQuaTraits>::SaveBill(bill, message);
}

QSet<int> TQuaBill2::InspectedLines(const QList<int> &buydlIds)
{
    QSet<int> out;
    // The ids are queried in chunks through the %1 placeholder, and the BuydlId of each returned
    // row goes into the set.
    OpenInChunks(*Database, S("select BuydlId from buqualifrmdl where BuydlId in (%1)"), buydlIds, {},
                 [&out](const TMemDataSet &rows, int r) { out.insert(VariantToInt(rows.ValueAt(r, 0))); });
    return out;
}

bool TQuaBill2::NewFromArrival(const RBuy &arrival, RQua &bill, int *inspected)
{
    QList<int> ids;
    for (const RBuydl &source : arrival.Lines)
        ids << source.dlId;
    const QSet<int> covered = InspectedLines(ids);
    // Example: an arrival of 5 lines with 2 already inspected gives left 3, *inspected 2 and a
    // bill of 3 lines. With all 5 inspected, left is 0, *inspected is 5 and false is returned
    // before Bill is touched.
    int left = 0;
    for (const RBuydl &source : arrival.Lines)
        left += covered.contains(source.dlId) ? 0 : 1;
    if (inspected)
        *inspected = int(arrival.Lines.size()) - left;
    if (left == 0)
        return false;
    // Built in a local and moved into Bill only on the path that returns true.
    RQua made;
    BillNewFrom::Stamp(made);
    // When the arrival's buyer is below 1, the inspector becomes -1 with no name, which SaveBill
    // refuses until one is chosen.
    made.HandmanId = arrival.BuymanId >= 1 ? arrival.BuymanId : -1;
    made.HandmanName = arrival.BuymanId >= 1 ? arrival.BuymanName : QString();
    // Starts at 0; the real sum comes back from the save through ReadTotals.
    made.TotalFund = 0;
    made.Note = arrival.Note;
    for (const RBuydl &source : arrival.Lines) {
        if (covered.contains(source.dlId))
            continue;
        // GoodsLine copies the goods columns with the arrival quantity; the arrival fields below
        // are for display, and AppCode is left unset.
        RQuadl line = BillNewFrom::GoodsLine<RQuadl>(source, source.Qty);
        line.BuydlId = source.dlId;
        line.BuyDate = arrival.BizDate;
        line.SupplierId = arrival.SupplierId;
        line.SupplierName = arrival.SupplierName;
        line.Price = source.Price;
        line.Fund = source.Fund;
        line.OrderCode = source.OrderCode;
        line.PlanCode = source.PlanCode;
        made.Lines.append(line);
    }
    bill = std::move(made);
    return true;
}

RQuadl TQuaBill2::LineFromDetail(const RBuyDetail &detail)
{
    RQuadl line = BillNewFrom::GoodsLine<RQuadl>(detail, detail.Qty);
    // Cleared after GoodsLine, so the picked line starts with an empty remark whatever the copy
    // brought.
    line.dlNote.clear();
    line.BuydlId = detail.dlId;
    line.BuyDate = detail.BizDate;
    line.SupplierId = detail.SupplierId;
    line.SupplierName = detail.SupplierName;
    line.Price = detail.Price;
    line.Fund = detail.Fund;
    line.OrderCode = detail.OrderCode;
    line.PlanCode = detail.PlanCode;
    return line;
}
