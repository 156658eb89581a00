/*
 * Paints the program's icons at run time with QPainter instead of loading image files. ActionIcon
 * looks up an action name in a fixed table of shape and colour, then paints that shape through
 * Paint at 16, 32 and 64 pixels. It caches the resulting icon per name. Paint scales a 32-unit
 * grid to the requested size and hands the drawing to paintShape. NavPicture and SplashPicture
 * draw their own fixed layouts: a rounded button with a power or tile glyph, and a gradient band
 * with the application title and edition.
 */
#include "app/ui/IconFactory.h"

#include "session/Project.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// One table entry: the shape to draw and its base colour. paintShape derives a darker and a
// lighter tone from that colour.
struct TIconLook {
    TIconFactory::Shape Shape;
    QColor Color;
};

// The table is built on the first call as a function-local static and shared afterwards. Names
// that are not in the table get a fallback in ActionIcon.
const QHash<QString, TIconLook> &iconLooks()
{
    using S = TIconFactory::Shape;
    // Actions of one business area mostly share a colour, and the shape marks the kind of screen.
    // For example, the PlanBill, PlanDetails and PlanSum actions share a colour with Document,
    // Report and Summary shapes.
    static const QHash<QString, TIconLook> looks = {
        {QStringLiteral("WareAction1"), {S::Goods, QColor(0xd9, 0x8c, 0x1f)}},
        {QStringLiteral("SupplierAction1"), {S::Truck, QColor(0x2e, 0x7d, 0x32)}},
        {QStringLiteral("DeptAction1"), {S::House, QColor(0x6d, 0x4c, 0x41)}},
        {QStringLiteral("EmployeeAction1"), {S::Person, QColor(0x15, 0x65, 0xc0)}},
        {QStringLiteral("BankAction1"), {S::Coin, QColor(0xc6, 0x9c, 0x00)}},
        {QStringLiteral("ShldoutItemAction1"), {S::Tasks, QColor(0x7b, 0x1f, 0xa2)}},
        {QStringLiteral("PlanBillAction1"), {S::Document, QColor(0x1e, 0x88, 0xe5)}},
        {QStringLiteral("PlanDetailsAction1"), {S::Report, QColor(0x1e, 0x88, 0xe5)}},
        {QStringLiteral("PlanSumAction1"), {S::Summary, QColor(0x1e, 0x88, 0xe5)}},
        {QStringLiteral("AppBillAction1"), {S::Document, QColor(0x00, 0x89, 0x7b)}},
        {QStringLiteral("AppDetailsAction1"), {S::Report, QColor(0x00, 0x89, 0x7b)}},
        {QStringLiteral("AppMissionAction1"), {S::Tasks, QColor(0x00, 0x89, 0x7b)}},
        {QStringLiteral("InquiryBillAction1"), {S::Price, QColor(0x8e, 0x24, 0xaa)}},
        {QStringLiteral("OrderBillAction1"), {S::Document, QColor(0xe5, 0x39, 0x35)}},
        {QStringLiteral("ArriveBillAction1"), {S::Truck, QColor(0xf4, 0x51, 0x1e)}},
        {QStringLiteral("InvoiceBillAction1"), {S::Document, QColor(0x54, 0x6e, 0x7a)}},
        {QStringLiteral("InquiryDetailsAction1"), {S::Report, QColor(0x8e, 0x24, 0xaa)}},
        {QStringLiteral("OrderDetailsAction1"), {S::Report, QColor(0xe5, 0x39, 0x35)}},
        {QStringLiteral("OrderSumAction1"), {S::Summary, QColor(0xe5, 0x39, 0x35)}},
        {QStringLiteral("ArriveDetailsAction1"), {S::Report, QColor(0xf4, 0x51, 0x1e)}},
        {QStringLiteral("ArriveSumAction1"), {S::Summary, QColor(0xf4, 0x51, 0x1e)}},
        {QStringLiteral("ArrivePriceAction1"), {S::Price, QColor(0xf4, 0x51, 0x1e)}},
        {QStringLiteral("SupplierScoreAction1"), {S::Summary, QColor(0x2e, 0x7d, 0x32)}},
        {QStringLiteral("PaymentBillAction1"), {S::Coin, QColor(0x43, 0xa0, 0x47)}},
        {QStringLiteral("ShldoutBillAction1"), {S::Document, QColor(0x43, 0xa0, 0x47)}},
        {QStringLiteral("ShldoutFundAction1"), {S::Summary, QColor(0x43, 0xa0, 0x47)}},
        {QStringLiteral("ShldoutBookAction1"), {S::Report, QColor(0x43, 0xa0, 0x47)}},
        {QStringLiteral("PayAgeingAction1"), {S::Summary, QColor(0x43, 0xa0, 0x47)}},
        {QStringLiteral("ByQuaBillAction1"), {S::Inspect, QColor(0x39, 0x49, 0xab)}},
        {QStringLiteral("InvoiceMatchAction1"), {S::Inspect, QColor(0x54, 0x6e, 0x7a)}},
    };
    return looks;
}

// Drawing happens on a 32-unit grid scaled to the requested size.
void paintShape(QPainter &p, TIconFactory::Shape shape, const QColor &color)
{
    using S = TIconFactory::Shape;
    // Every shape uses the base colour plus two tones. darker(140) divides the colour's value by
    // 1.4, and lighter(170) raises it by a factor of 1.7.
    const QColor dark = color.darker(140);
    const QColor light = color.lighter(170);
    // This is the default outline. Cases that want other lines set their own pen, and the pen
    // stays set only until the next call resets it here.
    p.setPen(QPen(dark, 1.2));
    switch (shape) {
    // A page whose top-right corner is cut from (20,3) to (26,9). The cut shows a folded flap in
    // the light tone.
    case S::Document: {
        QPainterPath page;
        page.moveTo(7, 3);
        page.lineTo(20, 3);
        page.lineTo(26, 9);
        page.lineTo(26, 29);
        page.lineTo(7, 29);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setBrush(light);
        p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
        p.setPen(QPen(color, 2));
        // The text lines sit at y 13, 17, 21 and 25, four in all.
        for (int y = 13; y <= 25; y += 4)
            p.drawLine(QPointF(10, y), QPointF(23, y));
        break;
    }
    // A white card with three bars of heights 7, 14 and 10, all ending at y 25.
    case S::Report: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        // The bars have no outline; only the card keeps the dark pen.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(8, 18, 4, 7));
        p.drawRect(QRectF(14, 11, 4, 14));
        p.drawRect(QRectF(20, 15, 4, 10));
        break;
    }
    // A pie chart: a light full disc, then a 130° slice from 12 o'clock counter-clockwise in the
    // base colour. A 70° dark slice follows it. Angles are given in sixteenths of a degree.
    case S::Summary: {
        p.setBrush(light);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setBrush(color);
        p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, 130 * 16);
        p.setBrush(dark);
        p.drawPie(QRectF(4, 4, 24, 24), 220 * 16, 70 * 16);
        break;
    }
    // A head circle above a shoulder curve. The curve's control points at y 17 arch the body
    // upward between x 5 and x 27.
    case S::Person: {
        p.setBrush(color);
        p.drawEllipse(QRectF(11, 4, 10, 10));
        QPainterPath body;
        body.moveTo(5, 29);
        body.cubicTo(5, 17, 27, 17, 27, 29);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    // An isometric box made of a light top rhombus, a left face in the base colour and a dark
    // right face. All three meet at (16,16).
    case S::Goods: {
        p.setBrush(light);
        p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 10), QPointF(16, 16), QPointF(4, 10)}));
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(16, 16), QPointF(16, 29), QPointF(4, 23)}));
        p.setBrush(dark);
        p.drawPolygon(QPolygonF({QPointF(28, 10), QPointF(16, 16), QPointF(16, 29), QPointF(28, 23)}));
        break;
    }
    // A roof triangle from the peak (16,3) to the eaves at y 15, a light wall below it and a dark
    // door centred at x 16.
    case S::House: {
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(29, 15), QPointF(3, 15)}));
        p.setBrush(light);
        p.drawRect(QRectF(7, 15, 18, 14));
        p.setBrush(dark);
        p.drawRect(QRectF(13, 20, 6, 9));
        break;
    }
    // Two concentric discs, 26 and 18 units wide, both centred on (16,16).
    case S::Coin: {
        p.setBrush(light);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(color);
        p.drawEllipse(QRectF(7, 7, 18, 18));
        p.setPen(QPen(Qt::white, 2.2));
        // A plain currency mark: two bars and a Y.
        p.drawLine(QPointF(12, 10), QPointF(16, 16));
        p.drawLine(QPointF(20, 10), QPointF(16, 16));
        p.drawLine(QPointF(16, 16), QPointF(16, 22));
        p.drawLine(QPointF(12, 17), QPointF(20, 17));
        p.drawLine(QPointF(12, 20), QPointF(20, 20));
        break;
    }
    // A clipboard card with three rows at y 9, 16 and 23. Each row has a two-stroke tick and a
    // line standing for text.
    case S::Tasks: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5, 3, 22, 26), 2, 2);
        p.setPen(QPen(color, 2.2));
        for (int y = 9; y <= 23; y += 7) {
            p.drawLine(QPointF(8, y), QPointF(10, y + 2));
            p.drawLine(QPointF(10, y + 2), QPointF(13, y - 2));
            p.drawLine(QPointF(16, y), QPointF(24, y));
        }
        break;
    }
    // A tag pointing left at (4,16), with a white hole centred at (13,16) and three white lines
    // for text.
    case S::Price: {
        QPainterPath tag;
        tag.moveTo(4, 16);
        tag.lineTo(14, 5);
        tag.lineTo(28, 5);
        tag.lineTo(28, 27);
        tag.lineTo(14, 27);
        tag.closeSubpath();
        p.setBrush(color);
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10, 13, 6, 6));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(19, 11), QPointF(25, 11));
        p.drawLine(QPointF(19, 16), QPointF(25, 16));
        p.drawLine(QPointF(19, 21), QPointF(25, 21));
        break;
    }
    // A white sheet under a magnifier. The lens is light, ringed with a 3-unit dark pen, and the
    // same pen draws the handle to (28,28).
    case S::Inspect: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 4, 20, 24), 2, 2);
        p.setPen(QPen(dark, 3));
        p.setBrush(light);
        p.drawEllipse(QRectF(13, 12, 11, 11));
        p.drawLine(QPointF(22, 21), QPointF(28, 28));
        break;
    }
    // A cargo box in the base colour, a lighter cab to its right and two dark wheels starting at x
    // 6 and x 21.
    case S::Truck: {
        p.setBrush(color);
        p.drawRect(QRectF(3, 8, 17, 14));
        p.setBrush(light);
        p.drawPolygon(QPolygonF({QPointF(20, 12), QPointF(26, 12), QPointF(29, 17), QPointF(29, 22), QPointF(20, 22)}));
        p.setBrush(dark);
        p.drawEllipse(QRectF(6, 20, 6, 6));
        p.drawEllipse(QRectF(21, 20, 6, 6));
        break;
    }
    }
}

} // namespace

// The transparent fill leaves every pixel outside the shape empty, so the icons sit on any
// background.
QPixmap TIconFactory::Paint(Shape shape, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the 32-unit grid to the requested size. For example, size 16 gives a factor of 0.5,
    // so the grid point (26,9) lands at (13,4.5).
    p.scale(size / 32.0, size / 32.0);
    paintShape(p, shape, color);
    return pixmap;
}

// Icons are kept per name for the life of the program in a function-local cache. Unknown names are
// cached too, under their own name, with the fallback look.
QIcon TIconFactory::ActionIcon(const QString &actionName)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.find(actionName);
    if (it != cache.end())
        return *it;
    // A name missing from the table gets a document shape in a fixed fallback colour.
    const TIconLook look = iconLooks().value(actionName, {Shape::Document, QColor(0x60, 0x7d, 0x8b)});
    QIcon icon;
    // Three sizes let QIcon pick the closest picture for each use, instead of scaling a single
    // pixmap.
    icon.addPixmap(Paint(look.Shape, look.Color, 16));
    icon.addPixmap(Paint(look.Shape, look.Color, 32));
    icon.addPixmap(Paint(look.Shape, look.Color, 64));
    cache.insert(actionName, icon);
    return icon;
}

// Only the name "Z1001" gets the exit look. Every other name gets the desktop look, so "Z1005" is
// never checked for itself.
QPixmap TIconFactory::NavPicture(const QString &baseName, bool highlighted)
{
    const bool exit = baseName == QStringLiteral("Z1001");
    QPixmap pixmap(72, 56);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A 2-pixel margin inside the 72×56 picture keeps the 1-pixel border and its antialiasing
    // within the pixmap.
    const QRectF frame(2, 2, 68, 52);
    QLinearGradient g(frame.topLeft(), frame.bottomLeft());
    const QColor base = exit ? QColor(0xc6, 0x28, 0x28) : QColor(0x15, 0x65, 0xc0);
    // Highlighted buttons use a gradient from a lighter tint of the base to the base itself, with
    // a white glyph. Normal buttons use a pale grey gradient with the glyph in the base colour.
    g.setColorAt(0, highlighted ? base.lighter(150) : QColor(0xf5, 0xf7, 0xfa));
    g.setColorAt(1, highlighted ? base : QColor(0xdd, 0xe3, 0xea));
    p.setPen(QPen(highlighted ? base.darker(130) : QColor(0xa0, 0xaa, 0xb4), 1));
    p.setBrush(g);
    p.drawRoundedRect(frame, 8, 8);
    const QColor glyph = highlighted ? QColor(Qt::white) : base;
    p.setPen(QPen(glyph, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (exit) {
        // A power sign.
        p.drawArc(QRectF(22, 12, 28, 28), 120 * 16, 300 * 16);
        p.drawLine(QPointF(36, 9), QPointF(36, 24));
    } else {
        // A desktop of four tiles.
        p.setPen(Qt::NoPen);
        p.setBrush(glyph);
        // The tiles are 12×16 on a pitch of 15 across and 19 down, at x 22 and 37 and y 10 and 29.
        // The block spans 22..49 by 10..45.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c)
                p.drawRoundedRect(QRectF(22 + c * 15, 10 + r * 19, 12, 16), 2, 2);
        }
    }
    return pixmap;
}

// The gradient covers every pixel, so this pixmap needs no transparent fill first.
QPixmap TIconFactory::SplashPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x0d, 0x47, 0xa1));
    g.setColorAt(1, QColor(0x00, 0x83, 0x8f));
    p.fillRect(pixmap.rect(), g);
    // A few soft boxes along the band: goods on their way.
    p.setPen(Qt::NoPen);
    // Six boxes run leftwards from the right edge, all ending 18 pixels above the bottom. Each box
    // is 6 pixels larger and a little more opaque than the one before. Box 0 is 26 wide at x =
    // width − 40 with alpha 24; box 5 is 56 wide at x = width − 260 with alpha 64.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 24 + i * 8));
        const int s = 26 + i * 6;
        p.drawRoundedRect(QRectF(size.width() - 40 - i * 44, size.height() - s - 18, s, s), 4, 4);
    }
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPixelSize(28);
    title.setBold(true);
    p.setFont(title);
    // The title sits in a 40-pixel-high band from y 36, and the edition in a 24-pixel band from y
    // 80 below it.
    p.drawText(QRect(24, 36, size.width() - 48, 40), Qt::AlignLeft | Qt::AlignVCenter, Project::AppTitle);
    // small is copied from the current font, which is still the bold title, so bold must be
    // switched off again.
    QFont small = p.font();
    small.setPixelSize(13);
    small.setBold(false);
    p.setFont(small);
    p.setPen(QColor(0xe0, 0xf2, 0xf1));
    p.drawText(QRect(26, 80, size.width() - 48, 24), Qt::AlignLeft | Qt::AlignVCenter, Project::Edition);
    return pixmap;
}
