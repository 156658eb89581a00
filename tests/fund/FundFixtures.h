#pragma once

// Payables documents written straight into their tables, so that a
// hand-computed fixture says exactly which amounts, dates, departments and
// directions each source holds.
#include "plan/PlanFixtures.h"

#include <QDate>
#include <QList>
#include <QVariant>

namespace fundfix {

using namespace planfix;

inline QVariant Day(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// The next Id of a table (1 for an empty one).
inline int NextId(const char *table, const char *column = "Id")
{
    return Count(S("select max(%1) from %2").arg(S(column), S(table))) + 1;
}

// An arrival of Supplier in Dept dated Date whose lines carry Funds; its
// header total is their sum. TypeId 2 is a return. Returns the dlIds.
inline QList<int> AddArrival(int supplierId, const QDate &date, const QList<double> &funds, int deptId = 1,
                             int typeId = 1)
{
    const int id = NextId("buy");
    double total = 0;
    for (double f : funds)
        total += f;
    Exec(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, TotalFund, Billman, "
           "BillTime) values (:Id, :Code, :SupplierId, 1, :TypeId, :BizDate, :DeptId, 0, :TotalFund, 'sa', :BizDate)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("AR%1").arg(id)), DBParam(S("SupplierId"), supplierId),
          DBParam(S("TypeId"), typeId), DBParam(S("BizDate"), Day(date)), DBParam(S("DeptId"), deptId),
          DBParam(S("TotalFund"), total)});
    QList<int> ids;
    for (double f : funds) {
        const int dlId = NextId("buydl", "dlId");
        Exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values (:dlId, :MastId, 1, 1, :Fund, "
               ":Fund)"),
             {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("Fund"), f)});
        ids << dlId;
    }
    return ids;
}

// An invoice of Supplier dated Date covering the arrival lines.
inline int AddInvoice(int supplierId, const QDate &date, const QList<int> &buydlIds)
{
    const int id = NextId("buinvfrm");
    Exec(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, HandmanId, Billman, BillTime) values (:Id, "
           ":Code, :InvNo, :InvDate, :SupplierId, 1, 'sa', :InvDate)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("IV%1").arg(id)), DBParam(S("InvNo"), S("NO%1").arg(id)),
          DBParam(S("InvDate"), Day(date)), DBParam(S("SupplierId"), supplierId)});
    for (int buydlId : buydlIds)
        Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (:dlId, :MastId, :BuydlId)"),
             {DBParam(S("dlId"), NextId("buinvfrmdl", "dlId")), DBParam(S("MastId"), id),
              DBParam(S("BuydlId"), buydlId)});
    return id;
}

struct TPay {
    QVariant PayFund, DisFund, Prefund, OtherFund;
    int Sign = 1;
};

// A payment of Supplier in Dept dated Date (no lines: the sums are stored
// on the header, where the payables read them).
inline int AddPayment(int supplierId, const QDate &date, const TPay &p, int deptId = 1)
{
    const int id = NextId("payment");
    Exec(S("insert into payment(Id, Code, SupplierId, Sign, Prefund, OtherFund, PayFund, DisFund, HandmanId, BizDate, "
           "DeptId, Billman, BillTime) values (:Id, :Code, :SupplierId, :Sign, :Prefund, :OtherFund, :PayFund, "
           ":DisFund, 1, :BizDate, :DeptId, 'sa', :BizDate)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("FK%1").arg(id)), DBParam(S("SupplierId"), supplierId),
          DBParam(S("Sign"), p.Sign), DBParam(S("Prefund"), p.Prefund), DBParam(S("OtherFund"), p.OtherFund),
          DBParam(S("PayFund"), p.PayFund), DBParam(S("DisFund"), p.DisFund), DBParam(S("BizDate"), Day(date)),
          DBParam(S("DeptId"), deptId)});
    return id;
}

// An other payable of Supplier: Sign 1 "增加", -1 "减少".
inline int AddOther(int supplierId, const QDate &date, double fund, int sign = 1, int deptId = 1)
{
    if (Count(S("select count(*) from shouldout_item where Id=1")) == 0)
        Exec(S("insert into shouldout_item(Id, Name) values (1, '运费')"));
    const int id = NextId("shouldout");
    Exec(S("insert into shouldout(Id, Code, SupplierId, ItemId, Fund, Sign, HandmanId, BizDate, DeptId, Billman, "
           "BillTime) values (:Id, :Code, :SupplierId, 1, :Fund, :Sign, 1, :BizDate, :DeptId, 'sa', :BizDate)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("YF%1").arg(id)), DBParam(S("SupplierId"), supplierId),
          DBParam(S("Fund"), fund), DBParam(S("Sign"), sign), DBParam(S("BizDate"), Day(date)),
          DBParam(S("DeptId"), deptId)});
    return id;
}

} // namespace fundfix
