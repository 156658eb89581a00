#include "data/PgRowReader.h"

#include "data/ColumnStore.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <cstdlib>
#include <cstring>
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
// share one string: the last few of each column are kept.
class TColumnTexts {
public:
    QString Get(const char *text, int size)
    {
        for (Slot &s : slots_)
            if (s.Size == size && std::memcmp(s.Key.constData(), text, size_t(size)) == 0)
                return s.Value;
        Slot &s = slots_[next_];
        next_ = (next_ + 1) % kSlots;
        s.Key = QByteArray(text, size);
        s.Size = size;
        s.Value = QString::fromUtf8(text, size);
        return s.Value;
    }

private:
    static constexpr int kSlots = 4;
    struct Slot {
        QByteArray Key;
        int Size = -1;
        QString Value;
    };
    Slot slots_[kSlots];
    int next_ = 0;
};

struct TResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};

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
    std::unique_ptr<PGresult, TResultDeleter> result(
        PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        const char *code = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        const char *message = result ? PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        failure.Code = code ? QString::fromLatin1(code) : QString();
        failure.Text = QString::fromUtf8(message ? message : PQerrorMessage(conn)).trimmed();
        if (failure.Text.isEmpty() && result && PQresultStatus(result.get()) == PGRES_COMMAND_OK)
            failure.Text = QStringLiteral("statement returned no rows");
        return false;
    }
    PGresult *res = result.get();
    const int columns = PQnfields(res);
    std::vector<TColumnInfo> info(size_t(columns), TColumnInfo{});
    for (int c = 0; c < columns; ++c)
        info[size_t(c)] = {RestoreIdentifierCase(QString::fromUtf8(PQfname(res, c)), sql), typeOfOid(PQftype(res, c))};
    const std::vector<int> targets = target.BeginLoad(info);
    const std::vector<TFieldType> types = TargetTypes(target, targets);
    std::vector<TColumnTexts> shared(static_cast<size_t>(columns));
    const int rows = PQntuples(res);
    TColumnStore &store = target.LoadedColumns();
    const size_t first = rows > 0 ? target.AppendLoadedRows(size_t(rows)) : 0;
    for (int c = 0; c < columns; ++c) {
        const int slot = targets[size_t(c)];
        if (slot < 0)
            continue;
        const TFieldType type = types[size_t(c)];
        const Oid oid = PQftype(res, c);
        for (int r = 0; r < rows; ++r) {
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
                    store.SetInt(row, size_t(slot), int(std::strtoll(v, nullptr, 10)));
                    continue;
                }
                break;
            case TFieldType::Float:
            case TFieldType::Currency:
                if (oid != kBool && oid != kBytea && typeOfOid(oid) != TFieldType::String
                    && typeOfOid(oid) != TFieldType::DateTime) {
                    store.SetReal(row, size_t(slot), std::strtod(v, nullptr));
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
    target.EndLoad();
    return true;
}
