#pragma once

#include "purchasing/shared/SupplierBillSet.h"

// The conditions of the arrival list and of the arrival line details (the
// quality and invoice pickers read the same row); an empty field is no
// condition. Every value is bound and typed text matches literally. OrdlId,
// AppdlId, PlandlId, InvType, QuaType and PlanCode are read by the line
// details only; the list ignores them.
class TBuyWhere : public TSupplierGoodsWhere
{
    Q_OBJECT
  public:
    explicit TBuyWhere(QObject *owner = nullptr);

    TField *TypeIdFld;
    TField *OrdlIdFld;
    TField *InvTypeFld;
    TField *QuaTypeFld;
    TField *TypeNameFld;    // kept for the screens; not searched
    TField *CheckStatusFld; // true: audited only, false: not audited only
};

// The arrival list: one row per arrival that has lines, with its line
// count, quantity and amount. TotalFund, Qty and Fund carry the arrival
// type's sign (a return shows negative figures).
class TBuyBillSums : public TBillListOf<TBuyWhere, TSupplierBillSet>
{
    Q_OBJECT
  public:
    explicit TBuyBillSums(QObject *owner = nullptr);

    // IdFld "BillId", CodeFld "编号", SupplierNameFld "供应商"
    TField *OldCodeFld; // "单号"
    TField *BizDateFld; // "日期"
    TField *DeptIdFld;
    TField *DeptNameFld; // "部门"
    TField *BuymanIdFld;
    TField *BuymanNameFld; // "采购员"
    TField *TypeIdFld;
    TField *TypeNameFld;    // "类别"
    TField *TotalFundFld;   // "合计"
    TField *NoteFld;        // "备注"
    TField *DetailCountFld; // "种数"
    TField *QtyFld;         // "数量"
    TField *FundFld;        // "金额", "#.00"

    // Opens the arrivals that meet every condition of Where(), ordered by
    // date and Id; returns the number of rows.
    int OpenWhere();
    // The list statement with Conditions (" and ..." terms) in place.
    static QString StatementSql(const QString &conditions);
    // The conditions of W as " and ..." terms on the arrival (m) and its
    // lines (d): the list's, and the payment's settlement list's.
    static void AddConditions(const TBuyWhere &w, Tracking::TConditions &c);
};
