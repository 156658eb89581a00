#pragma once

#include "print/engine/RenderedPage.h"

#include <QStringList>

class QPainter;

// Paints rendered pages: on any painter, into a PDF file, or into one
// picture file per page.
class TReportPainter {
public:
    // Paints Page with the painter's current transform mapping 1 unit
    // (1/96 inch) to whatever the caller set up.
    static void PaintPage(QPainter &painter, const TRenderedPage &page);
    // Scales so the page fills Target (device coordinates) and paints it.
    static void PaintPage(QPainter &painter, const TRenderedPage &page, const QRectF &target);

    // One PDF page per rendered page, in its paper size. False when the file
    // cannot be written.
    static bool SavePdf(const TRenderedPages &pages, const QString &fileName, const QString &title = QString());
    // The page as a picture on white at Dpi.
    static QImage PageImage(const TRenderedPage &page, int dpi);
    // Writes "<path>/<base>_<n>.<suffix>" for n = 1.. (format from the
    // suffix: png, jpg/jpeg, bmp) and returns the files written; an empty
    // list when one could not be written.
    static QStringList SaveImages(const TRenderedPages &pages, const QString &fileName, int dpi = 150);
};
