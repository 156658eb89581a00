#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TDatabase;

// Reads a whole database and lists every row that breaks a rule the money
// figures rest on, one line each (English, for the administrator's tool):
// - a header total that is not the sum of its lines;
// - a link (plan, application, order or arrival line, arrival, termination
//   mark) that names a row the database does not hold, or an arrival of
//   another supplier;
// - a document number used twice in one table;
// - an arrival line invoiced or inspected twice;
// - a supplier whose balance in the fund summary is not the balance of its
//   documents' lines, signed by their types.
// Reads only; the global Database is pointed at Db while it runs.
class TDatabaseCheck {
public:
    explicit TDatabaseCheck(TDatabase &db);

    QStringList Run();

private:
    void checkTotals();
    void checkLinks();
    void checkSuppliers();
    void checkCodes();
    void checkCoverage();
    void checkBalances();
    // Adds one line per row of Sql, written by Line from the row's values.
    void collect(const QString &sql, const std::function<QString(const QVariantList &)> &line);

    TDatabase &db_;
    QStringList findings_;
};
