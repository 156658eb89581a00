#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

// One drawing step of a rendered page, in page units (1/96 inch from the
// paper's top-left corner), so a page paints on any device.
struct TDrawItem {
    enum class Kind { Text, Line, Rect, RoundRect, Ellipse, Image, Bars };

    Kind ItemKind = Kind::Text;
    QString Source; // the template object it comes from
    QRectF Rect; // Text: the line's box; Bars/Image/shapes: the box
    QRectF Clip; // Text: the box it is cut to; null when it fits
    QRectF Box; // Text: its memo's box (a table cell), for exports that keep the layout
    QPointF Baseline; // Text: start of the baseline
    QLineF Line;
    QString Text; // Text: one laid-out line; Bars: the symbol's human-readable data
    std::shared_ptr<const QFont> Font; // Text; shared by the texts of one template font
    QColor Color = Qt::black; // pen or text colour
    QColor Fill; // shapes: invalid = no fill
    double PenWidth = 1;
    QImage Image;
    QList<QRectF> Bars; // filled modules of a barcode
    bool Cut = false; // Text: its memo's text did not fit the box (a line cut or lines left out)
};

struct TRenderedPage {
    QSizeF SizeMm;
    QSizeF Size; // units
    QList<TDrawItem> Items;

    // Texts of the page in drawing order (for finding things in tests and search).
    QStringList Texts() const
    {
        QStringList out;
        for (const TDrawItem &i : Items)
            if (i.ItemKind == TDrawItem::Kind::Text)
                out << i.Text;
        return out;
    }
};

using TRenderedPages = QList<TRenderedPage>;
