/*
 * Reads what the three-way match needs: arrival lines by id with their order lines, what arrived
 * and what was invoiced per order line, arrival lines no invoice line points at, and the invoice
 * lines of a date range. The arrival reads share one column list and one join, so readArrival can
 * take the first fourteen columns by position. Id lists go through openWithIds, which binds them
 * as a single parameter and runs nothing for an empty list. Every read ends in openRows, which
 * passes each result row to a callback.
 */
#include "payables/invoice/InvMatchStore.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/SqlAdapter.h"
#include "data/Utf8.h"

#include <QSet>
#include "purchasing/shared/TrackingSupport.h"

namespace InvMatchStoreParts
{

// The columns of an arrival line every read below selects first, in the
// order readArrival takes them.
const QString kArrivalColumns =
    S("d.dlId, m.Code, m.BizDate, m.SupplierId, p.Name, m.TaxRate, t.Sign, d.WareId, w.Code, w.Name, d.Qty, d.Price, "
      "d.Fund, d.MastId");
// The left joins keep an arrival line whose type, goods or supplier row is missing, with NULL in
// those columns.
const QString kArrivalTables = S("((((buydl d inner join buy m on m.Id=d.MastId) left join buytype t on "
                                 "t.Id=m.TypeId) left join ware w on w.Id=d.WareId) left join supplier p on "
                                 "p.Id=m.SupplierId)");

// "Column is one of Ids", the ids bound as one parameter: one statement for
// any number of lines, where an in-list took a statement per few hundred
// ids, each planned anew. The server gets an array, whose length its
// planner knows (it then reads the lines by their index); the embedded
// engine a JSON array.
QString oneOf(const QString &column, const QList<int> &ids, TDBParameters &params)
{
    // Example: ids 3, 7 and 9 are bound as "{3,7,9}" on Postgres and as "[3,7,9]" otherwise.
    QStringList texts;
    texts.reserve(ids.size());
    for (const int id : ids)
        texts << QString::number(id);
    const QString list = texts.join(QLatin1Char(','));
    // Both branches bind the same parameter name Ids, so one statement can hold only one such
    // condition.
    if (Database->Dialect() == TSqlDialect::Postgres) {
        params << DBParam(S("Ids"), S("{") + list + S("}"));
        // _int4 is integer[]: brackets would be read as a quoted name.
        return column + S(" = any(cast(:Ids as _int4))");
    }
    params << DBParam(S("Ids"), S("[") + list + S("]"));
    // json_each yields one row per array element, and its value column is that element.
    return column + S(" in (select value from json_each(:Ids))");
}

using TRowReader = std::function<void(const TMemDataSet &, int)>;

// Reads Sql and hands on every row.
void openRows(const QString &sql, const TDBParameters &params, const TRowReader &row)
{
    TMemDataSet rows;
    Database->OpenQuery(sql, params, rows);
    for (int r = 0; r < rows.RecordCount(); ++r)
        row(rows, r);
}

// Reads Sql, "%1" standing for Column being one of Ids.
void openWithIds(const QString &sql, const QString &column, const QList<int> &ids, const TRowReader &row)
{
    // For an empty list no statement runs and the callback is never called, so the caller's result
    // stays empty.
    if (ids.isEmpty())
        return;
    TDBParameters params;
    const QString condition = oneOf(column, ids, params);
    // arg replaces %1 in the statement with the condition; the statements passed in each hold that
    // single placeholder.
    openRows(sql.arg(condition), params, row);
}

// " and <Column>=:SupplierId" when one supplier is asked for, then the order.
void bySupplier(QString &sql, TDBParameters &params, const QString &column, int supplierId, const QString &order)
{
    // A supplier id of 0 or less adds no condition and binds no parameter, so every supplier is
    // read.
    if (supplierId > 0) {
        sql += S(" and %1=:SupplierId").arg(column);
        params << DBParam(S("SupplierId"), supplierId);
    }
    // The order is appended last, after any condition, as order by must follow the where clause.
    sql += S(" order by ") + order;
}

RMatchArrivalLine readArrival(const TMemDataSet &rows, int r)
{
    RMatchArrivalLine a;
    a.BuydlId = VariantToInt(rows.ValueAt(r, 0));
    a.BuyCode = rows.ValueAt(r, 1).toString();
    a.BuyDate = Tracking::DayOf(rows.ValueAt(r, 2));
    a.SupplierId = VariantToInt(rows.ValueAt(r, 3));
    a.SupplierName = rows.ValueAt(r, 4).toString();
    a.TaxRate = VariantToInt(rows.ValueAt(r, 5));
    // Only a negative type sign marks a return; any other value reads as 1.
    a.Sign = VariantToInt(rows.ValueAt(r, 6)) < 0 ? -1 : 1;
    a.WareId = VariantToInt(rows.ValueAt(r, 7));
    a.WareCode = rows.ValueAt(r, 8).toString();
    a.WareName = rows.ValueAt(r, 9).toString();
    a.Qty = VariantToDouble(rows.ValueAt(r, 10));
    a.Price = rows.ValueAt(r, 11);
    a.Fund = rows.ValueAt(r, 12);
    a.BuyId = VariantToInt(rows.ValueAt(r, 13));
    return a;
}

} // namespace InvMatchStoreParts

QHash<int, RMatchArrivalLine> TInvMatchStore::ArrivalLines(const QList<int> &buydlIds)
{
    using namespace InvMatchStoreParts;
    QHash<int, RMatchArrivalLine> out;
    out.reserve(buydlIds.size());
    // Columns 14 to 18 follow the fourteen arrival columns: the order line id, order code, order
    // price, discount and the order's tax rate.
    openWithIds(S("select ") + kArrivalColumns +
                     S(", d.OrdlId, om.Code, od.Price, od.Discount, om.TaxRate from (") + kArrivalTables +
                     S(" left join buorderfrmdl od on od.dlId=d.OrdlId) left join buorderfrm om on om.Id=od.MastId "
                       "where %1"),
                S("d.dlId"), buydlIds, [&out](const TMemDataSet &rows, int r) {
                     RMatchArrivalLine a = readArrival(rows, r);
                     // An order line that is gone leaves the arrival without one.
                     if (!rows.ValueAt(r, 15).isNull()) {
                         // OrdlId is set only here, so an arrival whose order line or order header
                         // is missing keeps OrdlId 0 and skips the order checks.
                         a.OrdlId = VariantToInt(rows.ValueAt(r, 14));
                         a.OrderCode = rows.ValueAt(r, 15).toString();
                         a.OrderPrice = rows.ValueAt(r, 16);
                         a.OrderDiscount = rows.ValueAt(r, 17);
                         a.OrderTaxRate = VariantToInt(rows.ValueAt(r, 18));
                     }
                     out.insert(a.BuydlId, a);
                 });
    return out;
}

TInvMatchStore::TOrderLines TInvMatchStore::OrderLines(const QList<int> &ordlIds)
{
    TOrderLines out;
    // An arrival line that an older database lets two invoice lines cover
    // arrived once.
    QSet<int> counted;
    // The left join to invoice lines yields one row per invoice line that covers an arrival line,
    // or one row with NULLs when none does. So the same arrival line can come back several times.
    InvMatchStoreParts::openWithIds(
        S("select d.OrdlId, d.dlId, d.Qty, t.Sign, i.MastId, im.InvDate, i.dlId from (((buydl d inner join buy m on "
          "m.Id=d.MastId) left join buytype t on t.Id=m.TypeId) left join buinvfrmdl i on i.BuydlId=d.dlId) left "
          "join buinvfrm im on im.Id=i.MastId where %1"),
        S("d.OrdlId"), ordlIds, [&out, &counted](const TMemDataSet &rows, int r) {
            const int ordlId = VariantToInt(rows.ValueAt(r, 0));
            const int dlId = VariantToInt(rows.ValueAt(r, 1));
            const double qty = VariantToDouble(rows.ValueAt(r, 2));
            const int sign = VariantToInt(rows.ValueAt(r, 3)) < 0 ? -1 : 1;
            // Counted stops Received from growing once per invoice row. For example, an arrival of
            // 10 covered by two invoice lines gives two rows, but Received grows by 10 only.
            if (!counted.contains(dlId)) {
                counted.insert(dlId);
                out.Received[ordlId] += sign * qty;
            }
            // Column 6 is the invoice line's id; NULL means the join found no invoice line for
            // this arrival line.
            if (rows.ValueAt(r, 6).isNull())
                return; // not invoiced
            RMatchInvoiced v;
            v.OrdlId = ordlId;
            v.InvId = VariantToInt(rows.ValueAt(r, 4));
            v.InvDate = Tracking::DayOf(rows.ValueAt(r, 5));
            v.InvdlId = VariantToInt(rows.ValueAt(r, 6));
            v.BuydlId = dlId;
            // The quantity is kept unsigned, with the sign beside it, as in RMatchArrivalLine.
            v.Qty = qty;
            v.Sign = sign;
            out.Invoiced.append(v);
        });
    return out;
}

QList<RMatchArrivalLine> TInvMatchStore::Uninvoiced(int supplierId, const QDate &lastDay, int exceptInvId)
{
    using namespace InvMatchStoreParts;
    // MatchInvoice passes the edited invoice's id here. Stored lines of that invoice then do not
    // keep an arrival line out of the list.
    TDBParameters params{DBParam(S("InvId"), exceptInvId)};
    QString sql = S("select ") + kArrivalColumns + S(" from ") + kArrivalTables +
                  S(" where m.BizDate<=%1 and not exists (select 1 from buinvfrmdl i where i.BuydlId=d.dlId and "
                    "i.MastId<>:InvId)")
                      .arg(Database->SqlDate(lastDay));
    // Oldest first, and by line id within one day.
    bySupplier(sql, params, S("m.SupplierId"), supplierId, S("m.BizDate, d.dlId"));
    QList<RMatchArrivalLine> out;
    openRows(sql, params, [&out](const TMemDataSet &rows, int r) { out.append(readArrival(rows, r)); });
    return out;
}

QList<RMatchInvoiceLine> TInvMatchStore::InvoiceLines(const QDate &from, const QDate &to, int supplierId)
{
    TDBParameters params;
    QString sql = S("select im.Id, im.Code, im.InvNo, im.InvDate, im.SupplierId, p.Name, im.MatchMan, im.MatchTime, "
                    "i.dlId, i.BuydlId from (buinvfrmdl i inner join buinvfrm im on im.Id=i.MastId) left join "
                    "supplier p on p.Id=im.SupplierId where 1=1");
    // An invalid From or To leaves that side of the range unbounded.
    if (from.isValid())
        sql += S(" and im.InvDate>=%1").arg(Database->SqlDate(from));
    if (to.isValid())
        sql += S(" and im.InvDate<=%1").arg(Database->SqlDate(to));
    // Ordering by invoice and then by line keeps each invoice's lines together. MatchPeriod relies
    // on this to number them from consecutive rows.
    InvMatchStoreParts::bySupplier(sql, params, S("im.SupplierId"), supplierId, S("im.InvDate, im.Id, i.dlId"));
    QList<RMatchInvoiceLine> out;
    InvMatchStoreParts::openRows(sql, params, [&out](const TMemDataSet &rows, int r) {
        RMatchInvoiceLine l;
        l.InvId = VariantToInt(rows.ValueAt(r, 0));
        l.InvCode = rows.ValueAt(r, 1).toString();
        l.InvNo = rows.ValueAt(r, 2).toString();
        l.InvDate = Tracking::DayOf(rows.ValueAt(r, 3));
        l.SupplierId = VariantToInt(rows.ValueAt(r, 4));
        l.SupplierName = rows.ValueAt(r, 5).toString();
        l.MatchMan = rows.ValueAt(r, 6).toString();
        l.MatchTime = rows.ValueAt(r, 7);
        l.InvdlId = VariantToInt(rows.ValueAt(r, 8));
        // The invoice line's BuydlId comes back even when its arrival line is missing.
        // ArrivalLines then has no entry for it, and the match marks the line not found.
        l.BuydlId = VariantToInt(rows.ValueAt(r, 9));
        out.append(l);
    });
    return out;
}
