#include "print/engine/ReportAttr.h"

#include <QLocale>

#include <cmath>

QString NumText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double ParseNum(const QString &text, double fallback)
{
    QString t = text.trimmed();
    // One comma and no point: a decimal comma, not a thousands separator.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int ParseInt(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    const double d = ParseNum(text, std::nan(""));
    if (std::isnan(d) || std::fabs(d) > 2147483647.0)
        return fallback;
    return int(std::lround(d));
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool ParseBool(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

namespace {

// The usual defaults of the system colours by index (window text, button
// face, highlight, ...).
const unsigned SystemColors[] = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application work space
    0x0078D7, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x434E54, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xFFFFE1, // info background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x3399FF, // menu highlight
    0xF0F0F0, // menu bar
};

} // namespace

QColor ColorFromInt(int value)
{
    if (value == ColorNone || value == ColorDefault)
        return QColor();
    if (value < 0) {
        const unsigned index = unsigned(value) & 0xFFu;
        if ((unsigned(value) & 0xFFFFFF00u) != 0xFF000000u || index >= std::size(SystemColors))
            return QColor(Qt::black);
        return QColor::fromRgb(QRgb(SystemColors[index]));
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor ParseColor(const QString &text) { return ColorFromInt(ParseInt(text, ColorNone)); }

int ColorToInt(const QColor &color)
{
    if (!color.isValid())
        return ColorNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TXmlAttrs TAttrOrigin::Merge(const TXmlAttrs &written) const
{
    if (Read.isEmpty() && Normal.isEmpty())
        return written;
    auto find = [](const TXmlAttrs &attrs, const QString &name) -> const QString * {
        for (const auto &a : attrs)
            if (a.first == name)
                return &a.second;
        return nullptr;
    };
    TXmlAttrs out;
    QList<bool> used(written.size(), false);
    // The file's attributes in the file's order.
    for (const auto &r : Read) {
        for (int i = 0; i < written.size(); ++i) {
            if (used[i] || written[i].first != r.first)
                continue;
            used[i] = true;
            const QString *normal = find(Normal, r.first);
            out.append(normal && *normal == written[i].second ? r : written[i]);
            break;
        }
    }
    for (int i = 0; i < written.size(); ++i) {
        if (used[i])
            continue;
        const QString *normal = find(Normal, written[i].first);
        if (normal && *normal == written[i].second && !find(Read, written[i].first))
            continue; // a default the file left out, still the default
        out.append(written[i]);
    }
    return out;
}
