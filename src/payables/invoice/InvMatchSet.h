#pragma once

#include "data/CustomWhere.h"
#include "data/ZqClientDataSet.h"

struct RInvMatchResult;

// The conditions of the invoice match list: the invoices' dates, a
// supplier, and whether only the lines that differ (Differs 1) or only
// those that match (0) are wanted (empty: all).
class TInvMatchWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    explicit TInvMatchWhere(QObject *owner = nullptr);

    TField *BeginDateFld;
    TField *EndDateFld;
    TField *SupplierIdFld;
    TField *DiffersFld;
};

// "发票核对": every invoice line of the period compared with its arrival
// and order lines (TInvMatcher), then the supplier's arrival lines left
// uninvoiced too long as of the end of the period (today without one).
// Quantities of returns are negative, as in the arrival reports.
class TInvMatchSet : public TZqClientDataSet
{
    Q_OBJECT
  public:
    static constexpr int PrintGroup = 1076;

    explicit TInvMatchSet(QObject *owner = nullptr);

    TInvMatchWhere *Where() const { return where_; }

    TField *InvIdFld;        // hidden
    TField *CodeFld;         // "编号"
    TField *InvDateFld;      // "开票日期"
    TField *SupplierNameFld; // "供货商"
    TField *BuyCodeFld;      // "收货单号"
    TField *WareS01Fld;      // goods code (label)
    TField *WareS02Fld;      // goods name (label)
    TField *DiffersFld;      // "核对结果"
    TField *QtyFld;          // "数量"
    TField *PriceFld;        // "单价"
    TField *OrderCodeFld;    // "订单号"
    TField *OrderPriceFld;   // "订单价"
    TField *PriceDiffFld;    // "单价差异"
    TField *ReceivedFld;     // "实收数量"
    TField *InvoicedFld;     // "已开票数量"
    TField *QtyOverFld;      // "超开数量"
    TField *DaysFld;         // "未开票天数"
    TField *MatchManFld;     // "确认人"
    TField *MatchTimeFld;    // "确认时间"
    TField *InvNoFld;        // "发票号码"
    TField *PositionFld;     // "行号"
    TField *BuyDateFld;      // "到货日期"
    TField *BuydlIdFld;      // hidden
    TField *BuyIdFld;        // hidden: the arrival
    TField *KindsFld;        // hidden: InvMatchKind flags

    // Reads the rows for the conditions with the company's rules. Returns
    // the milliseconds it took (also in LostTime).
    double OpenWhere();

    // The words of a row's differences ("数量不符", "单价不符", "超期未开票"),
    // joined by ", "; "相符" for none.
    static QString KindsText(int kinds);

  private:
    void fill(const RInvMatchResult &result);

    TInvMatchWhere *where_;
};
