#include "data/PgCellDecoder.h"

#include "data/ColumnStore.h"
#include "data/MemDataSet.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Type ids of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

TFieldType typeOfOid(Oid oid)
{
    switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return TFieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return TFieldType::Float;
    case kBool:
        return TFieldType::Boolean;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return TFieldType::DateTime;
    case kBytea:
        return TFieldType::Blob;
    default:
        return TFieldType::String;
    }
}

// A number as the server writes it, without the C library's locale look-ups.
inline double realOf(const char *v, int size)
{
    double out = 0;
    if (std::from_chars(v, v + size, out).ec != std::errc())
        out = std::strtod(std::string(v, size_t(size)).c_str(), nullptr); // "NaN", "Infinity"
    return out;
}

inline long long integerOf(const char *v, int size)
{
    long long out = 0;
    std::from_chars(v, v + size, out);
    return out;
}

} // namespace

// Texts repeated down a column (names of catalogues, departments, units)
// share one string: the last few of each column are kept. A column whose
// texts turn out to be mostly different (codes, names) stops looking.
class TPgCellDecoder::TColumnTexts {
public:
    QString Get(const char *text, int size)
    {
        if (!enabled_)
            return QString::fromUtf8(text, size);
        ++lookups_;
        for (Slot &s : slots_)
            if (s.Size == size && std::memcmp(s.Key.constData(), text, size_t(size)) == 0) {
                ++hits_;
                return s.Value;
            }
        if (lookups_ == kProbe && hits_ * 4 < lookups_) {
            enabled_ = false;
            return QString::fromUtf8(text, size);
        }
        Slot &s = slots_[next_];
        next_ = (next_ + 1) % kSlots;
        s.Key = QByteArray(text, size);
        s.Size = size;
        s.Value = QString::fromUtf8(text, size);
        return s.Value;
    }

private:
    static constexpr int kSlots = 4;
    static constexpr int kProbe = 512;
    struct Slot {
        QByteArray Key;
        int Size = -1;
        QString Value;
    };
    Slot slots_[kSlots];
    int next_ = 0;
    int lookups_ = 0;
    int hits_ = 0;
    bool enabled_ = true;
};

TPgCellDecoder::TPgCellDecoder(const std::vector<TPgColumn> &columns, const TAdaptedSql &sql, TMemDataSet &target)
{
    std::vector<TColumnInfo> info;
    info.reserve(columns.size());
    for (const TPgColumn &c : columns) {
        oids_.push_back(c.Type);
        info.push_back({RestoreIdentifierCase(c.Name, sql), typeOfOid(c.Type)});
    }
    targets_ = target.BeginLoad(info);
    types_ = TargetTypes(target, targets_);
    shared_ = std::vector<TColumnTexts>(columns.size());
}

TPgCellDecoder::~TPgCellDecoder() = default;

void TPgCellDecoder::Put(TColumnStore &store, size_t row, int column, const char *v, int size)
{
    const int slot = targets_[size_t(column)];
    if (slot < 0)
        return;
    const TFieldType type = types_[size_t(column)];
    const Oid oid = oids_[size_t(column)];
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        store.SetText(row, size_t(slot), shared_[size_t(column)].Get(v, size));
        return;
    case TFieldType::Integer:
        if (oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kOid) {
            store.SetInt(row, size_t(slot), int(integerOf(v, size)));
            return;
        }
        break;
    case TFieldType::Float:
    case TFieldType::Currency:
        if (typeOfOid(oid) == TFieldType::Float || typeOfOid(oid) == TFieldType::Integer) {
            store.SetReal(row, size_t(slot), realOf(v, size));
            return;
        }
        break;
    case TFieldType::Boolean:
        if (oid == kBool) {
            store.Set(row, size_t(slot), QVariant(v[0] == 't'));
            return;
        }
        break;
    case TFieldType::DateTime:
        if (oid == kDate || oid == kTimestamp || oid == kTimestampTz) {
            store.Set(row, size_t(slot), QVariant(ParseDateTimeBytes(v, size)));
            return;
        }
        break;
    case TFieldType::Blob:
        if (oid == kBytea) {
            // The escaped form needs its terminating NUL.
            const std::string escaped(v, size_t(size));
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(escaped.c_str()), &length);
            store.Set(row, size_t(slot), QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length))));
            PQfreemem(bytes);
            return;
        }
        break;
    }
    // Anything else the way the field takes a text.
    QVariant value;
    switch (typeOfOid(oid)) {
    case TFieldType::Integer:
        value = QVariant(qlonglong(integerOf(v, size)));
        break;
    case TFieldType::Float:
        value = QVariant(realOf(v, size));
        break;
    case TFieldType::Boolean:
        value = QVariant(v[0] == 't');
        break;
    case TFieldType::DateTime:
        value = QVariant(ParseDateTimeBytes(v, size));
        break;
    default:
        value = QVariant(QString::fromUtf8(v, size));
    }
    store.Set(row, size_t(slot), CoerceValue(value, type));
}
