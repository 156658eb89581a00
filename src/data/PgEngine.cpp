/*
 * Runs statements on a PostgreSQL server through Qt's PSQL driver under one named connection.
 * Statements without parameters run on a single reusable direct query, while those with parameters
 * are prepared once per text in prepared_ and rebound on each run. Query hands the client
 * library's connection to TPgRowReader together with shapes_. Both run and ExecDirect empty
 * shapes_ before executing. Every failure ends in fail, which maps the SQLSTATE to an
 * EDatabaseError kind and throws. Open must succeed before Exec, Query or ExecDirect, since they
 * use direct_ and the named connection.
 */
#include "data/PgEngine.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/PgRowReader.h"
#include "data/ServerTls.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>

namespace {

// Most prepared texts kept at once. Reaching it drops every kept statement, not just the oldest,
// before the new text is prepared.
constexpr size_t kCacheLimit = 200;

// Dates go to the server as plain text so no time-zone conversion applies.
QVariant bindable(const QVariant &v)
{
    // A null or invalid value becomes a null QString variant, which the driver binds as NULL.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.toDateTime();
        // A value at exactly 00:00 goes as yyyy-MM-dd alone. Any other time goes with its
        // milliseconds.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    }
    // Any other type reaches the driver unchanged.
    return v;
}

} // namespace

// This name keys the engine's entry in Qt's connection registry. Open, Close, IsOpen and the
// destructor all look the entry up by it.
TPgEngine::TPgEngine()
    : connectionName_(UniqueConnectionName(QStringLiteral("xiangbo-pg")))
{
}

TPgEngine::~TPgEngine()
{
    // Close releases every query first, since Qt warns when a connection is removed while queries
    // still use it.
    Close();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool TPgEngine::Open(const TConnectionSettings &settings, QString &error)
{
    // Reopening starts closed: prepared statements, shapes and the direct query go first.
    Close();
    // A fault already found in the settings is reported without trying to connect.
    if (!settings.Fault.isEmpty()) {
        error = settings.Fault;
        return false;
    }
    QStringList options = ServerTls::DriverOptions(settings, error);
    if (!error.isEmpty())
        return false;
    // The timeout leads the option list, which is joined with ';' below.
    options.prepend(QStringLiteral("connect_timeout=%1").arg(settings.ConnectTimeout));
    QSqlDatabase db = NamedConnection(connectionName_, QStringLiteral("QPSQL"));
    db.setHostName(settings.Host);
    db.setPort(settings.Port);
    db.setDatabaseName(settings.Database);
    db.setUserName(settings.User);
    db.setPassword(settings.Password);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        // The server's own text is preferred. The driver's general text serves when the server
        // gave none.
        error = db.lastError().databaseText().trimmed();
        if (error.isEmpty())
            error = db.lastError().text();
        error = ServerTls::Explain(error, settings);
        return false;
    }
    // direct_ exists only after a successful open, and IsOpen tests it.
    direct_ = std::make_unique<QSqlQuery>(db);
    // Cleared before the setup statements, so that a privilege error (42501) in them is classed
    // General, not ReadOnly.
    readOnly_ = false;
    try {
        ExecDirect(QStringLiteral("set client_min_messages to warning"));
        // 300000 ms: five minutes per statement.
        ExecDirect(QStringLiteral("set statement_timeout to 300000"));
        if (settings.ReadOnly)
            ExecDirect(QStringLiteral("set session characteristics as transaction read only"));
        // A standby server or a login without the right to change the
        // settings table can only read.
        if (!direct_->exec(QStringLiteral(
                "select current_setting('transaction_read_only')='on' or coalesce(not "
                "(has_table_privilege(to_regclass('keyvalue'), 'INSERT') and "
                "has_table_privilege(to_regclass('keyvalue'), 'UPDATE')), false)"))
            || !direct_->next())
            fail(direct_->lastError());
        // True when the transaction is read only or the login lacks INSERT or UPDATE on keyvalue.
        // When keyvalue does not exist, the privilege test is NULL and coalesce turns it into
        // writable.
        readOnly_ = direct_->value(0).toBool();
        direct_->finish();
    } catch (const EDatabaseError &e) {
        error = e.Message();
        // Any setup failure leaves the engine closed, so IsOpen reports false.
        Close();
        return false;
    }
    return true;
}

void TPgEngine::Close()
{
    // Prepared statements belong to the connection and are dropped before it closes.
    prepared_.clear();
    shapes_.Clear();
    direct_.reset();
    if (QSqlDatabase::contains(connectionName_)) {
        // false: looks the entry up without opening it.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
}

bool TPgEngine::IsOpen() const
{
    // Needs both a completed Open (direct_) and the driver still reporting the connection open.
    return direct_ && QSqlDatabase::database(connectionName_, false).isOpen();
}

bool TPgEngine::connectionAlive()
{
    if (!IsOpen())
        return false;
    // Any answer of the server, an error included, shows the session lives.
    QSqlQuery probe(QSqlDatabase::database(connectionName_, false));
    return probe.exec(QStringLiteral("select 1")) || !probe.lastError().nativeErrorCode().isEmpty();
}

void TPgEngine::fail(const QSqlError &error)
{
    // The server's message when there is one, else the driver's composed text.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text();
    fail(error.nativeErrorCode(), text);
}

void TPgEngine::fail(const QString &code, const QString &text)
{
    // Codes that match none of the cases below stay General.
    EDatabaseError::Kind kind = EDatabaseError::Kind::General;
    if (code == QLatin1String("23503"))
        kind = EDatabaseError::Kind::ForeignKey;
    else if (code == QLatin1String("23505"))
        kind = EDatabaseError::Kind::UniqueKey;
    // A write in a read-only session, or without the right to write.
    else if (code == QLatin1String("25006") || (readOnly_ && code == QLatin1String("42501")))
        kind = EDatabaseError::Kind::ReadOnly;
    // Class 08 and the server's shutdown codes end the session; an error
    // without a code comes from the client library, usually a dead socket.
    else if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
             || code == QLatin1String("57P03") || (code.isEmpty() && !connectionAlive()))
        kind = EDatabaseError::Kind::ConnectionLost;
    // Every path throws; neither overload returns.
    throw EDatabaseError(text, kind, code);
}

QSqlQuery &TPgEngine::run(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs,
                          bool forwardOnly)
{
    CheckParamsUsed(sql, params, blobs);
    shapes_.Clear();
    // Without parameters the text runs on the shared direct_ query, freed from its previous result
    // by finish(). The caller reads from that same object, so the result lasts only until the next
    // direct run.
    if (sql.ParamOrder.isEmpty()) {
        direct_->finish();
        direct_->setForwardOnly(forwardOnly);
        if (!direct_->exec(sql.Text))
            fail(direct_->lastError());
        return *direct_;
    }
    auto it = prepared_.find(sql.Text);
    if (it == prepared_.end()) {
        // For example, with 200 texts kept, a 201st new text empties the cache and is then the
        // only one kept.
        if (prepared_.size() >= kCacheLimit)
            prepared_.clear();
        auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(connectionName_, false));
        query->setForwardOnly(true);
        // A text that fails to prepare is never stored, so the next call prepares it again.
        if (!query->prepare(sql.Text))
            fail(query->lastError());
        it = prepared_.emplace(sql.Text, std::move(query)).first;
    }
    QSqlQuery &query = *it->second;
    // Releases the previous run's result before binding anew.
    query.finish();
    for (const QString &name : sql.ParamOrder) {
        QByteArray blob;
        bool isBlob = false;
        const QVariant &v = ParamValue(params, blobs, name, &blob, &isBlob);
        // Values bind by position in ParamOrder. Blobs bind as raw bytes, everything else through
        // bindable.
        query.addBindValue(isBlob ? QVariant(blob) : bindable(v));
    }
    if (!query.exec())
        fail(query.lastError());
    return query;
}

int TPgEngine::Exec(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    QSqlQuery &query = run(sql, params, blobs, true);
    // Read before finish discards the result. A negative count becomes 0.
    const int affected = query.numRowsAffected();
    query.finish();
    return affected < 0 ? 0 : affected;
}

QVariant TPgEngine::DriverHandle() const
{
    return QSqlDatabase::database(connectionName_, false).driver()->handle();
}

void TPgEngine::Query(const TAdaptedSql &sql, const TDBParameters &params, TMemDataSet &target)
{
    // Parameters are checked here because the row reader does not go through run.
    CheckParamsUsed(sql, params, TxDBParameters());
    const QVariant handle = DriverHandle();
    // The driver registers the client library's connection as "PGconn*"
    // or, by its struct's name, "pg_conn*".
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw EDatabaseError(QStringLiteral("PostgreSQL driver handle unavailable"));
    TPgRowReader::TFailure failure;
    bool ok = false;
    try {
        // The variant holds the connection pointer, and constData points at that pointer. Passing
        // &shapes_ lets a select without parameters use the bulk path.
        ok = TPgRowReader::Query(*static_cast<pg_conn *const *>(handle.constData()), sql, params, target, failure,
                                 &shapes_);
    } catch (...) {
        // Target is closed on both an exception and a reported failure, so it never stays
        // half-loaded.
        target.Close();
        throw;
    }
    if (!ok) {
        target.Close();
        // An empty Code makes fail probe the connection before choosing ConnectionLost.
        fail(failure.Code, failure.Text);
    }
}

void TPgEngine::ExecDirect(const QString &sql)
{
    shapes_.Clear();
    direct_->finish();
    if (!direct_->exec(sql))
        fail(direct_->lastError());
    // Nothing is returned to the caller, so the result is released at once.
    direct_->finish();
}
