#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"

namespace Tracking {
class TConditions;
}

// The conditions of the order list, order tracking and the order summary by
// goods; an empty field is no condition. Every value is bound and typed text
// matches literally. WareS01, WareS02 and WareS03 match the goods' code,
// name and look-up code, each with its own text, and only when WareId < 1.
// Finished (1 未完成, 2 已完成, 3 已中止), AppdlId, PlandlId and PlanCode
// are read by tracking only; the list ignores them.
class TOrderWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    explicit TOrderWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *TimeLimitFld; // orders due on or before it
    TField *SupplierIdFld;
    TField *DeptIdFld;
    TField *BuymanIdFld;
    TField *WareIdFld;
    TField *OrderTypeIdFld;
    TField *FinishedFld;
    TField *AppdlIdFld;
    TField *PlandlIdFld;
    TField *SupplierNameFld;  // kept for the screens; not searched
    TField *DeptNameFld;      // kept for the screens; not searched
    TField *BuymanNameFld;    // kept for the screens; not searched
    TField *WareSFld[3];      // WareS01 ... WareS03
    TField *OrderTypeNameFld; // kept for the screens; not searched
    TField *CodeFld;
    TField *UserCodeFld; // the order's OldCode
    TField *PlanCodeFld;
    TField *dlNoteFld;
    TField *CataCodeFld; // the catalogue node and everything below it
    TField *CataNameFld; // kept for the screens; not searched
    TField *ChecksFld;   // true: audited only, false: not audited only

    // The conditions of the order and its lines that the order list and
    // order tracking share (dates, keys, deadline, type, numbers, audit,
    // line note), on m (buorderfrm) and d (buorderfrmdl).
    void AddOrderConditions(Tracking::TConditions &c) const;
};

// The order list: one row per order that has lines, with its line count,
// quantity and amount. The amount Fund multiplies each line by its discount,
// a NULL discount counting as 1; TotalFund ("合计") is the stored total.
class TOrderSet : public TQuerySet
{
    Q_OBJECT
  public:
    explicit TOrderSet(QObject *owner = nullptr);

    TField *IdFld;      // "BillId"
    TField *CodeFld;    // "编号"
    TField *BizDateFld; // "日期"
    TField *DeptIdFld;
    TField *DeptNameFld; // "部门"
    TField *SupplierIdFld;
    TField *SupplierNameFld; // "供应商"
    TField *BuymanIdFld;
    TField *BuymanNameFld;  // "采购员"
    TField *TotalFundFld;   // "合计"
    TField *NoteFld;        // "备注"
    TField *TimeLimitFld;   // "交货期限"
    TField *DetailCountFld; // "种数"
    TField *QtyFld;         // "数量"
    TField *FundFld;        // "金额"

    TOrderWhere *Where() const { return where_; }

    // Opens the orders that meet every condition of Where(), ordered by date
    // and Id; returns the number of rows.
    int OpenWhere();
    // The list statement with Conditions (" and ..." terms) in place.
    static QString StatementSql(const QString &conditions);

  private:
    TOrderWhere *where_;
};
