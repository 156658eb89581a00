/*
 * Holds one template page's paper, margins, bands and free objects, and converts millimetres to
 * layout units. FromElement sorts each child into a band, a known object or an opaque Unknown
 * element. ToElement writes bands, then objects, then unknown children, so order across those
 * groups is not kept. Attributes follow the same Extra and Origin scheme as report objects. Origin
 * is cleared before Normal is taken from ToElement, so that call runs without the previous
 * document's origin.
 */
#include "print/engine/ReportPage.h"

#include "print/engine/ReportAttr.h"

#include <algorithm>

QSizeF TReportPage::PaperSizeMm() const
{
    double w = PaperWidth, h = PaperHeight;
    // A landscape page stored as 210 x 297 is returned as 297 x 210. A landscape page already
    // stored as 297 x 210 comes back unchanged, and so does every portrait page.
    if (Landscape && w < h)
        std::swap(w, h);
    return {w, h};
}

void TReportPage::SetPaper(double width, double height, bool landscape)
{
    // The sides are swapped only for landscape with the smaller side across. SetPaper(148, 210,
    // true) stores 210 x 148, while SetPaper(210, 148, false) stays wide.
    if (landscape && width < height)
        std::swap(width, height);
    PaperWidth = width;
    PaperHeight = height;
    Landscape = landscape;
}

QSizeF TReportPage::PaperSizeUnits() const { return PaperSizeMm() * UnitsPerMm; }

// The margins are converted with the same UnitsPerMm and do not turn with orientation. For A4
// portrait with 10 mm margins, the rect starts at 10 mm and is 190 x 277 mm in units.
QRectF TReportPage::ContentRect() const
{
    const QSizeF paper = PaperSizeUnits();
    const double l = LeftMargin * UnitsPerMm, t = TopMargin * UnitsPerMm;
    return {l, t, paper.width() - l - RightMargin * UnitsPerMm, paper.height() - t - BottomMargin * UnitsPerMm};
}

TReportBand *TReportPage::AddBand(TReportBand::Kind kind, const QString &name, double top, double height)
{
    auto band = std::make_unique<TReportBand>(kind);
    band->Name = name;
    band->Top = top;
    band->Height = height;
    Bands.push_back(std::move(band));
    return Bands.back().get();
}

TReportBand *TReportPage::FindBand(const QString &name) const
{
    for (const auto &b : Bands)
        if (b->Name == name)
            return b.get();
    return nullptr;
}

std::vector<TReportBand *> TReportPage::SortedBands() const
{
    std::vector<TReportBand *> out;
    for (const auto &b : Bands)
        out.push_back(b.get());
    // stable_sort keeps file order for bands with equal Top, so the print order of such bands is
    // fixed.
    std::stable_sort(out.begin(), out.end(), [](auto *a, auto *b) { return a->Top < b->Top; });
    return out;
}

void TReportPage::FromElement(const TXmlElement &element)
{
    Extra.clear();
    Bands.clear();
    Objects.clear();
    Unknown.clear();
    for (const auto &a : element.Attrs) {
        const QString &n = a.first;
        // Orientation counts as landscape only for the exact value poLandscape; any other value
        // reads as portrait.
        if (n == QLatin1String("Name"))
            Name = a.second;
        else if (n == QLatin1String("PaperWidth"))
            PaperWidth = ParseNum(a.second, 210);
        else if (n == QLatin1String("PaperHeight"))
            PaperHeight = ParseNum(a.second, 297);
        else if (n == QLatin1String("Orientation"))
            Landscape = a.second == QLatin1String("poLandscape");
        else if (n == QLatin1String("LeftMargin"))
            LeftMargin = ParseNum(a.second, 10);
        else if (n == QLatin1String("RightMargin"))
            RightMargin = ParseNum(a.second, 10);
        else if (n == QLatin1String("TopMargin"))
            TopMargin = ParseNum(a.second, 10);
        else if (n == QLatin1String("BottomMargin"))
            BottomMargin = ParseNum(a.second, 10);
        else
            Extra.append(a);
    }
    // Band kinds are checked before object classes. A child that is neither is kept as-is in
    // Unknown for writing back.
    for (const TXmlElement &child : element.Children) {
        TReportBand::Kind kind;
        if (TReportBand::KindOf(child.Name, kind)) {
            auto band = std::make_unique<TReportBand>(kind);
            band->FromElement(child);
            Bands.push_back(std::move(band));
        } else if (auto object = TReportObject::Create(child.Name)) {
            object->FromElement(child);
            Objects.push_back(std::move(object));
        } else {
            Unknown.append(child);
        }
    }
    Origin.Clear();
    Origin.Normal = ToElement().Attrs;
    Origin.Read = element.Attrs;
}

TXmlElement TReportPage::ToElement() const
{
    TXmlElement e;
    e.Name = Class;
    // The known attributes are written in a fixed order, with Orientation as poLandscape or
    // poPortrait, and Extra follows them.
    TXmlAttrs attrs = {{QStringLiteral("Name"), Name},
               {QStringLiteral("PaperWidth"), NumText(PaperWidth)},
               {QStringLiteral("PaperHeight"), NumText(PaperHeight)},
               {QStringLiteral("Orientation"), Landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait")},
               {QStringLiteral("LeftMargin"), NumText(LeftMargin)},
               {QStringLiteral("RightMargin"), NumText(RightMargin)},
               {QStringLiteral("TopMargin"), NumText(TopMargin)},
               {QStringLiteral("BottomMargin"), NumText(BottomMargin)}};
    attrs += Extra;
    e.Attrs = Origin.Merge(attrs);
    for (const auto &b : Bands)
        e.Children.append(b->ToElement());
    for (const auto &o : Objects)
        e.Children.append(o->ToElement());
    e.Children += Unknown;
    return e;
}
