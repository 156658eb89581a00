#pragma once

#include <QString>

// Generate commands over ticked or selected tracking rows ("生成采购订单",
// "生成到货单", ...): rows with nothing left to order or to receive make no
// line, and the user is told how many were left out.

// Skipped of Total rows were left out for having no quantity What ("未订",
// "未到") left: says so, for all of them or for some; nothing when none.
void TellSkippedRows(int skipped, int total, const QString &what);

// Make(rows, bill, &skipped) builds the document from Rows; the rows left
// out are told, then Show(bill) opens the document when one was made.
template <class Bill, class Rows, class Make, class Show>
void GenerateFromRows(const Rows &rows, const QString &what, Make make, Show show)
{
    Bill bill;
    int skipped = 0;
    const bool made = make(rows, bill, &skipped);
    TellSkippedRows(skipped, int(rows.size()), what);
    if (made)
        show(bill);
}
