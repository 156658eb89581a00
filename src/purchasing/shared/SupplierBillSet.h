#pragma once

#include "purchasing/shared/BillListSet.h"

// The condition row of a supplier's documents: the date range and the
// supplier; its name is kept for the finder and not searched.
class TSupplierBillWhere : public TBillWhere
{
    Q_OBJECT
  public:
    TField *SupplierIdFld;
    TField *SupplierNameFld;

  protected:
    explicit TSupplierBillWhere(QObject *owner);
};

// The conditions the goods a supplier delivers are found by, on a document
// (m) and its lines (d): orders and arrivals, their lists, tracking and
// line details. The *Name fields are kept for the finders and not
// searched. WareS01 ... WareS03 match the goods' code, name and look-up
// code, each with its own text, only when WareId < 1; CataCode keeps the
// goods of that catalogue node and of those below it. PlanCode, AppdlId and
// PlandlId are read by tracking and the line details only.
class TSupplierGoodsWhere : public TSupplierBillWhere
{
    Q_OBJECT
  public:
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *WareIdFld;
    TField *CodeFld;
    TField *PlanCodeFld;
    TField *AppdlIdFld;
    TField *PlandlIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;

    // The date range on m.BizDate as whole days, then m.SupplierId,
    // m.DeptId and m.BuymanId.
    void AddPartyConditions(Tracking::TConditions &c) const;
    // The catalogue node and the goods texts on the lines' goods d.WareId
    // (the chosen goods itself is the caller's condition).
    void AddGoodsConditions(Tracking::TConditions &c) const;

  protected:
    explicit TSupplierGoodsWhere(QObject *owner);
};

// The list of a supplier's documents (arrivals, orders, inquiries,
// invoices, payments, other payables): the columns of every document list
// and the supplier's.
class TSupplierBillSet : public TBillListSet
{
    Q_OBJECT
  public:
    TField *SupplierIdFld = nullptr;
    TField *SupplierNameFld = nullptr;

  protected:
    explicit TSupplierBillSet(QObject *owner);

    // SupplierId, hidden, and SupplierName captioned Caption.
    void AddSupplierColumns(const QString &caption);
    // The sums over the document's lines: DetailCount "种数", Qty "数量" and
    // Fund "金额" ("#.00").
    void AddLineSums(TField *&count, TField *&qty, TField *&fund);
};
