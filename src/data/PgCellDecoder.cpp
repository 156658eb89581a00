/*
 * Turns the server's text form of query cells into typed values in a data set's column store. The
 * constructor maps each result column's type id to a field type and starts the data set's load
 * with those columns, keeping per column the target field and its type. Put writes one non-NULL
 * cell. When the field's type and the server type agree, it stores the value directly. Otherwise
 * it reads the text by its server type and coerces the value to the field's type. From a set row
 * on, string cells go through a per-column shared-text table.
 */
#include "data/PgCellDecoder.h"

#include "data/ColumnStore.h"
#include "data/MemDataSet.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Rows before this index build each string anew. From this row on, texts go through the column's
// TRepeatedTexts.
constexpr size_t kShareTextsFromRow = 256;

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
        // Any type not listed, such as text, varchar or uuid, loads as a string.
        return TFieldType::String;
    }
}

// A number as the server writes it, without the C library's locale look-ups.
inline double realOf(const char *v, int size)
{
    double out = 0;
    // from_chars rejects spellings outside its plain decimal grammar. For those, strtod gets a
    // NUL-terminated copy.
    if (std::from_chars(v, v + size, out).ec != std::errc())
        out = std::strtod(std::string(v, size_t(size)).c_str(), nullptr); // "NaN", "Infinity"
    return out;
}

inline long long integerOf(const char *v, int size)
{
    long long out = 0;
    // On text that is not an integer, or one out of range, from_chars leaves out unchanged, so the
    // result is 0.
    std::from_chars(v, v + size, out);
    return out;
}

} // namespace

TPgCellDecoder::TPgCellDecoder(const std::vector<TPgColumn> &columns, const TAdaptedSql &sql, TMemDataSet &target)
{
    std::vector<TColumnInfo> info;
    info.reserve(columns.size());
    for (const TPgColumn &c : columns) {
        oids_.push_back(c.Type);
        // Names pass through RestoreIdentifierCase with the adapted SQL before BeginLoad matches
        // them to fields.
        info.push_back({RestoreIdentifierCase(c.Name, sql), typeOfOid(c.Type)});
    }
    // targets_ gets, per result column, the field index or -1. types_ holds the type of each
    // target, so Put never looks a field up per cell.
    targets_ = target.BeginLoad(info);
    types_ = TargetTypes(target, targets_);
    // One shared-text table per result column, so repeated texts are matched only within their own
    // column.
    shared_ = std::vector<TRepeatedTexts>(columns.size());
}

TPgCellDecoder::~TPgCellDecoder() = default;

void TPgCellDecoder::Put(TColumnStore &store, size_t row, int column, const char *v, int size)
{
    const int slot = targets_[size_t(column)];
    // A column with no field in the data set is read but not stored.
    if (slot < 0)
        return;
    const TFieldType type = types_[size_t(column)];
    const Oid oid = oids_[size_t(column)];
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        // A short result makes its texts directly: the shared table costs
        // more than it saves there.
        store.SetText(row, size_t(slot),
                      row < kShareTextsFromRow ? QString::fromUtf8(v, size) : shared_[size_t(column)].Get(v, size));
        return;
    case TFieldType::Integer:
        if (oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kOid) {
            store.SetInt(row, size_t(slot), int(integerOf(v, size)));
            return;
        }
        break;
    case TFieldType::Float:
    case TFieldType::Currency:
        // A Float or Currency field takes any integer or floating server type through realOf; for
        // example, an int4 cell "42" is stored as 42.0.
        if (typeOfOid(oid) == TFieldType::Float || typeOfOid(oid) == TFieldType::Integer) {
            store.SetReal(row, size_t(slot), realOf(v, size));
            return;
        }
        break;
    case TFieldType::Boolean:
        if (oid == kBool) {
            // The server writes a boolean as "t" or "f", so the first byte decides.
            store.Set(row, size_t(slot), QVariant(v[0] == 't'));
            return;
        }
        break;
    case TFieldType::DateTime:
        if (oid == kDate || oid == kTimestamp || oid == kTimestampTz) {
            store.SetDateTime(row, size_t(slot), ParseDateTimeBytes(v, size));
            return;
        }
        break;
    case TFieldType::Blob:
        if (oid == kBytea) {
            // The escaped form needs its terminating NUL.
            const std::string escaped(v, size_t(size));
            size_t length = 0;
            // PQunescapeBytea returns a buffer allocated by libpq. Its bytes are copied into the
            // QByteArray before PQfreemem releases it.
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
        // qlonglong keeps the full 64-bit value until CoerceValue fits it to the field.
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
