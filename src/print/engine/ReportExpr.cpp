/*
 * Parses the bracket expressions of template texts and formats values for display. ParseText walks
 * a text, merging neighbouring literal pieces, and hands the inside of each balanced bracket pair
 * to Parse. Parse tries, in this order, a data-set field reference, an aggregate call, then a bare
 * identifier that is a built-in name or a variable; anything else is Invalid. FormatValue stands
 * apart: it tries the memo's numeric or date format, then the field's own format, then plain
 * defaults.
 */
#include "print/engine/ReportExpr.h"

#include "data/Field.h"
#include "data/FormatFloat.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Trims and removes one enclosing pair of angle brackets: <d0."Name"> becomes d0."Name".
QString stripAngles(QString s)
{
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>')))
        s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

bool parseFieldRef(const QString &text, QString &ds, QString &field)
{
    // The data-set name may hold inner spaces and the lazy match leaves out spaces before the dot:
    // My Data ."Total" gives data set "My Data" and field "Total". The field name cannot hold a
    // double quote.
    static const QRegularExpression re(QStringLiteral(R"re(^([^\s".<>\[\]()',][^".<>\[\]()',]*?)\s*\.\s*"([^"]*)"$)re"));
    const auto m = re.match(stripAngles(text));
    if (!m.hasMatch())
        return false;
    ds = m.captured(1);
    field = m.captured(2);
    return true;
}

// Top-level comma split (commas inside quotes or brackets stay).
QStringList splitArgs(const QString &text)
{
    QStringList out;
    int depth = 0;
    bool quoted = false;
    QString cur;
    // A double quote toggles quoting; ( and < raise the depth, ) and > lower it. Example:
    // <d0."A,B">,Band1,2 splits into <d0."A,B">, Band1 and 2. The result always has at least one
    // entry.
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('(') || c == QLatin1Char('<')))
            ++depth;
        else if (!quoted && (c == QLatin1Char(')') || c == QLatin1Char('>')))
            --depth;
        if (c == QLatin1Char(',') && !quoted && depth == 0) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur.trimmed();
    return out;
}

// Percent number format: %[width][.prec](f|n|m|d|g|e); n and m add thousands separators.
bool formatPercent(const QString &format, double v, QString &out)
{
    // Width and minus sign are accepted but ignored. Precision defaults to 2, so %.3f builds the
    // picture 0.000 and %n builds ,0.00; d rounds to a whole number, and g without a precision
    // uses 15 significant digits.
    static const QRegularExpression re(QStringLiteral(R"(^%-?\d*(?:\.(\d+))?([fnmdgeFNMDGE])$)"));
    const auto m = re.match(format.trimmed());
    if (!m.hasMatch())
        return false;
    const int prec = m.captured(1).isEmpty() ? 2 : m.captured(1).toInt();
    const QChar type = m.captured(2).at(0).toLower();
    if (type == QLatin1Char('f'))
        out = FormatFloat(QStringLiteral("0.") + QString(prec, QLatin1Char('0')), v);
    else if (type == QLatin1Char('n') || type == QLatin1Char('m'))
        out = FormatFloat(QStringLiteral(",0.") + QString(prec, QLatin1Char('0')), v);
    else if (type == QLatin1Char('d'))
        out = QString::number(qint64(RoundTo(v, 0)));
    else if (type == QLatin1Char('e'))
        out = QString::number(v, 'e', prec);
    else
        out = QString::number(v, 'g', m.captured(1).isEmpty() ? 15 : prec);
    return true;
}

// Template date formats write m for the month and n for the minute.
QString qtDateFormat(const QString &format)
{
    // Text inside single or double quotes is copied unchanged. Example: dd.mm.yyyy hh:nn becomes
    // dd.MM.yyyy hh:mm; only lowercase m and n are swapped.
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted)
            out += c;
        else if (c == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('m');
        else
            out += c;
    }
    return out;
}

} // namespace

QList<TReportExpr> TReportExpr::ParseText(const QString &text, bool allowExpressions)
{
    QList<TReportExpr> out;
    // Consecutive literals merge into one entry and empty pieces are dropped, so text before and
    // after [[X]] ends up in a single literal.
    auto literal = [&](const QString &s) {
        if (s.isEmpty())
            return;
        if (!out.isEmpty() && out.last().ExprKind == Kind::Literal)
            out.last().Text += s;
        else {
            TReportExpr e;
            e.Text = s;
            out.append(e);
        }
    };
    // An empty text gives an empty list here and in the loop below.
    if (!allowExpressions) {
        literal(text);
        return out;
    }
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            literal(text.mid(i));
            break;
        }
        literal(text.mid(i, open - i));
        // [[X]]: the brackets themselves, as text.
        if (text.mid(open, 2) == QLatin1String("[[")) {
            const int end = text.indexOf(QLatin1String("]]"), open + 2);
            const QString inner = end < 0 ? QString() : text.mid(open + 2, end - open - 2);
            if (end >= 0 && !inner.contains(QLatin1Char('[')) && !inner.contains(QLatin1Char(']'))) {
                literal(QLatin1Char('[') + inner + QLatin1Char(']'));
                i = end + 2;
                continue;
            }
        }
        // Counts nested brackets outside double quotes, so in [d0."a]b"] the quoted ] does not
        // close. With no matching close, everything from this [ on stays literal text.
        int depth = 0, close = -1;
        bool quoted = false;
        for (int k = open; k < text.size(); ++k) {
            const QChar c = text.at(k);
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == QLatin1Char('['))
                ++depth;
            else if (!quoted && c == QLatin1Char(']') && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close < 0) { // no closing bracket: plain text
            literal(text.mid(open));
            break;
        }
        out.append(Parse(text.mid(open + 1, close - open - 1)));
        i = close + 1;
    }
    return out;
}

TReportExpr TReportExpr::Parse(const QString &exprText)
{
    TReportExpr e;
    e.Text = exprText;
    const QString s = exprText.trimmed();
    // The field reference is tried first, so <d0."x"> is never taken for anything else.
    if (parseFieldRef(s, e.DataSet, e.Field)) {
        e.ExprKind = Kind::Field;
        return e;
    }
    static const QRegularExpression agg(QStringLiteral(R"(^(SUM|COUNT|AVG|MIN|MAX)\s*\((.*)\)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Case-insensitive, and the arguments run to the last closing parenthesis of the text.
    const auto m = agg.match(s);
    if (m.hasMatch()) {
        const QString f = m.captured(1).toUpper();
        e.Function = f == QLatin1String("SUM")     ? Func::Sum
                     : f == QLatin1String("COUNT") ? Func::Count
                     : f == QLatin1String("AVG")   ? Func::Avg
                     : f == QLatin1String("MIN")   ? Func::Min
                                                   : Func::Max;
        const QStringList args = splitArgs(m.captured(2));
        e.ExprKind = Kind::Aggregate;
        // SUM(<d0."Amount">,MasterData1,2) gives field Amount, band MasterData1 and Flags 2 (a
        // non-number third argument gives 0). COUNT(MasterData1) takes its only argument as the
        // band; SUM(MasterData1) or an empty call is Invalid.
        if (parseFieldRef(args.value(0), e.DataSet, e.Field)) {
            e.BandName = args.value(1);
            e.Flags = args.value(2).toInt();
        }
        else if (e.Function == Func::Count && !args.value(0).isEmpty())
            e.BandName = args.value(0);
        else
            e.ExprKind = Kind::Invalid;
        return e;
    }
    // A letter, underscore or CJK ideograph first, then word characters or ideographs, with one
    // optional trailing #.
    static const QRegularExpression ident(QStringLiteral(R"(^[A-Za-z_\x{4e00}-\x{9fff}][\w\x{4e00}-\x{9fff}]*#?$)"));
    if (!ident.match(s).hasMatch()) {
        e.ExprKind = Kind::Invalid;
        return e;
    }
    // Built-in names match case-insensitively after dropping #: page# is Page. Total# is a
    // Variable whose Field keeps the # as written.
    QString name = s;
    if (name.endsWith(QLatin1Char('#')))
        name.chop(1);
    const QString lower = name.toLower();
    if (lower == QLatin1String("page"))
        e.ExprKind = Kind::Page;
    else if (lower == QLatin1String("totalpages"))
        e.ExprKind = Kind::TotalPages;
    else if (lower == QLatin1String("line"))
        e.ExprKind = Kind::Line;
    else if (lower == QLatin1String("date"))
        e.ExprKind = Kind::Date;
    else if (lower == QLatin1String("time"))
        e.ExprKind = Kind::Time;
    else {
        e.ExprKind = Kind::Variable;
        e.Field = s;
    }
    return e;
}

QString TReportExpr::FormatValue(const QVariant &value, TMemoView::FormatKind kind, const QString &format,
                                 const TField *field)
{
    // A null value prints as an empty text under every format.
    if (value.isNull())
        return QString();
    const auto type = value.metaType().id();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                          || type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong;
    const bool isDate = type == QMetaType::QDateTime || type == QMetaType::QDate;
    if (kind == TMemoView::FormatKind::Numeric && !format.isEmpty()) {
        bool ok = isNumber;
        const double v = isNumber ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
        if (ok) {
            QString out;
            if (format.startsWith(QLatin1Char('%')) && formatPercent(format, v, out))
                return out;
            return FormatFloat(format, v);
        }
    }
    // QDate and QDateTime values are converted directly, others go through ParseDateTimeText; an
    // invalid result skips the format. The C locale keeps month and day names in English on every
    // system.
    if (kind == TMemoView::FormatKind::DateTime && !format.isEmpty()) {
        QDateTime dt = isDate ? value.toDateTime() : ParseDateTimeText(value.toString());
        if (dt.isValid())
            return QLocale::c().toString(dt, qtDateFormat(format));
    }
    // A data field's own formatting wins over the defaults below.
    if (field)
        return field->FormatValue(value);
    // 15 significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    if (type == QMetaType::Double || type == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    if (isDate)
        return DateTimeToText(value.toDateTime());
    return value.toString();
}
