/*
 * Keeps a table's cells column by column, each column in a typed vector picked by its field type,
 * with NULL kept in a bitmask or a reserved text id. Reset fixes the columns, AppendRows grows
 * every column together, and the setters write cells. A value that does not fit a column's kind
 * turns the whole column into QVariants once, keeping its cells. Texts are kept once per column in
 * a table that rows point into by index, and a small cache keyed by string address lets a text
 * handed again as the same shared string reuse its entry.
 */
#include "data/ColumnStore.h"

#include <utility>

namespace {

// Texts remembered per column to find a repeated text without comparing it:
// the reader hands a repeated text as the same shared string.
constexpr size_t kRecentTexts = 64;

} // namespace

// Field types not listed fall back to Variant, where every value fits.
TColumnStore::Kind TColumnStore::kindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::Integer: return Kind::Int;
    case TFieldType::Float:
    case TFieldType::Currency: return Kind::Real;
    case TFieldType::Boolean: return Kind::Bool;
    case TFieldType::String:
    case TFieldType::Memo: return Kind::Text;
    case TFieldType::DateTime: return Kind::Date;
    case TFieldType::Blob: return Kind::Bytes;
    }
    return Kind::Variant;
}

void TColumnStore::Reset(const std::vector<TFieldType> &types)
{
    columns_.clear();
    // Cleared first, so every column starts as an empty default before Clear fills in the text
    // tables.
    columns_.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        columns_[i].kind = kindOf(types[i]);
    rows_ = 0;
    Clear();
}

void TColumnStore::Clear()
{
    for (Column &c : columns_) {
        const Kind kind = c.kind;
        c = Column();
        c.kind = kind;
        if (kind == Kind::Text) {
            // Entries 1 and 2 hold the null and the empty text that putText points at; new texts
            // are appended after them.
            c.texts = {QString(), QString(), QString(QLatin1String(""))};
            c.recent.resize(kRecentTexts);
        }
    }
    rows_ = 0;
}

void TColumnStore::Swap(TColumnStore &other) noexcept
{
    columns_.swap(other.columns_);
    std::swap(rows_, other.rows_);
}

bool TColumnStore::TakeColumn(size_t column, TColumnStore &from, size_t fromColumn)
{
    if (&from == this || from.rows_ != rows_ || column >= columns_.size() || fromColumn >= from.columns_.size()
        || columns_[column].kind != from.columns_[fromColumn].kind)
        return false;
    // Both stores keep their row count; From's column receives this column's old data. Refused for
    // the same store, different row counts, indexes out of range or different kinds.
    std::swap(columns_[column], from.columns_[fromColumn]);
    return true;
}

void TColumnStore::grow(Column &c, size_t rows)
{
    switch (c.kind) {
    case Kind::Int: c.ints.resize(rows); break;
    case Kind::Real: c.reals.resize(rows); break;
    case Kind::Bool: c.bools.resize(rows); break;
    // Text and Variant columns return early: they keep NULL as kNullText or as a QVariant, not in
    // the bitmask.
    case Kind::Text: c.textIds.resize(rows, kNullText); return;
    case Kind::Date: c.dates.resize(rows); break;
    case Kind::Bytes: c.bytes.resize(rows); break;
    case Kind::Variant: c.variants.resize(rows); return;
    }
    // New rows are NULL; the bits after the last row are kept set.
    c.nulls.resize((rows + 63) / 64, ~uint64_t(0));
}

size_t TColumnStore::AppendRows(size_t count)
{
    const size_t first = rows_;
    for (Column &c : columns_)
        grow(c, rows_ + count);
    rows_ += count;
    return first;
}

void TColumnStore::SetInt(size_t row, size_t column, int value)
{
    Column &c = columns_[column];
    // A value of another kind goes through put, which may turn the column into variants.
    if (c.kind != Kind::Int) {
        put(c, row, QVariant(value));
        return;
    }
    c.ints[row] = value;
    setNullBit(c, row, false);
}

void TColumnStore::SetReal(size_t row, size_t column, double value)
{
    Column &c = columns_[column];
    if (c.kind != Kind::Real) {
        put(c, row, QVariant(value));
        return;
    }
    c.reals[row] = value;
    setNullBit(c, row, false);
}

void TColumnStore::SetText(size_t row, size_t column, const QString &value)
{
    Column &c = columns_[column];
    if (c.kind != Kind::Text) {
        put(c, row, QVariant(value));
        return;
    }
    putText(c, row, value);
}

void TColumnStore::SetDateTime(size_t row, size_t column, const QDateTime &value)
{
    Column &c = columns_[column];
    if (c.kind != Kind::Date) {
        put(c, row, QVariant(value));
        return;
    }
    c.dates[row] = value;
    setNullBit(c, row, false);
}

size_t TColumnStore::AppendRow(Values &values)
{
    const size_t row = AppendRow();
    const size_t n = std::min(values.size(), columns_.size());
    for (size_t i = 0; i < n; ++i) {
        QVariant &v = values[i];
        // An invalid entry is skipped; the new row is already NULL there.
        if (!v.isValid())
            continue;
        put(columns_[i], row, v);
        // Each entry taken is cleared in the caller's vector.
        v = QVariant();
    }
    return row;
}

bool TColumnStore::fits(Kind kind, const QVariant &value)
{
    // An untyped null fits every kind and is stored as that kind's NULL.
    if (!value.isValid())
        return true;
    if (value.isNull()) // a typed NULL keeps its type only as a variant
        return false;
    switch (kind) {
    case Kind::Int: return value.typeId() == QMetaType::Int;
    case Kind::Real: return value.typeId() == QMetaType::Double;
    case Kind::Bool: return value.typeId() == QMetaType::Bool;
    case Kind::Text: return value.typeId() == QMetaType::QString;
    case Kind::Date: return value.typeId() == QMetaType::QDateTime;
    case Kind::Bytes: return value.typeId() == QMetaType::QByteArray;
    case Kind::Variant: return true;
    }
    return true;
}

void TColumnStore::putText(Column &c, size_t row, const QString &text)
{
    uint32_t id;
    // The null text gets id 1, the empty one id 2; neither enters the cache.
    if (text.isEmpty()) {
        id = text.isNull() ? 1 : 2;
    } else {
        const QChar *data = text.constData();
        // The address is shifted by 4 before the modulo of 64, so neighbouring allocations spread
        // over the slots.
        TextSlot &slot = c.recent[(reinterpret_cast<quintptr>(data) >> 4) % kRecentTexts];
        // A hit needs the same character pointer and length; slots still holding kNullText are
        // never hits.
        if (slot.data == data && slot.size == text.size() && slot.id != kNullText) {
            id = slot.id;
        } else {
            id = uint32_t(c.texts.size());
            c.texts.push_back(text);
            // The table's copy shares the characters, so they stay where they are.
            slot = {c.texts.back().constData(), text.size(), id};
        }
    }
    c.textIds[row] = id;
}

void TColumnStore::put(Column &c, size_t row, const QVariant &value)
{
    // Converted before the write, so the value lands in the variant vector; an Int column given a
    // double keeps its earlier cells as QVariants.
    if (!fits(c.kind, value))
        toVariants(c);
    if (c.kind == Kind::Variant) {
        c.variants[row] = value;
        return;
    }
    if (c.kind == Kind::Text) {
        if (!value.isValid())
            c.textIds[row] = kNullText;
        else
            putText(c, row, *static_cast<const QString *>(value.constData()));
        return;
    }
    const bool null = !value.isValid();
    setNullBit(c, row, null);
    switch (c.kind) {
    case Kind::Int: c.ints[row] = null ? 0 : *static_cast<const int *>(value.constData()); break;
    case Kind::Real: c.reals[row] = null ? 0.0 : *static_cast<const double *>(value.constData()); break;
    case Kind::Bool: c.bools[row] = null ? 0 : uint8_t(*static_cast<const bool *>(value.constData())); break;
    case Kind::Date: c.dates[row] = null ? QDateTime() : *static_cast<const QDateTime *>(value.constData()); break;
    case Kind::Bytes: c.bytes[row] = null ? QByteArray() : *static_cast<const QByteArray *>(value.constData()); break;
    default: break;
    }
}

void TColumnStore::Set(size_t row, size_t column, const QVariant &value) { put(columns_[column], row, value); }

void TColumnStore::SetRow(size_t row, const Values &values)
{
    const size_t n = std::min(values.size(), columns_.size());
    for (size_t i = 0; i < n; ++i)
        put(columns_[i], row, values[i]);
}

void TColumnStore::ClearRow(size_t row)
{
    for (Column &c : columns_)
        put(c, row, QVariant());
}

QVariant TColumnStore::cell(const Column &c, size_t row)
{
    switch (c.kind) {
    // A text cell returns a copy of the shared table entry.
    case Kind::Text: return c.textIds[row] == kNullText ? QVariant() : QVariant(c.texts[c.textIds[row]]);
    case Kind::Variant: return c.variants[row];
    default: break;
    }
    if (nullBit(c, row))
        return QVariant();
    switch (c.kind) {
    case Kind::Int: return QVariant(c.ints[row]);
    case Kind::Real: return QVariant(c.reals[row]);
    case Kind::Bool: return QVariant(bool(c.bools[row]));
    case Kind::Date: return QVariant(c.dates[row]);
    case Kind::Bytes: return QVariant(c.bytes[row]);
    default: return QVariant();
    }
}

QVariant TColumnStore::Get(size_t row, size_t column) const { return cell(columns_[column], row); }

bool TColumnStore::IsNull(size_t row, size_t column) const
{
    const Column &c = columns_[column];
    switch (c.kind) {
    case Kind::Text: return c.textIds[row] == kNullText;
    // isNull covers both invalid and typed null variants.
    case Kind::Variant: return c.variants[row].isNull();
    default: return nullBit(c, row);
    }
}

const QString *TColumnStore::Text(size_t row, size_t column) const
{
    const Column &c = columns_[column];
    if (c.kind != Kind::Text || c.textIds[row] == kNullText)
        return nullptr;
    return &c.texts[c.textIds[row]];
}

bool TColumnStore::Integer(size_t row, size_t column, int &out) const
{
    const Column &c = columns_[column];
    if (c.kind == Kind::Int) {
        if (nullBit(c, row))
            return false;
        out = c.ints[row];
        return true;
    }
    // Other kinds are read as a QVariant and converted by VariantToInt; NULL gives false.
    const QVariant value = cell(c, row);
    if (value.isNull())
        return false;
    out = VariantToInt(value);
    return true;
}

const QDateTime *TColumnStore::DateTime(size_t row, size_t column) const
{
    const Column &c = columns_[column];
    if (c.kind != Kind::Date || nullBit(c, row))
        return nullptr;
    return &c.dates[row];
}

bool TColumnStore::Number(size_t row, size_t column, double &out) const
{
    const Column &c = columns_[column];
    switch (c.kind) {
    case Kind::Int:
    case Kind::Real:
    case Kind::Bool:
    case Kind::Date:
        if (nullBit(c, row))
            return false;
        // A date reads as its DateTimeKey; text, bytes and variant columns give false.
        out = c.kind == Kind::Int ? double(c.ints[row])
            : c.kind == Kind::Real ? c.reals[row]
            : c.kind == Kind::Bool ? double(c.bools[row])
                                   : DateTimeKey(c.dates[row]);
        return true;
    default:
        return false;
    }
}

TColumnStore::Values TColumnStore::RowValues(size_t row) const
{
    Values values(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i)
        values[i] = Get(row, i);
    return values;
}

void TColumnStore::toVariants(Column &c)
{
    if (c.kind == Kind::Variant)
        return;
    // Every cell is read with the old layout before the column is replaced.
    std::vector<QVariant> variants(rows_);
    for (size_t r = 0; r < rows_; ++r)
        variants[r] = cell(c, r);
    c = Column();
    c.kind = Kind::Variant;
    c.variants = std::move(variants);
}
