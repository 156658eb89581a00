#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One earlier purchase of a goods: an arrival line's price with the
// arrival's supplier, date and number.
struct RLastPrice {
    QVariant Price; // number or NULL
    int SupplierId = 0;
    QString SupplierName;
    QVariant BizDate; // date
    QString Code;     // the arrival's number
};
using RLastPrices = QList<RLastPrice>;

// The latest purchase prices of a goods, taken from arrivals (whatever
// their type or audit state), for the order picker and the order editor's
// side panel: the buyer sees at a glance whether a price is out of line.
class TOrderLastPrices
{
  public:
    // The newest Count arrival lines of goods WareId, newest first (by
    // arrival date, then arrival and line); empty when there are none or
    // WareId < 1. One statement.
    static RLastPrices Find(int wareId, int count = 3);
};
