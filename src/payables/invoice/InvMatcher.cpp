/*
 * Compares invoice lines with their arrival and order lines, and lists arrival lines left
 * uninvoiced too long. MatchInvoice takes an invoice being edited as a list of arrival line ids.
 * MatchPeriod takes the stored invoices of a date range. Both build RInvMatchLine entries and hand
 * them to compare. compare reads each order line's received and invoiced quantities, gives any
 * excess over what was received to the latest invoice lines, and sets the quantity and price kinds
 * against the rules. overdue adds the supplier's old uninvoiced arrivals, and Describe turns a
 * result into message lines.
 */
#include "payables/invoice/InvMatcher.h"

#include "data/DataAccess.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "session/CommonSettings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

namespace InvMatcherParts
{

constexpr double kNoise = 1e-7;

// One invoice line of an order line, placed in time: the latest ones
// carry what is invoiced too much.
struct TEntry {
    QDate InvDate;
    int InvId;
    int Seq; // the line within its invoice
    double Qty;
    int Sign;
};

qint64 entryKey(int invId, int seq) { return (qint64(invId) << 32) | quint32(seq); }

} // namespace InvMatcherParts

int RInvMatchResult::Count() const
{
    // Every overdue line counts, but an invoice line counts only when it has some kind.
    int n = int(Overdue.size());
    for (const RInvMatchLine &l : Lines)
        if (l.Kinds != 0)
            ++n;
    return n;
}

QVariant TInvMatcher::ExpectedPrice(const RMatchArrivalLine &a) const
{
    // With no order line or no order price there is no expected price, so the price check is
    // skipped.
    if (a.OrdlId < 1 || a.OrderPrice.isNull())
        return {};
    const double discount = a.OrderDiscount.isNull() ? 1.0 : VariantToDouble(a.OrderDiscount);
    // The tax factor moves the order's price onto the arrival's tax rate. Example: price 100,
    // discount 0.9, arrival tax 13 and order tax 0 give 100 × 0.9 × 113 / 100 = 101.7.
    const double price = VariantToDouble(a.OrderPrice) * discount * (100.0 + a.TaxRate) / (100.0 + a.OrderTaxRate);
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    return RoundTo(price, rules_.PriceDecimals) + 0.0;
}

void TInvMatcher::compare(QList<RInvMatchLine> &lines, int replacedInvId, const QDate &replacedDate) const
{
    using namespace InvMatcherParts;
    // MatchInvoice passes 0 or more and MatchPeriod passes -1. When editing, the lines in hand
    // stand in for the invoice's stored lines.
    const bool editing = replacedInvId >= 0;
    // An invoice not yet saved comes after every stored one of its day.
    const int editedId = replacedInvId > 0 ? replacedInvId : INT_MAX;
    QList<int> ordlIds;
    QHash<int, QList<int>> linesOf; // order line -> positions in Lines
    for (int i = 0; i < lines.size(); ++i) {
        const int ordlId = lines[i].Arrival.OrdlId;
        // Lines that were not found, and lines without an order line, take no part in the quantity
        // check.
        if (!lines[i].Found || ordlId < 1)
            continue;
        if (!linesOf.contains(ordlId))
            ordlIds << ordlId;
        linesOf[ordlId] << i;
    }
    const TInvMatchStore::TOrderLines stored = TInvMatchStore::OrderLines(ordlIds);
    const QHash<int, double> &received = stored.Received;
    QHash<int, QList<TEntry>> entries;
    // When editing, the stored lines of the edited invoice are dropped. With id 0 nothing stored
    // matches, so all stored lines stay. Stored entries take the invoice line id as Seq.
    for (const RMatchInvoiced &v : stored.Invoiced)
        if (!editing || v.InvId != replacedInvId)
            entries[v.OrdlId].append({v.InvDate, v.InvId, v.InvdlId, v.Qty, v.Sign});
    // The lines in hand are added with their Position as Seq, so compare can find them again by
    // entryKey(editedId, Position).
    if (editing)
        for (const RInvMatchLine &l : std::as_const(lines))
            if (l.Found && l.Arrival.OrdlId > 0)
                entries[l.Arrival.OrdlId].append({replacedDate, editedId, l.Position, l.Arrival.Qty, l.Arrival.Sign});

    QHash<qint64, double> over;
    for (const int ordlId : std::as_const(ordlIds)) {
        QList<TEntry> &list = entries[ordlId];
        double invoiced = 0;
        for (const TEntry &e : std::as_const(list))
            invoiced += e.Sign * e.Qty;
        const double got = received.value(ordlId);
        double excess = invoiced - got;
        if (excess > kNoise) {
            // Sorted latest first by date, invoice and line, so the newest lines take the excess.
            std::sort(list.begin(), list.end(), [](const TEntry &a, const TEntry &b) {
                return std::tie(a.InvDate, a.InvId, a.Seq) > std::tie(b.InvDate, b.InvId, b.Seq);
            });
            for (const TEntry &e : std::as_const(list)) {
                if (excess <= kNoise)
                    break;
                // A return line carries no excess.
                if (e.Sign < 0)
                    continue;
                // Example: received 10, then lines of 8 and a later 5 give an excess of 3, and the
                // later line gets all 3. Had the later line been 2, it would get 2 and the line
                // before it 1.
                const double share = std::min(e.Qty, excess);
                over.insert(entryKey(e.InvId, e.Seq), share);
                excess -= share;
            }
        }
        // Every invoice line of an order line shows that order line's totals, not its own
        // quantity.
        for (const int i : linesOf.value(ordlId)) {
            lines[i].Received = got;
            lines[i].Invoiced = invoiced;
        }
    }

    for (RInvMatchLine &l : lines) {
        if (!l.Found)
            continue;
        const double price = VariantToDouble(l.Arrival.Price);
        if (l.Arrival.OrdlId > 0) {
            // The key has to match how the entries were keyed: Position for the lines in hand, the
            // invoice line id for stored ones.
            const qint64 key = editing ? entryKey(editedId, l.Position) : entryKey(l.Invoice.InvId, l.Invoice.InvdlId);
            l.QtyOver = RoundTo(over.value(key), 8) + 0.0;
            // The excess is measured against what was received and is worth the excess times the
            // arrival price.
            if (rules_.Exceeds(l.QtyOver, l.Received, l.QtyOver * price))
                l.Kinds |= InvMatchKind::Qty;
        }
        l.ExpectedPrice = ExpectedPrice(l.Arrival);
        if (!l.ExpectedPrice.isNull()) {
            const double expected = l.ExpectedPrice.toDouble();
            // Four extra decimals keep differences smaller than the price decimals visible.
            l.PriceDiff = RoundTo(price - expected, rules_.PriceDecimals + 4) + 0.0;
            // The money is the price difference times the unsigned arrival quantity.
            if (rules_.Exceeds(l.PriceDiff, expected, l.PriceDiff * l.Arrival.Qty))
                l.Kinds |= InvMatchKind::Price;
        }
    }
}

QList<RMatchArrivalLine> TInvMatcher::overdue(int supplierId, const QDate &day, int exceptInvId) const
{
    // A Days of 0 or less, or an invalid day, turns the check off.
    if (rules_.Days <= 0 || !day.isValid())
        return {};
    // More than Days days: arrived before Day minus Days.
    return TInvMatchStore::Uninvoiced(supplierId, day.addDays(-rules_.Days - 1), exceptInvId);
}

RInvMatchResult TInvMatcher::MatchInvoice(int invId, const QDate &invDate, int supplierId,
                                          const QList<int> &buydlIds) const
{
    RInvMatchResult result;
    // An invalid date means today, both for the lines' invoice date and for the overdue check.
    result.Day = invDate.isValid() ? invDate : QDate::currentDate();
    const QHash<int, RMatchArrivalLine> arrivals = TInvMatchStore::ArrivalLines(buydlIds);
    result.Lines.reserve(buydlIds.size());
    for (int i = 0; i < buydlIds.size(); ++i) {
        RInvMatchLine l;
        l.Invoice.InvId = invId;
        l.Invoice.InvDate = result.Day;
        l.Invoice.SupplierId = supplierId;
        l.Invoice.BuydlId = buydlIds[i];
        // Position counts from 1 in the order of BuydlIds, and compare keys these lines by it.
        l.Position = i + 1;
        const auto it = arrivals.constFind(buydlIds[i]);
        l.Found = it != arrivals.constEnd();
        if (l.Found)
            l.Arrival = *it;
        else
            l.Arrival.BuydlId = buydlIds[i];
        result.Lines.append(l);
    }
    // A negative id is treated as the new invoice 0, which still counts as editing.
    compare(result.Lines, std::max(invId, 0), result.Day);
    // Overdue lines are listed only for one supplier, and never the invoice's own arrival lines.
    if (supplierId > 0) {
        const QSet<int> own(buydlIds.cbegin(), buydlIds.cend());
        for (const RMatchArrivalLine &a : overdue(supplierId, result.Day, std::max(invId, 0)))
            if (!own.contains(a.BuydlId))
                result.Overdue.append(a);
    }
    return result;
}

RInvMatchResult TInvMatcher::MatchPeriod(const QDate &from, const QDate &to, int supplierId, const QDate &day) const
{
    RInvMatchResult result;
    result.Day = day.isValid() ? day : QDate::currentDate();
    const QList<RMatchInvoiceLine> invoiceLines = TInvMatchStore::InvoiceLines(from, to, supplierId);
    QList<int> buydlIds;
    buydlIds.reserve(invoiceLines.size());
    for (const RMatchInvoiceLine &v : invoiceLines)
        buydlIds << v.BuydlId;
    const QHash<int, RMatchArrivalLine> arrivals = TInvMatchStore::ArrivalLines(buydlIds);
    int position = 0;
    for (int i = 0; i < invoiceLines.size(); ++i) {
        const RMatchInvoiceLine &v = invoiceLines[i];
        // Position restarts at 1 with each invoice. This relies on InvoiceLines returning the
        // lines of one invoice next to each other.
        position = i > 0 && invoiceLines[i - 1].InvId == v.InvId ? position + 1 : 1;
        RInvMatchLine l;
        l.Invoice = v;
        l.Position = position;
        const auto it = arrivals.constFind(v.BuydlId);
        l.Found = it != arrivals.constEnd();
        if (l.Found)
            l.Arrival = *it;
        else
            l.Arrival.BuydlId = v.BuydlId;
        result.Lines.append(l);
    }
    // With -1 nothing is edited, so the stored lines are matched by their invoice line ids.
    compare(result.Lines, -1, QDate());
    // Overdue lines are counted to result.Day.
    result.Overdue = overdue(supplierId, result.Day, 0);
    return result;
}

QStringList TInvMatcher::Describe(const RInvMatchResult &result)
{
    const auto qty = [](double v) { return FormatFloat(QtyFormat, v); };
    const auto price = [](double v) { return FormatFloat(PriceFormat, v); };
    QStringList out;
    for (const RInvMatchLine &l : result.Lines) {
        // Example head: "第 2 行 <code> <name>: ".
        const QString head = S("第 %1 行 %2 %3: ").arg(l.Position).arg(l.Arrival.WareCode, l.Arrival.WareName);
        if (l.Kinds & InvMatchKind::Qty)
            out << head + S("开票数量超出实收 %1 (订单%2 实收 %3, 已开票 %4)")
                              .arg(qty(l.QtyOver), l.Arrival.OrderCode, qty(l.Received), qty(l.Invoiced));
        if (l.Kinds & InvMatchKind::Price)
            out << head + S("单价 %1, 订单价 %2 (订单%3)")
                              .arg(price(VariantToDouble(l.Arrival.Price)), price(l.ExpectedPrice.toDouble()),
                                   l.Arrival.OrderCode);
    }
    // The days run from the arrival date to result.Day, as in the list's Days column.
    for (const RMatchArrivalLine &a : result.Overdue)
        out << S("收货单%1 %2 %3: 到货 %4 天未开票")
                   .arg(a.BuyCode, a.WareCode, a.WareName)
                   .arg(a.BuyDate.daysTo(result.Day));
    return out;
}
