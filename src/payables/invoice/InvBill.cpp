/*
 * Describes purchase invoices to the shared bill store: the tables and queries, how header and
 * line values are bound and read back, and the checks made before a save. A line stores only its
 * arrival line link and a remark. Its goods, quantity, price and amount come from joins on that
 * arrival line. Before each save the arrival type sign of every line is read again, and LineValues
 * binds each Fund with that sign so TotalFund counts returns negative. SaveBill validates first,
 * then reads the signs, then hands the bill to the generic store.
 */
#include "payables/invoice/InvBill.h"

#include "data/ChunkedQuery.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "master/SupplierSet.h"
#include "purchasing/arrival/ArrivalLineProblems.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/SupplierPrintValues.h"

#include <QHash>

namespace InvBillParts
{

TBillDescriptor invDescriptor()
{
    // Prepare is called after all columns and queries are set.
    TBillDescriptor d = TBillDescriptor::Of(TBillKind::Inv);
    d.HeaderColumns = {S("InvCode"), S("InvNo"), S("SupplierId"), S("InvDate"), S("HandmanId"), S("MatchMan"),
                       S("MatchTime")};
    // Only the remark and the link are stored; the arrival columns of a line
    // are its arrival line's.
    d.LineColumns = {S("dlNote")};
    // TotalFund is the total of the lines' bound Fund values, which carry the arrival type's sign.
    d.HeaderTotals = {{S("TotalFund"), S("Fund")}};
    d.NormaliseLines = false;
    // One invoice line per arrival line.
    d.SoleLinkColumn = S("BuydlId");
    d.SoleLinkMessage = S("\r\n明细第 %1 行: 发票单%2已引用此到货记录, 不能重复开票.");
    // The left joins keep an invoice whose supplier or handler row is missing; the name then reads
    // as null.
    d.LoadHeaderSql = S("select i.*, p.Name as SupplierName, e.Name as HandmanName from ((buinvfrm i left join "
                        "supplier p on i.SupplierId=p.Id) left join employee e on i.HandmanId=e.Id) where i.Id=:Id");
    // The arrival line's own quantity and amount: an invoiced return shows
    // its positive values (the type's sign is applied only in the sums).
    d.LoadLinesSql =
        S("SELECT d.*, b.WareSize, b.WareColor, b.WareProp, b.Qty, b.Price, b.Fund, om.Code as OrderCode, pm.Code "
          "as PlanCode, am.Code as AppCode, w.Id as WareId, ") +
        WareTextSelect() +
        S(", t.Sign as Sign FROM ((((((((((buinvfrmdl d left join buydl b on d.BuydlId=b.dlId) left join ware w ON "
          "b.WareId=w.Id) left join buorderfrmdl od on od.dlId=b.OrdlId) left join buorderfrm om on "
          "om.Id=od.MastId) left join buappfrmdl ad on ad.dlId=b.AppdlId) left join buappfrm am on "
          "am.Id=ad.MastId) left join buplanfrmdl pd on pd.dlId=b.PlandlId) left join buplanfrm pm on "
          "pm.Id=pd.MastId) left join buy bm on bm.Id=b.MastId) left join buytype t on t.Id=bm.TypeId) where "
          "d.MastId=:MastId order by d.dlId");
    d.Prepare();
    return d;
}

// An arrival type's sign as read: -1 for a return, else 1.
int signOf(const QVariant &sign)
{
    // Any value VariantToInt reads as negative gives -1 and anything else gives 1, so -3 becomes
    // -1.
    return VariantToInt(sign) < 0 ? -1 : 1;
}

// The arrival lines' own type signs, read afresh: the lines an editor
// holds may carry none.
void readSigns(RInvdls &lines)
{
    // Lines whose BuydlId is below 1 are left out of the query.
    QList<int> ids;
    for (const RInvdl &line : std::as_const(lines))
        if (line.BuydlId >= 1)
            ids << line.BuydlId;
    QHash<int, int> signs;
    // The inner join drops arrival lines whose master is missing. The left join leaves a line
    // whose type is missing with a null sign, which signOf reads as 1.
    OpenInChunks(*Database,
                 S("select d.dlId, t.Sign from (buydl d inner join buy m on m.Id=d.MastId) left join buytype t on "
                   "t.Id=m.TypeId where d.dlId in (%1)"),
                 ids, {}, [&signs](const TMemDataSet &rows, int r) {
                     signs.insert(VariantToInt(rows.ValueAt(r, 0)), signOf(rows.ValueAt(r, 1)));
                 });
    // A line whose id returned no row gets sign 1.
    for (RInvdl &line : lines)
        line.Sign = signs.value(line.BuydlId, 1);
}

} // namespace InvBillParts

const TBillDescriptor &TInvTraits::Descriptor()
{
    // Built on the first call and shared by every later call.
    static const TBillDescriptor d = InvBillParts::invDescriptor();
    return d;
}

void TInvTraits::HeaderValues(const RInv &bill, TDBParameters &values)
{
    // MatchTime is bound only when MatchMan is non-empty, so the two are stored together or both
    // null.
    values << DBParam(S("InvCode"), bill.InvCode) << DBParam(S("InvNo"), bill.InvNo)
           << DBParam(S("SupplierId"), KeyOrNull(bill.SupplierId)) << DBParam(S("InvDate"), bill.InvDate)
           << DBParam(S("HandmanId"), KeyOrNull(bill.HandmanId))
           << DBParam(S("MatchMan"), bill.MatchMan.isEmpty() ? QVariant() : QVariant(bill.MatchMan))
           << DBParam(S("MatchTime"), bill.MatchMan.isEmpty() ? QVariant() : bill.MatchTime)
           << DBParam(S("Note"), bill.Note);
}

void TInvTraits::LineValues(const RInvdl &line, TDBParameters &values)
{
    // With Fund 120.5 and Sign -1, the value bound is -120.5. A null Fund stays null.
    values << DBParam(S("dlNote"), line.dlNote)
           << DBParam(S("BuydlId"), KeyOrNull(line.BuydlId))
           // Not stored: the arrival amount TotalFund sums, with its sign.
           << DBParam(S("Fund"), line.Fund.isNull() ? QVariant() : QVariant(line.Sign * VariantToDouble(line.Fund)));
}

void TInvTraits::ReadHeader(const TMemDataSet &ds, RInv &bill)
{
    // The common head columns are read first, then the invoice's own columns.
    BillStore::ReadHead(ds, bill);
    const BillStore::TColumns c(ds);
    bill.InvCode = c.Value(0, S("InvCode")).toString();
    bill.InvNo = c.Value(0, S("InvNo")).toString();
    bill.InvDate = c.Value(0, S("InvDate"));
    bill.SupplierId = VariantToInt(c.Value(0, S("SupplierId")));
    bill.SupplierName = c.Value(0, S("SupplierName")).toString();
    bill.HandmanId = VariantToInt(c.Value(0, S("HandmanId")));
    bill.HandmanName = c.Value(0, S("HandmanName")).toString();
    bill.TotalFund = c.Value(0, S("TotalFund"));
    bill.MatchMan = c.Value(0, S("MatchMan")).toString();
    bill.MatchTime = c.Value(0, S("MatchTime"));
}

void TInvTraits::ReadLine(const BillStore::TLineReader &reader, int row, RInvdl &line)
{
    reader.Read(row, line);
    const BillStore::TColumns &c = reader.Columns();
    line.BuydlId = VariantToInt(c.Value(row, S("BuydlId")));
    // The sign comes from the joined buytype column. A missing type reads as 1.
    line.Sign = InvBillParts::signOf(c.Value(row, S("Sign")));
    line.OrderCode = c.Value(row, S("OrderCode")).toString();
    line.PlanCode = c.Value(row, S("PlanCode")).toString();
    line.AppCode = c.Value(row, S("AppCode")).toString();
}

void TInvTraits::ReadTotals(const TBillWrite &w, RInv &bill)
{
    // After a write, the total the store computed replaces the bill's TotalFund.
    bill.TotalFund = w.HeaderValue(S("TotalFund"));
}

QStringList TbuInvBill2::MissingItems(const RInv &bill)
{
    QStringList missing;
    // The order of the checks gives the order of the captions.
    if (bill.SupplierId < 1)
        missing << S("供货方");
    if (bill.InvNo.trimmed().isEmpty())
        missing << S("发票号码");
    if (bill.HandmanId < 1)
        missing << S("经手");
    return missing;
}

QString TbuInvBill2::LineProblems(const RInvdls &lines)
{
    return ArrivalLineProblems(lines);
}

bool TbuInvBill2::SaveBill(RInv &bill, QString &message)
{
    // Required items and line problems go into one message before anything is refused. A bill with
    // no supplier and no lines reports both.
    message.clear();
    const QStringList missing = MissingItems(bill);
    if (!missing.isEmpty())
        message = S("\r\n必须填写以下项目: %1").arg(missing.join(S(", ")));
    message += LineProblems(bill.Lines);
    if (!message.isEmpty())
        return false;
    // Signs are read only after the checks pass, right before the store binds the lines' Fund
    // values.
    InvBillParts::readSigns(bill.Lines);
    return TBillStore<TInvTraits>::SaveBill(bill, message);
}

RInvdl TbuInvBill2::LineFromDetail(const RBuyDetail &detail)
{
    // The detail supplies the goods and the starting values. When the arrival line's own row is
    // found, its quantity, price, amount and sign replace them; otherwise the detail's values
    // stay.
    RInvdl line = BillNewFrom::GoodsLine<RInvdl>(detail, detail.Qty);
    // An appended line starts with an empty remark.
    line.dlNote.clear();
    line.BuydlId = detail.dlId;
    line.Price = detail.Price;
    line.Fund = detail.Fund;
    line.OrderCode = detail.OrderCode;
    line.PlanCode = detail.PlanCode;
    // The details carry a return's quantity and amount negative; the
    // invoice line shows the arrival line as stored.
    TMemDataSet own;
    Database->OpenQuery(S("select d.Qty, d.Price, d.Fund, t.Sign from (buydl d inner join buy m on m.Id=d.MastId) "
                          "left join buytype t on t.Id=m.TypeId where d.dlId=:dlId"),
                        {DBParam(S("dlId"), detail.dlId)}, own);
    if (!own.IsEmpty()) {
        line.Qty = own.FieldByName(S("Qty"))->Value();
        line.Price = own.FieldByName(S("Price"))->Value();
        line.Fund = own.FieldByName(S("Fund"))->Value();
        line.Sign = InvBillParts::signOf(own.FieldByName(S("Sign"))->Value());
    }
    return line;
}

QList<QPair<QString, QString>> TbuInvBill2::PrintValues(const RInv &bill)
{
    // A null total prints as empty text; otherwise it prints with two decimals, so 1234.5 prints
    // as 1234.50.
    const QString total = bill.TotalFund.isNull() ? QString() : FormatFloat(S("0.00"), VariantToDouble(bill.TotalFund));
    // The invoice date is printed under BizDate, and the supplier's values are appended after the
    // invoice's own.
    return QList<QPair<QString, QString>>{{S("Code"), bill.Code},
                                          {S("InvCode"), bill.InvCode},
                                          {S("InvNo"), bill.InvNo},
                                          {S("BizDate"), StoredDateText(bill.InvDate)},
                                          {S("HandmanName"), bill.HandmanName},
                                          {S("TotalFund"), total},
                                          {S("Billman"), bill.Billman},
                                          {S("BillTime"), StoredDateText(bill.BillTime)},
                                          {S("Checkman"), bill.Checkman},
                                          {S("CheckTime"), StoredDateText(bill.CheckTime)},
                                          {S("Note"), bill.Note}} +
           SupplierPrintValues(bill.SupplierId, bill.SupplierName);
}
