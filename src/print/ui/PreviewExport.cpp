/*
 * Prints rendered pages and writes them as an OpenDocument text; the workbook export hands over to
 * TPageSheets. PrintPages clamps the requested range, sets the paper from the first page in the
 * range, then paints each page through TReportPainter. PageLines groups a page's texts into lines
 * by baseline, and SaveOdt writes those lines as tab-joined paragraphs.
 */
#include "print/ui/PreviewExport.h"

#include "print/PageSheets.h"
#include "print/engine/ReportPainter.h"

#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <cmath>

int TPreviewExport::PrintPages(QPrinter &printer, const TRenderedPages &pages, int from, int to)
{
    if (pages.isEmpty())
        return 0;
    // Out-of-range bounds widen to the whole set: with 5 pages, from 0 and to 9 become 1 and 5.
    from = from <= 0 ? 1 : from;
    to = to <= 0 || to > pages.size() ? int(pages.size()) : to;
    if (from > to)
        return 0;
    // Only this page's size sets the paper, so later pages of another size are still scaled into
    // it.
    const TRenderedPage &first = pages[from - 1];
    // The paper as it lies in the tray (portrait), then turned: a page size
    // given wider than high is taken as its portrait twin and printed upright.
    const QSizeF paper(std::min(first.SizeMm.width(), first.SizeMm.height()),
                       std::max(first.SizeMm.width(), first.SizeMm.height()));
    printer.setPageSize(QPageSize(paper, QPageSize::Millimeter));
    printer.setPageOrientation(first.SizeMm.width() > first.SizeMm.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    // Full-page mode puts the painter's origin at the paper's edge, so the template's own margins
    // are not applied twice.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int printed = 0;
    for (int n = from; n <= to; ++n) {
        if (n > from)
            printer.newPage();
        const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
        TReportPainter::PaintPage(painter, pages[n - 1], QRectF(QPointF(0, 0), target.size()));
        ++printed;
    }
    painter.end();
    return printed;
}

void TPreviewExport::SaveXlsx(const TRenderedPages &pages, const QString &fileName, bool sheetPerPage)
{
    TPageSheets::WriteXlsx(fileName, pages, sheetPerPage);
}

QList<QStringList> TPreviewExport::PageLines(const TRenderedPage &page)
{
    // Baselines within 3 units count as one line (memos of a row differ by
    // their vertical alignment only).
    QMap<long, QMap<double, QStringList>> rows;
    QList<double> baselines;
    for (const TDrawItem &item : page.Items) {
        if (item.ItemKind != TDrawItem::Kind::Text || item.Text.trimmed().isEmpty())
            continue;
        double y = item.Baseline.y();
        // A baseline snaps to the first earlier one within 3 units: with 100 kept, 102 joins it,
        // while 104 is 4 away and starts a line of its own.
        for (double b : baselines)
            if (std::abs(b - y) <= 3) {
                y = b;
                break;
            }
        if (!baselines.contains(y))
            baselines.append(y);
        // The integer key sorts rows top to bottom; the inner map sorts texts by x, and texts at
        // the same x stay in arrival order.
        rows[std::lround(y * 100)][item.Baseline.x()].append(item.Text);
    }
    QList<QStringList> lines;
    for (const auto &row : rows) {
        QStringList line;
        for (const QStringList &texts : row)
            line += texts;
        lines.append(line);
    }
    return lines;
}

bool TPreviewExport::SaveOdt(const TRenderedPages &pages, const QString &fileName)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool firstBlock = true;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<QStringList> lines = PageLines(pages[p]);
        for (int l = 0; l < lines.size(); ++l) {
            QTextBlockFormat format;
            if (p > 0 && l == 0)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // The new document already holds one empty block, so the first line reuses it instead
            // of leaving a blank paragraph first.
            if (firstBlock)
                cursor.setBlockFormat(format);
            else
                cursor.insertBlock(format);
            firstBlock = false;
            cursor.insertText(lines[l].join(QLatin1Char('\t')));
        }
    }
    QTextDocumentWriter writer(fileName, QByteArrayLiteral("odf"));
    return writer.write(&doc);
}
