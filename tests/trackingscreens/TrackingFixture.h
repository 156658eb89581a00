#pragma once

// A small purchasing chain for the tracking screens: one audited plan whose
// four lines stand for the tracking cases, applications taken from it with
// different buyers, and orders, arrivals (one a return) and an inquiry
// pointing at the lines.
//
// Plan lines (goods, catalogue):
//   L1 W1 "1."    plan 10, inquired, ordered 10, arrived 10   -> finished, ordered exactly
//   L2 W2 "1.1."  plan 5,  ordered 3,  nothing arrived         -> open, partly ordered
//   L3 W3 "2."    plan 8,  ordered 12, arrived 2, returned 1   -> open, over-ordered
//   L4 W4 none    plan 4,  nothing, terminated                 -> terminated, never ordered
// Application lines (audited application unless said):
//   A1 from L1, W1, 10, buyer 王采购 (1): ordered 10, arrived 12
//   A2 W3, 6, buyer 李采购 (2): ordered 2
//   A3 W4, 3, no buyer
//   A4 W2, 1, buyer 王采购, application not audited
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/plan/PlanBill.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"

#include <QApplication>
#include <QDate>
#include <QMap>
#include <QPointer>
#include <QtTest>

namespace trackfix {

struct TChain {
    QMap<QString, int> Line; // "L1" ... "L4", "A1" ... "A4" -> dlId
    int PlanId = 0;
    int AppId = 0;
    int OpenAppId = 0;
};

inline void Exec(const QString &sql, const TDBParameters &params)
{
    Database->ExecSql(sql, params);
}

inline int Number(const QString &sql, const TDBParameters &params)
{
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

inline RPlandl PlanLine(int wareId, double qty)
{
    RPlandl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = 2.0;
    return l;
}

inline RAppdl AppLine(int wareId, double qty, int buyer, int plandlId = 0)
{
    RAppdl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.BuymanId = buyer;
    l.PlandlId = plandlId;
    return l;
}

// An order, arrival or inquiry document with one line per entry
// {goods, quantity, plan line, application line}.
struct TDownLine {
    int WareId;
    double Qty;
    int PlandlId;
    int AppdlId;
};

inline void AddDocument(const QString &header, const QString &lines, int id, const QString &code,
                        const QList<TDownLine> &rows, int buyType = 0)
{
    const QString typeColumn = buyType ? S(", TypeId") : QString();
    const QString typeValue = buyType ? S(", :TypeId") : QString();
    TDBParameters head{DBParam(S("Id"), id), DBParam(S("Code"), code),
                       DBParam(S("BizDate"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))),
                       DBParam(S("Billman"), S("sa"))};
    if (buyType)
        head << DBParam(S("TypeId"), buyType);
    Exec(S("insert into %1(Id, Code, BizDate, Billman%2) values(:Id, :Code, :BizDate, :Billman%3)")
             .arg(header, typeColumn, typeValue),
         head);
    int next = 1;
    for (const TDownLine &r : rows)
        Exec(S("insert into %1(dlId, MastId, WareId, Qty, Price, PlandlId, AppdlId) "
               "values(:dlId, :MastId, :WareId, :Qty, :Price, :PlandlId, :AppdlId)")
                 .arg(lines),
             {DBParam(S("dlId"), id * 100 + next++), DBParam(S("MastId"), id), DBParam(S("WareId"), r.WareId),
              DBParam(S("Qty"), r.Qty), DBParam(S("Price"), 2.0),
              DBParam(S("PlandlId"), r.PlandlId ? QVariant(r.PlandlId) : QVariant()),
              DBParam(S("AppdlId"), r.AppdlId ? QVariant(r.AppdlId) : QVariant())});
}

// Master rows and the chain; the current operator is "sa".
inline TChain MakeChain()
{
    CurOperator.Clear();
    CurOperator.LoginId = S("sa");
    master::AddDepartment(S("采购部"), 1);
    master::AddEmployee(S("王采购"), 1);
    master::AddEmployee(S("李采购"), 2);
    master::AddCatalogue(S("1."), S("电子"), 1, 0, 1, {{S("BuymanId"), 1}});
    master::AddCatalogue(S("1.1."), S("芯片"), 2, 1, 2);
    master::AddCatalogue(S("2."), S("五金"), 3, 0, 3);
    master::AddWare(S("W1"), S("主板"), 1, 1);
    master::AddWare(S("W2"), S("芯片"), 2, 2);
    master::AddWare(S("W3"), S("螺钉"), 3, 3);
    master::AddWare(S("W4"), S("胶带"), 0, 4);

    TChain c;
    QString message;
    RPlan plan;
    plan.DeptId = 1;
    plan.BizDate = QDate(2026, 3, 1);
    plan.Lines = {PlanLine(1, 10), PlanLine(2, 5), PlanLine(3, 8), PlanLine(4, 4)};
    if (!TPlanBill2::SaveBill(plan, message) || !TPlanBill2::CheckBill(plan))
        qFatal("plan not saved: %s", qPrintable(message));
    c.PlanId = plan.Id;
    for (int i = 0; i < 4; ++i)
        c.Line[S("L%1").arg(i + 1)] = plan.Lines[i].dlId;

    RApp app;
    app.DeptId = 1;
    app.AppmanId = 1;
    app.BizDate = QDate(2026, 3, 2);
    app.Lines = {AppLine(1, 10, 1, c.Line[S("L1")]), AppLine(3, 6, 2), AppLine(4, 3, 0)};
    if (!TAppBill2::SaveBill(app, message) || !TAppBill2::CheckBill(app))
        qFatal("application not saved: %s", qPrintable(message));
    c.AppId = app.Id;
    for (int i = 0; i < 3; ++i)
        c.Line[S("A%1").arg(i + 1)] = app.Lines[i].dlId;

    RApp open;
    open.DeptId = 1;
    open.AppmanId = 1;
    open.BizDate = QDate(2026, 3, 3);
    open.Lines = {AppLine(2, 1, 1)};
    if (!TAppBill2::SaveBill(open, message))
        qFatal("application not saved: %s", qPrintable(message));
    c.OpenAppId = open.Id;
    c.Line[S("A4")] = open.Lines[0].dlId;

    const int l1 = c.Line[S("L1")], l2 = c.Line[S("L2")], l3 = c.Line[S("L3")];
    const int a1 = c.Line[S("A1")], a2 = c.Line[S("A2")];
    AddDocument(S("buinquiryfrm"), S("buinquiryfrmdl"), 1, S("IQ1"), {{1, 10, l1, 0}});
    AddDocument(S("buorderfrm"), S("buorderfrmdl"), 1, S("OD1"),
                {{1, 10, l1, a1}, {2, 3, l2, 0}, {3, 12, l3, 0}, {3, 2, 0, a2}});
    AddDocument(S("buy"), S("buydl"), 1, S("AR1"), {{1, 10, l1, a1}, {1, 2, 0, a1}, {3, 2, l3, 0}}, 1);
    AddDocument(S("buy"), S("buydl"), 2, S("AR2"), {{3, 1, l3, 0}}, 2);
    Exec(S("insert into buplancom(PlandlId) values(:Id)"), {DBParam(S("Id"), c.Line[S("L4")])});
    return c;
}

// The values of one field over the rows a data set shows, in order.
inline QList<int> Column(TMemDataSet *ds, const QString &field)
{
    QList<int> out;
    const int index = ds->FieldByName(field)->Index();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VariantToInt(ds->ValueAt(r, index));
    return out;
}

// The dlIds of the named lines, in the order given.
inline QList<int> Lines(const TChain &c, const QStringList &names)
{
    QList<int> out;
    for (const QString &n : names)
        out << c.Line.value(n);
    return out;
}

// Frees the tracking windows a test left open (their menus go with them).
inline void CloseTrackingWindows()
{
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TTrackingFrm"))
            open << w;
    for (const QPointer<QWidget> &w : open)
        delete w.data();
}

inline QList<int> Sorted(QList<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace trackfix
