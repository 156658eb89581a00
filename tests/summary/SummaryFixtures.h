#pragma once

// Four arrivals over two departments, two buyers and two suppliers, with
// returns and unaudited ones, over goods in a small catalogue tree:
//   A1 2026-03-02 supplier 1, dept 1, buyer 1, receipt, audited:
//      W001 8 x 10, W002 2 x 5
//   A2 2026-03-20 supplier 1, dept 2, buyer 1, return, audited: W001 5 x 10
//   A3 2026-11-05 supplier 2, dept 1, buyer 1, receipt, not audited:
//      W003 4 x 2.5, W004 3 x 1
//   A4 2025-11-30 supplier 2, dept 1, buyer 2, return, not audited:
//      W003 4 x 2.5
// Catalogues: 钢材 "1." with 板材 "1.2." below it, 五金 "3."; W001 is 板材,
// W002 钢材, W003 五金, W004 unclassified. All signed: quantity 8, amount 43.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "support/MasterFixtures.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sumfix
{

inline void Exec(const QString &sql, const TDBParameters &params = {})
{
    Database->ExecSql(sql, params);
}

struct TLine {
    int WareId;
    double Qty;
    double Price;
};

inline void AddArrival(int id, const QDate &date, int supplierId, int deptId, int buymanId, int typeId, bool audited,
                       const QList<TLine> &lines)
{
    const QDateTime day(date, QTime(0, 0));
    Exec(S("insert into buy(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, Billman, BillTime, "
           "Checkman, CheckTime) values (:Id, :Code, :SupplierId, :BuymanId, :TypeId, :BizDate, :DeptId, 0, 'sa', "
           ":BizDate, :Checkman, :CheckTime)"),
         {DBParam(S("Id"), id), DBParam(S("Code"), S("AR%1").arg(id)), DBParam(S("SupplierId"), supplierId),
          DBParam(S("BuymanId"), buymanId), DBParam(S("TypeId"), typeId), DBParam(S("BizDate"), day),
          DBParam(S("DeptId"), deptId), DBParam(S("Checkman"), audited ? QVariant(S("sa")) : QVariant()),
          DBParam(S("CheckTime"), audited ? QVariant(day.addSecs(17 * 3600)) : QVariant())});
    for (const TLine &l : lines) {
        TMemDataSet ds;
        Database->OpenQuery(S("select max(dlId) from buydl"), {}, ds);
        const int dlId = VariantToInt(ds.ValueAt(0, 0)) + 1;
        Exec(S("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values (:dlId, :MastId, :WareId, :Qty, "
               ":Price, :Fund)"),
             {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("WareId"), l.WareId),
              DBParam(S("Qty"), l.Qty), DBParam(S("Price"), l.Price), DBParam(S("Fund"), l.Qty * l.Price)});
    }
}

inline void InsertArrivals()
{
    master::AddDepartment(S("采购部"), 1);
    master::AddDepartment(S("生产部"), 2);
    master::AddEmployee(S("王采购"), 1);
    master::AddEmployee(S("李采购"), 2);
    master::AddSupplier(S("东方钢材"), 1, {{S("Tel"), S("0571-1")}, {S("Linkman"), S("陈")}});
    master::AddSupplier(S("西部五金"), 2, {{S("Tel"), S("028-2")}, {S("Linkman"), S("赵")}});
    master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
    master::AddCatalogue(S("1.2."), S("板材"), 2, 1, 2);
    master::AddCatalogue(S("3."), S("五金"), 3, 0, 3);
    master::AddWare(S("W001"), S("钢板"), 2, 1, {{S("Unit"), S("张")}});
    master::AddWare(S("W002"), S("角钢"), 1, 2, {{S("Unit"), S("根")}});
    master::AddWare(S("W003"), S("螺钉"), 3, 3, {{S("Unit"), S("盒")}});
    master::AddWare(S("W004"), S("手套"), 0, 4, {{S("Unit"), S("双")}});
    AddArrival(1, QDate(2026, 3, 2), 1, 1, 1, 1, true, {{1, 8, 10}, {2, 2, 5}});
    AddArrival(2, QDate(2026, 3, 20), 1, 2, 1, 2, true, {{1, 5, 10}});
    AddArrival(3, QDate(2026, 11, 5), 2, 1, 1, 1, false, {{3, 4, 2.5}, {4, 3, 1}});
    AddArrival(4, QDate(2025, 11, 30), 2, 1, 2, 2, false, {{3, 4, 2.5}});
}

} // namespace sumfix
