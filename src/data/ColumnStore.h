#pragma once

#include "data/Field.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory_resource>
#include <vector>

// The rows of an in-memory data set, stored by column in the field's own
// type: 4-byte integers, 8-byte numbers and date-times, one byte per flag,
// texts as a 4-byte number into a table of the column's texts (a text that
// repeats down the column, as catalogue names and units do, is kept once).
// A 32-byte variant per cell made a list of 300,000 goods take over 1 KB a
// row. A value that the column cannot hold exactly (another type than the
// field's, as code may put in) turns that column into plain variants, so
// every value reads back as it was put in.
class TColumnStore {
public:
    using Values = std::pmr::vector<QVariant>;

    void Reset(const std::vector<TFieldType> &types);
    void Clear(); // no rows, same columns
    void Swap(TColumnStore &other) noexcept;
    // Column takes over the cells of FromColumn of From whole (From's column
    // is left with Column's old cells): a column read elsewhere moves in
    // without a cell copied. Only between stores of as many rows and
    // columns of one kind; false, and nothing moved, otherwise.
    bool TakeColumn(size_t column, TColumnStore &from, size_t fromColumn);
    size_t RowCount() const { return rows_; }
    size_t ColumnCount() const { return columns_.size(); }

    // A new row of NULLs; its index.
    size_t AppendRow() { return AppendRows(1); }
    // Count new rows of NULLs at once (a reader's batch); the first one's index.
    size_t AppendRows(size_t count);
    // A new row from Values (moved out; the cells are left NULL).
    size_t AppendRow(Values &values);
    QVariant Get(size_t row, size_t column) const;
    void Set(size_t row, size_t column, const QVariant &value);
    // The common cells of a reader without a variant; a column of another
    // kind takes them as Set does.
    void SetInt(size_t row, size_t column, int value);
    void SetReal(size_t row, size_t column, double value);
    void SetText(size_t row, size_t column, const QString &value);
    void SetDateTime(size_t row, size_t column, const QDateTime &value);
    void SetRow(size_t row, const Values &values);
    Values RowValues(size_t row) const;
    void ClearRow(size_t row);

    bool IsNull(size_t row, size_t column) const;
    // The text of a text cell without a copy; null for NULL or another kind of column.
    const QString *Text(size_t row, size_t column) const;
    // An integer cell (another kind of column: its value as an integer);
    // false when NULL.
    bool Integer(size_t row, size_t column, int &out) const;
    // The date-time of a date-time cell without a copy; null for NULL or
    // another kind of column.
    const QDateTime *DateTime(size_t row, size_t column) const;
    // A number, flag or date-time (DateTimeKey) cell as a double; false when
    // NULL or not such a column.
    bool Number(size_t row, size_t column, double &out) const;
    // An order key of a date and time as it reads (day and time of day):
    // what QDateTime's own comparison gives for times of one zone, without
    // its conversion through the time-zone database for every value, which
    // made sorting a long list by a date column slow.
    static double DateTimeKey(const QDateTime &value)
    {
        return double(value.date().toJulianDay()) * 86400000.0 + double(value.time().msecsSinceStartOfDay());
    }

private:
    enum class Kind : uint8_t { Int, Real, Bool, Text, Date, Bytes, Variant };
    // Texts: 0 is NULL, 1 a null string, 2 the empty string.
    static constexpr uint32_t kNullText = 0;
    struct TextSlot {
        const QChar *data = nullptr;
        qsizetype size = 0;
        uint32_t id = 0;
    };
    struct Column {
        Kind kind = Kind::Variant;
        std::vector<uint64_t> nulls; // Int, Real, Bool, Date, Bytes: bit set = NULL
        std::vector<int32_t> ints;
        std::vector<double> reals;
        std::vector<uint8_t> bools;
        std::vector<uint32_t> textIds;
        std::vector<QString> texts;
        std::vector<TextSlot> recent; // last texts by where their characters lie
        std::vector<QDateTime> dates;
        std::vector<QByteArray> bytes;
        std::vector<QVariant> variants;
    };
    static Kind kindOf(TFieldType type);
    static bool fits(Kind kind, const QVariant &value);
    void put(Column &c, size_t row, const QVariant &value);
    void putText(Column &c, size_t row, const QString &text);
    void toVariants(Column &c);
    static QVariant cell(const Column &c, size_t row);
    void grow(Column &c, size_t rows);
    static bool nullBit(const Column &c, size_t row) { return (c.nulls[row >> 6] >> (row & 63)) & 1u; }
    static void setNullBit(Column &c, size_t row, bool on)
    {
        const uint64_t bit = uint64_t(1) << (row & 63);
        c.nulls[row >> 6] = on ? (c.nulls[row >> 6] | bit) : (c.nulls[row >> 6] & ~bit);
    }

    std::vector<Column> columns_;
    size_t rows_ = 0;
};

// One stored row as filters and fast loops see it.
class TRowRef {
public:
    TRowRef(const TColumnStore &store, size_t row) : store_(&store), row_(row) {}
    QVariant operator[](size_t field) const { return store_->Get(row_, field); }
    const QString *Text(size_t field) const { return store_->Text(row_, field); }
    bool Number(size_t field, double &out) const { return store_->Number(row_, field, out); }
    bool Integer(size_t field, int &out) const { return store_->Integer(row_, field, out); }
    bool IsNull(size_t field) const { return store_->IsNull(row_, field); }
    size_t size() const { return store_->ColumnCount(); }
    size_t Index() const { return row_; }
    // A copy of every value.
    TColumnStore::Values Values() const { return store_->RowValues(row_); }

private:
    const TColumnStore *store_;
    size_t row_;
};
