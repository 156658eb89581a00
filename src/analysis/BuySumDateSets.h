#pragma once

#include "analysis/BuySumSet.h"

// "日期": the totals per business date, in date order.
class TBuysum4daySet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1240;
    static constexpr int Group = 1063;

    explicit TBuysum4daySet(QObject *owner = nullptr);

    TField *BizDateFld; // "日期"

  protected:
    QString Head() const override;
    QString Tail() const override;
};

// "月份": the totals per calendar month, in month order. YearMonthX is the
// year followed by the month in two digits ("202603").
class TBuysum4monthSet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1243;
    static constexpr int Group = 1062;

    explicit TBuysum4monthSet(QObject *owner = nullptr);

    TField *YearXFld;      // "年"
    TField *MonthXFld;     // "月"
    TField *YearMonthXFld; // "年月", calculated

    // The year and the month in two digits.
    static QString YearMonthText(int year, int month);

  protected:
    QString Head() const override;
    QString Tail() const override;
    void Calculate(TColumnStore &rows) override;
};
