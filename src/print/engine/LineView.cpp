/*
 * Maps a line's attributes to its object fields and frame, and turns StretchMode into one flag.
 */
#include "print/engine/LineView.h"

bool TLineView::ReadAttr(const QString &name, const QString &value)
{
    if (TReportObject::ReadAttr(name, value) || Frame.ReadAttr(name, value))
        return true;
    if (name == QLatin1String("StretchMode")) {
        // Any value but smMaxHeight, such as smActualHeight, reads as false and is saved back as
        // smDontStretch.
        StretchToBand = value == QLatin1String("smMaxHeight");
        return true;
    }
    return false;
}

void TLineView::WriteAttrs(TXmlAttrs &attrs) const
{
    TReportObject::WriteAttrs(attrs);
    Frame.WriteAttrs(attrs);
    attrs.append({QStringLiteral("StretchMode"),
                  StretchToBand ? QStringLiteral("smMaxHeight") : QStringLiteral("smDontStretch")});
}
