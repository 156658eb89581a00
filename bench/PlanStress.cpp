// Several workstations on one PostgreSQL database, all logged in as the
// same operator: each opens one of the same 20 plans, changes it (the name,
// a quantity, a line added or removed) and saves it, or saves a new plan,
// for the given time. Counts the saves accepted, the saves refused because
// the copy was stale, and the lost updates: two accepted saves over the
// same loaded version of a plan, or a stored plan that is not what its last
// accepted save wrote. Not a timed test: the figures are the counts.
//
//   xiangbo-plan-stress [seconds=60] [workstations=4]
//
// Needs XIANGBO_TEST_PG (a server connection string); a scratch database is
// created there and dropped afterwards. The workstations are this program
// started again with "--child".
#include "BenchSupport.h"
#include "data/Utf8.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"
#include "purchasing/plan/PlanBill.h"
#include "session/Operator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPlans = 20;
constexpr int kWares = 20;

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

RPlandl line(int wareId, double qty)
{
    RPlandl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = 2.5;
    return l;
}

RPlan newPlan(const QString &name, int lines)
{
    RPlan p;
    p.PlanName = name;
    p.DeptId = 1;
    p.BizDate = QDate(2026, 3, 5);
    p.Billman = CurOperator.LoginId;
    for (int i = 0; i < lines; ++i)
        p.Lines.append(line(1 + i % kWares, 1 + i));
    return p;
}

// What a plan holds, as one short text: name, remark and every line.
QString digest(const RPlan &plan)
{
    RPlandls lines = plan.Lines;
    std::sort(lines.begin(), lines.end(), [](const RPlandl &a, const RPlandl &b) { return a.dlId < b.dlId; });
    QString text = plan.PlanName + QLatin1Char('|') + plan.Note;
    for (const RPlandl &l : lines)
        text += QStringLiteral("|%1:%2:%3").arg(l.dlId).arg(l.WareId).arg(l.Qty.toDouble(), 0, 'g', 15);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void logIn()
{
    CurOperator.Clear();
    CurOperator.LoginId = S("sa"); // one shared login on every workstation
}

// A workstation: until the time is up, opens, changes and saves the shared
// plans (one save in ten a new plan) and prints one line per save:
//   OK <plan> <loaded version> <saved version> <digest> | STALE <plan> |
//   NEW <plan> | REFUSED <message> | ERROR <message>
int runChild(const QStringList &args)
{
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(2), error)) {
        say(S("ERROR ") + error);
        return 4;
    }
    logIn();
    const int station = args.value(3).toInt();
    QDeadlineTimer deadline(qint64(args.value(4).toInt()) * 1000);
    QRandomGenerator rnd(quint32(station * 7919 + 17));
    int seq = 0;
    while (!deadline.hasExpired()) {
        ++seq;
        QString message;
        try {
            if (rnd.bounded(10) == 0) {
                RPlan p = newPlan(S("新计划%1-%2").arg(station).arg(seq), 5);
                if (TPlanBill2::SaveBill(p, message))
                    say(S("NEW %1").arg(p.Id));
                else
                    say(S("REFUSED ") + message);
                continue;
            }
            RPlan p;
            p.Id = 1 + rnd.bounded(kPlans);
            if (!TPlanBill2::LoadBill(p)) {
                say(S("ERROR plan %1 not found").arg(p.Id));
                continue;
            }
            const int loaded = p.Version;
            QThread::msleep(rnd.bounded(20)); // the user at work on the copy
            p.PlanName = S("站%1第%2次").arg(station).arg(seq);
            switch (rnd.bounded(3)) {
            case 0:
                if (!p.Lines.isEmpty()) {
                    p.Lines[rnd.bounded(int(p.Lines.size()))].Qty = 1 + rnd.bounded(1000);
                    break;
                }
                [[fallthrough]];
            case 1:
                p.Lines.append(line(1 + rnd.bounded(kWares), 1 + rnd.bounded(100)));
                break;
            default:
                if (p.Lines.size() > 1)
                    p.Lines.removeAt(rnd.bounded(int(p.Lines.size())));
                else
                    p.Note = S("备注%1").arg(seq);
            }
            if (TPlanBill2::SaveBill(p, message))
                say(S("OK %1 %2 %3 %4").arg(p.Id).arg(loaded).arg(p.Version).arg(digest(p)));
            else if (message == S("单据已被其他用户修改,请重新打开后再保存."))
                say(S("STALE %1").arg(p.Id));
            else
                say(S("REFUSED ") + message);
        } catch (const EDatabaseError &e) {
            say(S("ERROR ") + e.Message().simplified());
        }
    }
    say(S("DONE"));
    DoneDataAccess();
    return 0;
}

struct TSave {
    int Loaded;
    int Saved;
    QString Digest;
};

int runStress(int seconds, int stations)
{
    EnsureSchema(*Database);
    logIn();
    Database->ExecSql(S("insert into departments(Id, Name) values (1, '采购部')"));
    for (int i = 1; i <= kWares; ++i)
        Database->ExecSql(S("insert into ware(Id, Code, Name, Unit) values (:Id, :Code, :Name, '个')"),
                          {DBParam(S("Id"), i), DBParam(S("Code"), S("W%1").arg(i)), DBParam(S("Name"), S("物料%1").arg(i))});
    for (int i = 1; i <= kPlans; ++i) {
        RPlan p = newPlan(S("共享计划%1").arg(i), 10);
        QString message;
        if (!TPlanBill2::SaveBill(p, message)) {
            std::fprintf(stderr, "plan not saved: %s\n", qPrintable(message));
            return 1;
        }
    }

    std::printf("%d workstations, one login, %d shared plans, %d s\n", stations, kPlans, seconds);
    QList<QProcess *> children;
    for (int s = 0; s < stations; ++s) {
        auto *child = new QProcess;
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {S("--child"), Database->ConnectionString(), QString::number(s + 1), QString::number(seconds)});
        children << child;
    }
    int accepted = 0, stale = 0, created = 0, refused = 0, errors = 0, lost = 0;
    QHash<int, QList<TSave>> saves;
    for (QProcess *child : std::as_const(children)) {
        child->waitForFinished((seconds + 120) * 1000);
        const QStringList lines = QString::fromUtf8(child->readAllStandardOutput()).split(QLatin1Char('\n'));
        bool done = false;
        for (const QString &l : lines) {
            const QStringList f = l.split(QLatin1Char(' '));
            if (f.value(0) == QLatin1String("OK")) {
                ++accepted;
                saves[f.value(1).toInt()].append({f.value(2).toInt(), f.value(3).toInt(), f.value(4)});
            } else if (f.value(0) == QLatin1String("STALE")) {
                ++stale;
            } else if (f.value(0) == QLatin1String("NEW")) {
                ++created;
            } else if (f.value(0) == QLatin1String("REFUSED")) {
                ++refused;
                std::printf("  refused: %s\n", qPrintable(l.mid(8)));
            } else if (f.value(0) == QLatin1String("ERROR")) {
                ++errors;
                std::printf("  error: %s\n", qPrintable(l.mid(6)));
            } else if (f.value(0) == QLatin1String("DONE")) {
                done = true;
            }
        }
        if (!done) {
            std::printf("  a workstation did not finish (exit %d)\n", child->exitCode());
            ++errors;
        }
        delete child;
    }

    // Each version of a plan was saved over once, and the stored plan is
    // what the save of its latest version wrote.
    for (int id = 1; id <= kPlans; ++id) {
        QList<TSave> list = saves.value(id);
        std::sort(list.begin(), list.end(), [](const TSave &a, const TSave &b) { return a.Loaded < b.Loaded; });
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].Saved != list[i].Loaded + 1 || (i > 0 && list[i].Loaded == list[i - 1].Loaded))
                ++lost;
        }
        RPlan stored;
        stored.Id = id;
        TPlanBill2::LoadBill(stored);
        if (stored.Version != list.size() || (!list.isEmpty() && digest(stored) != list.last().Digest)) {
            std::printf("  plan %d: stored version %d after %d accepted saves%s\n", id, stored.Version,
                        int(list.size()),
                        !list.isEmpty() && digest(stored) != list.last().Digest ? ", content not the last save's" : "");
            ++lost;
        }
    }
    std::printf("saves accepted           %7d\n", accepted);
    std::printf("saves refused as stale   %7d\n", stale);
    std::printf("new plans saved          %7d\n", created);
    std::printf("other refusals           %7d\n", refused);
    std::printf("errors                   %7d\n", errors);
    std::printf("lost updates             %7d\n", lost);
    return lost == 0 && errors == 0 && refused == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return runChild(args);
    const int seconds = args.size() > 1 ? args.value(1).toInt() : 60;
    const int stations = args.size() > 2 ? args.value(2).toInt() : 4;
    const QString server = qEnvironmentVariable("XIANGBO_TEST_PG");
    if (server.isEmpty() || seconds <= 0 || stations <= 0) {
        std::fprintf(stderr, "usage: XIANGBO_TEST_PG=<server> xiangbo-plan-stress [seconds] [workstations]\n");
        return 2;
    }
    InitDataAccess();
    int rc = 1;
    const bool ok = RunOnScratchPg(server, [&] { rc = runStress(seconds, stations); });
    DoneDataAccess();
    return ok ? rc : 1;
}
