/*
 * Gives TField its reads and writes and holds the conversion helpers they use. Each read or write
 * goes to the owning TMemDataSet's current row by column index, and writes pass through
 * CoerceValue so the data set stores only int, double, QString, QDateTime, bool, QByteArray or
 * null. Date-time text is parsed by ParseDateTimeText, or by ParseDateTimeBytes, which takes a
 * cached fast path for the fixed shapes and otherwise falls back to the text parser.
 * DateTimeToText is the inverse form used for storage and display, and conversion failures surface
 * as EDatabaseError.
 */
#include "data/Field.h"

#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"

#include <QHash>
#include <cmath>

TField::TField(TMemDataSet *dataSet, int index, const QString &name, TFieldType type, int size)
    : FieldName(name), DataType(type), Size(size), dataSet_(dataSet), index_(index)
{
    // Currency fields get a grouped two-decimal display format; other types start with no format
    // and show plain numbers.
    if (type == TFieldType::Currency)
        DisplayFormat = QStringLiteral(",0.00");
}

QVariant TField::Value() const { return dataSet_->CurrentValue(index_); }

void TField::SetValue(const QVariant &value)
{
    // Coercion happens before storing, so a value that cannot convert throws and leaves the row
    // unchanged.
    dataSet_->SetCurrentValue(index_, CoerceValue(value, DataType));
}

int TField::AsInteger() const { return VariantToInt(Value()); }
double TField::AsFloat() const { return VariantToDouble(Value()); }

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    if (DataType == TFieldType::DateTime)
        return DateTimeToText(v.toDateTime());
    if (DataType == TFieldType::Float || DataType == TFieldType::Currency)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QDateTime();
    // A date-time held as text is parsed; an unparsable text gives an invalid QDateTime.
    if (v.typeId() == QMetaType::QString)
        return ParseDateTimeText(v.toString());
    return v.toDateTime();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    // Only "true" in any case and "1" count as true here; any other text reads false.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || v.toString() == QLatin1String("1");
    return v.toBool();
}

QByteArray TField::AsBytes() const { return Value().toByteArray(); }

QString TField::FormatValue(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    switch (DataType) {
    case TFieldType::Float:
    case TFieldType::Currency:
        return DisplayFormat.isEmpty() ? QString::number(value.toDouble(), 'g', 15)
                                       : FormatFloat(DisplayFormat, value.toDouble());
    case TFieldType::Integer:
        // With a format, integers go through the float formatter as doubles so the same patterns
        // apply.
        return DisplayFormat.isEmpty() ? QString::number(value.toLongLong())
                                       : FormatFloat(DisplayFormat, value.toDouble());
    case TFieldType::DateTime:
        return DateTimeToText(value.toDateTime());
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

namespace {

bool twoDigits(const QString &t, int pos, int &out)
{
    // Both characters must exist and be digits, so a truncated text fails instead of reading past
    // the end.
    if (pos + 1 >= t.size() || !t[pos].isDigit() || !t[pos + 1].isDigit())
        return false;
    out = t[pos].digitValue() * 10 + t[pos + 1].digitValue();
    return true;
}

[[noreturn]] void conversionError(const QVariant &value, const char *what)
{
    throw EDatabaseError(QStringLiteral("'%1' 不是有效的%2").arg(value.toString(), QString::fromUtf8(what)));
}

} // namespace

QDateTime ParseDateTimeText(const QString &text)
{
    const QString t = text.trimmed();
    // Text without dashes at 4 and 7, or shorter than ten characters, goes to Qt's ISO parser;
    // "20130116" takes this route.
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return QDateTime::fromString(t, Qt::ISODate);
    bool ok = false;
    const int year = QStringView(t).left(4).toInt(&ok);
    int month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!ok || !twoDigits(t, 5, month) || !twoDigits(t, 8, day))
        return QDateTime();
    // The separators at 10, 13 and 16 are not checked, so "2013-01-16T08:30:00" and "2013-01-16
    // 08:30:00" parse alike.
    if (t.size() >= 19) {
        if (!twoDigits(t, 11, hour) || !twoDigits(t, 14, minute) || !twoDigits(t, 17, second))
            return QDateTime();
        if (t.size() > 20 && t[19] == QLatin1Char('.')) {
            // The fraction is padded on the right: ".5" becomes "500", i.e. 500 ms, and ".25"
            // becomes 250 ms.
            const QString frac = t.mid(20, 3).leftJustified(3, QLatin1Char('0'));
            msec = frac.toInt();
        }
    } else if (t.size() >= 16) {
        if (!twoDigits(t, 11, hour) || !twoDigits(t, 14, minute))
            return QDateTime();
    }
    // Out-of-range parts such as month 13 give an invalid date and so an invalid date-time.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

QDateTime ParseDateTimeBytes(const char *t, int n)
{
    // No bounds check here; the caller guards every call with the length tests that come before
    // it.
    auto digits = [t](int pos, int count, int &out) {
        out = 0;
        for (int i = pos; i < pos + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The fast path takes exactly 10 or 19 characters of plain digits; fractions, ISO offsets or
    // any other shape go through the full text parser.
    const bool plain = n >= 10 && t[4] == '-' && t[7] == '-' && digits(0, 4, year) && digits(5, 2, month)
        && digits(8, 2, day) && (n == 10 || (n == 19 && digits(11, 2, hour) && digits(14, 2, minute) && digits(17, 2, second)));
    if (!plain)
        return ParseDateTimeText(QString::fromUtf8(t, n));
    // Making a local date-time looks up the time zone each time; business
    // data repeats the same dates, so keep the recent ones.
    thread_local QHash<qint64, QDateTime> recent;
    // Packs the fields in mixed radix (13 months, 32 days, 24 hours, 60 minutes, 60 seconds), so
    // each valid date-time gets its own key.
    const qint64 key = ((((qint64(year) * 13 + month) * 32 + day) * 24 + hour) * 60 + minute) * 60 + second;
    const auto it = recent.constFind(key);
    if (it != recent.constEnd())
        return it.value();
    // The cache is bounded by clearing it whole at 4096 entries rather than evicting singly.
    if (recent.size() >= 4096)
        recent.clear();
    return *recent.insert(key, QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

QString DateTimeToText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QTime time = value.time();
    // A time of exactly midnight is written as the date alone; reading it back yields the same
    // midnight.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0 && time.msec() == 0)
        return value.toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

int VariantToInt(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3; unconvertible values give 0.
    return ok ? int(std::llround(d)) : 0;
}

double VariantToDouble(const QVariant &value)
{
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0.0;
}

QVariant CoerceValue(const QVariant &value, TFieldType type)
{
    // Null and invalid inputs both become a plain null, whatever the field type.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.typeId();
    switch (type) {
    case TFieldType::Integer: {
        if (id == QMetaType::Int)
            return value;
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Blank text means "no value", not zero.
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            // Text must be a whole number: "12.5" throws here, while the double 12.5 becomes 13
            // below.
            const int n = s.toInt(&ok);
            if (!ok)
                conversionError(value, "整数");
            return n;
        }
        if (id == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            conversionError(value, "整数");
        return int(std::llround(d));
    }
    case TFieldType::Float:
    case TFieldType::Currency: {
        if (id == QMetaType::Double)
            return value;
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                conversionError(value, "数值");
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            conversionError(value, "数值");
        return d;
    }
    case TFieldType::String:
    case TFieldType::Memo:
        if (id == QMetaType::QString) // empty text is stored as NULL, as typed input is
            return value.toString().isEmpty() ? QVariant() : value;
        // Date-times become the same text DateTimeToText stores, so text columns hold dates in one
        // form.
        if (id == QMetaType::QDateTime)
            return DateTimeToText(value.toDateTime());
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case TFieldType::DateTime: {
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDateTime dt = ParseDateTimeText(s);
            if (!dt.isValid())
                conversionError(value, "日期");
            return dt;
        }
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            conversionError(value, "日期");
        return dt;
    }
    case TFieldType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s.isEmpty())
                return QVariant();
            // Only "true", "1" and "t" are true; "yes" and every other non-blank text become
            // false.
            return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("t");
        }
        // Other types are true when numerically nonzero; a value with no numeric reading counts as
        // 0 and gives false.
        return value.toDouble() != 0.0;
    case TFieldType::Blob:
        if (id == QMetaType::QByteArray)
            return value;
        if (id == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    }
    return value;
}
