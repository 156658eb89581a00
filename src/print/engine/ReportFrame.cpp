/*
 * Maps the Frame.Typ, Frame.Width and Frame.Color attributes to and from the frame's fields.
 * ReadAttr returns false for any other name and leaves that attribute to its caller.
 */
#include "print/engine/ReportFrame.h"

#include "print/engine/ReportAttr.h"

bool TReportFrame::ReadAttr(const QString &name, const QString &value)
{
    if (name == QLatin1String("Frame.Typ"))
        Typ = ParseInt(value);
    else if (name == QLatin1String("Frame.Width"))
        Width = ParseNum(value, 1);
    else if (name == QLatin1String("Frame.Color"))
        Color = ParseColor(value);
    else
        return false;
    return true;
}

void TReportFrame::WriteAttrs(TXmlAttrs &attrs) const
{
    // All three attributes are always emitted, in the order Color, Typ, Width, with the colour
    // written as its integer form.
    attrs.append({QStringLiteral("Frame.Color"), QString::number(ColorToInt(Color))});
    attrs.append({QStringLiteral("Frame.Typ"), QString::number(Typ)});
    attrs.append({QStringLiteral("Frame.Width"), NumText(Width)});
}
