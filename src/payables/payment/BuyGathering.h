#pragma once

#include "data/FilterExpr.h"
#include "data/ZqClientDataSet.h"

#include <QString>
#include <QVariant>

class TBuyWhere;

// One arrival of the settlement list as the payment picker hands it over.
struct RBuyGathering {
    int Id = 0;
    QString Code;
    QVariant BizDate;
    QString BuymanName;
    QVariant TotalFund;   // signed: a return is negative
    QVariant BalanceFund; // what is still open on it
};

// The arrival settlement list: one row per arrival that has lines, with its
// signed amount, what all payments (audited or not) settled and discounted
// on it, matched by the arrival's number, and the balance still open.
// Payments change nothing in the arrivals; the balance is computed here.
class TBuyGathering : public TZqClientDataSet
{
    Q_OBJECT
  public:
    explicit TBuyGathering(QObject *owner = nullptr);

    TField *BillIdFld;     // "BillId" (column Id)
    TField *CodeFld;       // "编号"
    TField *OldCodeFld;    // "单号"
    TField *BizDateFld;    // "日期"
    TField *DeptIdFld;
    TField *DeptNameFld;   // "部门"
    TField *SupplierIdFld;
    TField *SupplierNameFld; // "供应商"
    TField *BuymanIdFld;
    TField *BuymanNameFld; // "采购员"
    TField *TypeIdFld;
    TField *TypeNameFld;   // "类别"
    TField *NoteFld;       // "备注"
    TField *TotalFundFld;  // "金额"
    TField *PaymentFundFld;  // "付款"
    TField *DiscountFundFld; // "折扣"
    TField *BalanceFundFld;  // "结余"

    TBuyWhere *Where() const { return where_; }

    // Fills the rows of the arrivals that meet every condition of Where(),
    // by date and Id; returns the number of rows (before ShowOpenOnly).
    int OpenWhere();
    // Keeps only the rows whose balance is not 0 (under- and overpaid
    // alike), or shows every row again. Stays in force for later reads.
    void ShowOpenOnly(bool openOnly = true);
    // Keeps only the rows whose Field contains Text, matched literally
    // (empty text: no search); together with ShowOpenOnly.
    void SetSearch(TField *field, const QString &text);
    // The current row (a cleared record when empty).
    RBuyGathering AsData() const;

  private:
    TFilterExpr::Ptr filter() const;

    TBuyWhere *where_;
    bool openOnly_ = false;
    TField *searchField_ = nullptr;
    QString searchText_;
};
