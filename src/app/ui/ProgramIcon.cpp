/*
 * Draws the program icon from one set of constants on a 64-unit grid. paint scales the painter so
 * those coordinates fill any pixel size. Image renders one transparent square through paint, and
 * Icon collects Image at seven sizes. Svg writes the same constants into an SVG document, so
 * changing a constant changes the raster and vector forms together.
 */
#include "app/ui/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRectF>

namespace {

// The drawing on a 64 by 64 grid, scaled to every size; the SVG writes the
// same numbers.
const QColor kTop(0x42, 0x8b, 0xe0);
const QColor kBottom(0x15, 0x65, 0xc0);
const QColor kEdge(0x0e, 0x4a, 0x8e);
const QRectF kFrame(2, 2, 60, 60);
constexpr qreal kFrameRadius = 12;
constexpr qreal kTileWidth = 16, kTileHeight = 18, kTileRadius = 3;
const QPointF kTiles[4] = {{14, 12}, {34, 12}, {14, 34}, {34, 34}};

} // namespace

void TProgramIcon::paint(QPainter &p, qreal size)
{
    // save and restore keep the scale, pen and brush set here from leaking into the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/64 lets every later coordinate stay in grid units; at size 16 the factor is
    // 0.25, so the 60-unit frame becomes 15 pixels.
    p.scale(size / 64.0, size / 64.0);
    // The gradient spans only the frame, from its top edge to its bottom edge, like the SVG
    // gradient with x1=0, y1=0, x2=0, y2=1 over the frame's box.
    QLinearGradient g(kFrame.topLeft(), kFrame.bottomLeft());
    g.setColorAt(0, kTop);
    g.setColorAt(1, kBottom);
    p.setPen(QPen(kEdge, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(kFrame, kFrameRadius, kFrameRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (const QPointF &tile : kTiles)
        p.drawRoundedRect(QRectF(tile, QSizeF(kTileWidth, kTileHeight)), kTileRadius, kTileRadius);
    p.restore();
}

QImage TProgramIcon::Image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The fill must come first because a new QImage's pixels are uninitialised, and the rounded
    // frame leaves its corners unpainted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, size);
    return image;
}

QIcon TProgramIcon::Icon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(Image(size)));
    return icon;
}

QString TProgramIcon::Svg()
{
    auto n = [](qreal v) { return QString::number(v); };
    QString tiles;
    for (const QPointF &t : kTiles)
        tiles += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"#ffffff\"/>\n")
                     .arg(n(t.x()), n(t.y()), n(kTileWidth), n(kTileHeight), n(kTileRadius));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
                          "  <defs>\n"
                          "    <linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
                          "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
                          "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
                          "    </linearGradient>\n"
                          "  </defs>\n"
                          "  <rect x=\"%3\" y=\"%4\" width=\"%5\" height=\"%6\" rx=\"%7\" fill=\"url(#ground)\" "
                          "stroke=\"%8\" stroke-width=\"1.5\"/>\n"
                          "%9"
                          "</svg>\n")
        .arg(kTop.name(), kBottom.name(), n(kFrame.x()), n(kFrame.y()), n(kFrame.width()), n(kFrame.height()),
             n(kFrameRadius), kEdge.name(), tiles);
}
