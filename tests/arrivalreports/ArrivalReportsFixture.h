#pragma once

// A small, hand-computed set of arrivals for the arrival reports: written
// straight into the tables so that every figure of a row is known.
//
//   plan PL1 line 11 -> application AP1 line 21 -> order OD1 line 7
//   AR1  supplier 1, dept 1, buyer 1, 2026-03-02, tax 17 %, audited
//        line 1: goods 1, 4 x 2.5 = 10, from order line 7 (plan 11, app 21)
//        line 2: goods 2, 3 x 1.25 = 3.75
//   AR2  supplier 2, dept 2, buyer 2, 2026-03-03, tax 17 %, audited, a
//        return (type 2, Sign -1)
//        line 3: goods 3, 5 x 10 = 50
//   AR3  supplier 1, dept 1, buyer 1, 2026-03-04, no tax, not audited
//        line 4: goods 1, 2 x 7 = 14
//   Invoices: line 1 on two invoice lines (NO-1 of 03-05, NO-2 of 03-06),
//             line 3 on one (NO-1); lines 2 and 4 on none.
//   Quality checks (QA1 of 03-09): line 1 with 0 unqualified, line 2 twice
//             (nothing unqualified typed, and 1 unqualified), line 3 with 2
//             unqualified; line 4 never checked.
//   Goods 4 is never bought.
#include "plan/PlanFixtures.h"
#include "support/CoveredTwice.h"

namespace arrrep
{

using namespace planfix;

inline QDateTime Day(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(0, 0));
}

inline void AddReportArrival(int id, int supplier, int dept, int buyman, const QDateTime &date, int typeId, int taxRate,
                             bool audited)
{
    Exec(S("insert into buy(Id, Code, OldCode, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, TotalFund, "
           "Billman, BillTime, Checkman, CheckTime, [Note]) values (:Id, :Code, :OldCode, :SupplierId, :BuymanId, "
           ":TypeId, :BizDate, :DeptId, :TaxRate, 0, 'sa', :BizDate, :Checkman, :CheckTime, :Note)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("AR%1").arg(id)), DBParam(S("OldCode"), S("SH-%1").arg(id)),
          DBParam(S("SupplierId"), supplier), DBParam(S("BuymanId"), buyman), DBParam(S("TypeId"), typeId),
          DBParam(S("BizDate"), date), DBParam(S("DeptId"), dept), DBParam(S("TaxRate"), taxRate),
          DBParam(S("Checkman"), audited ? QVariant(S("sa")) : QVariant()),
          DBParam(S("CheckTime"), audited ? QVariant(date) : QVariant()), DBParam(S("Note"), S("到货%1").arg(id))});
}

inline void AddReportLine(int dlId, int mastId, int wareId, double qty, double price, int ordlId = 0, int plandlId = 0,
                          int appdlId = 0)
{
    const auto link = [](int id) { return id > 0 ? QVariant(id) : QVariant(); };
    Exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund, dlNote, OrdlId, PlandlId, AppdlId) values "
           "(:dlId, :MastId, :WareId, :Qty, :Price, :Fund, :Note, :OrdlId, :PlandlId, :AppdlId)"),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), mastId), DBParam(S("WareId"), wareId), DBParam(S("Qty"), qty),
          DBParam(S("Price"), price), DBParam(S("Fund"), qty * price), DBParam(S("Note"), S("行%1").arg(dlId)),
          DBParam(S("OrdlId"), link(ordlId)), DBParam(S("PlandlId"), link(plandlId)),
          DBParam(S("AppdlId"), link(appdlId))});
}

inline void AddInvoiceLine(int invId, const QString &invNo, const QDateTime &invDate, int dlId, int buydlId)
{
    if (Count(S("select count(*) from buinvfrm where Id=:Id"), {DBParam(S("Id"), invId)}) == 0)
        Exec(S("insert into buinvfrm(Id, Code, InvNo, InvDate, SupplierId, HandmanId, Billman) values (:Id, :Code, "
               ":InvNo, :InvDate, 1, 1, 'sa')"),
             {DBParam(S("Id"), invId), DBParam(S("Code"), S("IV%1").arg(invId)), DBParam(S("InvNo"), invNo),
              DBParam(S("InvDate"), invDate)});
    Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (:dlId, :MastId, :BuydlId)"),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), invId), DBParam(S("BuydlId"), buydlId)});
}

inline void AddQualityLine(int dlId, int buydlId, const QVariant &unQty, const QString &text)
{
    if (Count(S("select count(*) from buqualifrm where Id=1")) == 0)
        Exec(S("insert into buqualifrm(Id, Code, BizDate, HandmanId, Billman) values (1, 'QA1', :D, 1, 'sa')"),
             {DBParam(S("D"), Day(3, 9))});
    Exec(S("insert into buqualifrmdl(dlId, MastId, BuydlId, UnQty, Quatxt, Trtmnt) values (:dlId, 1, :BuydlId, "
           ":UnQty, :Quatxt, '退回')"),
         {DBParam(S("dlId"), dlId), DBParam(S("BuydlId"), buydlId), DBParam(S("UnQty"), unQty),
          DBParam(S("Quatxt"), text)});
}

// The master rows of the store tests (department 1-2, employee 1, supplier
// 1, goods 1-3), a second supplier and buyer, goods 4, and the arrivals
// above.
inline void InsertReportRows()
{
    InsertMasterRows();
    master::AddSupplier(S("西部五金"), 2);
    master::AddEmployee(S("李采购"), 2);
    master::AddWare(S("W004"), S("扳手"), 0, 4, {{S("Unit"), S("把")}});
    Exec(S("insert into buplanfrm(Id, Code, BizDate, DeptId, Billman) values (1, 'PL1', :D, 1, 'sa')"),
         {DBParam(S("D"), Day(2, 20))});
    Exec(S("insert into buplanfrmdl(dlId, MastId, WareId, Qty) values (11, 1, 1, 4)"));
    Exec(S("insert into buappfrm(Id, Code, BizDate, DeptId, Billman) values (1, 'AP1', :D, 1, 'sa')"),
         {DBParam(S("D"), Day(2, 22))});
    Exec(S("insert into buappfrmdl(dlId, MastId, WareId, Qty, PlandlId) values (21, 1, 1, 4, 11)"));
    Exec(S("insert into buorderfrm(Id, Code, SupplierId, BizDate, DeptId, Billman) values (1, 'OD1', 1, :D, 1, 'sa')"),
         {DBParam(S("D"), Day(2, 25))});
    Exec(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price, PlandlId, AppdlId) values (7, 1, 1, 4, 2.5, "
           "11, 21)"));

    AddReportArrival(1, 1, 1, 1, Day(3, 2), 1, 17, true);
    AddReportLine(1, 1, 1, 4, 2.5, 7, 11, 21);
    AddReportLine(2, 1, 2, 3, 1.25);
    AddReportArrival(2, 2, 2, 2, Day(3, 3), 2, 17, true);
    AddReportLine(3, 2, 3, 5, 10);
    AddReportArrival(3, 1, 1, 1, Day(3, 4), 1, 0, false);
    AddReportLine(4, 3, 1, 2, 7);
    // Stored as the editor saves it: the lines' sum, without the sign.
    Exec(S("update buy set TotalFund=(select sum(Fund) from buydl where buydl.MastId=buy.Id)"));

    // Line 1 invoiced twice and line 2 inspected twice: rows an older
    // program could write, which every list still shows.
    AllowArrivalLinesCoveredTwice();
    AddInvoiceLine(1, S("NO-1"), Day(3, 5), 1, 1);
    AddInvoiceLine(1, S("NO-1"), Day(3, 5), 2, 3);
    AddInvoiceLine(2, S("NO-2"), Day(3, 6), 3, 1);

    AddQualityLine(1, 1, 0.0, S("合格"));
    AddQualityLine(2, 2, QVariant(), QString());
    AddQualityLine(3, 2, 1.0, S("划伤"));
    AddQualityLine(4, 3, 2.0, S("破损"));
}

} // namespace arrrep
