#pragma once

#include <QList>
#include <QString>
#include <functional>

class QIODevice;
class QUrl;
class TMemDataSet;
class TField;

// One exported column: the field whose values it holds and its caption.
struct TExportColumn {
    int FieldIndex;
    QString Caption;
    bool Sum = false; // the workbook's last row sums it, as the grid's footer does
};

// Writers of a data set's rows, from the first to the last as the data set
// presents them (sort and filter included). A pending edit is posted first;
// the cursor does not move and bound controls are not refreshed meanwhile.
class TGridExport {
public:
    // A field value as plain text (not its display format).
    static QString PlainText(const TField *field, const QVariant &value);

    // Separated text: a caption line, then one line per record; every value is
    // followed by the separator and lines end with CR LF. A value holding the
    // separator, a quote or a line break is quoted ("..." with quotes doubled),
    // so the file reads back as written. UTF-8.
    static void WriteSeparated(QIODevice &out, TMemDataSet &dataSet, const QList<TExportColumn> &columns,
                               QChar separator);
    // The HTML table page, one item per line; captions and values HTML-escaped.
    // UTF-8 with a byte-order mark, so browsers read the Chinese texts right.
    static void WriteHtml(QIODevice &out, TMemDataSet &dataSet, const QList<TExportColumn> &columns);
    // A workbook with one sheet: captions in row 1 (bold, frozen), one row per
    // record, numbers as numbers, dates as dates, texts as text; when a
    // column is summed, a last row with "合计" and the sums (formulas with
    // their values). Throws std::runtime_error when it cannot be written.
    static void WriteXlsx(const QString &fileName, TMemDataSet &dataSet, const QList<TExportColumn> &columns);

    // Quotes one value for separated text when it needs it.
    static QString QuoteValue(const QString &value, QChar separator);
    // Escapes &, <, >, " and ' for HTML text.
    static QString HtmlEscape(const QString &value) { return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;")); }
};

// Opens a file with the desktop's default application; false when nothing
// could open it. Tests replace the opener.
bool OpenWithDesktop(const QString &fileName);
void SetDesktopOpener(std::function<bool(const QUrl &)> opener);
