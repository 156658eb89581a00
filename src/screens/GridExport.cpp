/*
 * Exports the rows of a memory data set as separated text, an HTML table or an xlsx workbook, and
 * opens an exported file with the desktop's handler. Each writer holds a TExportWalk for its whole
 * run, which posts any pending edit and keeps bound controls from following the rows. Cell text
 * comes from PlainText, and separated values are quoted with QuoteValue. The text and HTML writers
 * build their output in a string and flush it to the device once it passes 65536 characters,
 * throwing std::runtime_error on a short write.
 */
#include "screens/GridExport.h"

#include "data/Field.h"
#include "data/MemDataSet.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QIODevice>
#include <QUrl>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// Posts a pending edit and keeps bound controls quiet for the walk.
class TExportWalk {
public:
    // Created at the start of a walk and destroyed at its end, so controls are enabled again even
    // when a write throws.
    explicit TExportWalk(TMemDataSet &ds) : ds_(ds)
    {
        ds_.CheckBrowseMode();
        ds_.DisableControls();
    }
    ~TExportWalk() { ds_.EnableControls(); }

private:
    TMemDataSet &ds_;
};

void writeText(QIODevice &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A short write throws with the device's error text, which ends the export.
    if (out.write(bytes) != bytes.size())
        throw std::runtime_error(out.errorString().toStdString());
}

std::function<bool(const QUrl &)> &opener()
{
    // Empty unless SetDesktopOpener has set a function; when one is set, OpenWithDesktop calls it
    // instead of the desktop services.
    static std::function<bool(const QUrl &)> fn;
    return fn;
}

} // namespace

QString TGridExport::PlainText(const TField *field, const QVariant &value)
{
    // A null value gives an empty cell whatever the field type is.
    if (value.isNull())
        return QString();
    switch (field->DataType) {
    case TFieldType::DateTime:
        return DateTimeToText(value.toDateTime());
    case TFieldType::Float:
    case TFieldType::Currency:
        // Uses up to 15 significant digits, so 1234567.891 prints in full, where the default 6
        // digits would give 1.23457e+06.
        return QString::number(value.toDouble(), 'g', 15);
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

QString TGridExport::QuoteValue(const QString &value, QChar separator)
{
    bool needs = false;
    for (const QChar c : value)
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            needs = true;
            break;
        }
    if (!needs)
        return value;
    QString quoted = value;
    // Embedded quotes are doubled inside the surrounding quotes, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void TGridExport::WriteSeparated(QIODevice &out, TMemDataSet &dataSet, const QList<TExportColumn> &columns,
                                 QChar separator)
{
    TExportWalk walk(dataSet);
    QString line;
    for (const TExportColumn &c : columns)
        line += QuoteValue(c.Caption, separator) + separator;
    line += QStringLiteral("\r\n");
    writeText(out, line);
    QString chunk;
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        for (const TExportColumn &c : columns)
            chunk += QuoteValue(PlainText(dataSet.Fields(c.FieldIndex), dataSet.ValueAt(row, c.FieldIndex)), separator)
                + separator;
        chunk += QStringLiteral("\r\n");
        // Rows collect in chunk, which is written once it passes 65536 characters. The rest is
        // written after the loop, even when it is empty.
        if (chunk.size() > 65536) {
            writeText(out, chunk);
            chunk.clear();
        }
    }
    writeText(out, chunk);
}

void TGridExport::WriteHtml(QIODevice &out, TMemDataSet &dataSet, const QList<TExportColumn> &columns)
{
    TExportWalk walk(dataSet);
    const auto cell = [](const QString &text) {
        // Each cell is HTML-escaped, kept on one line with nowrap, and ends with a non-breaking
        // space.
        return QStringLiteral("<td nowrap>") + HtmlEscape(text) + QStringLiteral("&nbsp;</td>\r\n");
    };
    // Starts with U+FEFF, which the UTF-8 encoding in writeText turns into a byte-order mark.
    QString page = QStringLiteral("\xFEFF<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n");
    for (const TExportColumn &c : columns)
        page += cell(c.Caption);
    page += QStringLiteral("</tr>\r\n");
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        page += QStringLiteral("<tr>\r\n");
        for (const TExportColumn &c : columns)
            page += cell(PlainText(dataSet.Fields(c.FieldIndex), dataSet.ValueAt(row, c.FieldIndex)));
        page += QStringLiteral("</tr>\r\n");
        if (page.size() > 65536) {
            writeText(out, page);
            page.clear();
        }
    }
    page += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    writeText(out, page);
}

namespace XlsxCells {

lxw_datetime ToLxw(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    // Milliseconds go into the fractional part of the seconds.
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second() + h.msec() / 1000.0};
}

// The column letters of a zero-based column index ("A", ..., "AA", ...).
QString ColumnName(int column)
{
    QString name;
    // Bijective base 26: zero-based column 27 gives c = 28, so 27 % 26 = 1 yields B, then c = 27 /
    // 26 = 1 yields A, giving AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

} // namespace XlsxCells

void TGridExport::WriteXlsx(const QString &fileName, TMemDataSet &dataSet, const QList<TExportColumn> &columns)
{
    using namespace XlsxCells;
    TExportWalk walk(dataSet);
    const QByteArray path = fileName.toLocal8Bit();
    // Rows go out in order, so the sheet is streamed instead of held in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw std::runtime_error("cannot create workbook");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *caption = workbook_add_format(book);
    format_set_bold(caption);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, 49); // "@": a code like 0012 stays as typed
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");
    lxw_format *sumFormat = workbook_add_format(book);
    format_set_bold(sumFormat);
    // Widths from the captions and the first rows, as a reader would set them.
    QList<double> widths;
    for (int c = 0; c < columns.size(); ++c) {
        const TField *f = dataSet.Fields(columns[c].FieldIndex);
        int chars = columns[c].Caption.toLocal8Bit().size();
        // The width counts the local 8-bit bytes of the caption and of the values in the first 100
        // rows. Date columns get at least 10, then 2 is added and the result is clamped to 6..50,
        // so a 4-byte caption over 7-byte values gives 9.
        for (int row = 0; row < std::min(dataSet.RecordCount(), 100); ++row)
            chars = std::max(chars, int(PlainText(f, dataSet.ValueAt(row, f->Index())).toLocal8Bit().size()));
        if (f->DataType == TFieldType::DateTime)
            chars = std::max(chars, 10);
        widths << std::clamp(chars + 2, 6, 50);
    }
    for (int c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c],
                             dataSet.Fields(columns[c].FieldIndex)->IsNumeric()
                                     || dataSet.Fields(columns[c].FieldIndex)->DataType == TFieldType::DateTime
                                 ? nullptr
                                 : text);
    // Keeps the caption row in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].Caption.toUtf8().constData(), caption);
    const int rows = dataSet.RecordCount();
    QList<double> sums(columns.size(), 0.0);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns.size(); ++c) {
            const TField *f = dataSet.Fields(columns[c].FieldIndex);
            const QVariant value = dataSet.ValueAt(row, f->Index());
            // A null value leaves the cell empty and adds nothing to the sum.
            if (value.isNull())
                continue;
            const auto r = lxw_row_t(row + 1);
            const auto col = lxw_col_t(c);
            if (f->IsNumeric()) {
                const double number = VariantToDouble(value);
                // Sums are kept while the rows are written and are later stored as each formula's
                // cached result.
                sums[c] += number;
                worksheet_write_number(sheet, r, col, number, nullptr);
            } else if (f->DataType == TFieldType::DateTime) {
                const QDateTime t = value.toDateTime();
                lxw_datetime when = ToLxw(t);
                // A time of exactly midnight uses the date-only format; any other time uses date
                // and time.
                worksheet_write_datetime(sheet, r, col, &when, t.time() == QTime(0, 0) ? date : stamp);
            } else {
                const QString plain = PlainText(f, value);
                if (!plain.isEmpty())
                    worksheet_write_string(sheet, r, col, plain.toUtf8().constData(), text);
            }
        }
    bool anySum = false;
    for (const TExportColumn &c : columns)
        anySum = anySum || c.Sum;
    if (anySum) {
        const auto r = lxw_row_t(rows + 1);
        bool labelled = false;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].Sum) {
                const QString letter = ColumnName(c);
                // The range runs from row 2 to the last data row, or from 2 to 2 when there are no
                // rows. With 5 rows the formula is =SUM(A2:A6), written in row 7.
                const QString formula = QStringLiteral("=SUM(") + letter + QStringLiteral("2:") + letter
                                        + QString::number(std::max(rows + 1, 2)) + QLatin1Char(')');
                worksheet_write_formula_num(sheet, r, lxw_col_t(c), formula.toUtf8().constData(), sumFormat, sums[c]);
                labelled = true; // "合计" only left of the sums
            } else if (!labelled) {
                worksheet_write_string(sheet, r, lxw_col_t(c), "合计", sumFormat);
                labelled = true;
            }
        }
    }
    // Closing the workbook finishes writing the file, and any error it reports is turned into
    // std::runtime_error.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

bool OpenWithDesktop(const QString &fileName)
{
    const QUrl url = QUrl::fromLocalFile(fileName);
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

void SetDesktopOpener(std::function<bool(const QUrl &)> fn) { opener() = std::move(fn); }
