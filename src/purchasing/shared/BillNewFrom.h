#pragma once

#include "purchasing/shared/BillRecord.h"

#include <QList>
#include <QString>
#include <QVariant>

struct RWare;

// Documents made from other documents (the NewFrom operations): the result
// is never saved here; it opens in a new editor as a new document.
namespace BillNewFrom {

// Stamps Head as a new document: Id 0, no Code, BizDate today and BillTime
// now by the database clock, the current operator as maker, not audited.
// The type's own header fields are left to the caller.
void Stamp(RBillHead &head);

// A new line (dlId 0, MastId 0) with the goods of Source: WareId, the twelve
// goods texts, the three attributes and the note; Qty as given, Price and
// Fund NULL. Source is any record with the members WareId, WareS[12],
// WareColor, WareSize, WareProp and dlNote (a document line or a tracking
// row). The caller sets the upstream link and its display column.
template <class Line, class Source>
Line GoodsLine(const Source &source, const QVariant &qty)
{
    Line line;
    line.WareId = source.WareId;
    for (int i = 0; i < 12; ++i)
        line.WareS[i] = source.WareS[i];
    line.WareColor = source.WareColor;
    line.WareSize = source.WareSize;
    line.WareProp = source.WareProp;
    line.dlNote = source.dlNote;
    line.Qty = qty;
    return line;
}

// A line of a whole plan taken over: its goods, quantity and note, the
// plan's Code and the line as PlandlId (the price is the caller's).
template <class Line, class Plan, class PlanLine>
Line PlanDocLine(const Plan &plan, const PlanLine &pl)
{
    Line line = GoodsLine<Line>(pl, pl.Qty);
    line.PlanCode = plan.Code;
    line.PlandlId = pl.dlId;
    return line;
}

// A line of a whole application taken over: its goods, quantity and note,
// the application's Code and line, and the plan link the line carries (the
// price is the caller's).
template <class Line, class App, class AppLine>
Line AppDocLine(const App &app, const AppLine &al)
{
    Line line = GoodsLine<Line>(al, al.Qty);
    line.AppCode = app.Code;
    line.AppdlId = al.dlId;
    line.PlanCode = al.PlanCode;
    line.PlandlId = al.PlandlId;
    return line;
}

// A new document to a supplier (order, arrival): stamped, type 1, tax rate
// 0, the department and note given, no supplier or buyer yet.
template <class Bill>
void SupplierBillHead(Bill &bill, int deptId, const QString &note)
{
    bill = Bill();
    Stamp(bill);
    bill.TypeId = 1;
    bill.TaxRate = 0;
    bill.DeptId = deptId;
    bill.SupplierId = -1;
    bill.BuymanId = -1;
    bill.Note = note;
}

// Line's goods are Ware: WareId and the twelve goods texts.
void SetWare(RBillLine &line, const RWare &ware);

// The lines the pickers append (note empty, Price and Fund NULL); the
// caller adds what its own document keeps besides.
// A goods row: the goods only.
template <class Line>
Line WareLine(const RWare &ware)
{
    Line line;
    SetWare(line, ware);
    return line;
}

// A plan tracking row: the planned quantity, the plan's Code and line.
template <class Line, class PlanRow>
Line PlanRowLine(const PlanRow &row)
{
    Line line = GoodsLine<Line>(row, row.PlanQty);
    line.dlNote.clear();
    line.PlanCode = row.Code;
    line.PlandlId = row.PlandlId;
    return line;
}

// An application tracking row: the applied quantity, the application's
// Code and line, and the plan link the row carries.
template <class Line, class AppRow>
Line AppRowLine(const AppRow &row)
{
    Line line = GoodsLine<Line>(row, row.AppQty);
    line.dlNote.clear();
    line.PlanCode = row.PlanCode;
    line.PlandlId = row.PlandlId;
    line.AppCode = row.Code;
    line.AppdlId = row.AppdlId;
    return line;
}

// Quantity minus the done quantity (NULL counts 0), in the quantity format.
QVariant Remaining(const QVariant &qty, const QVariant &done);

// Whether a quantity still to order or to receive is above 0 in the
// quantity format (NULL counts 0).
bool HasQtyLeft(const QVariant &left);

// The tracking rows a generate command makes lines of: those with
// something left by Left(row) (to order, to receive). A row with nothing
// left would make a line of 0 or of a negative quantity, which no document
// stores; Skipped, when given, counts the rows left out.
template <class Row, class Left>
QList<Row> RowsWithQtyLeft(const QList<Row> &rows, Left left, int *skipped)
{
    QList<Row> kept;
    kept.reserve(rows.size());
    for (const Row &row : rows)
        if (HasQtyLeft(left(row)))
            kept.append(row);
    if (skipped)
        *skipped = int(rows.size() - kept.size());
    return kept;
}

} // namespace BillNewFrom
