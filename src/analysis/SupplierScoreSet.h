#pragma once

#include "data/DBParameter.h"
#include "data/QuerySet.h"

#include <QDate>
#include <QString>

// The days a scorecard reads: Begin to End, both whole days. The figures
// that compare prices look at the period before it: the same number of
// calendar months when the period is whole months (a quarter against the
// quarter before), else the same number of days.
struct TScorePeriod {
    QDate Begin;
    QDate End;

    bool IsValid() const { return Begin.isValid() && End.isValid() && Begin <= End; }
    // The first day of the period before; it ends the day before Begin.
    QDate PreviousBegin() const;
    // The last whole calendar month before Today: the period the supplier
    // editor shows and the scorecard screen starts with.
    static TScorePeriod LastMonth(const QDate &today);
};

// "供应商评估": how each supplier delivered over a period, one row per
// supplier that had an order or an arrival in it. Every figure is
// aggregated by the database in one statement; nothing is written. A rate
// or average with nothing to measure stays empty (NULL), never 0.
class TSupplierScoreSet : public TQuerySet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1293;
    static constexpr int Group = 1093;

    explicit TSupplierScoreSet(QObject *owner = nullptr);

    TField *SupplierIdFld;   // hidden
    TField *SupplierNameFld; // "供应商"
    TField *OrdersFld;       // "订单数"
    TField *LinesFld;        // "订单明细"
    TField *OnTimeFld;       // "准时交货率(%)"
    TField *FillFld;         // "订单满足率(%)"
    TField *ReturnFld;       // "退货率(%)"
    TField *PassFld;         // "检验合格率(%)"
    TField *PriceFld;        // "价格变动(%)"
    TField *PayDaysFld;      // "付款天数"

    // The measures, in column order (for charts and tests).
    QList<TField *> Measures() const;

    // Opens the scorecard of Period, of one supplier when SupplierId is 1
    // or more; returns the number of rows. A refused statement is reported
    // by OpenSql and leaves the set closed.
    int Search(const TScorePeriod &period, int supplierId = 0);
    // The statement Search runs, and its parameters.
    QString StatementSql(const TScorePeriod &period, int supplierId, TDBParameters &params) const;
};
