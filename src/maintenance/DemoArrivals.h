#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TDatabase;

// Arrivals for the demo data and for the fixtures of the tests that need
// arrived quantities: every arrival is saved through the arrival store, so
// numbering, totals and links are those of an arrival made in the editor.
namespace DemoArrivals
{

struct RLine {
    int WareId = 0;
    QVariant Qty;
    QVariant Price;
    int OrdlId = 0;   // 0: not from an order line
    int PlandlId = 0; // 0: not from a plan line
    int AppdlId = 0;  // 0: not from an application line
    QString WareColor;
    QString WareSize;
    QString WareProp;
};

// Saves one arrival with its lines (one transaction) as the current operator
// and returns its Id. TypeId 1 is a delivery, 2 a return (its quantities
// count negative wherever arrivals are summed). A Code given replaces the
// number the store gave, for fixtures that name the arrival. Throws when
// the store refuses.
int Insert(const QDate &bizDate, int supplierId, int deptId, const QList<RLine> &lines, int typeId = 1,
           const QString &code = QString());

// An arrival line delivering Qty of order line OrdlId: goods, attributes,
// price and plan and application links read from the order line.
RLine ForOrderLine(int ordlId, const QVariant &qty);

// The demo's arrivals besides those the demo orders receive (FillOrderDemo):
// arrivals made from audited plans and applications, deliveries that make
// sure some order line is partly arrived, one exactly and one over-delivered,
// arrivals of goods without an order, returns; about two in three of all
// unaudited arrivals are then audited. Runs inside the demo's transaction.
void FillArrivalDemo(TDatabase &db, int scale);

// The audited arrivals (Id order): the demo's inspections are made of
// these.
QList<int> AuditedArrivals(TDatabase &db);

} // namespace DemoArrivals
