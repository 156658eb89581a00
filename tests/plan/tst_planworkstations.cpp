// Saves under stress: a workstation killed in the middle of a save, two
// workstations saving new plans at the same moment, and a save whose
// numbers another workstation takes while it runs. Workstations are child
// processes of this test (the binary started again with "--child").
#include "PlanFixtures.h"

#include "data/Exceptions.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace planfix;

namespace {

// Parent and children share this clock, so every code starts with PL2603 and the parent can
// predict the numbers.
const QDateTime kClock(QDate(2026, 3, 6), QTime(9, 0));

// Flushing after each line matters because stdout is a pipe to the parent. Without the flush the
// line could sit in the child's buffer while the child sleeps forever or is killed, and the parent
// would never see it.
void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Child "crash": saves a plan of 20 lines, then starts a plan of 1,000 lines
// and stops for good after its 100th line, waiting to be killed.
int childCrash()
{
    // The 20-line plan is committed before the hook is installed, so it is the one document that
    // must survive the kill.
    RPlan first = NewPlan(20);
    QString message;
    if (!TPlanBill2::SaveBill(first, message))
        return 2;
    say(QStringLiteral("SAVED %1").arg(first.Id));
    int lines = 0;
    // The hook counts "line" steps. On the 100th it reports MIDSAVE and sleeps forever, which
    // leaves the 1,000-line save open at a known point for the parent to kill. The captured
    // counter stays valid because this frame never returns.
    BillStore::SaveHook = [&lines](const char *step, int) {
        if (qstrcmp(step, "line") == 0 && ++lines == 100) {
            say(QStringLiteral("MIDSAVE"));
            for (;;)
                QThread::sleep(1);
        }
    };
    RPlan second = NewPlan(1000, S("不会保存的计划"));
    // The result is ignored because the hook never lets this call return.
    TPlanBill2::SaveBill(second, message);
    return 3; // not reached
}

// Child "burst": after "go" on stdin saves Count plans of five lines, each
// held a moment after its header so that the other workstation's saves
// overlap it, and prints the number and Id each save returned.
int childBurst(int count)
{
    // The child reports READY and then blocks on stdin. Both children therefore start saving only
    // when the parent writes "go" to each of them.
    say(QStringLiteral("READY"));
    std::string go;
    std::getline(std::cin, go);
    int retries = 0;
    // A "numbers" step with an attempt above 1 means the save started over, which is counted as a
    // retry. The 15 ms pause after each header widens the window in which the other workstation's
    // save can overlap.
    BillStore::SaveHook = [&retries](const char *step, int attempt) {
        if (qstrcmp(step, "numbers") == 0 && attempt > 1)
            ++retries;
        if (qstrcmp(step, "header") == 0)
            QThread::msleep(15);
    };
    try {
        for (int i = 0; i < count; ++i) {
            // Appending the index to the login gives every plan of both workstations its own name.
            RPlan p = NewPlan(5, CurOperator.LoginId + QString::number(i));
            QString message;
            // A refused save or a database error ends the child with code 2 after a line that the
            // parent shows on failure.
            if (!TPlanBill2::SaveBill(p, message)) {
                say(QStringLiteral("REFUSED ") + message);
                return 2;
            }
            say(QStringLiteral("CODE %1 %2").arg(p.Code).arg(p.Id));
        }
    } catch (const EDatabaseError &e) {
        say(QStringLiteral("ERROR ") + e.Message().simplified());
        return 2;
    }
    // RETRIES is always the last line printed, and the parent waits for it.
    say(QStringLiteral("RETRIES %1").arg(retries));
    return 0;
}

// --child <mode> <connection string> <login> [count]
int runChild(const QStringList &args)
{
    // Arguments are read by command-line position: 0 is the program, 1 is "--child", then the
    // mode, connection string, login and count.
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(3), error)) {
        say(QStringLiteral("ERROR ") + error);
        // Code 4 marks a child that could not reach the test database.
        return 4;
    }
    // The child sets the same clock override as the parent, so codes on both sides come from the
    // same month.
    Database->SetClockOverride(kClock);
    LogIn(args.value(4));
    // Any mode other than "crash" runs the burst. A missing count converts to 0, so that child
    // saves nothing.
    const int rc = args.value(2) == QLatin1String("crash") ? childCrash() : childBurst(args.value(5).toInt());
    DoneDataAccess();
    return rc;
}

// Reads lines of the child until one starts with Prefix; returns it
// (empty when the child ends or stays silent).
QString waitForLine(QProcess &child, const QString &prefix, QStringList *seen = nullptr)
{
    // Complete lines already buffered are read first, and only then does the function wait up to
    // 60 s for more. Lines before the match are consumed, and Seen, when given, keeps them for a
    // failure message.
    for (;;) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (seen)
                *seen << line;
            if (line.startsWith(prefix))
                return line;
        }
        // The wait returns false when the child exits or stays silent for 60 s, which ends the
        // search with an empty string.
        if (!child.waitForReadyRead(60000))
            return QString();
    }
}

void startChild(QProcess &child, const QStringList &args)
{
    // Separate channels keep stderr out of the lines parsed here, while readAllStandardError can
    // still show it when a step fails.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The child is this same test binary, started again with "--child" and the given arguments.
    child.start(QCoreApplication::applicationFilePath(), QStringList{S("--child")} + args);
}

} // namespace

class TestPlanWorkstations : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    // Saves made in the parent need the fixed clock, the master rows and a logged-in operator, all
    // set up before each test.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kClock);
        InsertMasterRows();
        LogIn(S("zhang"));
    }
    void cleanup()
    {
        // The hook is cleared first because it may capture locals of the test that just ended.
        BillStore::SaveHook = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    void killedSaveLeavesNoPartialDocument()
    {
        QProcess child;
        startChild(child, {S("crash"), db->ConnectionString(), S("w1")});
        QVERIFY(!waitForLine(child, S("SAVED")).isEmpty());
        QVERIFY2(!waitForLine(child, S("MIDSAVE")).isEmpty(), child.readAllStandardError().constData());
        // Killing the process leaves its open transaction unfinished, and the checks below show
        // the database dropping all of it.
        child.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(child.waitForFinished(60000));

        // The first plan whole, nothing of the second.
        QCOMPARE(Count(S("select count(*) from buplanfrm")), 1);
        // Only the 20 lines of the first plan are stored, and the check below finds none outside
        // plan 1.
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), 20);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl where MastId<>1")), 0);
        QCOMPARE(Count(S("select count(*) from buplanfrm where PlanName=:n"), {DBParam(S("n"), S("不会保存的计划"))}), 0);

        // And the database takes the next save normally.
        RPlan next = NewPlan(2);
        QString message;
        QVERIFY(TPlanBill2::SaveBill(next, message));
        // Id 2, code PL26030002 and first line Id 21 show that numbering resumes right after the
        // committed plan (20 lines). The killed save used up no numbers.
        QCOMPARE(next.Id, 2);
        QCOMPARE(next.Code, S("PL26030002"));
        QCOMPARE(next.Lines[0].dlId, 21);
    }

    void twoWorkstationsKeepTheirPlans()
    {
        // With 12 plans per station, the totals below are 24 plans, 24 codes and 120 lines.
        constexpr int perStation = 12;
        QProcess a, b;
        startChild(a, {S("burst"), db->ConnectionString(), S("w1"), QString::number(perStation)});
        startChild(b, {S("burst"), db->ConnectionString(), S("w2"), QString::number(perStation)});
        QVERIFY(!waitForLine(a, S("READY")).isEmpty());
        QVERIFY(!waitForLine(b, S("READY")).isEmpty());
        // "go" is written only after both children reported READY, so their bursts run at the same
        // time.
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForBytesWritten(10000) && b.waitForBytesWritten(10000));
        QStringList outA, outB;
        // On failure the message lists every line the child printed before RETRIES.
        QVERIFY2(!waitForLine(a, S("RETRIES"), &outA).isEmpty(), qPrintable(outA.join(QLatin1Char('\n'))));
        QVERIFY2(!waitForLine(b, S("RETRIES"), &outB).isEmpty(), qPrintable(outB.join(QLatin1Char('\n'))));
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        // Retry counts are only logged, because how often saves collide varies from run to run.
        qInfo() << "retried saves:" << outA.last() << outB.last();

        QCOMPARE(Count(S("select count(*) from buplanfrm")), 2 * perStation);
        QCOMPARE(Count(S("select count(distinct Code) from buplanfrm")), 2 * perStation);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), 2 * perStation * 5);
        // The check counts plans whose line count is not exactly 5; the result must be zero.
        QCOMPARE(Count(S("select count(*) from buplanfrm h where (select count(*) from buplanfrmdl d "
                         "where d.MastId=h.Id)<>5")),
                 0);
        // Each workstation got back the numbers its plans are stored under.
        for (const auto &[login, out] : {std::pair{S("w1"), outA}, std::pair{S("w2"), outB}}) {
            // Each CODE line is split as "CODE", code, Id. The Id is then looked up under this
            // station's login, so a plan returned to one station but stored for the other fails.
            int codes = 0;
            for (const QString &line : out) {
                if (!line.startsWith(S("CODE ")))
                    continue;
                const QStringList parts = line.split(QLatin1Char(' '));
                QVERIFY(parts.value(1).startsWith(S("PL2603")));
                QCOMPARE(Scalar(S("select Code from buplanfrm where Id=:Id and Billman=:b"),
                                {DBParam(S("Id"), parts.value(2).toInt()), DBParam(S("b"), login)})
                             .toString(),
                         parts.value(1));
                ++codes;
            }
            // Each station must report exactly perStation codes.
            QCOMPARE(codes, perStation);
        }
    }

    // Another workstation stores a plan with the numbers this save has just
    // taken. On the server the save starts again with fresh numbers; the
    // embedded file lets no other writer in while a save runs.
    void takenNumbersAreTakenAgain_data()
    {
        // TakenAt names the step at which a second connection steals numbers. The other columns
        // hold the Id, code, first line Id and attempt count expected afterwards.
        QTest::addColumn<QString>("takenAt");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("attempts");
        // The other writer stores Id 1 with code PL26030001 during the first attempt. The retry
        // then takes Id 2 and PL26030002, and its lines still start at 1.
        QTest::newRow("header numbers") << "numbers" << true << 2 << S("PL26030002") << 1 << 2;
        QTest::newRow("line numbers") << "lineids" << true << 51 << S("PL26030001") << 2 << 2;
        // Here every attempt collides, so the save fails after kSaveAttempts attempts.
        QTest::newRow("every attempt") << "always" << false << 0 << QString() << 0 << int(BillStore::kSaveAttempts);
    }
    void takenNumbersAreTakenAgain()
    {
        QFETCH(QString, takenAt);
        QFETCH(bool, saved);
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(int, firstLine);
        QFETCH(int, attempts);
        // The second connection is separate from the one SaveBill uses, so it can write while that
        // save is under way.
        TDatabase other;
        QString error;
        QVERIFY2(other.TryConnect(db->ConnectionString(), error), qPrintable(error));
        if (!db->IsPg())
            other.ExecDirect(S("PRAGMA busy_timeout=200"));
        int lastAttempt = 0;
        bool heldOff = false;
        // The hook records every attempt number. It acts on every "numbers" step in the "always"
        // case, and otherwise only on the first attempt of the named step.
        BillStore::SaveHook = [&](const char *step, int attempt) {
            lastAttempt = attempt;
            const bool now = takenAt == QLatin1String("always") ? qstrcmp(step, "numbers") == 0
                                                                 : (takenAt == QLatin1String(step) && attempt == 1);
            if (!now)
                return;
            try {
                if (qstrcmp(step, "numbers") == 0) {
                    TMemDataSet ds;
                    other.OpenQuery(S("select max(Id) from buplanfrm"), {}, ds);
                    // Max(Id) + 1 is the Id the running save is about to use. In the "always" case
                    // the stolen rows get XX codes, so no PL code is taken and the save keeps
                    // colliding on Id alone.
                    const int taken = VariantToInt(ds.ValueAt(0, 0)) + 1;
                    other.ExecSql(S("insert into buplanfrm(Id, Code, Billman) values (:Id, :Code, 'li')"),
                                  {DBParam(S("Id"), taken),
                                   DBParam(S("Code"), takenAt == QLatin1String("always") ? S("XX%1").arg(taken)
                                                                                         : S("PL26030001"))});
                } else {
                    other.ExecSql(S("insert into buplanfrm(Id, Code, Billman) values (50, 'XX1', 'li')"));
                    other.ExecSql(S("insert into buplanfrmdl(dlId, MastId, WareId, Qty) values (1, 50, 1, 1)"));
                }
            } catch (const EDatabaseError &) {
                heldOff = true;
            }
        };
        RPlan p = NewPlan(3);
        QString message;
        if (!db->IsPg()) {
            QVERIFY(TPlanBill2::SaveBill(p, message));
            QVERIFY(heldOff);
            QCOMPARE(lastAttempt, 1);
            QCOMPARE(p.Id, 1);
            QCOMPARE(p.Code, S("PL26030001"));
            QCOMPARE(p.Lines[0].dlId, 1);
            return;
        }
        // After the last collision the save throws. It leaves no PL plan and no line behind, and
        // p.Id stays 0.
        if (!saved) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, TPlanBill2::SaveBill(p, message));
            QCOMPARE(lastAttempt, attempts);
            QCOMPARE(Count(S("select count(*) from buplanfrm where Code like 'PL%'")), 0);
            QCOMPARE(Count(S("select count(*) from buplanfrmdl")), 0);
            QCOMPARE(p.Id, 0);
            return;
        }
        QVERIFY(TPlanBill2::SaveBill(p, message));
        QVERIFY(!heldOff);
        QCOMPARE(lastAttempt, attempts);
        QCOMPARE(p.Id, id);
        QCOMPARE(p.Code, code);
        QCOMPARE(p.Lines[0].dlId, firstLine);
        // Line Ids are consecutive within the save: the third line is the first plus 2.
        QCOMPARE(p.Lines[2].dlId, firstLine + 2);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl where MastId=:Id"), {DBParam(S("Id"), id)}), 3);
        RPlan loaded;
        loaded.Id = p.Id;
        // Reloading by Id confirms that the code handed back is the one stored.
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.Code, code);
    }
};

XIANGBO_TEST(TestPlanWorkstations);
XIANGBO_TEST_CHILD(runChild);

#include "tst_planworkstations.moc"
