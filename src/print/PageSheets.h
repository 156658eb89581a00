#pragma once

#include "print/engine/RenderedPage.h"

#include <QList>
#include <QStringList>

// A printed document as a workbook: what its pages show, row by row. Each
// text box is a cell (a wrapped text's lines together); boxes with the same
// top form a row, and boxes with the same left edge share a column, so
// titles, header values, lines and totals keep their places under each other.
class TPageSheets
{
  public:
    using TGrid = QList<QStringList>; // rows of cells; an empty cell is ""

    // The grid of one page.
    static TGrid PageGrid(const TRenderedPage &page);
    // One sheet per page ("第1页", ...) or one sheet with the pages one
    // after the other. Numbers the page shows with decimals are written as
    // numbers, everything else as the text shown. Throws std::runtime_error
    // when the file cannot be written.
    static void WriteXlsx(const QString &fileName, const TRenderedPages &pages, bool sheetPerPage);
};
