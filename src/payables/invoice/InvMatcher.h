#pragma once

#include "payables/invoice/InvMatchRules.h"
#include "payables/invoice/InvMatchStore.h"

#include <QDate>
#include <QList>
#include <QVariant>

// The differences the three-way match finds, as flags.
namespace InvMatchKind
{
constexpr int Qty = 1;     // more invoiced for an order line than arrived, returns taken off
constexpr int Price = 2;   // the arrival's price is not the order's
constexpr int Overdue = 4; // an arrival line left uninvoiced too long
} // namespace InvMatchKind

// One invoice line compared with its arrival line and that line's order line.
struct RInvMatchLine {
    // The invoice and its line (an editor's unsaved line: InvdlId 0).
    RMatchInvoiceLine Invoice;
    int Position = 0; // in its invoice, from 1
    bool Found = false; // the arrival line exists
    RMatchArrivalLine Arrival;
    // The order's price as the arrival would carry it: order price x
    // discount (none typed: 1), moved from the order's tax rate to the
    // arrival's, rounded as prices are. NULL without an order price.
    QVariant ExpectedPrice;
    double PriceDiff = 0;   // arrival price - expected price
    double Received = 0;    // the order line's arrivals less returns
    double Invoiced = 0;    // invoiced for the order line in all (returns negative)
    double QtyOver = 0;     // this line's part of what is invoiced beyond Received
    int Kinds = 0;          // the differences above the company's limits
};

// What the match of an invoice (or of a period) found.
struct RInvMatchResult {
    QList<RInvMatchLine> Lines;
    // The supplier's arrival lines not invoiced after more than the rule's
    // days on Day (empty when the rule is off).
    QList<RMatchArrivalLine> Overdue;
    QDate Day;
    // Lines with a difference, and the overdue lines.
    int Count() const;
};

// The three-way match: each invoice line against its arrival line (what
// was received) and through it the order line (what was agreed). An
// invoice line carries the arrival line's own quantity and price, so the
// quantity can stray only for the order line as a whole: when more of its
// arrivals are invoiced than arrived less the returns made since, the
// excess is laid on the latest invoice lines of that order line (by
// invoice date, invoice and line), each taking at most its own quantity.
// The price of an arrival line made from an order is that order line's
// price after its discount, moved to the arrival's tax rate. Differences
// are weighed against the company's limits (TInvMatchRules).
class TInvMatcher
{
  public:
    explicit TInvMatcher(const TInvMatchRules &rules) : rules_(rules) {}

    // An invoice as an editor holds it, before it is saved: its lines take
    // the place of those stored for InvId (0: a new invoice, the latest of
    // its day). BuydlIds in line order; the overdue lines are the supplier's
    // as of InvDate, the invoice's own lines aside.
    RInvMatchResult MatchInvoice(int invId, const QDate &invDate, int supplierId, const QList<int> &buydlIds) const;

    // Every stored invoice line of the invoices dated From to To (of one
    // supplier when SupplierId > 0), and the overdue lines as of Day.
    RInvMatchResult MatchPeriod(const QDate &from, const QDate &to, int supplierId, const QDate &day) const;

    // The order price an arrival line should carry (see ExpectedPrice).
    QVariant ExpectedPrice(const RMatchArrivalLine &arrival) const;

    const TInvMatchRules &Rules() const { return rules_; }

    // One text per difference, invoice lines first in their order, then the
    // overdue arrival lines: "第 n 行 <goods>: ..." saying what differs by
    // how much, "收货单<code> <goods>: 到货 n 天未开票". Quantities and
    // prices in the display formats.
    static QStringList Describe(const RInvMatchResult &result);

  private:
    // Compares Lines (Arrival filled); the invoice lines stored for
    // ReplacedInvId are left out of the order lines' invoiced quantities
    // and Lines counted instead (-1: Lines are stored ones).
    void compare(QList<RInvMatchLine> &lines, int replacedInvId, const QDate &replacedDate) const;
    QList<RMatchArrivalLine> overdue(int supplierId, const QDate &day, int exceptInvId) const;

    TInvMatchRules rules_;
};
