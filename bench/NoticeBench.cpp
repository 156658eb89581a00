// How soon a change saved on one workstation reaches another's open lists
// on the server: a second process (this program again) commits a document
// change at uneven intervals and prints when each commit returned; this one
// listens as the program does (the notices collected on its own
// connection twice a second while idle) and takes the time each notice
// arrived. Both clocks are this machine's. Aim: within 1 s.
//
//   xiangbo-notice-bench [--changes N] [--server <connection string>]
//
// The server defaults to XIANGBO_TEST_PG; a scratch database is created
// there and dropped afterwards. Run it beside xiangbo-loadrun to see the
// delay under a department's load.
#include "BenchSupport.h"

#include "data/ChangeNotices.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "maintenance/LoadRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

const QString kTable = QStringLiteral("buplanfrm");

// The saving workstation: N changes, each in a transaction of its own as a
// store writes it, 100 to 900 ms apart; "id commit-ms" per line.
int runSaver(const QString &connection, int changes)
{
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(connection, error)) {
        std::fprintf(stderr, "saver: %s\n", qPrintable(error));
        return 1;
    }
    for (int id = 1; id <= changes; ++id) {
        QThread::msleep(100 + QRandomGenerator::global()->bounded(800));
        {
            TTransaction transaction(*Database);
            Database->NoteChange(kTable, id, RChangeNotice::Kind::Saved);
            transaction.Commit();
        }
        std::printf("%d %lld\n", id, QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
    }
    Database->SetConnected(false);
    DoneDataAccess();
    return 0;
}

int measure(int changes)
{
    EnsureSchema(*Database);
    QHash<int, qint64> committed, arrived;
    TChangeNotices &notices = TChangeNotices::Instance();
    QObject::connect(&notices, &TChangeNotices::Changed, [&](const RChangeNotice &n) {
        if (n.Elsewhere && n.Table == kTable)
            arrived.insert(n.Id, QDateTime::currentMSecsSinceEpoch());
    });
    notices.Listen(*Database);
    QProcess saver;
    saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&saver, &QProcess::readyReadStandardOutput, [&] {
        while (saver.canReadLine()) {
            const QList<QByteArray> parts = saver.readLine().trimmed().split(' ');
            if (parts.size() == 2)
                committed.insert(parts[0].toInt(), parts[1].toLongLong());
        }
    });
    saver.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--saver"), Database->ConnectionString(), QString::number(changes)});
    QElapsedTimer clock;
    clock.start();
    // Until every notice is in, or 5 s after the saver ended.
    qint64 endedAt = -1;
    while (arrived.size() < changes && (endedAt < 0 || clock.elapsed() - endedAt < 5000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        if (endedAt < 0 && saver.state() == QProcess::NotRunning)
            endedAt = clock.elapsed();
    }
    saver.waitForFinished();
    notices.Stop();
    QList<double> delays;
    for (auto it = committed.cbegin(); it != committed.cend(); ++it)
        if (arrived.contains(it.key()))
            delays << double(arrived.value(it.key()) - it.value());
    const int missing = int(committed.size() - delays.size());
    std::printf("changes committed %lld, notices arrived %lld, missing %d\n", qint64(committed.size()),
                qint64(delays.size()), missing);
    std::printf("delay from commit to notice ms  p50 %.0f  p95 %.0f  max %.0f\n", LoadRun::Percentile(delays, 0.5),
                LoadRun::Percentile(delays, 0.95), LoadRun::Percentile(delays, 1.0));
    return missing == 0 && committed.size() == changes && LoadRun::Percentile(delays, 1.0) < 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--saver"))
        return runSaver(app.arguments().value(2), app.arguments().value(3).toInt());
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("changes"), QStringLiteral("changes to send"), QStringLiteral("n"),
                      QStringLiteral("100")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("PostgreSQL connection string"), QStringLiteral("c")});
    parser.process(app);
    const int changes = qMax(1, parser.value(QStringLiteral("changes")).toInt());
    const QString server = parser.isSet(QStringLiteral("server")) ? parser.value(QStringLiteral("server"))
                                                                   : qEnvironmentVariable("XIANGBO_TEST_PG");
    if (server.isEmpty()) {
        std::fprintf(stderr, "xiangbo-notice-bench: give --server or XIANGBO_TEST_PG\n");
        return 2;
    }
    InitDataAccess();
    int rc = 1;
    if (!RunOnScratchPg(server, [&] { rc = measure(changes); }))
        rc = 1;
    DoneDataAccess();
    return rc;
}
