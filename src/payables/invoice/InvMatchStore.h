#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// An arrival line as the three-way match reads it, with its order line
// (OrdlId 0: none, or the order line is gone).
struct RMatchArrivalLine {
    int BuydlId = 0;
    int BuyId = 0;
    QString BuyCode;
    QDate BuyDate;
    int SupplierId = 0;
    QString SupplierName;
    int TaxRate = 0; // the arrival's, whole percent
    int Sign = 1;    // -1 for a return
    int WareId = 0;
    QString WareCode;
    QString WareName;
    double Qty = 0; // as stored, unsigned
    QVariant Price;
    QVariant Fund;
    int OrdlId = 0;
    QString OrderCode;
    QVariant OrderPrice;    // the order line's own price
    QVariant OrderDiscount; // NULL: none typed
    int OrderTaxRate = 0;
};

// An invoice line that covers an arrival line of an order line.
struct RMatchInvoiced {
    int OrdlId = 0;
    int InvId = 0;
    QDate InvDate;
    int InvdlId = 0;
    int BuydlId = 0;
    double Qty = 0; // the arrival line's, unsigned
    int Sign = 1;
};

// An invoice line of the match list, with its invoice.
struct RMatchInvoiceLine {
    int InvId = 0;
    QString InvCode; // the document number ("IV...")
    QString InvNo;
    QDate InvDate;
    int SupplierId = 0;
    QString SupplierName;
    QString MatchMan;
    QVariant MatchTime;
    int InvdlId = 0;
    int BuydlId = 0;
};

// The statements of the three-way match of invoices against arrivals and
// orders. A list of ids is bound as one parameter, keys as parameters, days as
// the dialect's date literals.
class TInvMatchStore
{
  public:
    // The arrival lines of BuydlIds with their order lines, by dlId.
    static QHash<int, RMatchArrivalLine> ArrivalLines(const QList<int> &buydlIds);
    // What arrived for each order line of OrdlIds, returns taken off
    // (signed sum), and every invoice line covering one of their arrival
    // lines: one reading of those arrival lines.
    struct TOrderLines {
        QHash<int, double> Received;
        QList<RMatchInvoiced> Invoiced;
    };
    static TOrderLines OrderLines(const QList<int> &ordlIds);
    // The arrival lines dated LastDay or before that no invoice line points
    // at, those of invoice ExceptInvId aside (the invoice being edited, whose
    // stored lines it may have dropped); of one supplier when SupplierId > 0.
    // Oldest first.
    static QList<RMatchArrivalLine> Uninvoiced(int supplierId, const QDate &lastDay, int exceptInvId);
    // The invoice lines of the invoices dated From to To (an invalid day: no
    // bound) of one supplier when SupplierId > 0, by invoice date, invoice
    // and line.
    static QList<RMatchInvoiceLine> InvoiceLines(const QDate &from, const QDate &to, int supplierId);
};
