#pragma once

#include "purchasing/shared/BillTypes.h"

#include <QString>
#include <QVariant>

// How far a line has been carried out downstream. Executed quantities are
// never stored: each is a sub-query over the lines that point at the line,
// written "sum(...)+0.1-0.1" so that the database returns a floating-point
// value (NULL when nothing points at it). The *Sql functions give the
// sub-query, in parentheses, for a tracking statement, with Line the SQL
// expression of the upstream line's dlId there (e.g. "d.dlId"); the others
// read the value for one line.
namespace BillTracking {

// Applied quantity of a plan line: application lines with PlandlId = the
// line, without terminated application lines.
QString AppliedQtySql(const QString &line);
// Ordered quantity of a plan or application line (Link "PlandlId" or
// "AppdlId"), without terminated order lines.
QString OrderedQtySql(const QString &link, const QString &line);
// The quantity of terminated order lines pointing at the line.
QString TerminatedOrderedQtySql(const QString &link, const QString &line);
// Arrived quantity of a plan, application or order line (Link "PlandlId",
// "AppdlId" or "OrdlId"): arrival quantities times the Sign of the
// arrival's type, so returns reduce it.
QString ArrivedQtySql(const QString &link, const QString &line);
// The largest BizDate of those arrivals.
QString LastArrivalSql(const QString &link, const QString &line);
// How many inquiry lines point at a plan or application line (Link
// "PlandlId" or "AppdlId"); 0 when none.
QString InquiryCountSql(const QString &link, const QString &line);

// The same figures for every upstream line at once, as a derived table to
// join on its column L (the upstream line's dlId): Q the quantity (applied,
// ordered without terminated lines, arrived signed), D the last arrival
// date, N the number of inquiry lines. One pass over the downstream lines
// instead of one look-up per upstream line.
QString AppliedByLineSql();
QString OrderedByLineSql(const QString &link);
QString ArrivedByLineSql(const QString &link);
QString InquiriesByLineSql(const QString &link);

QVariant AppliedQty(int plandlId);
QVariant OrderedQty(const QString &link, int dlId);
QVariant ArrivedQty(const QString &link, int dlId);
QVariant LastArrival(const QString &link, int dlId);

// Termination marks of plan, application and order lines (one row per
// terminated line in buplancom, buappcom, buordercom).
bool IsTerminated(TBillKind kind, int dlId);
// Sets the mark when absent, removes it when present; returns whether the
// line is terminated now (a line deleted meanwhile is not).
bool ToggleTermination(TBillKind kind, int dlId);
// Inserts the mark of a line that still exists; false when the line is
// gone. Runs inside the caller's transaction.
bool MarkLine(TBillKind kind, int dlId);

} // namespace BillTracking
