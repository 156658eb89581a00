#include "print/engine/ReportFont.h"

#include "print/engine/ReportAttr.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <cmath>

bool TReportFont::ReadAttr(const QString &name, const QString &value)
{
    if (name == QLatin1String("Font.Name"))
        Name = value;
    else if (name == QLatin1String("Font.Height"))
        Height = ParseInt(value, -13);
    else if (name == QLatin1String("Font.Style"))
        Style = ParseInt(value);
    else if (name == QLatin1String("Font.Color"))
        Color = ParseColor(value);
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

namespace ReportFontFaces {

// The face the system draws for Name: the family itself when installed,
// else the system's own substitute (the metric-compatible faces for the
// common office families). A name the system does not know at all gets
// the CJK face when it is a Chinese face's name.
QString Resolve(const QString &name)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it.value();
    QString face = name;
    if (!QFontDatabase::hasFamily(name)) {
        const QString lower = name.toLower();
        face = QFontInfo(QFont(name)).family();
        bool chineseName = false;
        for (const QChar c : name)
            chineseName = chineseName || (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF);
        if (chineseName || lower.startsWith(QLatin1String("sim")) || lower.startsWith(QLatin1String("nsim"))
            || lower.contains(QLatin1String("yahei")) || lower.contains(QLatin1String("kaiti"))
            || lower.contains(QLatin1String("fangsong")))
            face = TReportFont::CjkName;
    }
    cache.insert(name, face);
    return face;
}

} // namespace ReportFontFaces

QFont TReportFont::ToFont() const
{
    QFont f;
    QStringList families;
    if (!Name.isEmpty() && Name != DefaultName)
        families << ReportFontFaces::Resolve(Name);
    // Only for glyphs the named face lacks: Chinese text in a Latin face.
    for (const QString &fallback : {QString(CjkName), QStringLiteral("DejaVu Sans")})
        if (!families.contains(fallback))
            families << fallback;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    // A positive height is a point size in the file's convention.
    const int px = Height < 0 ? -Height : int(std::lround(Height * 96.0 / 72.0));
    f.setPixelSize(std::max(1, px));
    f.setBold(Style & 1);
    f.setItalic(Style & 2);
    f.setUnderline(Style & 4);
    f.setStrikeOut(Style & 8);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
