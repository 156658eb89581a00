#pragma once

// Four suppliers scored over March 2026 (February is the period before).
// Arrival type 1 receives (sign 1), type 2 returns (sign -1).
//
// 甲 (1): orders O1 2026-03-02 due 03-10 (L11 W1 10 x 5, L12 W2 4 x 20),
//   O2 2026-03-31 23:00 due 04-05 (L21 W3 2 x 50), O0 2026-02-27 (not in
//   March). Arrivals: R0 02-10 W1 10 x 4, W2 2 x 25 (February prices);
//   R1 03-10 15:00 L11 6 x 5, L12 4 x 20; R2 03-12 L11 6 x 5; R3 03-15
//   return L12 1 x 20; R4 04-02 L21 2 x 50 (after March).
//   Inspected: R1's W1 (no unqualified), R1's W2 (1 unqualified), R2's W1
//   (0 unqualified), R0's W1 (3 unqualified, February).
//   Payments: P1 03-20 R1 60, R2 30; P2 04-09 R1 40 + 10 discount; P3
//   04-20 money back (sign -1) on R2 5.
//   Orders 2, lines 3; on time 2 of 3 received lines with a deadline (R2
//   late); fill (10/10 capped, 3/4, 0/2) / 3 = 58.33; returned 20 of 140
//   received = 14.29; passed 2 of 3 = 66.67; price: March 12 W1 at 5 and 4
//   W2 at 20 = 140 against 12 x 4 + 4 x 25 = 148, -5.41; paid in full: R1
//   only (R2 25 of 30 after the money back), 03-10 to 04-09 = 30 days.
// 乙 (2): no orders. S1 03-01 00:00 W1 10 x 6, S2 03-31 W2 5 x 10, S3
//   04-01 00:00 W3 (after March), S0 02-28 W1 10 x 5. Orders 0; no
//   deadline, order, inspection or payment to measure; returned 0 of 110;
//   price W1 60 against 50, +20.
// 丙 (3): an arrival 02-15 and an order 04-01 only: not in March's list.
// 丁 (4): O4 2026-03-05 without a deadline (L41 W1 5 x 5), O5 2026-02-28
//   23:59 (not in March). T1 03-06 L41 5 x 5, paid the same day.
//   Orders 1, lines 1; no deadline: no on-time rate; filled 100; returned
//   0; paid after 0 days.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Utf8.h"
#include "support/MasterFixtures.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace scorefix
{

inline QVariant at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

inline int AddOrder(int id, int supplierId, const QVariant &date, const QVariant &deadline)
{
    return master::AddRow(S("buorderfrm"), id,
                          {{S("Code"), S("OD%1").arg(id)}, {S("SupplierId"), supplierId}, {S("BizDate"), date},
                           {S("TimeLimit"), deadline}, {S("TaxRate"), 0}, {S("Billman"), S("sa")}});
}

inline void AddOrderLine(int dlId, int orderId, int wareId, double qty, double price)
{
    Database->ExecSql(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, Fund) values (:dlId, :MastId, "
                        ":WareId, :Qty, :Price, :Fund)"),
                      {DBParam(S("dlId"), dlId), DBParam(S("MastId"), orderId), DBParam(S("WareId"), wareId),
                       DBParam(S("Qty"), qty), DBParam(S("Price"), price), DBParam(S("Fund"), qty * price)});
}

struct TLine {
    int dlId;
    int WareId;
    double Qty;
    double Price;
    int OrdlId = 0; // 0: not from an order
};

inline void AddArrival(int id, int supplierId, const QVariant &date, int typeId, const QList<TLine> &lines)
{
    double total = 0;
    for (const TLine &l : lines)
        total += l.Qty * l.Price;
    master::AddRow(S("buy"), id,
                   {{S("Code"), S("AR%1").arg(id)}, {S("SupplierId"), supplierId}, {S("BizDate"), date},
                    {S("TypeId"), typeId}, {S("TaxRate"), 0}, {S("TotalFund"), total}, {S("Billman"), S("sa")}});
    for (const TLine &l : lines)
        Database->ExecSql(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, OrdlId) values (:dlId, "
                            ":MastId, :WareId, :Qty, :Price, :Fund, :OrdlId)"),
                          {DBParam(S("dlId"), l.dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), l.WareId),
                           DBParam(S("Qty"), l.Qty), DBParam(S("Price"), l.Price),
                           DBParam(S("Fund"), l.Qty * l.Price),
                           DBParam(S("OrdlId"), l.OrdlId > 0 ? QVariant(l.OrdlId) : QVariant())});
}

// An inspection of arrival lines: (arrival line, unqualified units or NULL).
inline void AddInspection(int id, const QList<std::pair<int, QVariant>> &lines)
{
    master::AddRow(S("buqualifrm"), id,
                   {{S("Code"), S("QA%1").arg(id)}, {S("BizDate"), at(2026, 3, 20)}, {S("Billman"), S("sa")}});
    int n = 0;
    for (const auto &[buydlId, unQty] : lines)
        Database->ExecSql(S("insert into buqualifrmdl(dlId, MastId, BuydlId, UnQty) values (:dlId, :MastId, "
                            ":BuydlId, :UnQty)"),
                          {DBParam(S("dlId"), id * 100 + ++n), DBParam(S("MastId"), id),
                           DBParam(S("BuydlId"), buydlId), DBParam(S("UnQty"), unQty)});
}

struct TSettle {
    int BuyId;
    double Pay;
    double Discount = 0;
};

inline void AddPayment(int id, int supplierId, const QVariant &date, int sign, const QList<TSettle> &lines)
{
    master::AddRow(S("payment"), id,
                   {{S("Code"), S("FK%1").arg(id)}, {S("SupplierId"), supplierId}, {S("BizDate"), date},
                    {S("Sign"), sign}, {S("Billman"), S("sa")}});
    int n = 0;
    for (const TSettle &l : lines)
        Database->ExecSql(S("insert into paymentdl(dlId, MastId, BuyId, BuyCode, dlPayFund, dlDisFund) values "
                            "(:dlId, :MastId, :BuyId, :BuyCode, :Pay, :Dis)"),
                          {DBParam(S("dlId"), id * 100 + ++n), DBParam(S("MastId"), id), DBParam(S("BuyId"), l.BuyId),
                           DBParam(S("BuyCode"), S("AR%1").arg(l.BuyId)), DBParam(S("Pay"), l.Pay),
                           DBParam(S("Dis"), l.Discount)});
}

inline void InsertScoreData()
{
    using master::AddSupplier;
    AddSupplier(S("甲供应商"), 1);
    AddSupplier(S("乙供应商"), 2);
    AddSupplier(S("丙供应商"), 3);
    AddSupplier(S("丁供应商"), 4);
    master::AddWare(S("W1"), S("钢板"), 0, 1);
    master::AddWare(S("W2"), S("角钢"), 0, 2);
    master::AddWare(S("W3"), S("螺钉"), 0, 3);

    // 甲
    AddOrder(1, 1, at(2026, 3, 2), at(2026, 3, 10));
    AddOrderLine(11, 1, 1, 10, 5);
    AddOrderLine(12, 1, 2, 4, 20);
    AddOrder(2, 1, at(2026, 3, 31, 23), at(2026, 4, 5));
    AddOrderLine(21, 2, 3, 2, 50);
    AddOrder(3, 1, at(2026, 2, 27), at(2026, 3, 1));
    AddOrderLine(31, 3, 1, 10, 4);
    AddArrival(10, 1, at(2026, 2, 10), 1, {{101, 1, 10, 4, 31}, {102, 2, 2, 25}});
    AddArrival(11, 1, at(2026, 3, 10, 15), 1, {{111, 1, 6, 5, 11}, {112, 2, 4, 20, 12}});
    AddArrival(12, 1, at(2026, 3, 12), 1, {{121, 1, 6, 5, 11}});
    AddArrival(13, 1, at(2026, 3, 15), 2, {{131, 2, 1, 20, 12}});
    AddArrival(14, 1, at(2026, 4, 2), 1, {{141, 3, 2, 50, 21}});
    AddInspection(1, {{111, QVariant()}, {112, 1.0}, {121, 0.0}, {101, 3.0}});
    AddPayment(1, 1, at(2026, 3, 20), 1, {{11, 60}, {12, 30}});
    AddPayment(2, 1, at(2026, 4, 9), 1, {{11, 40, 10}});
    AddPayment(3, 1, at(2026, 4, 20), -1, {{12, 5}});

    // 乙
    AddArrival(20, 2, at(2026, 3, 1), 1, {{201, 1, 10, 6}});
    AddArrival(21, 2, at(2026, 3, 31), 1, {{211, 2, 5, 10}});
    AddArrival(22, 2, at(2026, 4, 1), 1, {{221, 3, 1, 10}});
    AddArrival(23, 2, at(2026, 2, 28), 1, {{231, 1, 10, 5}});

    // 丙
    AddArrival(30, 3, at(2026, 2, 15), 1, {{301, 1, 1, 1}});
    AddOrder(6, 3, at(2026, 4, 1), QVariant());
    AddOrderLine(61, 6, 1, 1, 1);

    // 丁
    AddOrder(4, 4, at(2026, 3, 5), QVariant());
    AddOrderLine(41, 4, 1, 5, 5);
    AddOrder(5, 4, at(2026, 2, 28, 23, 59), at(2026, 3, 3));
    AddOrderLine(51, 5, 2, 1, 1);
    AddArrival(40, 4, at(2026, 3, 6), 1, {{401, 1, 5, 5, 41}});
    AddPayment(4, 4, at(2026, 3, 6), 1, {{40, 25}});
}

} // namespace scorefix
