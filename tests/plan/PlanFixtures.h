/*
 * Builds the starting state for the plan store tests: master rows, sample plans and lines, an
 * operator, and helpers that run SQL through the global Database. A test needs the database first,
 * then InsertMasterRows, because NewPlan and Line refer to the department, type and ware ids those
 * rows create. LogIn sets the operator whose LoginId NewPlan writes as the plan's maker.
 */
#pragma once

// Master rows and plans for the plan store tests.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/plan/PlanBill.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"

#include <QDate>
#include <QString>

namespace planfix {

// The store tests' clock: documents are saved and audited at this time.
inline const QDateTime kMarch(QDate(2026, 3, 6), QTime(9, 30, 0));

inline void Exec(const QString &sql, const TDBParameters &params = {}) { Database->ExecSql(sql, params); }

// Yields a null QVariant when the query returns no rows, so to a caller an absent row and a SQL
// NULL look the same.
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
    master::AddDepartment(S("采购部"), 1);
    master::AddDepartment(S("生产部"), 2);
    master::AddPlanType(S("生产计划"), 1);
    master::AddPlanType(S("维修计划"), 2);
    master::AddEmployee(S("王采购"), 1);
    master::AddSupplier(S("东方钢材"), 1);
    master::AddOrderType(S("常规"), 1);
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        // Each ware's texts carry its id as a suffix. For example, ware 2 gets code W002 and
        // barcode 690002, so loaded lines can be checked text by text.
        master::AddWare(S("W00") + n, S("钢板") + n, 0, i,
                        {{S("LookId"), S("GB") + n}, {S("PartNo"), S("P-") + n}, {S("Brand"), S("宝钢")},
                         {S("Package"), S("捆")}, {S("Barcode"), S("69000") + n}, {S("S08"), S("s8-") + n},
                         {S("S09"), S("s9-") + n}, {S("S10"), S("s10-") + n}, {S("S11"), S("s11-") + n},
                         {S("Unit"), S("张")}});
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
    // Cleared first so that no rights or fields of an earlier login survive.
    CurOperator.Clear();
    CurOperator.LoginId = loginId;
    CurOperator.Rights = rights;
}

} // namespace planfix
