#pragma once

#include <QDate>
#include <QHash>

// The arrival amounts of suppliers split into invoiced and not yet invoiced
// (signed by the arrival type, from the line amounts; audit states are not
// looked at). An invoiced amount belongs to the period of its invoice's
// date, an uninvoiced one to its arrival's date.
class TInvFundCalc
{
  public:
    // Runs both grouped queries. SupplierId or DeptId below 1: all; an
    // invalid To or From date: no bound on that side.
    void Calc(int supplierId, int deptId, const QDate &to, const QDate &from);

    // One supplier's two amounts after Calc; 0 for a supplier absent from a
    // result. Constant time per call.
    void GetFunds(int supplierId, double &invoiced, double &uninvoiced) const;

    // The fund summary's three calculations over all suppliers (Opening up
    // to the day before Begin, Period from Begin to End, Closing up to End)
    // in one pass over the arrival lines per kind instead of three: each
    // pass reads the whole line table. An invalid Begin leaves Opening
    // empty and Period equal to Closing.
    static void CalcPeriods(int deptId, const QDate &begin, const QDate &end, TInvFundCalc &opening,
                            TInvFundCalc &period, TInvFundCalc &closing);

  private:
    QHash<int, double> invoiced_;
    QHash<int, double> uninvoiced_;
};
