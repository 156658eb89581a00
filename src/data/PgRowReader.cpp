#include "data/PgRowReader.h"

#include "data/ColumnStore.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <vector>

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

// A parameter as the text the server reads (NULL: no text).
struct TParamText {
    QByteArray Bytes;
    bool Null = false;
};

TParamText paramText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {{}, true};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // Plain text, so no time-zone conversion applies.
        const QDateTime dt = v.toDateTime();
        return {(dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                           : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                    .toUtf8()};
    }
    case QMetaType::Bool:
        return {v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false")};
    case QMetaType::Double:
    case QMetaType::Float:
        return {QByteArray::number(v.toDouble(), 'g', 17)};
    default:
        return {v.toString().toUtf8()};
    }
}

// Texts repeated down a column (names of catalogues, departments, units)
// share one string: the last few of each column are kept. A column whose
// texts turn out to be mostly different (codes, names) stops looking.
class TColumnTexts {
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

struct TResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};

// The server's rows as they came (one result per row in single-row mode),
// decoded a batch at a time: the data set grows once per batch instead of
// once per row, and no cell is copied on the way. Decoding on a second
// thread, as the embedded reader does, was measured slower here (order
// tracking over 100,000 lines: 870-980 ms against 760-780 ms on one
// thread): taking a row from the library is little work next to decoding
// it, so the hand-over cost more than the overlap gained.
class TDecoder {
public:
    using Decode = std::function<void(const std::vector<PGresult *> &)>;

    explicit TDecoder(Decode decode) : decode_(std::move(decode)) { current_.reserve(kBatchResults); }
    ~TDecoder() { clear(); }
    TDecoder(const TDecoder &) = delete;
    TDecoder &operator=(const TDecoder &) = delete;

    // Takes Result over.
    void Add(PGresult *result)
    {
        current_.push_back(result);
        rows_ += PQntuples(result);
        if (current_.size() >= kBatchResults || rows_ >= kBatchRows)
            Finish();
    }

    // Decodes what is held.
    void Finish()
    {
        rows_ = 0;
        if (current_.empty())
            return;
        try {
            decode_(current_);
        } catch (...) {
            clear();
            throw;
        }
        clear();
    }

private:
    static constexpr size_t kBatchResults = 256;
    static constexpr int kBatchRows = 256;

    void clear()
    {
        for (PGresult *r : current_)
            PQclear(r);
        current_.clear();
    }

    Decode decode_;
    std::vector<PGresult *> current_;
    int rows_ = 0;
};

// A number as the server writes it, without the C library's locale look-ups.
inline double realOf(const char *v, int size)
{
    double out = 0;
    if (std::from_chars(v, v + size, out).ec != std::errc())
        out = std::strtod(v, nullptr); // "NaN", "Infinity"
    return out;
}

inline long long integerOf(const char *v, int size)
{
    long long out = 0;
    std::from_chars(v, v + size, out);
    return out;
}

} // namespace

QByteArray TPgRowReader::NumberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

bool TPgRowReader::Query(pg_conn *conn, const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target,
                         TFailure &failure)
{
    std::vector<TParamText> texts;
    texts.reserve(size_t(sql.ParamOrder.size()));
    for (const QString &name : sql.ParamOrder) {
        QByteArray blob;
        bool isBlob = false;
        texts.push_back(paramText(ParamValue(params, TxDBParameters(), name, &blob, &isBlob)));
    }
    std::vector<const char *> values;
    values.reserve(texts.size());
    for (const TParamText &t : texts)
        values.push_back(t.Null ? nullptr : t.Bytes.constData());

    const QByteArray text = NumberedPlaceholders(sql.Text);
    // Row by row as the server sends them (single-row mode), so that
    // reading overlaps the server's work instead of waiting for all of it.
    // What a statement of the SQL module left unread is dropped first, as
    // the library's own synchronous calls do.
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);
    if (!PQsendQueryParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) {
        failure = {QString(), QString::fromUtf8(PQerrorMessage(conn)).trimmed()};
        return false;
    }
    PQsetSingleRowMode(conn);

    bool begun = false, failed = false;
    int columns = 0;
    std::vector<int> targets;
    std::vector<TFieldType> types;
    std::vector<Oid> oids;
    std::vector<TColumnTexts> shared;
    auto begin = [&](const PGresult *res) {
        columns = PQnfields(res);
        std::vector<TColumnInfo> info(static_cast<size_t>(columns), TColumnInfo{});
        oids.resize(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            oids[size_t(c)] = PQftype(res, c);
            info[size_t(c)] = {RestoreIdentifierCase(QString::fromUtf8(PQfname(res, c)), sql), typeOfOid(oids[size_t(c)])};
        }
        targets = target.BeginLoad(info);
        types = TargetTypes(target, targets);
        shared = std::vector<TColumnTexts>(static_cast<size_t>(columns));
        begun = true;
    };
    // One result's rows into the rows from First on.
    auto load = [&](const PGresult *res, size_t first) {
        TColumnStore &store = target.LoadedColumns();
        const int rows = PQntuples(res);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int slot = targets[size_t(c)];
                if (slot < 0)
                    continue;
                const TFieldType type = types[size_t(c)];
                const Oid oid = oids[size_t(c)];
                if (PQgetisnull(res, r, c))
                    continue;
                const char *v = PQgetvalue(res, r, c);
                const int size = PQgetlength(res, r, c);
                const size_t row = first + size_t(r);
                switch (type) {
                case TFieldType::String:
                case TFieldType::Memo:
                    store.SetText(row, size_t(slot), shared[size_t(c)].Get(v, size));
                    continue;
                case TFieldType::Integer:
                    if (oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kOid) {
                        store.SetInt(row, size_t(slot), int(integerOf(v, size)));
                        continue;
                    }
                    break;
                case TFieldType::Float:
                case TFieldType::Currency:
                    if (oid != kBool && oid != kBytea && typeOfOid(oid) != TFieldType::String
                        && typeOfOid(oid) != TFieldType::DateTime) {
                        store.SetReal(row, size_t(slot), realOf(v, size));
                        continue;
                    }
                    break;
                case TFieldType::Boolean:
                    if (oid == kBool) {
                        store.Set(row, size_t(slot), QVariant(v[0] == 't'));
                        continue;
                    }
                    break;
                case TFieldType::DateTime:
                    if (oid == kDate || oid == kTimestamp || oid == kTimestampTz) {
                        store.Set(row, size_t(slot), QVariant(ParseDateTimeBytes(v, size)));
                        continue;
                    }
                    break;
                case TFieldType::Blob:
                    if (oid == kBytea) {
                        size_t length = 0;
                        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &length);
                        store.Set(row, size_t(slot), QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length))));
                        PQfreemem(bytes);
                        continue;
                    }
                    break;
                }
                // Anything else the way the field takes a text.
                QVariant value;
                switch (typeOfOid(oid)) {
                case TFieldType::Integer:
                    value = QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
                    break;
                case TFieldType::Float:
                    value = QVariant(std::strtod(v, nullptr));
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
        }
    };
    // A batch of results: its rows appended at once, then filled.
    TDecoder decoder([&](const std::vector<PGresult *> &results) {
        size_t count = 0;
        for (const PGresult *res : results)
            count += size_t(PQntuples(res));
        if (count == 0)
            return;
        size_t first = target.AppendLoadedRows(count);
        for (const PGresult *res : results) {
            load(res, first);
            first += size_t(PQntuples(res));
        }
    });
    try {
        while (PGresult *next = PQgetResult(conn)) {
            std::unique_ptr<PGresult, TResultDeleter> res(next);
            const ExecStatusType status = PQresultStatus(next);
            if (failed)
                continue; // the rest of the results must still be taken
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                if (!begun)
                    begin(next);
                decoder.Add(res.release());
                continue;
            }
            const char *code = PQresultErrorField(next, PG_DIAG_SQLSTATE);
            const char *message = PQresultErrorField(next, PG_DIAG_MESSAGE_PRIMARY);
            failure.Code = code ? QString::fromLatin1(code) : QString();
            failure.Text = QString::fromUtf8(message ? message : PQerrorMessage(conn)).trimmed();
            if (failure.Text.isEmpty() && status == PGRES_COMMAND_OK)
                failure.Text = QStringLiteral("statement returned no rows");
            failed = true;
        }
        decoder.Finish();
    } catch (...) {
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        throw;
    }
    if (failed || !begun) {
        if (!failed)
            failure = {QString(), QString::fromUtf8(PQerrorMessage(conn)).trimmed()};
        return false;
    }
    target.EndLoad();
    return true;
}
