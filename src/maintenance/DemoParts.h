#pragma once

#include <QList>
#include <QString>

class TDatabase;

// The first column of a query's rows as integers (keys of earlier parts).
QList<int> IntColumn(TDatabase &db, const QString &sql);

// The parts of the demo data, each in a file of its own, run in this order
// inside one transaction by FillDemoData. Rows already present are kept;
// new keys continue after them.
void FillOrgDemo(TDatabase &db, int scale);      // organisation lists
void FillGoodsDemo(TDatabase &db, int scale);    // catalogue and goods
void FillSupplierDemo(TDatabase &db, int scale); // suppliers, files, supplied goods
void FillClientDemo(TDatabase &db, int scale);   // districts and clients
void FillPlanDemo(TDatabase &db, int scale);     // purchase plans
void FillAppDemo(TDatabase &db, int scale);      // catalogue buyers, applications, termination marks
void FillInquiryDemo(TDatabase &db, int scale);  // inquiries over five years with their prices
void FillOrderDemo(TDatabase &db, int scale);    // orders from plans, applications, inquiries and directly, arrivals
void FillInspectionDemo(TDatabase &db, int scale); // inspections of audited arrivals (after the arrivals)
void FillInvoiceDemo(TDatabase &db, int scale);    // invoices over arrival lines, some a month later, a return
void FillShldoutDemo(TDatabase &db, int scale);    // other payables of both directions
void FillPaymentDemo(TDatabase &db, int scale);    // payments settling arrivals, prepayments, money received back
