#include "screens/TypedNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Full-width forms (U+FF01..U+FF5E) an input method may give become ASCII;
// the ideographic full stop reads as a decimal point.
QString asciiForms(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3002)
            out += QLatin1Char('.');
        else
            out += c;
    }
    return out;
}

// The text in plain C form when it is a number written with this decimal
// point and group separator (groups of three digits only), else empty.
QString plainForm(const QString &text, const QString &point, const QString &group)
{
    const QString p = QRegularExpression::escape(point), g = QRegularExpression::escape(group);
    const QRegularExpression shape(QStringLiteral("^([+-]?)(\\d{1,3}(?:%1\\d{3})+|\\d+|)(?:%2(\\d*))?$").arg(g, p));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    const bool hasPoint = m.capturedStart(3) >= 0;
    if (whole.isEmpty() && fraction.isEmpty())
        return {}; // a sign or a point alone
    whole.remove(group);
    return m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole)
         + (hasPoint && !fraction.isEmpty() ? QLatin1Char('.') + fraction : QString());
}

} // namespace

TTypedNumber ReadTypedNumber(const QString &text, TNumberKind kind, const QLocale &locale)
{
    const QString t = asciiForms(text).trimmed();
    if (t.isEmpty())
        return {true, std::nullopt};
    // The locale's own form first, then the plain one ("1,234.5").
    const QString plain = [&] {
        const QString own = plainForm(t, locale.decimalPoint(), locale.groupSeparator());
        return own.isEmpty() ? plainForm(t, QStringLiteral("."), QStringLiteral(",")) : own;
    }();
    if (plain.isEmpty())
        return {};
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return {};
    if (kind == TNumberKind::Integer && (value != std::trunc(value) || std::abs(value) > 2147483647.0))
        return {};
    return {true, value};
}

QString NotANumberMessage(const QString &caption, const QString &text, TNumberKind kind)
{
    const QString what = kind == TNumberKind::Integer ? QStringLiteral("整数") : QStringLiteral("数字");
    const QString message = QStringLiteral("\"%1\" 不是有效的%2.").arg(text, what);
    return caption.isEmpty() ? message : caption + QStringLiteral(": ") + message;
}

QString NegativeNumberMessage(const QString &caption, TSignRule rule)
{
    const QString name = caption.isEmpty() ? QStringLiteral("数值") : caption;
    if (rule == TSignRule::Ask)
        return QStringLiteral("%1为负数, 确实要这样输入吗?").arg(name);
    return QStringLiteral("%1不能为负数.").arg(name);
}
