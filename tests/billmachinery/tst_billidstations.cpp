// Several workstations saving new documents at the same moment, each
// deleting some of its newest ones and adding lines to others: no Id or
// line id is ever handed out twice, not even one whose row is gone.
// Workstations are child processes of this test (the binary started again
// with "--child").
#include "plan/PlanFixtures.h"

#include "data/Exceptions.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace planfix;

namespace {

const QDateTime kStationClock(QDate(2026, 3, 6), QTime(9, 0));

void announce(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString linesText(const RPlan &p, int from = 0)
{
    QStringList ids;
    for (int i = from; i < p.Lines.size(); ++i)
        ids << QString::number(p.Lines[i].dlId);
    return ids.join(QLatin1Char(' '));
}

// After "go" on stdin: Count rounds of a new plan of three lines (held a
// moment after its header so that the others' saves overlap it), two lines
// added to it in a second save, and every other plan deleted again. Prints
// "PLAN <Id> <line ids>", "LINES <line ids>" and "DELETED <Id>".
int childRounds(int count)
{
    announce(QStringLiteral("READY"));
    std::string go;
    std::getline(std::cin, go);
    BillStore::SaveHook = [](const char *step, int) {
        if (qstrcmp(step, "header") == 0 || qstrcmp(step, "lineids") == 0)
            QThread::msleep(5);
    };
    try {
        for (int i = 0; i < count; ++i) {
            RPlan p = NewPlan(3, CurOperator.LoginId + QString::number(i));
            QString message;
            if (!TPlanBill2::SaveBill(p, message)) {
                announce(QStringLiteral("REFUSED ") + message);
                return 2;
            }
            announce(QStringLiteral("PLAN %1 %2").arg(p.Id).arg(linesText(p)));
            p.Lines << Line(1, 1, 1.0) << Line(2, 2, 2.0);
            if (!TPlanBill2::SaveBill(p, message)) {
                announce(QStringLiteral("REFUSED ") + message);
                return 2;
            }
            announce(QStringLiteral("LINES ") + linesText(p, 3));
            if (i % 2 == 1) {
                if (!TPlanBill2::DeleteBill(p, message)) {
                    announce(QStringLiteral("REFUSED ") + message);
                    return 2;
                }
                announce(QStringLiteral("DELETED %1").arg(p.Id));
            }
        }
    } catch (const EDatabaseError &e) {
        announce(QStringLiteral("ERROR ") + e.Message().simplified());
        return 2;
    }
    announce(QStringLiteral("DONE"));
    return 0;
}

// --child rounds <connection string> <login> <count>
int runIdStation(const QStringList &args)
{
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(3), error)) {
        announce(QStringLiteral("ERROR ") + error);
        return 4;
    }
    Database->SetClockOverride(kStationClock);
    LogIn(args.value(4));
    const int rc = childRounds(args.value(5).toInt());
    DoneDataAccess();
    return rc;
}

// Reads lines of the child until one starts with Prefix; returns it (empty
// when the child ends or stays silent), every line read kept in Seen.
QString readUntil(QProcess &child, const QString &prefix, QStringList &seen)
{
    for (;;) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            seen << line;
            if (line.startsWith(prefix))
                return line;
        }
        if (!child.waitForReadyRead(120000))
            return QString();
    }
}

} // namespace

class TestBillIdStations : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kStationClock);
        InsertMasterRows();
        LogIn(S("zhang"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void concurrentSavesNeverShareAnId()
    {
        constexpr int stations = 4;
        constexpr int rounds = 8;
        std::vector<std::unique_ptr<QProcess>> children;
        QList<QStringList> out(stations);
        for (int s = 0; s < stations; ++s) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::SeparateChannels);
            child->start(QCoreApplication::applicationFilePath(),
                         {S("--child"), S("rounds"), db->ConnectionString(), S("w%1").arg(s + 1), QString::number(rounds)});
            QVERIFY2(!readUntil(*child, S("READY"), out[s]).isEmpty(), child->readAllStandardError().constData());
            children.push_back(std::move(child));
        }
        for (auto &child : children)
            child->write("go\n");
        for (int s = 0; s < stations; ++s) {
            QVERIFY2(!readUntil(*children[size_t(s)], S("DONE"), out[s]).isEmpty(), qPrintable(out[s].join(QLatin1Char('\n'))));
            QVERIFY(children[size_t(s)]->waitForFinished(60000));
            QCOMPARE(children[size_t(s)]->exitCode(), 0);
        }

        // Every id any workstation was given, kept or deleted since.
        QSet<int> plans, lines, deleted;
        int linesGiven = 0;
        for (const QStringList &station : std::as_const(out))
            for (const QString &line : station) {
                const QStringList parts = line.split(QLatin1Char(' '));
                if (parts.first() == QLatin1String("PLAN")) {
                    QVERIFY2(!plans.contains(parts.value(1).toInt()), qPrintable(line));
                    plans.insert(parts.value(1).toInt());
                }
                if (parts.first() == QLatin1String("DELETED"))
                    deleted.insert(parts.value(1).toInt());
                if (parts.first() != QLatin1String("PLAN") && parts.first() != QLatin1String("LINES"))
                    continue;
                for (int i = parts.first() == QLatin1String("PLAN") ? 2 : 1; i < parts.size(); ++i) {
                    QVERIFY2(!lines.contains(parts[i].toInt()), qPrintable(line));
                    lines.insert(parts[i].toInt());
                    ++linesGiven;
                }
            }
        QCOMPARE(plans.size(), stations * rounds);
        QCOMPARE(linesGiven, stations * rounds * 5);
        QCOMPARE(lines.size(), linesGiven);
        QCOMPARE(deleted.size(), stations * rounds / 2);
        QCOMPARE(Count(S("select count(*) from buplanfrm")), stations * rounds / 2);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), stations * rounds / 2 * 5);
        QCOMPARE(Count(S("select count(distinct Code) from buplanfrm")), stations * rounds / 2);
        // The counters stand at the largest ids given.
        QCOMPARE(Count(S("select LastId from idcounter where TableName='buplanfrm'")), *std::max_element(plans.begin(), plans.end()));
        QCOMPARE(Count(S("select LastId from idcounter where TableName='buplanfrmdl'")),
                 *std::max_element(lines.begin(), lines.end()));
    }
};

XIANGBO_TEST(TestBillIdStations);
XIANGBO_TEST_CHILD(runIdStation);

#include "tst_billidstations.moc"
