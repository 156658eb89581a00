#pragma once

// Arrivals written straight into their tables with the amounts a
// hand-computed settlement needs, and payments saved through the store.
#include "payables/payment/PaymentSet.h"
#include "plan/PlanFixtures.h"

namespace payfix {

using namespace planfix;

// The company's accounts 1 and 2, a second supplier and employee.
inline void InsertPaymentMasters()
{
    InsertMasterRows();
    master::AddSupplier(S("西部五金"), 2);
    master::AddEmployee(S("李出纳"), 2);
    master::AddRow(S("fn_bank"), 1, {{S("Name"), S("工行基本户")}});
    master::AddRow(S("fn_bank"), 2, {{S("Name"), S("现金")}});
}

// Arrival Id (Code "AR<Id>") of Supplier dated Date with one line of goods 1
// worth Fund, stored as its TotalFund (unsigned); TypeId 2 is a return.
inline void AddArrival(int id, int supplierId, const QDate &date, double fund, int typeId = 1, bool audited = true,
                       const QString &code = QString())
{
    Exec(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, TotalFund, Billman, "
           "BillTime, Checkman, CheckTime) values (:Id, :Code, :SupplierId, 1, :TypeId, :BizDate, 1, 0, :Fund, 'sa', "
           ":BizDate, :Checkman, :CheckTime)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), code.isEmpty() ? S("AR%1").arg(id) : code),
          DBParam(S("SupplierId"), supplierId), DBParam(S("TypeId"), typeId),
          DBParam(S("BizDate"), QDateTime(date, QTime(0, 0))), DBParam(S("Fund"), fund),
          DBParam(S("Checkman"), audited ? QVariant(S("sa")) : QVariant()),
          DBParam(S("CheckTime"), audited ? QVariant(QDateTime(date, QTime(17, 0))) : QVariant())});
    const int dlId = Count(S("select max(dlId) from buydl")) + 1;
    Exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values (:dlId, :MastId, 1, 1, :Fund, :Fund)"),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("Fund"), fund)});
}

// A line settling arrival Id ("AR<Id>").
inline RPaymentdl PayLine(int buyId, const QVariant &pay, const QVariant &discount = {})
{
    RPaymentdl l;
    l.dlId = -1;
    l.MastId = -1;
    l.BuyId = buyId;
    l.BuyCode = S("AR%1").arg(buyId);
    l.dlPayFund = pay;
    l.dlDisFund = discount;
    return l;
}

// A new payment to Supplier by the current operator: account 1, handler 1.
inline RPayment NewPayment(int supplierId, const QList<RPaymentdl> &lines, int sign = 1,
                           const QDate &date = QDate(2026, 3, 10))
{
    RPayment p;
    p.BizDate = QDateTime(date, QTime(0, 0));
    p.SupplierId = supplierId;
    p.DeptId = 1;
    p.Sign = sign;
    p.BankId = 1;
    p.HandmanId = 1;
    p.Note = S("货款");
    p.Lines = lines;
    return p;
}

inline RPayment SavedPayment(RPayment p)
{
    QString message;
    if (!TPaymentSet::SaveBill(p, message))
        qFatal("payment not saved: %s", qPrintable(message));
    return p;
}

inline RPayment LoadedPayment(int id)
{
    RPayment p;
    p.Id = id;
    if (!TPaymentSet::LoadBill(p))
        qFatal("payment %d not found", id);
    return p;
}

} // namespace payfix
