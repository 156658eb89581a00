#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class TMemDataSet;

// The named reports of the administrator's tool: the rows of a report
// screen's data set as CSV (UTF-8, the visible captions as header, numbers
// unformatted), so that a script gets the same figures as the screen.
struct TAdminReportOptions {
    QDate From;         // invalid: no bound
    QDate To;           // invalid: no bound
    QVariant Completion; // 1 unfinished, 2 finished, 3 terminated; NULL: all
    QString Ware;        // goods Code (price-history)
    QString By;          // the object of summary: day, month, supplier, ...
    QString Supplier;    // supplier look-up code or name (arrival-details)
    QVariant InvType;    // 0 invoiced, 1 not invoiced; NULL: either (arrival-details)
    QVariant QuaType;    // 0 qualified, 1 unqualified, 2 checked, 3 not checked (arrival-details)
    QDate Date;          // the day of the ageing; invalid: today
};

namespace AdminReport {

// "plan-tracking", "app-tracking", "price-history", "order-tracking",
// "order-summary", "arrival-details" (the arrival line details, returns
// negative; "arrivals" is the same report under its older name),
// "fund-summary" (the payables fund summary), "ageing" (what is owed by age
// on one day), "statement" (one supplier's payables statement, --supplier),
// "invoice-match" (every invoice line of the period against its order and
// arrival lines, then the arrival lines left uninvoiced too long; --supplier
// for one supplier), "supplier-score" (the supplier scorecard of --from to
// --to).
QStringList Names();
bool IsName(const QString &name);
// "unfinished" -> 1, "finished" -> 2, "terminated" -> 3; false otherwise.
bool ParseCompletion(const QString &text, QVariant &completion);

// Whether the options suit the report: price-history needs the Code of
// existing goods, the others take no goods; the supplier, invoice and
// quality options belong to arrival-details, and the supplier must exist;
// the ageing takes one day (--date) instead of a period.
// False with the problem in one line. Reads the global Database.
bool Check(const QString &name, const TAdminReportOptions &options, QString &problem);

// Runs the report on the global Database and returns the CSV text.
QByteArray Run(const QString &name, const TAdminReportOptions &options);

// The visible columns of Ds (the tick column left out) as CSV.
QByteArray ToCsv(const TMemDataSet &ds);

} // namespace AdminReport
