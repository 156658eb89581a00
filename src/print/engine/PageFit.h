#pragma once

#include <QSizeF>
#include <QStringList>

class TReportPage;

// What of a page's layout lies beyond its printable area (after the paper
// or margins changed), and the scaling that brings it back inside.
class TPageFit {
public:
    // The objects that reach past Room (units; the page's own printable
    // area when empty): past its right edge, or lower in their band (on the
    // page, for objects placed on the page itself) than the page is high.
    // Each as "band: object" ("页面: object" for the page's own), in band
    // order.
    static QStringList ObjectsOutside(const TReportPage &page, QSizeF room = QSizeF());

    // The factor (at most 1) that makes every object fit into Room: 1 when
    // all fit already.
    static double FitFactor(const TReportPage &page, QSizeF room = QSizeF());

    // Scales places, sizes, band heights and text heights by Factor, so the
    // layout keeps its look on the smaller page.
    static void Scale(TReportPage &page, double factor);
};
