/*
 * Paints the draw items of rendered pages onto a QPainter, and uses that one routine for screen
 * targets, PDF files and per-page image files. Page coordinates are units of 1/96 inch, so each
 * caller sets a scale first. The target overload fits the page to a rectangle, while SavePdf and
 * PageImage scale by resolution / 96. PaintPage saves and restores the painter, so the caller's
 * pen, brush and hints survive it.
 */
#include "print/engine/ReportPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

void TReportPainter::PaintPage(QPainter &p, const TRenderedPage &page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TDrawItem &i : page.Items) {
        switch (i.ItemKind) {
        case TDrawItem::Kind::Text:
            if (i.Font)
                p.setFont(*i.Font);
            p.setPen(i.Color.isValid() ? i.Color : QColor(Qt::black));
            // The clip goes on a nested save so it does not narrow later items. IntersectClip
            // keeps any clip the caller already set.
            if (!i.Clip.isNull()) {
                p.save();
                p.setClipRect(i.Clip, Qt::IntersectClip);
                p.drawText(i.Baseline, i.Text);
                p.restore();
            } else {
                p.drawText(i.Baseline, i.Text);
            }
            break;
        case TDrawItem::Kind::Line:
            // A width of 0 or less draws nothing here, whereas a QPen of width 0 would draw a
            // cosmetic hairline.
            if (i.PenWidth > 0) {
                p.setPen(QPen(i.Color, i.PenWidth, Qt::SolidLine, Qt::SquareCap));
                p.drawLine(i.Line);
            }
            break;
        case TDrawItem::Kind::Rect:
        case TDrawItem::Kind::RoundRect:
        case TDrawItem::Kind::Ellipse:
            // A shape without a positive frame width or a valid colour gets no outline, and an
            // invalid fill gets no brush. The brush is reset afterwards so it does not carry over
            // to later items.
            p.setPen(i.PenWidth > 0 && i.Color.isValid() ? QPen(i.Color, i.PenWidth) : QPen(Qt::NoPen));
            p.setBrush(i.Fill.isValid() ? QBrush(i.Fill) : QBrush(Qt::NoBrush));
            // Rounded corners always use a fixed 6-unit radius.
            if (i.ItemKind == TDrawItem::Kind::Rect)
                p.drawRect(i.Rect);
            else if (i.ItemKind == TDrawItem::Kind::Ellipse)
                p.drawEllipse(i.Rect);
            else
                p.drawRoundedRect(i.Rect, 6, 6);
            p.setBrush(Qt::NoBrush);
            break;
        case TDrawItem::Kind::Image:
            p.drawImage(i.Rect, i.Image);
            break;
        case TDrawItem::Kind::Bars:
            // Crisp module edges: no antialiasing between neighbouring bars.
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF &bar : i.Bars)
                p.fillRect(bar, i.Color);
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
    }
    p.restore();
}

void TReportPainter::PaintPage(QPainter &painter, const TRenderedPage &page, const QRectF &target)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.Size.width(), target.height() / page.Size.height());
    PaintPage(painter, page);
    painter.restore();
}

bool TReportPainter::SavePdf(const TRenderedPages &pages, const QString &fileName, const QString &title)
{
    QPdfWriter writer(fileName);
    // At 600 dpi with zero page margins, one unit is 600/96 = 6.25 device pixels, and the origin
    // is the paper corner.
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("xiangbo"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Here the result only tells whether the painter became active on the writer.
    if (pages.isEmpty()) {
        QPainter painter(&writer); // one blank page rather than no file
        return painter.isActive();
    }
    // The size is set before begin() so the first PDF page already has the first rendered page's
    // size. Later pages set their size before newPage().
    writer.setPageSize(QPageSize(pages.first().SizeMm, QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double scale = writer.resolution() / 96.0;
    for (int n = 0; n < pages.size(); ++n) {
        if (n > 0) {
            writer.setPageSize(QPageSize(pages[n].SizeMm, QPageSize::Millimeter));
            if (!writer.newPage())
                return false;
        }
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, pages[n]);
        painter.restore();
    }
    return painter.end();
}

QImage TReportPainter::PageImage(const TRenderedPage &page, int dpi)
{
    const double scale = dpi / 96.0;
    // An A4 page of 793.7 x 1122.5 units at 150 dpi becomes 1240 x 1754 pixels.
    QImage image(qRound(page.Size.width() * scale), qRound(page.Size.height() * scale), QImage::Format_RGB32);
    // The resolution is stored in dots per metre: 150 dpi gives qRound(5905.5) = 5906.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // RGB32 image memory starts uninitialised, and PaintPage draws no background of its own, so
    // the image is filled white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintPage(painter, page);
    return image;
}

QStringList TReportPainter::SaveImages(const TRenderedPages &pages, const QString &fileName, int dpi)
{
    const QFileInfo info(fileName);
    QString suffix = info.suffix().toLower();
    if (suffix.isEmpty())
        suffix = QStringLiteral("png");
    // The suffix picks the Qt format name: jpg becomes JPEG and any other suffix is upper-cased. A
    // name without a suffix gets png.
    const QByteArray format = suffix == QLatin1String("jpg") ? QByteArray("JPEG") : suffix.toUpper().toLatin1();
    QStringList written;
    for (int n = 0; n < pages.size(); ++n) {
        // report.png gives report_1.png, report_2.png and so on in the same folder.
        // completeBaseName keeps inner dots, so a.b.png gives a.b_1.png.
        const QString path = info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n + 1).arg(suffix));
        // Quality 90 matters only for lossy formats. The first failed save returns an empty list,
        // even when earlier files were already written.
        if (!PageImage(pages[n], dpi).save(path, format.constData(), 90))
            return {};
        written << path;
    }
    return written;
}
