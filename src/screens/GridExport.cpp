#include "screens/GridExport.h"

#include "data/Field.h"
#include "data/MemDataSet.h"

#include <QDesktopServices>
#include <QIODevice>
#include <QUrl>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// Posts a pending edit and keeps bound controls quiet for the walk.
class TExportWalk {
public:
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
    if (out.write(bytes) != bytes.size())
        throw std::runtime_error(out.errorString().toStdString());
}

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> fn;
    return fn;
}

} // namespace

QString TGridExport::PlainText(const TField *field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (field->DataType) {
    case TFieldType::DateTime:
        return DateTimeToText(value.toDateTime());
    case TFieldType::Float:
    case TFieldType::Currency:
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
        return QStringLiteral("<td nowrap>") + HtmlEscape(text) + QStringLiteral("&nbsp;</td>\r\n");
    };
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

void TGridExport::WriteXlsx(const QString &fileName, TMemDataSet &dataSet, const QList<TExportColumn> &columns)
{
    TExportWalk walk(dataSet);
    const QByteArray path = fileName.toLocal8Bit();
    // Rows go out in order, so the sheet is streamed instead of held in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw std::runtime_error("cannot create workbook");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, 49); // the built-in text format "@"
    // The exported columns take the text format as a whole, so values typed
    // into them later stay text too. Not the whole sheet: the writer checks
    // every row against the formatted range, which made a 200,000-row export
    // half as slow again.
    const lxw_col_t used = lxw_col_t(std::max<qsizetype>(columns.size(), 1));
    worksheet_set_column(sheet, 0, used - 1, LXW_DEF_COL_WIDTH, text);
    const auto put = [&](lxw_row_t row, lxw_col_t col, const QString &value) {
        if (!value.isEmpty())
            worksheet_write_string(sheet, row, col, value.toUtf8().constData(), text);
    };
    for (int c = 0; c < columns.size(); ++c)
        put(0, lxw_col_t(c), columns[c].Caption);
    for (int row = 0; row < dataSet.RecordCount(); ++row)
        for (int c = 0; c < columns.size(); ++c) {
            const int f = columns[c].FieldIndex;
            put(lxw_row_t(row + 1), lxw_col_t(c), PlainText(dataSet.Fields(f), dataSet.ValueAt(row, f)));
        }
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
