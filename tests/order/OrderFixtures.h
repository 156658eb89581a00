#pragma once

// Orders saved through the store, and arrivals written straight into their
// tables (DemoArrivals) until arrivals have a store of their own.
#include "inquiry/InquiryFixtures.h"
#include "maintenance/DemoArrivals.h"
#include "purchasing/order/OrderBill.h"

namespace ordfix
{

using namespace inqfix;

inline ROrderdl OrderLine(int wareId, const QVariant &qty, const QVariant &price, const QVariant &discount = {})
{
    ROrderdl l;
    l.WareId = wareId;
    l.WareColor = S("蓝");
    l.Qty = qty;
    l.Price = price;
    l.Discount = discount;
    return l;
}

// A new order to supplier 1 from department 1, buyer 1, dated Date.
inline ROrder NewOrder(const QList<ROrderdl> &lines, const QDate &date = QDate(2026, 3, 8))
{
    ROrder o;
    o.OldCode = S("HT-1");
    o.DeptId = 1;
    o.SupplierId = 1;
    o.BuymanId = 1;
    o.TypeId = 1;
    o.BizDate = QDateTime(date, QTime(0, 0));
    o.Paymethod = S("月结");
    o.Note = S("订货");
    o.Lines = lines;
    return o;
}

inline ROrder SavedOrder(ROrder o)
{
    QString message;
    if (!TOrderBill2::SaveBill(o, message))
        qFatal("order not saved: %s", qPrintable(message));
    return o;
}

// An arrival of Qty against order line OrdlId (TypeId 2: a return) at the
// order line's price; returns the arrival's Id.
inline int Arrive(int ordlId, double qty, const QDate &date = QDate(2026, 3, 12), int typeId = 1,
                  const QString &code = QString())
{
    return DemoArrivals::Insert(date, 1, 1, {DemoArrivals::ForOrderLine(ordlId, qty)}, typeId, code);
}

} // namespace ordfix
