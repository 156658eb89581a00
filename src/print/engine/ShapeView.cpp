/*
 * Reads and writes a shape object's attributes, offering each name to the base object and the
 * frame first and mapping the Shape value to Kind by its index in Shapes.
 */
#include "print/engine/ShapeView.h"

#include "print/engine/ReportAttr.h"

namespace {
const char *const Shapes[] = {"skRectangle", "skRoundRectangle", "skEllipse"};
}

bool TShapeView::ReadAttr(const QString &name, const QString &value)
{
    if (TReportObject::ReadAttr(name, value) || Frame.ReadAttr(name, value))
        return true;
    if (name == QLatin1String("Shape")) {
        Shape = Kind::Rectangle;
        UnknownShape = value;
        // An unmatched value is drawn as a rectangle but kept in UnknownShape, so WriteAttrs
        // writes the original text back.
        for (int i = 0; i < 3; ++i)
            if (value == QLatin1String(Shapes[i])) {
                Shape = Kind(i);
                UnknownShape.clear();
            }
        return true;
    }
    if (name == QLatin1String("Color")) {
        Fill = ParseColor(value);
        return true;
    }
    return false;
}

void TShapeView::WriteAttrs(TXmlAttrs &attrs) const
{
    TReportObject::WriteAttrs(attrs);
    attrs.append({QStringLiteral("Color"), QString::number(ColorToInt(Fill))});
    Frame.WriteAttrs(attrs);
    // Shapes must list names in Kind's order, since Kind(i) and int(Shape) both index it.
    attrs.append({QStringLiteral("Shape"), UnknownShape.isEmpty() ? QString(QLatin1String(Shapes[int(Shape)])) : UnknownShape});
}
