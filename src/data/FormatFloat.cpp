#include "data/FormatFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    const double scale = decimals >= 0 && decimals <= 10 ? powers[decimals] : std::pow(10.0, decimals);
    const double x = value * scale;
    const double size = std::fabs(x);
    // Below 1e9, reading x through 15 significant digits moves it by under
    // 1e-6: only a value that close to a half can round otherwise, so every
    // other one is rounded at once (tracking rounds two figures per line).
    if (size < 1e9 && std::fabs(std::fabs(x - std::trunc(x)) - 0.5) > 1e-6)
        return std::round(x) / scale;
    // Reading x through 15 significant digits so that binary noise
    // (267.49999999999997) does not decide the rounding, without writing it
    // out: only the half between x's two whole neighbours can decide
    // otherwise, and x reads as that half when it lies within half a unit
    // of its 15th digit. (The distance is exact, the bound never equals a
    // binary fraction, so no tie arises; checked against the written form.)
    if (size < 1e14) {
        int exponent = -1; // of x's leading decimal digit; x is at least about 0.5 here
        while (exponent < 13 && size >= powers[exponent + 1])
            ++exponent;
        const int kept = 14 - exponent; // decimals of 15 significant digits, 1 to 15
        const double half = std::trunc(x) + std::copysign(0.5, x);
        const double reach = 5.0 / powers[kept + 1];
        return std::round(std::fabs(x - half) < reach ? half : x) / scale;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", x);
    const double scaled = std::strtod(buffer, nullptr);
    return std::round(scaled) / scale;
}

int FormatDecimals(const QString &format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    int count = 0;
    for (int i = dot + 1; i < format.size() && format[i] == QLatin1Char('0'); ++i)
        ++count;
    return count;
}

QString FormatFloat(const QString &format, double value)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? format : format.left(dot);
    const QString decPart = dot < 0 ? QString() : format.mid(dot + 1);
    int required = 0, optional = 0;
    for (QChar c : decPart) {
        if (c == QLatin1Char('0'))
            ++required;
        else if (c == QLatin1Char('#'))
            ++optional;
    }
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minIntDigits = int(intPart.count(QLatin1Char('0')));

    const int decimals = required + optional;
    const double rounded = RoundTo(value, decimals);
    QString text = QString::number(std::fabs(rounded), 'f', decimals);
    QString whole = text, fraction;
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        whole = text.left(point);
        fraction = text.mid(point + 1);
    }
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (minIntDigits == 0 && whole == QLatin1String("0"))
        whole.clear();
    while (whole.size() < minIntDigits)
        whole.prepend(QLatin1Char('0'));
    if (thousands) {
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString result = whole;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    const bool isZero = rounded == 0.0;
    if (rounded < 0 && !isZero)
        result.prepend(QLatin1Char('-'));
    if (result.isEmpty())
        result = QStringLiteral("0");
    return result;
}
