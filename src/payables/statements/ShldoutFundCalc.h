#pragma once

#include "data/DBParameter.h"

#include <QDate>
#include <QHash>

class TMemDataSet;

// What a supplier owes, summed from its four sources in one read: arrivals
// (signed by their type), other payables (signed by their direction) and
// payments (prepayments apart from money paid, other money and discounts).
// Nothing is filtered by audit state. After Calc every supplier's figures
// are a hash lookup, so a summary over all suppliers does constant work per
// supplier.
class TShldoutFundCalc {
public:
    // Payables, payments and prepayments of one supplier; a supplier without
    // documents reads 0 in all three.
    struct TFunds {
        double Prefund = 0;  // prepayments
        double Payables = 0; // arrivals + other payables
        double Payments = 0; // money paid, other money and discounts
        double Balance() const { return Payables - Prefund - Payments; }
    };

    TShldoutFundCalc();
    ~TShldoutFundCalc();
    TShldoutFundCalc(const TShldoutFundCalc &) = delete;
    TShldoutFundCalc &operator=(const TShldoutFundCalc &) = delete;

    // Sums the documents of SupplierId (all when below 1) and DeptId (all
    // when below 1) dated from From to To, each bound only when valid.
    // A NULL amount counts 0.
    void Calc(int supplierId, int deptId, const QDate &to, const QDate &from = QDate());

    // The fund summary's three calculations over all suppliers (Opening up
    // to the day before Begin, Period from Begin to End, Closing up to End)
    // in one statement that reads each source once, instead of three
    // statements of four. An invalid Begin leaves Opening empty and Period
    // equal to Closing; an invalid End bounds nothing above.
    static void CalcPeriods(int deptId, const QDate &begin, const QDate &end, TShldoutFundCalc &opening,
                            TShldoutFundCalc &period, TShldoutFundCalc &closing);
    // The statement CalcPeriods runs, with its parameters: SupplierId, then
    // prepayments, payables and payments of the opening, the period and
    // the closing, one row per source and supplier.
    static QString PeriodsSql(int deptId, const QDate &begin, const QDate &end, TDBParameters &params);

    // The figures of one supplier from the last Calc.
    void GetFunds(int supplierId, double &prefund, double &payables, double &payments) const;
    TFunds Funds(int supplierId) const { return funds_.value(supplierId); }

    // The raw result of the last Calc: SupplierId, Prefund, Payables,
    // Payments, one row per source and supplier.
    const TMemDataSet &Result() const { return *rows_; }

    // The statement Calc runs for the given conditions text (" where ...").
    static QString StatementSql(const QString &where);

private:
    TMemDataSet *rows_;
    QHash<int, TFunds> funds_;
};
