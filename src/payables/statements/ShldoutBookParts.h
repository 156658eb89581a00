#pragma once

#include "data/DBParameter.h"
#include "data/MemDataSet.h"

#include <QDate>

class TShldoutBookWhere;

// What the payables statement and its ledger share: the period's
// conditions, the union of the four sources and the running balance.
namespace ShldoutBookParts {

// Supplier and period of the conditions row (no begin: from the first
// document; no end: today).
void conditionsOf(TShldoutBookWhere *w, int &supplierId, QDate &begin, QDate &end);
// :Sup, :Begin and :EndNext (the first day after the period).
TDBParameters periodParams(int supplierId, const QDate &begin, const QDate &end);
// " and m.SupplierId=:Sup and m.BizDate>=:Begin and m.BizDate<:EndNext".
QString periodCondition();
// Arrivals (the select that names the columns) joined with other payables,
// payments and discounts, whose line columns are LineNulls (", null, ...").
QString periodSql(const QString &arrivals, const QString &lineNulls);
// The summary statement's rows, in order.
QString summarySql();
// The brief text of a row: other payables read "应付 " and their item,
// invoice rows "发票 " and the invoice number.
QString briefOf(int typeId, const QString &text);

// The running balance: an amount above 0 goes to In, any other to Out
// (positive), and the balance, kept in "0.00", to Balance.
struct TRunning {
    double balance = 0;
    void Add(double v, TMemDataSet::Row &row, const TField *in, const TField *out, const TField *balanceFld);
};

} // namespace ShldoutBookParts
