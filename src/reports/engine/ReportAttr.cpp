/*
 * Converts attribute values between the template file's text forms and numbers, Booleans and
 * colours; each Parse or From function reads back what the matching Text or To function writes.
 */
#include "reports/engine/ReportAttr.h"

#include <QLocale>

QString NumText(double value)
{
    // Zero, including negative zero, is written as a plain 0 rather than a signed form.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double ParseNum(const QString &text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool ParseBool(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

QColor ColorFromInt(int value)
{
    if (value == ColorNone || value < 0)
        return QColor();
    // Example: 0x0000FF gives red 255, green 0, blue 0, and 0xFF0000 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColorToInt(const QColor &color)
{
    if (!color.isValid())
        return ColorNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
