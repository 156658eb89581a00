#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The purchasing and payables document types: which store class keeps each
// one, its tables, its number prefix, the columns of its lines that point
// upstream and the rights its audit and its entry need.
enum class TBillKind { Plan, App, Inquiry, Order, Buy, Qua, Inv, Payment, Shldout };

struct TBillType {
    TBillKind Kind;
    QString Title;      // window title; empty when TitleLabel names it
    QString TitleLabel; // label that holds the title (the inquiry's)
    QString StoreClass;
    QString HeaderTable;
    QString DetailTable; // empty: header only
    QString Prefix;
    QStringList LinkColumns;
    int AuditRight;
    int EntryRight; // needed to make, copy, save and delete one; 0: none
    // Where lines stopped by hand are marked (one row per line); empty for
    // types whose lines cannot be terminated.
    QString TerminationTable;
    QString TerminationColumn;
    // What the screens need: the number by which a screen asks the facade
    // to open the type's editor, the grid layouts of the editor's lines and
    // of its finder's result, and the print template of one document.
    int FacadeKind = -1;
    int GridLayoutId = 0;
    int FinderLayoutId = 0;
    int PrintTemplate = 0;
};

// The facade's document kinds (the numbers Mall::OpenBill takes).
namespace FacadeKind {
constexpr int Order = 0;
constexpr int Buy = 1;
constexpr int Payment = 2;
constexpr int Shldout = 3;
constexpr int Plan = 4;
constexpr int Inquiry = 5;
constexpr int App = 6;
constexpr int Inv = 7;
constexpr int Qua = 8;
} // namespace FacadeKind

// Every type, in the order of the purchasing chain.
const QList<TBillType> &BillTypes();
const TBillType &BillType(TBillKind kind);
// The type the facade opens under Kind; nullptr for any other number.
const TBillType *BillTypeOfFacade(int facadeKind);
// The window title of a type (the inquiry's from its label).
QString BillTitle(TBillKind kind);
