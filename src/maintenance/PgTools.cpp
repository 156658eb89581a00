/*
 * Finds PostgreSQL client programs and runs them against the server that the connection settings
 * describe. Find looks on the PATH first, then in the per-version folders under
 * /usr/lib/postgresql, newest first. Run throws when Find gets nothing, passes host, port and user
 * as options and the password through the environment, and gathers the child's output and error
 * text until it exits.
 */
#include "maintenance/PgTools.h"

#include "data/Exceptions.h"
#include "data/SqlEngine.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace PgTools {

QString Find(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps the programs of each server version in a folder of its own.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList folders = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric collation in descending order puts "16" before "9", which plain string order would
    // reverse, so the newest installed version is tried first.
    std::sort(folders.begin(), folders.end(),
              [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &folder : std::as_const(folders)) {
        const QFileInfo program(versions.filePath(folder + QStringLiteral("/bin/") + name));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    // An empty path means the tool is missing, and Run turns that into an exception built from
    // MissingText.
    return QString();
}

QString MissingText(const QString &name)
{
    return QStringLiteral("找不到 PostgreSQL 的工具程序 %1,不能备份或恢复服务器上的数据库.\r\n"
                          "请在本机安装 PostgreSQL 客户端工具(postgresql-client)后再试.")
        .arg(name);
}

TResult Run(const QString &name, const TConnectionSettings &settings, const QStringList &arguments)
{
    const QString program = Find(name);
    if (program.isEmpty())
        throw EDatabaseError(MissingText(name));
    // With --no-password the child never prompts, so a missing or wrong password makes it fail
    // instead of waiting on input that nobody gives.
    QStringList args{QStringLiteral("--no-password")};
    if (!settings.Host.isEmpty())
        args << QStringLiteral("--host=") + settings.Host;
    args << QStringLiteral("--port=%1").arg(settings.Port);
    if (!settings.User.isEmpty())
        args << QStringLiteral("--username=") + settings.User;
    args << arguments;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Other users can read a command line, not another process's environment.
    if (!settings.Password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), settings.Password);
    // The timeout has a floor of two seconds, so a setting of 0 or 1 is sent as 2.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(qMax(2, settings.ConnectTimeout)));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    TResult result;
    // A program that is found but won't start gives a result with only Errors set, not an
    // exception.
    if (!process.waitForStarted()) {
        result.Errors = QStringLiteral("%1: %2").arg(program, process.errorString());
        return result;
    }
    // A large database takes as long as it takes; the output is read as it
    // comes so that the child never stalls on a full pipe.
    QByteArray errors;
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(200);
        result.Output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
    }
    result.Output += process.readAllStandardOutput();
    errors += process.readAllStandardError();
    result.Errors = QString::fromLocal8Bit(errors).trimmed();
    // A crashed or killed child reports -1, and it gets a message when it wrote nothing to stderr.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (process.exitStatus() != QProcess::NormalExit && result.Errors.isEmpty())
        result.Errors = QStringLiteral("%1 was stopped").arg(name);
    return result;
}

} // namespace PgTools
