#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

#include <QDate>

// The conditions of the ageing: the day it is computed for and a text that
// picks suppliers (as in the fund summary).
class TPayAgeingWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    explicit TPayAgeingWhere(QObject *owner = nullptr);

    TField *AsOfDateFld;
    TField *SupplierKeyFld; // text 50
};

// "账龄分析": what is owed to each supplier on a day, split by the age of
// the documents it comes from. Whatever raises the debt (an arrival, an
// other payable "增加", money received back from the supplier) ages from
// its own date; whatever lowers it (payments, prepayments, discounts,
// returns, other payables "减少") settles the oldest open amounts first,
// whenever it was entered. A credit left over (overpaid) shows as a
// negative amount in the newest bucket. So the total is the supplier's
// balance on that day, the fund summary's closing balance. Only suppliers
// with something open are listed.
class TPayAgeing : public TZqClientDataSet
{
    Q_OBJECT
  public:
    static constexpr int PrintGroup = 1073;

    explicit TPayAgeing(QObject *owner = nullptr);

    TPayAgeingWhere *Where() const { return where_; }

    TField *SupplierIdFld;   // hidden
    TField *SupplierNameFld; // "供应商"
    TField *Fund30Fld;       // "0-30天"
    TField *Fund60Fld;       // "31-60天"
    TField *Fund90Fld;       // "61-90天"
    TField *FundOverFld;     // "90天以上"
    TField *TotalFundFld;    // "合计"

    QList<TField *> AmountFields() const { return {Fund30Fld, Fund60Fld, Fund90Fld, FundOverFld, TotalFundFld}; }

    // Fills the rows for the day (today when none is set): one pass over
    // each source ordered by supplier and date. OnProgress fires after each
    // supplier (count, done). Returns the milliseconds it took, also kept in
    // LostTime.
    double OpenWhere();
    bool IsOpen() const { return dataSet_->Active(); }

    // The bucket of a document dated Date on the day AsOf: 0 for 0-30
    // days, 1 for 31-60, 2 for 61-90, 3 beyond.
    static int BucketOf(const QDate &date, const QDate &asOf);

  private:
    TPayAgeingWhere *where_;
};
