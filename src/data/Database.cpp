/*
 * Runs all SQL of the program through one engine, SQLite or PostgreSQL, chosen by the provider
 * named in a connection string. Every statement goes through run, which opens the connection on
 * demand, marks the connection busy, turns engine errors into the program's own and repeats a
 * statement once on a new connection when allowed. Transactions nest through savepoints numbered
 * by depth_; broken_ records a connection lost inside one, and then every statement fails until
 * the levels are closed. Change notices wait in pendingChanges_, with one mark per level, and are
 * published only after the outer commit. TTransaction rolls back in its destructor unless Commit
 * succeeded.
 */
#include "data/Database.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "data/PgEngine.h"
#include "data/Schema.h"
#include "data/ServerTls.h"
#include "data/SqliteEngine.h"

#include <QScopeGuard>
#include <atomic>
#include <utility>

namespace {

// When full the whole cache is cleared, not trimmed entry by entry.
constexpr int kAdaptCacheLimit = 2000;

QString embeddedProvider() { return QStringLiteral("QSQLITE"); }

// Shared by every TDatabase; 10 seconds until set.
std::atomic<int> connectTimeout{10};

} // namespace

// Messages shown to the user in place of the driver's text.
const QString ConnectionLostText = QStringLiteral("与数据库服务器的连接已中断,请检查网络或服务器后重试.");
const QString ConnectionLostInTransactionText =
    QStringLiteral("与数据库服务器的连接已中断,正在进行的操作已撤销,没有保存任何内容.\r\n请检查网络或服务器后重试.");
const QString ReadOnlyText = QStringLiteral("数据库是只读的,不能保存修改.");

// Zero or a negative value restores the default of 10.
void TDatabase::SetConnectTimeout(int seconds) { connectTimeout = seconds > 0 ? seconds : 10; }

int TDatabase::ConnectTimeout() { return connectTimeout; }

TDatabase::TDatabase() { RegisterIdentifierCase(SchemaIdentifiers()); }

TDatabase::~TDatabase()
{
    // The engine is closed before its owner destroys it.
    if (engine_)
        engine_->Close();
}

QString ConnStrValue(const QString &value)
{
    // A value without ';', leading quote or surrounding spaces goes in as it is; otherwise quotes
    // are doubled and the value wrapped: "a;b" becomes "\"a;b\"". A quote inside, as in x"y, stays
    // plain.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"'))
        && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QList<QPair<QString, QString>> ConnStrItems(const QString &connStr)
{
    QList<QPair<QString, QString>> items;
    const int n = int(connStr.size());
    int i = 0;
    while (i < n) {
        const int eq = int(connStr.indexOf(QLatin1Char('='), i));
        const int semi = int(connStr.indexOf(QLatin1Char(';'), i));
        // "foo;a=1" skips "foo" and goes on after its ';'.
        if (eq < 0 || (semi >= 0 && semi < eq)) { // an item without "=": skipped
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = connStr.mid(i, eq - i).trimmed();
        int j = eq + 1;
        // Spaces after '=' are skipped only to find an opening quote.
        while (j < n && connStr[j] == QLatin1Char(' '))
            ++j;
        QString value;
        // Inside quotes ';' is ordinary and "" stands for one quote; anything between the closing
        // quote and the next ';' is dropped.
        if (j < n && connStr[j] == QLatin1Char('"')) { // "quoted; value" with "" for a quote
            ++j;
            while (j < n) {
                if (connStr[j] == QLatin1Char('"')) {
                    if (j + 1 < n && connStr[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += connStr[j++];
            }
            const int end = int(connStr.indexOf(QLatin1Char(';'), j));
            i = end < 0 ? n : end + 1;
        } else {
            // An unquoted value runs to the next ';' and is trimmed; a quote inside it is kept as
            // it is.
            const int end = int(connStr.indexOf(QLatin1Char(';'), eq + 1));
            value = connStr.mid(eq + 1, (end < 0 ? n : end) - eq - 1).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // Keys keep their case here; repeated keys all stay, in order, so the last one wins when
        // parsed.
        items.append({key, value});
    }
    return items;
}

TConnectionSettings TDatabase::ParseConnectionString(const QString &connStr)
{
    TConnectionSettings s;
    for (const auto &[rawKey, value] : ConnStrItems(connStr)) {
        // Keys match in any case; an unknown key goes to ServerTls with its original spelling.
        const QString key = rawKey.toLower();
        if (key == QLatin1String("provider"))
            s.Provider = value;
        else if (key == QLatin1String("data source"))
            s.DataSource = value;
        else if (key == QLatin1String("initial catalog") || key == QLatin1String("database"))
            s.Database = value;
        else if (key == QLatin1String("user id"))
            s.User = value;
        else if (key == QLatin1String("password"))
            s.Password = value;
        else if (key == QLatin1String("port"))
            s.Port = value.toInt();
        else if (key == QLatin1String("connect timeout"))
            s.ConnectTimeout = value.toInt();
        else if (key == QLatin1String("mode"))
            s.ReadOnly = value.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0;
        else
            ServerTls::TakeItem(rawKey, value, s);
    }
    // "host,port" as the server engine's data source names both.
    const int comma = int(s.DataSource.indexOf(QLatin1Char(',')));
    // "db.local, 5433" gives host "db.local" and port 5433, overriding a Port item; an unreadable
    // port leaves the earlier one.
    if (comma >= 0) {
        s.Host = s.DataSource.left(comma).trimmed();
        bool ok = false;
        const int port = s.DataSource.mid(comma + 1).trimmed().toInt(&ok);
        if (ok)
            s.Port = port;
    } else {
        s.Host = s.DataSource;
    }
    // The shorter of the setting and the string's own time-out.
    const int setting = ConnectTimeout();
    // A string asking for 30 seconds with the setting at 10 gets 10; a string without a time-out
    // gets the setting.
    s.ConnectTimeout = s.ConnectTimeout > 0 ? qMin(s.ConnectTimeout, setting) : setting;
    return s;
}

bool TDatabase::TryConnect(const QString &connStr, QString &error)
{
    // All state of the old connection is dropped before anything is checked, and the string is
    // stored even when opening fails, so ensureOpen retries it later.
    if (engine_)
        engine_->Close();
    engine_.reset();
    // Adapted statements depend on the dialect of the engine being replaced.
    adapted_.clear();
    depth_ = 0;
    broken_ = false;
    pendingChanges_.clear();
    pendingMarks_.clear();
    connStr_ = connStr;
    const TConnectionSettings settings = ParseConnectionString(connStr);
    if (connStr.trimmed().isEmpty()) {
        error = QStringLiteral("没有设置数据库连接.");
        return false;
    }
    // Provider names match in any case.
    if (settings.Provider.compare(embeddedProvider(), Qt::CaseInsensitive) == 0)
        engine_ = std::make_unique<TSqliteEngine>();
    else if (settings.Provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
        engine_ = std::make_unique<TPgEngine>();
    else {
        error = QStringLiteral("未知的数据库提供者: %1").arg(settings.Provider);
        return false;
    }
    static std::atomic<quint64> openings{0};
    // A serial distinct for each opening across every TDatabase, starting at 1.
    openSerial_ = ++openings;
    return engine_->Open(settings, error);
}

bool TDatabase::Connect(const QString &connStr)
{
    QString error;
    if (TryConnect(connStr, error))
        return true;
    // Connect reports the failure itself; TryConnect leaves that to the caller.
    ShowMsg(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(error));
    return false;
}

bool TDatabase::Connected() const { return engine_ && engine_->IsOpen(); }

bool TDatabase::ReadOnly() const { return engine_ && engine_->IsOpen() && engine_->IsReadOnly(); }

void TDatabase::SetConnected(bool connected)
{
    if (connected) {
        // Opening on purpose ends what was left of a broken transaction.
        depth_ = 0;
        broken_ = false;
        pendingChanges_.clear();
        pendingMarks_.clear();
        ensureOpen();
    } else if (engine_) {
        engine_->Close();
        // A close inside a transaction marks it broken, so later statements fail instead of
        // running outside it.
        broken_ = depth_ > 0;
    }
}

void TDatabase::ensureOpen()
{
    // Once broken, every statement fails until the transaction's levels are closed.
    if (broken_)
        throw EDatabaseError(ConnectionLostInTransactionText, EDatabaseError::Kind::ConnectionLost);
    if (Connected())
        return;
    if (connStr_.isEmpty())
        throw EDatabaseError(QStringLiteral("没有连接数据库"), EDatabaseError::Kind::Connection);
    // Reopening here would run the rest of the transaction on a connection that never began it.
    if (depth_ > 0) { // closed under an open transaction
        broken_ = true;
        throw EDatabaseError(ConnectionLostInTransactionText, EDatabaseError::Kind::ConnectionLost);
    }
    QString error;
    // The driver's error text is replaced by the general connection-lost message.
    if (!TryConnect(connStr_, error))
        throw EDatabaseError(ConnectionLostText, EDatabaseError::Kind::ConnectionLost);
}

void TDatabase::dropBrokenConnection()
{
    // Outside a transaction this returns, and the caller may open a new connection.
    if (engine_)
        engine_->Close();
    if (depth_ > 0) {
        broken_ = true;
        throw EDatabaseError(ConnectionLostInTransactionText, EDatabaseError::Kind::ConnectionLost);
    }
}

template <class Fn>
auto TDatabase::run(const QString &sql, bool withSql, Retry retry, Fn fn) -> decltype(fn())
{
    ensureOpen();
    // A reader may let the event loop run between its rows; whatever runs
    // then must leave this connection alone.
    ++busy_;
    // Decremented on return and on any exception alike.
    const auto idle = qScopeGuard([this] { --busy_; });
    // At most two attempts, the second only with Retry::Once and only after a lost connection.
    for (int attempt = 1;; ++attempt) {
        try {
            return fn();
        } catch (const EDatabaseError &e) {
            // The program's own words, not the driver's text and the SQL.
            if (e.IsReadOnly())
                throw EDatabaseError(ReadOnlyText, EDatabaseError::Kind::ReadOnly, e.NativeCode());
            if (!e.IsConnectionLost()) {
                // OpenQuery passes false, so its errors do not carry the SQL.
                if (withSql)
                    rethrowWithSql(e, sql);
                throw;
            }
        }
        dropBrokenConnection();
        // A lost connection inside a transaction has already thrown in dropBrokenConnection.
        if (retry == Retry::Never || attempt > 1)
            throw EDatabaseError(ConnectionLostText, EDatabaseError::Kind::ConnectionLost);
        ensureOpen(); // once more on a new connection
    }
}

QVariant TDatabase::DriverHandle()
{
    ensureOpen();
    // Opens first, so the handle is of a live connection.
    return engine_->DriverHandle();
}

TSqlDialect TDatabase::Dialect() const
{
    if (engine_)
        return engine_->Dialect();
    return IsMsSql() ? TSqlDialect::Postgres : TSqlDialect::Sqlite;
}

const TAdaptedSql &TDatabase::adapt(const QString &sql)
{
    // Keyed by the SQL as written; the returned reference points into the cache and lasts until it
    // is cleared by the limit or a new connection.
    auto it = adapted_.constFind(sql);
    if (it != adapted_.constEnd())
        return it.value();
    if (adapted_.size() >= kAdaptCacheLimit)
        adapted_.clear();
    return *adapted_.insert(sql, AdaptSql(sql, Dialect()));
}

void TDatabase::rethrowWithSql(const EDatabaseError &e, const QString &sql) const
{
    // Parameter errors go on unchanged, without the SQL.
    if (e.ErrorKind() == EDatabaseError::Kind::Parameter)
        throw e;
    throw EDatabaseError(e.Message() + QStringLiteral("\r\n") + sql, e.ErrorKind(), e.NativeCode());
}

int TDatabase::ExecSql(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    return run(sql, true, Retry::Once, [&] { return engine_->Exec(adapt(sql), params, blobs); });
}

void TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    ExecSql(sql, params, blobs);
}

void TDatabase::ExecDirect(const QString &sql)
{
    // Sent as text without parameters.
    run(sql, true, Retry::Once, [&] { engine_->ExecDirect(adapt(sql).Text); });
}

void TDatabase::OpenQuery(const QString &sql, const TDBParameters &params, TMemDataSet &target)
{
    run(sql, false, Retry::Once, [&] { engine_->Query(adapt(sql), params, target); });
}

QVariant TDatabase::QueryValue(const QString &sql, const TDBParameters &params)
{
    TMemDataSet ds;
    OpenQuery(sql, params, ds);
    // The first column of the first row; an empty result gives an invalid value.
    return ds.IsEmpty() || ds.FieldCount() == 0 ? QVariant() : ds.ValueAt(0, 0);
}

QString TDatabase::ConnProperty(const QString &name) const
{
    // The name is found case-sensitively and the value read up to the next ';': in
    // "Provider=QPSQL;Data Source=x", "Provider" gives "QPSQL", while "Data Source" gives an empty
    // string because no ';' follows.
    const int at = int(connStr_.indexOf(name, 0, Qt::CaseSensitive));
    if (at < 0)
        return QString();
    const int valueStart = at + int(name.size()) + 1; // skip the name and "="
    const int end = int(connStr_.indexOf(QLatin1Char(';'), valueStart));
    if (end < 0)
        return QString();
    return connStr_.mid(valueStart, end - valueStart);
}

// True for any provider other than the embedded one.
bool TDatabase::IsMsSql() const { return Provider() != embeddedProvider(); }

QString TDatabase::SqlDate(const QDateTime &date) const { return SqlDate(date.date()); }

QString TDatabase::SqlDate(const QDate &date) const
{
    // Only the date is written; the time is dropped.
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QDateTime TDatabase::ServerNow()
{
    // A valid override replaces the server's clock with no query sent.
    if (clockOverride_.isValid())
        return clockOverride_;
    TMemDataSet ds;
    OpenQuery(QStringLiteral("select GetDate()"), {}, ds);
    const QVariant v = ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
    // A text answer is parsed; an unusable answer falls back to this machine's local time.
    const QDateTime now = v.typeId() == QMetaType::QString ? ParseDateTimeText(v.toString()) : v.toDateTime();
    return now.isValid() ? now : QDateTime::currentDateTime();
}

int TDatabase::BeginTrans()
{
    // Nothing is open yet at the outer level, so a broken connection may be
    // replaced there; a savepoint belongs to the open transaction.
    const QString sql = depth_ == 0
        ? (Dialect() == TSqlDialect::Sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"))
        : QStringLiteral("savepoint sp%1").arg(depth_);
    // Only the outer begin may be repeated on a new connection.
    run(sql, true, depth_ == 0 ? Retry::Once : Retry::Never, [&] { engine_->ExecDirect(sql); });
    // Reached only when the statement succeeded: the mark is where this level's notices start in
    // pendingChanges_.
    pendingMarks_ << int(pendingChanges_.size());
    return ++depth_;
}

void TDatabase::NoteChange(const QString &table, int id, RChangeNotice::Kind what)
{
    RChangeNotice notice;
    notice.Table = table;
    notice.Id = id;
    notice.What = what;
    // On PostgreSQL the notice also goes out through the server, which delivers it only when the
    // transaction commits.
    if (Dialect() == TSqlDialect::Postgres)
        ExecSql(QStringLiteral("select pg_notify(:Channel, :Payload)"),
                {DBParam(QStringLiteral("Channel"), TChangeNotices::Channel()),
                 DBParam(QStringLiteral("Payload"), notice.Payload())});
    pendingChanges_ << notice;
    // Outside a transaction the notice is published at once.
    if (depth_ == 0)
        endPending(true);
}

void TDatabase::endPending(bool committed)
{
    const int mark = pendingMarks_.isEmpty() ? 0 : pendingMarks_.takeLast();
    if (!committed) {
        // With marks [0, 2] and three notices, rolling back the inner level pops 2 and keeps the
        // first two.
        pendingChanges_.resize(mark);
        return;
    }
    if (depth_ > 0)
        return; // a savepoint released: its changes wait for the commit
    // Published only when this database is being listened on; either way the queue is emptied.
    const QList<RChangeNotice> committedChanges = std::exchange(pendingChanges_, {});
    pendingMarks_.clear();
    if (TChangeNotices::Instance().IsListening(*this))
        for (const RChangeNotice &notice : committedChanges)
            TChangeNotices::Instance().Publish(notice);
}

void TDatabase::CommitTrans()
{
    if (depth_ <= 0)
        throw EDatabaseError(QStringLiteral("没有打开的事务"));
    // Decremented first so the statement names this level's savepoint: at depth 2 it releases sp1,
    // created when depth was 1.
    --depth_;
    if (broken_) {
        // The level counts as closed and its notices are dropped; broken_ stays set while outer
        // levels remain.
        broken_ = depth_ > 0;
        endPending(false);
        throw EDatabaseError(ConnectionLostInTransactionText, EDatabaseError::Kind::ConnectionLost);
    }
    const QString sql = depth_ == 0 ? QStringLiteral("commit") : QStringLiteral("release savepoint sp%1").arg(depth_);
    try {
        run(sql, true, Retry::Never, [&] { engine_->ExecDirect(sql); });
    } catch (const EDatabaseError &e) {
        // A failed commit publishes none of its notices.
        endPending(false);
        // Whether a commit whose answer never came took effect is unknown;
        // the server rolls back what it did not finish.
        if (e.IsConnectionLost())
            throw EDatabaseError(ConnectionLostInTransactionText, EDatabaseError::Kind::ConnectionLost);
        throw;
    }
    endPending(true);
}

void TDatabase::RollbackTrans()
{
    if (depth_ <= 0)
        throw EDatabaseError(QStringLiteral("没有打开的事务"));
    --depth_;
    // Notices are dropped whatever happens to the statements below.
    endPending(false);
    if (broken_ || !Connected()) {
        // Nothing is sent; broken_ clears once the outer level is closed.
        broken_ = broken_ && depth_ > 0;
        return; // a lost connection has rolled back already
    }
    try {
        if (depth_ == 0) {
            run(QStringLiteral("rollback"), true, Retry::Never, [&] { engine_->ExecDirect(QStringLiteral("rollback")); });
        } else {
            // Rolling back to a savepoint keeps it open; releasing it returns to the level above.
            const QString to = QStringLiteral("rollback to savepoint sp%1").arg(depth_);
            const QString release = QStringLiteral("release savepoint sp%1").arg(depth_);
            run(to, true, Retry::Never, [&] { engine_->ExecDirect(to); });
            run(release, true, Retry::Never, [&] { engine_->ExecDirect(release); });
        }
    } catch (const EDatabaseError &e) {
        if (!e.IsConnectionLost())
            throw;
        // Broken while rolling back: the server has rolled back itself.
        broken_ = depth_ > 0;
    }
}

// If the begin throws, the object is never constructed and its destructor does not roll back.
TTransaction::TTransaction(TDatabase &db) : db_(db) { db_.BeginTrans(); }

TTransaction::~TTransaction()
{
    if (done_)
        return;
    try {
        // Reached when Commit was not called or did not complete.
        db_.RollbackTrans();
    } catch (...) {
        // Rolling back after a failure must not hide the failure itself.
    }
}

void TTransaction::Commit()
{
    db_.CommitTrans();
    // Set only after CommitTrans returned without an exception.
    done_ = true;
}

void ShowRefError(const QString &msg)
{
    // The fixed explanation comes first, the database's own text after it.
    ShowMsg(QStringLiteral("为了数据的完整性,现在不能删除该记录.\r\n"
                           "因为至少有一个表已经关联到该记录,除非先删除关联表中的记录.\r\n"
                           "如果是清除演示数据,请选择菜单里相应的功能来操作. 以下是原文描述:\r\n\r\n")
            + msg);
}
