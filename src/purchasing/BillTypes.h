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
};

// Every type, in the order of the purchasing chain.
const QList<TBillType> &BillTypes();
const TBillType &BillType(TBillKind kind);
// The window title of a type (the inquiry's from its label).
QString BillTitle(TBillKind kind);
