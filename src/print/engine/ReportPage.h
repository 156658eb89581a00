#pragma once

#include "print/engine/ReportBand.h"

#include <QSizeF>

// One page layout of a template: paper size and margins in millimetres and
// its bands. PaperWidth/PaperHeight are the paper as printed; a landscape
// page whose width is the smaller side is turned.
class TReportPage {
public:
    static constexpr QLatin1String Class{"TfrxReportPage"};

    QString Name;
    double PaperWidth = 210;
    double PaperHeight = 297;
    bool Landscape = false;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    std::vector<std::unique_ptr<TReportBand>> Bands;
    // Objects placed on the page outside any band: drawn on every page, in
    // units from the top-left corner of the printable area.
    std::vector<std::unique_ptr<TReportObject>> Objects;
    TXmlAttrs Extra;
    QList<TXmlElement> Unknown;
    TAttrOrigin Origin;

    QSizeF PaperSizeMm() const;
    // Paper and printable area in units (1/96 inch).
    QSizeF PaperSizeUnits() const;
    QRectF ContentRect() const;

    TReportBand *AddBand(TReportBand::Kind kind, const QString &name, double top, double height);
    TReportBand *FindBand(const QString &name) const;
    // The bands ordered by Top (stable for equal tops).
    std::vector<TReportBand *> SortedBands() const;

    void FromElement(const TXmlElement &element);
    TXmlElement ToElement() const;
};
