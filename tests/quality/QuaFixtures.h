#pragma once

// Arrivals written straight into their tables (with the goods, supplier and
// order a hand-computed fixture needs) and inspections saved through the
// store.
#include "plan/PlanFixtures.h"
#include "purchasing/inspection/QuaBill.h"

#include <QList>

namespace quafix {

using namespace planfix;

struct TArrivalLine {
    int WareId;
    double Qty;
    QVariant Price;
};

// Arrival Id (Code "AR<Id>") of Supplier dated Date, buyer 1, with Lines
// (Fund = Qty x Price); TypeId 2 is a return. Audited unless told not to.
// Returns the dlIds of its lines in order.
inline QList<int> AddArrival(int id, int supplierId, const QDate &date, const QList<TArrivalLine> &lines,
                             bool audited = true, int typeId = 1, int ordlId = 0)
{
    Exec(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, Billman, BillTime, "
           "Checkman, CheckTime, [Note]) values (:Id, :Code, :SupplierId, 1, :TypeId, :BizDate, 1, 0, 'sa', "
           ":BizDate, :Checkman, :CheckTime, :Note)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("AR%1").arg(id)), DBParam(S("SupplierId"), supplierId),
          DBParam(S("TypeId"), typeId), DBParam(S("BizDate"), QDateTime(date, QTime(0, 0))),
          DBParam(S("Checkman"), audited ? QVariant(S("sa")) : QVariant()),
          DBParam(S("CheckTime"), audited ? QVariant(QDateTime(date, QTime(17, 0))) : QVariant()),
          DBParam(S("Note"), S("到货%1").arg(id))});
    QList<int> ids;
    for (const TArrivalLine &l : lines) {
        const int dlId = Count(S("select max(dlId) from buydl")) + 1;
        const QVariant fund = l.Price.isNull() ? QVariant() : QVariant(l.Qty * l.Price.toDouble());
        Exec(S("insert into buydl(dlId, MastId, WareId, WareColor, Qty, Price, Fund, dlNote, OrdlId) values (:dlId, "
               ":MastId, :WareId, '蓝', :Qty, :Price, :Fund, :Note, :OrdlId)"),
             {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), l.WareId),
              DBParam(S("Qty"), l.Qty), DBParam(S("Price"), l.Price), DBParam(S("Fund"), fund),
              DBParam(S("Note"), S("行%1").arg(dlId)), DBParam(S("OrdlId"), ordlId > 0 ? QVariant(ordlId) : QVariant())});
        ids << dlId;
    }
    return ids;
}

inline RQuadl QuaLine(int buydlId, const QVariant &unQty = {}, const QVariant &fund = {})
{
    RQuadl l;
    l.BuydlId = buydlId;
    l.UnQty = unQty;
    l.Fund = fund;
    l.Quatxt = unQty.isNull() ? QString() : S("划伤");
    l.Trtmnt = S("退回");
    return l;
}

// A new inspection by inspector 1 dated Date.
inline RQua NewQua(const QList<RQuadl> &lines, const QDate &date = QDate(2026, 3, 9), int handmanId = 1)
{
    RQua q;
    q.UserCode = S("JY-1");
    q.BizDate = QDateTime(date, QTime(0, 0));
    q.HandmanId = handmanId;
    q.Note = S("抽检");
    q.Lines = lines;
    return q;
}

inline RQua SavedQua(RQua q)
{
    QString message;
    if (!TQuaBill2::SaveBill(q, message))
        qFatal("inspection not saved: %s", qPrintable(message));
    return q;
}

} // namespace quafix
