#pragma once

#include "analysis/BuySumSet.h"

// The totals per party of the arrival, by name. Arrivals whose supplier,
// department or buyer is missing are left out of that set's totals.

// "供货商": per supplier with its telephone and contact.
class TBuysum4supplierSet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1217;
    static constexpr int Group = 1009;

    explicit TBuysum4supplierSet(QObject *owner = nullptr);

    TField *SupplierNameFld;    // "供货商"
    TField *SupplierTelFld;     // "电话"
    TField *SupplierLinkmanFld; // "联系人"

  protected:
    QString Head() const override;
    QString Tail() const override;
};

// "部门": per department of the arrival.
class TBuysum4deptSet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1278;
    static constexpr int Group = 1064;

    explicit TBuysum4deptSet(QObject *owner = nullptr);

    TField *DeptNameFld; // "部门"

  protected:
    QString Head() const override;
    QString Tail() const override;
};

// "采购员": per buyer.
class TBuysum4manSet : public TBuySumSet
{
    Q_OBJECT
  public:
    static constexpr int Layout = 1218;
    static constexpr int Group = 1010;

    explicit TBuysum4manSet(QObject *owner = nullptr);

    TField *BuymanFld; // "采购员"

  protected:
    QString Head() const override;
    QString Tail() const override;
};
