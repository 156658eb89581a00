#pragma once

// A supplier's payables sources for the statement tests: arrivals, payments
// and invoices written straight into their tables (with the dates, first
// saving times and amounts a hand-computed fixture needs), other payables
// saved through their store.
#include "payables/otherpayables/ShldoutSet.h"
#include "quality/QuaFixtures.h"

namespace shldoutfix {

using namespace quafix;

inline QDateTime At(const QDate &date, int hour = 0, int minute = 0) { return QDateTime(date, QTime(hour, minute)); }

// Arrival Id of Supplier on Date, first saved at BillTime (midnight of the
// date when not given); TypeId 2 is a return. TotalFund is the sum of the
// lines, as the arrival store writes it. Returns the dlIds of its lines.
inline QList<int> Arrival(int id, int supplierId, const QDate &date, const QList<TArrivalLine> &lines, int typeId = 1,
                          const QDateTime &billTime = QDateTime(), const QVariant &deptId = 1)
{
    const QList<int> ids = AddArrival(id, supplierId, date, lines, false, typeId);
    Exec(S("update buy set TotalFund=(select sum(Fund) from buydl where MastId=:Id), DeptId=:Dept, BillTime=:T "
           "where Id=:Id"),
         {DBParam(S("Id"), id), DBParam(S("Dept"), deptId),
          DBParam(S("T"), billTime.isValid() ? billTime : At(date))});
    return ids;
}

struct TPay {
    QVariant PayFund, DisFund, Prefund, OtherFund;
    int Sign = 1;
};

// Payment Id ("FK<Id>") of Supplier on Date, first saved at BillTime.
inline void Payment(int id, int supplierId, const QDate &date, const TPay &p, const QDateTime &billTime = QDateTime())
{
    Exec(S("insert into payment(Id, Code, BizDate, SupplierId, DeptId, Sign, Prefund, OtherFund, PayFund, DisFund, "
           "Billman, BillTime, [Note]) values (:Id, :Code, :D, :S, 1, :Sign, :Pre, :Other, :Pay, :Dis, 'sa', :T, "
           ":Note)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("FK%1").arg(id)), DBParam(S("D"), At(date)),
          DBParam(S("S"), supplierId), DBParam(S("Sign"), p.Sign), DBParam(S("Pre"), p.Prefund),
          DBParam(S("Other"), p.OtherFund), DBParam(S("Pay"), p.PayFund), DBParam(S("Dis"), p.DisFund),
          DBParam(S("T"), billTime.isValid() ? billTime : At(date)), DBParam(S("Note"), S("付款%1").arg(id))});
}

// Invoice Id ("IV<Id>", number "NO<Id>") of Supplier dated Date over the
// arrival lines BuydlIds.
inline void Invoice(int id, int supplierId, const QDate &date, const QList<int> &buydlIds)
{
    Exec(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, TotalFund, Billman, BillTime) values (:Id, "
           ":Code, :No, :D, :S, 0, 'sa', :D)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("IV%1").arg(id)), DBParam(S("No"), S("NO%1").arg(id)),
          DBParam(S("D"), At(date)), DBParam(S("S"), supplierId)});
    for (int buydlId : buydlIds)
        Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (:dlId, :M, :B)"),
             {DBParam(S("dlId"), Count(S("select max(dlId) from buinvfrmdl")) + 1), DBParam(S("M"), id),
              DBParam(S("B"), buydlId)});
}

// Payable kinds 1 "运费" and 2 "罚款".
inline void AddItems()
{
    master::AddRow(S("shouldout_item"), 1, {{S("Name"), S("运费")}});
    master::AddRow(S("shouldout_item"), 2, {{S("Name"), S("罚款")}});
}

// A new other payable of the current operator.
inline RShldout NewShldout(int supplierId, const QDate &date, const QVariant &fund, int sign = 1, int itemId = 1)
{
    RShldout s;
    s.SupplierId = supplierId;
    s.BizDate = At(date);
    s.ItemId = itemId;
    s.DeptId = 1;
    s.Fund = fund;
    s.Sign = sign;
    s.HandmanId = 1;
    s.Note = S("杂费");
    s.Billman = CurOperator.LoginId;
    return s;
}

inline RShldout SavedShldout(RShldout s)
{
    QString message;
    if (!TShldoutSet::SaveBill(s, message))
        qFatal("other payable not saved: %s", qPrintable(message));
    return s;
}

} // namespace shldoutfix
