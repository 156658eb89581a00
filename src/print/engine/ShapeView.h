#pragma once

#include "print/engine/ReportFrame.h"
#include "print/engine/ReportObject.h"

// A rectangle, rounded rectangle or ellipse with an optional fill.
class TShapeView : public TReportObject {
public:
    static constexpr QLatin1String Class{"TfrxShapeView"};
    enum class Kind { Rectangle, RoundRectangle, Ellipse };

    Kind Shape = Kind::Rectangle;
    QString UnknownShape; // a shape name the engine cannot draw, kept for saving
    TReportFrame Frame;
    QColor Fill; // invalid: transparent

    QString ClassName() const override { return Class; }

protected:
    bool ReadAttr(const QString &name, const QString &value) override;
    void WriteAttrs(TXmlAttrs &attrs) const override;
};
