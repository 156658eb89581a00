#include "print/PageSheets.h"

#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace PageSheetParts
{

// One cell: the text of a memo's box (its lines joined) or of a lone text line.
struct TCellText {
    QRectF Box;
    QString Text;
};

// The cells of a page grouped into rows by the top of their box (within 3
// units), top to bottom.
QList<QList<TCellText>> Rows(const TRenderedPage &page)
{
    QList<TCellText> cells;
    for (const TDrawItem &item : page.Items) {
        if (item.ItemKind != TDrawItem::Kind::Text || item.Text.trimmed().isEmpty())
            continue;
        const QRectF box = item.Box.isNull() ? item.Rect : item.Box;
        auto same = std::find_if(cells.begin(), cells.end(),
                                 [&](const TCellText &c) { return c.Box == box && !item.Box.isNull(); });
        if (same != cells.end())
            same->Text += QLatin1Char('\n') + item.Text; // the next line of a wrapped text
        else
            cells.append(TCellText{box, item.Text});
    }
    QList<QPair<double, QList<TCellText>>> rows;
    for (const TCellText &c : cells) {
        const double y = c.Box.top();
        auto row = std::find_if(rows.begin(), rows.end(), [y](const auto &r) { return std::abs(r.first - y) <= 3; });
        if (row == rows.end()) {
            rows.append(qMakePair(y, QList<TCellText>()));
            row = rows.end() - 1;
        }
        row->second.append(c);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QList<TCellText>> out;
    for (auto &r : rows)
        out.append(r.second);
    return out;
}

} // namespace PageSheetParts

TPageSheets::TGrid TPageSheets::PageGrid(const TRenderedPage &page)
{
    using namespace PageSheetParts;
    const QList<QList<TCellText>> rows = Rows(page);
    // A column for every left edge of a cell on the page (edges within 3
    // units are one): cells of a table column, and the texts placed under
    // them, share a column.
    QList<double> edges;
    for (const auto &r : rows)
        for (const TCellText &c : r)
            edges.append(c.Box.left());
    std::sort(edges.begin(), edges.end());
    QList<double> columns;
    for (double e : edges)
        if (columns.isEmpty() || e - columns.last() > 3)
            columns.append(e);
    TGrid grid;
    for (const auto &r : rows) {
        QStringList cells;
        for (const TCellText &c : r) {
            int col = 0;
            while (col + 1 < columns.size() && columns[col + 1] <= c.Box.left() + 3)
                ++col;
            while (cells.size() <= col)
                cells.append(QString());
            // Two texts starting in one column (they overlap on the page): side by side.
            cells[col] = cells[col].isEmpty() ? c.Text : cells[col] + QLatin1Char(' ') + c.Text;
        }
        grid.append(cells);
    }
    return grid;
}

void TPageSheets::WriteXlsx(const QString &fileName, const TRenderedPages &pages, bool sheetPerPage)
{
    const QByteArray path = fileName.toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw std::runtime_error("cannot create workbook");
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, 49); // "@": codes keep their leading zeros
    // Only amounts shown with decimals count as numbers (codes such as "0012" stay text).
    static const QRegularExpression number(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)\\.(\\d+)$"));
    QHash<int, lxw_format *> numberFormats;
    const auto numberFormat = [&](int decimals) {
        lxw_format *&f = numberFormats[decimals];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, ("#,##0." + QByteArray(decimals, '0')).constData());
        }
        return f;
    };
    lxw_worksheet *sheet = nullptr;
    lxw_row_t row = 0;
    for (int p = 0; p < pages.size(); ++p) {
        if (!sheet || sheetPerPage) {
            const QByteArray name = sheetPerPage ? QStringLiteral("第%1页").arg(p + 1).toUtf8() : QByteArray();
            sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
            worksheet_set_column(sheet, 0, 30, 14, nullptr);
            row = 0;
        } else {
            ++row; // a blank row between pages
        }
        for (const QStringList &cells : PageGrid(pages[p])) {
            for (int c = 0; c < cells.size(); ++c) {
                const QString &value = cells[c];
                if (value.isEmpty())
                    continue;
                const QRegularExpressionMatch m = number.match(value.trimmed());
                if (m.hasMatch())
                    worksheet_write_number(sheet, row, lxw_col_t(c), QString(value).remove(QLatin1Char(',')).toDouble(),
                                           numberFormat(int(m.captured(3).size())));
                else
                    worksheet_write_string(sheet, row, lxw_col_t(c), value.toUtf8().constData(), text);
            }
            ++row;
        }
    }
    if (!sheet)
        workbook_add_worksheet(book, nullptr);
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}
