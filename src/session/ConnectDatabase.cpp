#include "session/ConnectDatabase.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "data/PgEngine.h"
#include "data/SchemaCheck.h"
#include "session/Configer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <memory>

const QString ReadOnlyNoticeText = QStringLiteral("数据库以只读方式打开:可以查看数据,但不能保存任何修改.");

namespace
{

enum class TAttempt { Reached, Failed, Cancelled };

// Attempts given up by the user run on until their time-out; the end of the
// program waits for them, so none outlives the SQL module it uses.
QList<QPointer<QThread>> &abandonedAttempts()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForAbandonedAttempts()
{
    for (const QPointer<QThread> &thread : std::as_const(abandonedAttempts()))
        if (thread)
            thread->wait();
    abandonedAttempts().clear();
}

bool isServer(const QString &connStr)
{
    return TDatabase::ParseConnectionString(connStr).Provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0;
}

// Tries the server on a connection of its own in a worker thread while the
// screen's thread keeps serving events, so a server that never answers
// freezes nothing and can be given up. A given-up attempt ends by itself
// within the time-out.
TAttempt reachServer(const QString &connStr, QString &error, const TConnectWatch &watch)
{
    struct TResult {
        bool Ok = false;
        QString Error;
    };
    auto result = std::make_shared<TResult>();
    const TConnectionSettings settings = TDatabase::ParseConnectionString(connStr);
    QThread *worker = QThread::create([result, settings] {
        TPgEngine engine;
        result->Ok = engine.Open(settings, result->Error);
        engine.Close();
    });
    QEventLoop loop;
    bool cancelled = false;
    bool finished = false;
    QObject::connect(worker, &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    if (watch.Begin)
        watch.Begin([&] {
            cancelled = true;
            loop.quit();
        });
    // Begin may have let events run already.
    if (!finished && !cancelled)
        loop.exec();
    if (watch.End)
        watch.End();
    if (cancelled) {
        if (abandonedAttempts().isEmpty())
            qAddPostRoutine(waitForAbandonedAttempts);
        abandonedAttempts().append(worker);
        return TAttempt::Cancelled;
    }
    error = result->Error;
    return result->Ok ? TAttempt::Reached : TAttempt::Failed;
}

// One attempt with the configuration as it is; false after a message (or
// the user's cancel).
bool attempt(TConfiger &config, const TConnectWatch &watch)
{
    const QString fault = config.Fault();
    if (!fault.isEmpty()) {
        ShowMsg(fault);
        return false;
    }
    TDatabase::SetConnectTimeout(config.ConnectTimeout);
    const QString connStr = config.GetConnStr();
    if (connStr.trimmed().isEmpty() && config.ProviderIdx != kProviderRur) {
        ShowMsg(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(config.NoConnectionText()));
        return false;
    }
    if (isServer(connStr)) {
        QString error;
        switch (reachServer(connStr, error, watch)) {
        case TAttempt::Cancelled:
            return false;
        case TAttempt::Failed:
            ShowMsg(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(error));
            return false;
        case TAttempt::Reached:
            break;
        }
    }
    // A failed attempt shows "连接时失败,提示如下:..." itself.
    if (!Database->Connect(connStr))
        return false;
    // Read before anything is written: what the database is, and whether
    // it takes writes.
    QString problem;
    try {
        problem = DatabaseStateProblem(InspectDatabase(*Database), *Database);
    } catch (const EDatabaseError &e) {
        problem = QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.Message().section(QStringLiteral("\r\n"), 0, 0));
    }
    if (!problem.isEmpty()) {
        Database->SetConnected(false);
        ShowMsg(problem);
        return false;
    }
    if (Database->ReadOnly())
        ShowMsg(ReadOnlyNoticeText);
    return true;
}

} // namespace

bool ConnectDatabase(const TConfigDialog &showDialog, const QString &folder, const TConnectWatch &watch)
{
    if (!Database)
        InitDataAccess();
    TConfiger config(folder);
    while (!attempt(config, watch)) {
        if (!showDialog || !showDialog(config))
            break;
        QCoreApplication::processEvents();
        // What OK saved; the stored configuration again when saving failed.
        config.Load();
    }
    return Database->Connected();
}
