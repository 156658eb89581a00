#include "data/PgRowReader.h"

#include "data/ColumnStore.h"
#include "data/MemDataSet.h"
#include "data/PgCellDecoder.h"
#include "data/PgCopyReader.h"
#include "data/SqlEngine.h"

#include <QDateTime>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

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
class TBatches {
public:
    using Decode = std::function<void(const std::vector<PGresult *> &)>;

    explicit TBatches(Decode decode) : decode_(std::move(decode)) { current_.reserve(kBatchResults); }
    ~TBatches() { clear(); }
    TBatches(const TBatches &) = delete;
    TBatches &operator=(const TBatches &) = delete;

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
                         TFailure &failure, TPgStatementShapes *shapes)
{
    if (shapes && sql.ParamOrder.isEmpty()) {
        const QByteArray text = sql.Text.toUtf8();
        if (TPgCopyReader::Suits(text))
            return TPgCopyReader::Query(conn, text, sql, *shapes, target, failure.Code, failure.Text);
    }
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

    bool failed = false;
    std::unique_ptr<TPgCellDecoder> decoder;
    auto begin = [&](const PGresult *res) {
        std::vector<TPgColumn> columns(size_t(PQnfields(res)));
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c] = {QString::fromUtf8(PQfname(res, int(c))), PQftype(res, int(c))};
        decoder = std::make_unique<TPgCellDecoder>(columns, sql, target);
    };
    // One result's rows into the rows from First on.
    auto load = [&](const PGresult *res, size_t first) {
        TColumnStore &store = target.LoadedColumns();
        const int rows = PQntuples(res), columns = decoder->ColumnCount();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(res, r, c))
                    decoder->Put(store, first + size_t(r), c, PQgetvalue(res, r, c), PQgetlength(res, r, c));
    };
    // A batch of results: its rows appended at once, then filled.
    TBatches batches([&](const std::vector<PGresult *> &results) {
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
                if (!decoder)
                    begin(next);
                batches.Add(res.release());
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
        batches.Finish();
    } catch (...) {
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        throw;
    }
    if (failed || !decoder) {
        if (!failed)
            failure = {QString(), QString::fromUtf8(PQerrorMessage(conn)).trimmed()};
        return false;
    }
    target.EndLoad();
    return true;
}
