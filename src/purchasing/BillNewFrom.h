#pragma once

#include "purchasing/BillRecord.h"

#include <QString>
#include <QVariant>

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

// Quantity minus the done quantity (NULL counts 0), in the quantity format.
QVariant Remaining(const QVariant &qty, const QVariant &done);

} // namespace BillNewFrom
