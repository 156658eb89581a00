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

inline RInv SavedInv(RInv v)
{
    QString message;
    if (!TbuInvBill2::SaveBill(v, message))
        qFatal("invoice not saved: %s", qPrintable(message));
    return v;
}

} // namespace invfix
