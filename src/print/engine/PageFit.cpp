/*
 * Checks a page's layout against a printable area and scales it down to fit. ObjectsOutside and
 * FitFactor measure each object's far corner with reach against the room, allowing Slack for
 * rounding. Scale multiplies positions, sizes, band geometry and font heights by the factor that
 * FitFactor returns.
 */
#include "print/engine/PageFit.h"

#include "print/engine/BarcodeView.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportPage.h"

#include <cmath>

namespace PageFitParts {

// An object may reach up to 0.5 units past the room before it counts as outside or forces scaling.
constexpr double Slack = 0.5; // rounding in a file is not "outside"

QSizeF roomOf(const TReportPage &page, QSizeF room)
{
    return room.isEmpty() ? page.ContentRect().size() : room;
}

// The extent a band object needs: its right edge, its bottom.
QSizeF reach(const TReportObject &o)
{
    // max keeps the far edge for objects with a negative width or height: Left 10 with Width -4
    // reaches 10.
    return {std::max(o.Left, o.Left + o.Width), std::max(o.Top, o.Top + o.Height)};
}

void scaleFont(TReportFont &font, double factor)
{
    const int h = int(std::lround(std::abs(font.Height) * factor));
    // The sign of Height is kept and the size is at least 1: Height -12 scaled by 0.8 gives 9.6,
    // which rounds to 10, so the result is -10.
    font.Height = (font.Height < 0 ? -1 : 1) * std::max(1, h);
}

void scaleObject(TReportObject &o, double factor)
{
    o.Left *= factor;
    o.Top *= factor;
    o.Width *= factor;
    o.Height *= factor;
    // Only memo and barcode fonts scale; other objects change only their place and size.
    if (auto *memo = dynamic_cast<TMemoView *>(&o))
        scaleFont(memo->Font, factor);
    else if (auto *bar = dynamic_cast<TBarcodeView *>(&o))
        scaleFont(bar->Font, factor);
}

} // namespace PageFitParts

using namespace PageFitParts;

QStringList TPageFit::ObjectsOutside(const TReportPage &page, QSizeF room)
{
    room = roomOf(page, room);
    QStringList out;
    for (const TReportBand *band : page.SortedBands())
        for (const auto &o : band->Objects) {
            const QSizeF r = reach(*o);
            if (r.width() > room.width() + Slack || r.height() > room.height() + Slack)
                out << band->Name + QStringLiteral(": ") + o->Name;
        }
    for (const auto &o : page.Objects) {
        const QSizeF r = reach(*o);
        if (r.width() > room.width() + Slack || r.height() > room.height() + Slack)
            out << QStringLiteral("页面: ") + o->Name;
    }
    return out;
}

double TPageFit::FitFactor(const TReportPage &page, QSizeF room)
{
    room = roomOf(page, room);
    double width = 0, height = 0;
    for (const auto &band : page.Bands)
        for (const auto &o : band->Objects) {
            width = std::max(width, reach(*o).width());
            height = std::max(height, reach(*o).height());
        }
    for (const auto &o : page.Objects) {
        width = std::max(width, reach(*o).width());
        height = std::max(height, reach(*o).height());
    }
    double factor = 1;
    // Width and height are checked separately and the smaller ratio wins. A room 180 wide with a
    // widest reach of 200 gives 0.9, even when the height fits.
    if (width > room.width() + Slack)
        factor = std::min(factor, room.width() / width);
    if (height > room.height() + Slack)
        factor = std::min(factor, room.height() / height);
    return factor;
}

void TPageFit::Scale(TReportPage &page, double factor)
{
    for (const auto &band : page.Bands) {
        band->Top *= factor;
        band->Height *= factor;
        for (const auto &o : band->Objects)
            scaleObject(*o, factor);
    }
    for (const auto &o : page.Objects)
        scaleObject(*o, factor);
}
