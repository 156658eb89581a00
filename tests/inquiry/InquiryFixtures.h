#pragma once

// Inquiries for the inquiry store, price management and price history
// tests: saved through the store, with the prices only price management
// writes set directly.
#include "application/AppFixtures.h"
#include "purchasing/inquiry/InquiryBill.h"

namespace inqfix {

using namespace appfix;

inline RInquirydl InquiryLine(int wareId, const QVariant &qty, const QVariant &price)
{
    RInquirydl l;
    l.WareId = wareId;
    l.WareColor = S("蓝");
    l.Qty = qty;
    l.Price = price;
    return l;
}

// A new inquiry of supplier 1, department 1 and buyer 1 dated Date.
inline RInquiry NewInquiry(const QDate &date, const QList<RInquirydl> &lines = {})
{
    RInquiry q;
    q.OldCode = S("XJ-1");
    q.DeptId = 1;
    q.SupplierId = 1;
    q.BuymanId = 1;
    q.TaxRate = 13;
    q.TimeLimit = date.addDays(30);
    q.BizDate = date;
    q.Note = S("比价");
    q.Lines = lines;
    return q;
}

inline RInquiry SavedInquiry(RInquiry q)
{
    QString message;
    if (!TInquiryBill2::SaveBill(q, message))
        qFatal("inquiry not saved: %s", qPrintable(message));
    return q;
}

// Sets the supplier's quotation and the executed price of a line, as price
// management would have written them.
inline void SetPrices(int dlId, const QVariant &market, const QVariant &execute)
{
    Exec(S("update buinquiryfrmdl set MarketPrice=:M, ExecutePrice=:E where dlId=:Id"),
         {DBParam(S("M"), market), DBParam(S("E"), execute), DBParam(S("Id"), dlId)});
}

// An inquiry of one goods line with all three prices (NULL allowed).
inline RInquiry PricedInquiry(const QDate &date, int wareId, const QVariant &quot, const QVariant &market,
                              const QVariant &execute, int supplierId = 1)
{
    RInquiry q = NewInquiry(date, {InquiryLine(wareId, 10, quot)});
    q.SupplierId = supplierId;
    q = SavedInquiry(q);
    SetPrices(q.Lines[0].dlId, market, execute);
    return q;
}

} // namespace inqfix
