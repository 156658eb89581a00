/*
 * Reads and writes the Font.* attributes of a report font and turns them into a QFont for layout
 * and painting. ReadAttr returns false for any attribute name it does not own, so a caller can
 * offer the same attribute to other readers. ToFont converts the stored height and style bits back
 * into the form QFont expects.
 */
#include "reports/engine/ReportFont.h"

#include "reports/engine/ReportAttr.h"

#include <cmath>

bool TReportFont::ReadAttr(const QString &name, const QString &value)
{
    if (name == QLatin1String("Font.Name"))
        Name = value;
    else if (name == QLatin1String("Font.Height"))
        Height = value.toInt();
    else if (name == QLatin1String("Font.Style"))
        Style = value.toInt();
    else if (name == QLatin1String("Font.Color"))
        Color = ColorFromInt(value.toInt());
    else
        return false;
    return true;
}

void TReportFont::WriteAttrs(TXmlAttrs &attrs) const
{
    attrs.append({QStringLiteral("Font.Color"), QString::number(ColorToInt(Color))});
    attrs.append({QStringLiteral("Font.Height"), QString::number(Height)});
    attrs.append({QStringLiteral("Font.Name"), Name});
    attrs.append({QStringLiteral("Font.Style"), QString::number(Style)});
}

QFont TReportFont::ToFont() const
{
    QFont f;
    QStringList families;
    if (!Name.isEmpty() && Name != DefaultName)
        families << Name;
    // The named family comes first only when it is set and differs from the default; two fixed
    // sans-serif families always follow as fallbacks.
    families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("DejaVu Sans");
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    // A positive height is a point size in the file's convention.
    const int px = Height < 0 ? -Height : int(std::lround(Height * 96.0 / 72.0));
    // Clamped to at least 1 px, so a zero height still yields a usable font.
    f.setPixelSize(std::max(1, px));
    f.setBold(Style & 1);
    f.setItalic(Style & 2);
    f.setUnderline(Style & 4);
    f.setStrikeOut(Style & 8);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
