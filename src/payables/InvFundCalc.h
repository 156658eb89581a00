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

  private:
    QHash<int, double> invoiced_;
    QHash<int, double> uninvoiced_;
};
