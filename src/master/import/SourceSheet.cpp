/*
 * Finds the caption row once, then serves the data rows below it by rereading the sheet from the
 * top each time. The constructor reads rows until the first non-blank one, takes its cells as
 * titles and stops. captionRow_ stays 0 when every row is blank, which ReadData treats as an empty
 * sheet.
 */
#include "master/import/SourceSheet.h"

#include <QDate>

TSourceSheet::TSourceSheet(TWorkbook &workbook, int sheet) : workbook_(workbook), sheet_(sheet)
{
    workbook_.ReadRows(sheet_, [this](int rowNo, const QVariantList &cells) {
        if (IsBlankRow(cells))
            return true;
        captionRow_ = rowNo;
        for (int i = 0; i < cells.size(); ++i) {
            const QVariant &v = cells[i];
            QString title;
            // Uses up to 15 significant digits, so a numeric title 2024 reads "2024" and not
            // "2024.0".
            if (v.typeId() == QMetaType::Double)
                title = QString::number(v.toDouble(), 'g', 15);
            else if (v.typeId() == QMetaType::QDate)
                title = v.toDate().toString(Qt::ISODate);
            else
                title = v.toString().trimmed();
            // An empty title is named by its 1-based position: an untitled third column becomes
            // "F3".
            captions_ << (title.isEmpty() ? QStringLiteral("F%1").arg(i + 1) : title);
        }
        // Returning false stops the read right after the caption row.
        return false;
    });
}

int TSourceSheet::RowCountHint() const
{
    const int rows = workbook_.RowCountHint(sheet_);
    // The file's count includes the caption row: 101 stated rows with captions on row 1 give 100.
    // qMax keeps the result at 0 or more.
    return rows < 0 ? -1 : qMax(0, rows - captionRow_);
}

void TSourceSheet::ReadData(const TWorkbook::TRowFn &onRow) const
{
    if (captionRow_ == 0)
        return; // an empty sheet
    workbook_.ReadRows(sheet_, [&](int rowNo, const QVariantList &cells) {
        // Rows up to the caption row return true without reaching onRow. Later rows return onRow's
        // answer, so onRow alone can stop the read.
        return rowNo <= captionRow_ || onRow(rowNo, cells);
    });
}

QList<QVariantList> TSourceSheet::Preview(int limit) const
{
    QList<QVariantList> rows;
    if (limit <= 0)
        return rows;
    ReadData([&](int, const QVariantList &cells) {
        rows << cells;
        // Stops once limit rows are taken: with limit 5, the fifth row returns false.
        return rows.size() < limit;
    });
    return rows;
}

bool TSourceSheet::IsBlankRow(const QVariantList &cells)
{
    for (const QVariant &v : cells) {
        // Null and invalid cells are skipped as empty.
        if (v.isNull() || !v.isValid())
            continue;
        // Text made only of spaces counts as empty. Any number, boolean or date, even 0 or false,
        // makes the row non-blank.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            continue;
        return false;
    }
    return true;
}
