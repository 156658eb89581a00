#pragma once

// Master rows and plans for the plan store tests.
#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "purchasing/PlanBill.h"

#include <QDate>
#include <QString>

namespace planfix {

inline QString S(const char *text) { return QString::fromUtf8(text); }

inline void Exec(const QString &sql, const TDBParameters &params = {}) { Database->ExecSql(sql, params); }

inline QVariant Scalar(const QString &sql, const TDBParameters &params = {})
{
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
}

inline int Count(const QString &sql, const TDBParameters &params = {}) { return VariantToInt(Scalar(sql, params)); }

// Departments 1-2, plan types 1-2, goods 1-3 with all twelve texts, one
// employee, supplier and order type.
inline void InsertMasterRows()
{
    Exec(S("insert into departments(Id, Name) values (1, '采购部'), (2, '生产部')"));
    Exec(S("insert into buplantype(Id, Name) values (1, '生产计划'), (2, '维修计划')"));
    Exec(S("insert into employee(Id, Name) values (1, '王采购')"));
    Exec(S("insert into supplier(Id, Name) values (1, '东方钢材')"));
    Exec(S("insert into buordertype(Id, Name) values (1, '常规')"));
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        Exec(S("insert into ware(Id, Code, Name, LookId, PartNo, Brand, Package, Barcode, S08, S09, S10, S11, Unit) "
               "values (:Id, :Code, :Name, :LookId, :PartNo, :Brand, :Package, :Barcode, :S08, :S09, :S10, :S11, :Unit)"),
             {DBParam(S("Id"), i), DBParam(S("Code"), S("W00") + n), DBParam(S("Name"), S("钢板") + n),
              DBParam(S("LookId"), S("GB") + n), DBParam(S("PartNo"), S("P-") + n), DBParam(S("Brand"), S("宝钢")),
              DBParam(S("Package"), S("捆")), DBParam(S("Barcode"), S("69000") + n), DBParam(S("S08"), S("s8-") + n),
              DBParam(S("S09"), S("s9-") + n), DBParam(S("S10"), S("s10-") + n), DBParam(S("S11"), S("s11-") + n),
              DBParam(S("Unit"), S("张"))});
    }
}

inline RPlandl Line(int wareId, const QVariant &qty, const QVariant &price, const QString &note = QString())
{
    RPlandl l;
    l.WareId = wareId;
    l.WareColor = S("蓝");
    l.WareSize = S("2米");
    l.WareProp = S("A级");
    l.Qty = qty;
    l.Price = price;
    l.dlNote = note;
    return l;
}

// A new plan of the current operator with Lines lines over goods 1-3.
inline RPlan NewPlan(int lines = 3, const QString &name = S("三月钢材"))
{
    RPlan p;
    p.PlanName = name;
    p.BatchNo = S("B-01");
    p.DeptId = 1;
    p.TypeId = 1;
    p.BizDate = QDate(2026, 3, 5);
    p.TimeLimit = QDate(2026, 4, 1);
    p.Billman = CurOperator.LoginId;
    p.Note = S("急用");
    for (int i = 0; i < lines; ++i)
        p.Lines.append(Line(1 + i % 3, 10 + i, 2.5, S("行%1").arg(i + 1)));
    return p;
}

inline void LogIn(const QString &loginId, const QString &rights = S(",1056,"))
{
    CurOperator.Clear();
    CurOperator.LoginId = loginId;
    CurOperator.Rights = rights;
}

} // namespace planfix
