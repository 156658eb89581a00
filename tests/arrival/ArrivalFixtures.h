#pragma once

// Arrivals saved through their store, on top of the orders, applications
// and plans of the order tests' fixtures.
#include "order/OrderFixtures.h"
#include "purchasing/arrival/BuyBill.h"

namespace arrfix
{

using namespace ordfix;

// The store tests' audit right (1017) and entry right (1016).
inline const QString kArrivalRights = S(",1017,,1016,");

inline RBuydl ArrivalLine(int wareId, const QVariant &qty, const QVariant &price, int ordlId = 0)
{
    RBuydl l;
    l.WareId = wareId;
    l.WareColor = S("蓝");
    l.Qty = qty;
    l.Price = price;
    l.Tax = 0;
    l.OrdlId = ordlId;
    return l;
}

// A new arrival from supplier 1 for department 1, buyer 1, of type TypeId
// (2: a return), dated Date.
inline RBuy NewArrival(const QList<RBuydl> &lines, int typeId = 1, const QDate &date = QDate(2026, 3, 10))
{
    RBuy b;
    b.OldCode = S("SH-1");
    b.DeptId = 1;
    b.SupplierId = 1;
    b.BuymanId = 1;
    b.TypeId = typeId;
    b.TaxRate = 13;
    b.BizDate = QDateTime(date, QTime(0, 0));
    b.Note = S("到货");
    b.Lines = lines;
    return b;
}

inline RBuy SavedArrival(RBuy b)
{
    QString message;
    if (!TBuyBill2::SaveBill(b, message))
        qFatal("arrival not saved: %s", qPrintable(message));
    return b;
}

// An arrival of Qty of every given order line at the order line's price,
// made from the order as the order editor does and then cut down.
inline RBuy ArrivalOf(const ROrder &order, const QList<QPair<int, double>> &lineQtys, int typeId = 1)
{
    RBuy b;
    TBuyBill2::NewFromOrder(order, b);
    b.TypeId = typeId;
    RBuydls kept;
    for (const auto &[index, qty] : lineQtys) {
        RBuydl l = b.Lines[index];
        l.Qty = qty;
        kept << l;
    }
    b.Lines = kept;
    return SavedArrival(b);
}

// An inspection (QA...) and an invoice (IV...) pointing at arrival line
// BuydlId, as those documents store them.
inline void InsertInspectionOf(int buydlId, const QString &code, int id = 1)
{
    if (Count(S("select count(*) from buqualifrm where Id=:Id"), {DBParam(S("Id"), id)}) == 0)
        Exec(S("insert into buqualifrm(Id, Code, HandmanId) values (:Id, :Code, 1)"),
             {DBParam(S("Id"), id), DBParam(S("Code"), code)});
    const int dlId = VariantToInt(Scalar(S("select max(dlId) from buqualifrmdl"))) + 1;
    Exec(S("insert into buqualifrmdl(dlId, MastId, BuydlId) values (:dlId, :MastId, :BuydlId)"),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("BuydlId"), buydlId)});
}

inline void InsertInvoiceOf(int buydlId, const QString &code, int id = 1)
{
    if (Count(S("select count(*) from buinvfrm where Id=:Id"), {DBParam(S("Id"), id)}) == 0)
        Exec(S("insert into buinvfrm(Id, Code, InvNo, SupplierId, HandmanId) values (:Id, :Code, 'NO-1', 1, 1)"),
             {DBParam(S("Id"), id), DBParam(S("Code"), code)});
    const int dlId = VariantToInt(Scalar(S("select max(dlId) from buinvfrmdl"))) + 1;
    Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (:dlId, :MastId, :BuydlId)"),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("BuydlId"), buydlId)});
}

} // namespace arrfix
