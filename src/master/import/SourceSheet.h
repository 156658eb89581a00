#pragma once

#include "master/import/Workbook.h"

#include <QList>
#include <memory>

// One worksheet chosen for import: its column titles (the first row that
// is not blank; an untitled column is called F1, F2, ... by its position)
// and its data rows below them, read as a stream.
class TSourceSheet {
public:
    // Reads the titles; throws EWorkbookError.
    TSourceSheet(TWorkbook &workbook, int sheet);

    const QStringList &Captions() const { return captions_; }
    // The sheet row number of the titles (1-based).
    int CaptionRow() const { return captionRow_; }
    // Data rows as the file states them (-1: unknown).
    int RowCountHint() const;
    // The data rows in order with their sheet row numbers; false from
    // OnRow stops.
    void ReadData(const TWorkbook::TRowFn &onRow) const;
    // The first Limit data rows (for showing the sheet).
    QList<QVariantList> Preview(int limit) const;

    // Every cell null, or text that is blank after trimming.
    static bool IsBlankRow(const QVariantList &cells);

private:
    TWorkbook &workbook_;
    int sheet_;
    int captionRow_ = 0;
    QStringList captions_;
};
