#pragma once

#include "data/DBParameter.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

// The arrival amounts of suppliers split into invoiced and not yet invoiced
// (signed by the arrival type, from the line amounts; audit states are not
// looked at).
//
// The one rule of the split, for the fund summary and the payables ledger
// alike: an arrival line counts as invoiced on a day when it has arrived by
// that day and its invoice is dated on or before it; until then it counts
// as not yet invoiced. So a line invoiced after a period is "未开" in it,
// also when the period is looked at later, and moves to "已开" in the
// period of its invoice's date. A line covered by several invoice lines
// counts once, under the first invoice made over it.
class TInvFundCalc
{
  public:
    // The amounts of the period From..To (an invalid date: no bound on that
    // side): invoiced = the lines that became invoiced in it (the later of
    // their arrival's and their invoice's date lies in it); uninvoiced = the
    // lines that arrived in it and were not invoiced by To. Without From
    // these are the invoiced and not yet invoiced amounts as of To.
    // SupplierId or DeptId below 1: all.
    void Calc(int supplierId, int deptId, const QDate &to, const QDate &from);

    // One supplier's two amounts after Calc; 0 for a supplier absent from a
    // result. Constant time per call.
    void GetFunds(int supplierId, double &invoiced, double &uninvoiced) const;

    // The fund summary's three calculations over all suppliers (Opening up
    // to the day before Begin, Period from Begin to End, Closing up to End)
    // in one pass over the arrival lines and one over the invoiced ones,
    // instead of three of each. An invalid Begin leaves Opening empty and
    // Period equal to Closing.
    static void CalcPeriods(int deptId, const QDate &begin, const QDate &end, TInvFundCalc &opening,
                            TInvFundCalc &period, TInvFundCalc &closing);

    // The one statement of Calc and CalcPeriods, with its parameters
    // (Opening false: no opening columns): SupplierId, then the amounts
    // arrived by the day before Begin, in the period and by End, those
    // invoiced by the same three, and the period's arrivals invoiced by End.
    static QString PeriodsSql(int supplierId, int deptId, const QDate &begin, const QDate &end, bool opening,
                              TDBParameters &params);

    // The rule for a screen that classifies arrival lines one by one: a
    // line that has arrived by Day counts as invoiced by Day when the date
    // of the invoice it counts under (InvDate, NULL: none) is not after Day.
    static bool InvoicedBy(const QVariant &invDate, const QDate &day);
    // The join that gives an arrival line "d" (buydl) the invoice "im"
    // (buinvfrm) it counts under: the first one made over it.
    static QString LineInvoiceJoin();

  private:
    static void calc(int supplierId, int deptId, const QDate &begin, const QDate &end, TInvFundCalc *opening,
                     TInvFundCalc &period, TInvFundCalc &closing);

    QHash<int, double> invoiced_;
    QHash<int, double> uninvoiced_;
};
