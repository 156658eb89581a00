#pragma once

#include "print/engine/ReportBand.h"

#include <QSizeF>

// One page layout of a template: paper size and margins in millimetres and
// its bands. PaperWidth/PaperHeight are the paper as printed (a landscape A4
// page is 297 x 210, as the program's own templates store it); a landscape
// page whose width is the smaller side, as some files store it, is turned
// when read.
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
    // Sets the paper from its size as a paper list names it (A5: 148 x 210)
    // and the orientation, stored as printed: landscape puts the longer
    // side across. A paper wider than high stays as it is in portrait.
    void SetPaper(double width, double height, bool landscape);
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
