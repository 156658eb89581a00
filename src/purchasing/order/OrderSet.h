#pragma once

#include "purchasing/shared/SupplierBillSet.h"

// The conditions of the order list, order tracking and the order summary by
// goods; an empty field is no condition. Every value is bound and typed text
// matches literally. Finished (1 未完成, 2 已完成, 3 已中止), AppdlId,
// PlandlId and PlanCode are read by tracking only; the list ignores them.
class TOrderWhere : public TSupplierGoodsWhere
{
    Q_OBJECT
  public:
    explicit TOrderWhere(QObject *owner = nullptr);

    TField *TimeLimitFld; // orders due on or before it
    TField *OrderTypeIdFld;
    TField *FinishedFld;
    TField *OrderTypeNameFld; // kept for the screens; not searched
    TField *UserCodeFld;      // the order's OldCode
    TField *dlNoteFld;
    TField *ChecksFld; // true: audited only, false: not audited only

    // The conditions of the order and its lines that the order list and
    // order tracking share (dates, keys, deadline, type, numbers, audit,
    // line note), on m (buorderfrm) and d (buorderfrmdl).
    void AddOrderConditions(Tracking::TConditions &c) const;
};

// The order list: one row per order that has lines, with its line count,
// quantity and amount. The amount Fund multiplies each line by its discount,
// a NULL discount counting as 1; TotalFund ("合计") is the stored total.
class TOrderSet : public TBillListOf<TOrderWhere, TSupplierBillSet>
{
    Q_OBJECT
  public:
    explicit TOrderSet(QObject *owner = nullptr);

    // IdFld "BillId", CodeFld "编号", SupplierNameFld "供应商"
    TField *BizDateFld; // "日期"
    TField *DeptIdFld;
    TField *DeptNameFld; // "部门"
    TField *BuymanIdFld;
    TField *BuymanNameFld;  // "采购员"
    TField *TotalFundFld;   // "合计"
    TField *NoteFld;        // "备注"
    TField *TimeLimitFld;   // "交货期限"
    TField *DetailCountFld; // "种数"
    TField *QtyFld;         // "数量"
    TField *FundFld;        // "金额"

    // Opens the orders that meet every condition of Where(), ordered by date
    // and Id; returns the number of rows.
    int OpenWhere();
    // The list statement with Conditions (" and ..." terms) in place.
    static QString StatementSql(const QString &conditions);
};
