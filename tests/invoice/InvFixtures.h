#pragma once

// Invoices saved through the store over arrivals written straight into their
// tables (the quality check's arrival fixture).
#include "payables/invoice/InvBill.h"
#include "quality/QuaFixtures.h"

#include <QList>

namespace invfix
{

using namespace quafix;

inline RInvdl InvLine(int buydlId, const QVariant &fund = {}, const QString &note = QString())
{
    RInvdl l;
    l.BuydlId = buydlId;
    l.Fund = fund;
    l.dlNote = note;
    return l;
}

// A new invoice of Supplier dated Date, handled by employee 1.
inline RInv NewInv(int supplierId, const QList<RInvdl> &lines, const QDate &date = QDate(2026, 3, 9),
                   const QString &invNo = QStringLiteral("00012345"))
{
    RInv v;
    v.InvCode = S("3100261130");
    v.InvNo = invNo;
    v.InvDate = QDateTime(date, QTime(0, 0));
    v.SupplierId = supplierId;
    v.HandmanId = 1;
    v.Note = S("增值税专票");
    v.Lines = lines;
    return v;
}

struct TOrderLine {
    int WareId;
    double Qty;
    double Price;
    QVariant Discount;
};

// Order Id ("OD<Id>") of supplier 1, dated Feb 1, with the tax rate given;
// returns the dlIds of its lines (Id * 10 + position).
inline QList<int> AddOrder(int id, int taxRate, const QList<TOrderLine> &lines)
{
    Exec(S("insert into buorderfrm(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, Billman, "
           "BillTime) values (:Id, :Code, 1, 1, 1, :BizDate, 1, :TaxRate, 'sa', :BizDate)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("OD%1").arg(id)), DBParam(S("TaxRate"), taxRate),
          DBParam(S("BizDate"), QDateTime(QDate(2026, 2, 1), QTime(0, 0)))});
    QList<int> ids;
    for (const TOrderLine &l : lines) {
        const int dlId = id * 10 + int(ids.size()) + 1;
        Exec(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Discount, Fund) values (:dlId, :MastId, "
               ":WareId, :Qty, :Price, :Discount, :Fund)"),
             {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), l.WareId),
              DBParam(S("Qty"), l.Qty), DBParam(S("Price"), l.Price), DBParam(S("Discount"), l.Discount),
              DBParam(S("Fund"), l.Qty * l.Price)});
        ids << dlId;
    }
    return ids;
}

inline void SetTaxRate(int buyId, int taxRate)
{
    Exec(S("update buy set TaxRate=:TaxRate where Id=:Id"), {DBParam(S("TaxRate"), taxRate), DBParam(S("Id"), buyId)});
}

inline RInv SavedInv(RInv v)
{
    QString message;
    if (!TbuInvBill2::SaveBill(v, message))
        qFatal("invoice not saved: %s", qPrintable(message));
    return v;
}

} // namespace invfix
