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
};

namespace AdminReport {

// "plan-tracking", "app-tracking", "price-history", "order-tracking",
// "order-summary", "arrivals" (the arrival lines, returns negative).
QStringList Names();
bool IsName(const QString &name);
// "unfinished" -> 1, "finished" -> 2, "terminated" -> 3; false otherwise.
bool ParseCompletion(const QString &text, QVariant &completion);

// Whether the options suit the report: price-history needs the Code of
// existing goods, the others take no goods. False with the problem in one
// line. Reads the global Database.
bool Check(const QString &name, const TAdminReportOptions &options, QString &problem);

// Runs the report on the global Database and returns the CSV text.
QByteArray Run(const QString &name, const TAdminReportOptions &options);

// The visible columns of Ds (the tick column left out) as CSV.
QByteArray ToCsv(const TMemDataSet &ds);

} // namespace AdminReport
