#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Arrival rows (buy, buydl) written straight into the tables, for the demo
// data and the tests of order tracking until arrivals have a store of their
// own: no numbering rules, no checks, no totals beyond TotalFund.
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

// Inserts one arrival with its lines in one transaction and returns its Id
// (max + 1; Code "AR" + the Id when Code is empty). TypeId 1 is a delivery,
// 2 a return (its quantities count negative wherever arrivals are summed).
int Insert(const QDate &bizDate, int supplierId, int deptId, const QList<RLine> &lines, int typeId = 1,
           const QString &code = QString());

// An arrival line delivering Qty of order line OrdlId: goods, attributes,
// price and plan and application links read from the order line.
RLine ForOrderLine(int ordlId, const QVariant &qty);

} // namespace DemoArrivals
