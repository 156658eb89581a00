#include "session/Keyring.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace Keyring {

namespace {

const QString kService = QStringLiteral("xiangbo");
const QString kProbeKey = QStringLiteral("xiangbo-keyring-probe");
constexpr int kWaitMs = 5000;

// Without a session bus there is nothing to ask (a console, a service, the
// tests): said at once instead of after the library's own attempts.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

// Runs Job to its end or the deadline; the job deletes itself afterwards.
QKeychain::Error run(QKeychain::Job *job, QString &error)
{
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // Left to end by itself, with no one listening; it is freed when it does.
        QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
        job->setAutoDelete(true);
        error = QStringLiteral("密钥环没有应答");
        return QKeychain::OtherError;
    }
    const QKeychain::Error result = job->error();
    error = job->errorString();
    job->deleteLater();
    return result;
}

} // namespace

bool Available()
{
    if (!sessionBusKnown())
        return false;
    // A keyring that answers may still take nothing (no default collection,
    // a prompt nobody can see): only a stored entry shows it works.
    QString error;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(kProbeKey);
    job->setTextData(QStringLiteral("probe"));
    if (run(job, error) != QKeychain::NoError)
        return false;
    Remove(kProbeKey);
    return true;
}

bool Write(const QString &key, const QString &secret, QString &error)
{
    if (!sessionBusKnown()) {
        error = QStringLiteral("没有桌面会话总线");
        return false;
    }
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, error) == QKeychain::NoError;
}

bool Read(const QString &key, QString &secret, QString &error)
{
    secret.clear();
    if (!sessionBusKnown()) {
        error = QStringLiteral("没有桌面会话总线");
        return false;
    }
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    QString text;
    QObject::connect(job, &QKeychain::Job::finished, job, [&text, job] { text = job->textData(); });
    if (run(job, error) != QKeychain::NoError)
        return false;
    secret = text;
    return true;
}

bool Remove(const QString &key)
{
    if (!sessionBusKnown())
        return false;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    QString error;
    const QKeychain::Error result = run(job, error);
    return result == QKeychain::NoError || result == QKeychain::EntryNotFound;
}

} // namespace Keyring
