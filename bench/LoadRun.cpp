// The whole purchasing chain under several workstations at once: each is
// this program started again as a child process, logged in as an operator
// of its own, making, editing, auditing and deleting documents of every
// kind through the stores for the given time or number of actions. Prints
// the documents saved per kind, the stale refusals, the save and open
// latencies and what the whole-database check found afterwards; exits 1
// when it found anything, lost an update or met a database error. Not a
// timed test: the figures are the output.
//
//   xiangbo-loadrun [--workstations N] [--seconds S | --rounds R] [--think MS]
//                   [--server <connection string> | --file <path>]
//
// With --server (default: XIANGBO_TEST_PG) a scratch database is created on
// that PostgreSQL server and dropped afterwards; with --file the run uses a
// new embedded database file there (a temporary one when the path is
// empty). Defaults: 20 workstations, 60 s, no pause between actions (--think
// gives each workstation a mean pause after each action, as a clerk has).
#include "BenchSupport.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/LoadRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

int runOnGlobalDatabase(const LoadRun::TOptions &options, const char *engine)
{
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    EnsureSchema(*Database);
    LoadRun::Prepare(*Database, options.Stations, key);
    std::printf("%s: %d workstations, %s\n", engine, options.Stations,
                options.Rounds > 0 ? qPrintable(QStringLiteral("%1 actions each").arg(options.Rounds))
                                   : qPrintable(QStringLiteral("%1 s").arg(options.Seconds)));
    std::fflush(stdout);
    const LoadRun::TResult result =
        LoadRun::Run(*Database, QCoreApplication::applicationFilePath(), {QStringLiteral("--child")}, options, key);
    std::printf("%s", result.Report().toUtf8().constData());
    return result.Sound() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--child"))
        return LoadRun::RunStation(app.arguments().mid(2));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("workstations"), QStringLiteral("simulated workstations"), QStringLiteral("n"),
                      QStringLiteral("20")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("how long each works"), QStringLiteral("s"),
                      QStringLiteral("60")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("actions per workstation instead of a time"),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("think"),
                      QStringLiteral("mean pause of a workstation after each action, in ms (0: back to back)"),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("PostgreSQL connection string"), QStringLiteral("c")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("embedded database file (empty: a temporary one)"),
                      QStringLiteral("path")});
    parser.process(app);

    LoadRun::TOptions options;
    options.Stations = parser.value(QStringLiteral("workstations")).toInt();
    options.Seconds = parser.value(QStringLiteral("seconds")).toInt();
    options.Rounds = parser.value(QStringLiteral("rounds")).toInt();
    options.ThinkMs = qMax(0, parser.value(QStringLiteral("think")).toInt());
    if (options.Stations <= 0 || (options.Seconds <= 0 && options.Rounds <= 0)) {
        std::fprintf(stderr, "xiangbo-loadrun: workstations and seconds or rounds must be positive\n");
        return 2;
    }
    InitDataAccess();
    int rc = 1;
    if (parser.isSet(QStringLiteral("file"))) {
        QTemporaryDir dir;
        QString file = parser.value(QStringLiteral("file"));
        if (file.isEmpty())
            file = dir.filePath(QStringLiteral("loadrun.db"));
        QString error;
        if (CreateEmbeddedFile(file, error) && Database->TryConnect(EmbeddedConnectionString(file), error)) {
            rc = runOnGlobalDatabase(options, "SQLite");
            Database->SetConnected(false);
        } else {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(error));
        }
    } else {
        const QString server = parser.isSet(QStringLiteral("server")) ? parser.value(QStringLiteral("server"))
                                                                       : qEnvironmentVariable("XIANGBO_TEST_PG");
        if (server.isEmpty()) {
            std::fprintf(stderr, "xiangbo-loadrun: give --server, --file or XIANGBO_TEST_PG\n");
            DoneDataAccess();
            return 2;
        }
        if (!RunOnScratchPg(server, [&] { rc = runOnGlobalDatabase(options, "PostgreSQL"); }))
            rc = 1;
    }
    DoneDataAccess();
    return rc;
}
