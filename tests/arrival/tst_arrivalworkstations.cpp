// Arrival saves under stress: a workstation killed in the middle of a save,
// and two workstations saving arrivals against the same order line at the
// same moment. Workstations are child processes of this test (the binary
// started again with "--child").
#include "ArrivalFixtures.h"

#include "data/Exceptions.h"
#include "purchasing/tracking/OrderProgress.h"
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

using namespace arrfix;

namespace
{

const QDateTime kArrivalClock(QDate(2026, 3, 12), QTime(9, 0));

void tell(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

RBuy arrivalAgainst(int ordlId, int lines, const QString &note)
{
    RBuydls list;
    for (int i = 0; i < lines; ++i)
        list << ArrivalLine(1, 1, 2, ordlId);
    RBuy b = NewArrival(list, 1, kArrivalClock.date());
    b.Note = note;
    return b;
}

// Child "crash": saves an arrival of 20 lines against the order line, then
// starts one of 1,000 lines and stops for good after its 100th line,
// waiting to be killed.
int arrivalChildCrash(int ordlId)
{
    RBuy first = arrivalAgainst(ordlId, 20, S("整单"));
    QString message;
    if (!TBuyBill2::SaveBill(first, message))
        return 2;
    tell(QStringLiteral("SAVED %1").arg(first.Id));
    int lines = 0;
    BillStore::SaveHook = [&lines](const char *step, int) {
        if (qstrcmp(step, "line") == 0 && ++lines == 100) {
            tell(QStringLiteral("MIDSAVE"));
            for (;;)
                QThread::sleep(1);
        }
    };
    RBuy second = arrivalAgainst(ordlId, 1000, S("不会保存的到货"));
    TBuyBill2::SaveBill(second, message);
    return 3; // not reached
}

// Child "burst": after "go" on stdin saves Count arrivals of one unit of
// the order line, each held a moment after its header so that the other
// workstation's saves overlap it, and prints each arrival's number and Id.
int arrivalChildBurst(int ordlId, int count)
{
    tell(QStringLiteral("READY"));
    std::string go;
    std::getline(std::cin, go);
    BillStore::SaveHook = [](const char *step, int) {
        if (qstrcmp(step, "header") == 0)
            QThread::msleep(15);
    };
    try {
        for (int i = 0; i < count; ++i) {
            RBuy b = arrivalAgainst(ordlId, 1, CurOperator.LoginId + QString::number(i));
            QString message;
            if (!TBuyBill2::SaveBill(b, message)) {
                tell(QStringLiteral("REFUSED ") + message);
                return 2;
            }
            tell(QStringLiteral("CODE %1 %2").arg(b.Code).arg(b.Id));
        }
    } catch (const EDatabaseError &e) {
        tell(QStringLiteral("ERROR ") + e.Message().simplified());
        return 2;
    }
    tell(QStringLiteral("DONE"));
    return 0;
}

// --child <mode> <connection string> <login> <order line> [count]
int runArrivalChild(const QStringList &args)
{
    InitDataAccess();
    QString error;
    if (!Database->TryConnect(args.value(3), error)) {
        tell(QStringLiteral("ERROR ") + error);
        return 4;
    }
    Database->SetClockOverride(kArrivalClock);
    LogIn(args.value(4), kArrivalRights);
    const int ordlId = args.value(5).toInt();
    const int rc = args.value(2) == QLatin1String("crash") ? arrivalChildCrash(ordlId)
                                                           : arrivalChildBurst(ordlId, args.value(6).toInt());
    DoneDataAccess();
    return rc;
}

QString awaitLine(QProcess &child, const QString &prefix, QStringList *seen = nullptr)
{
    for (;;) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (seen)
                *seen << line;
            if (line.startsWith(prefix))
                return line;
        }
        if (!child.waitForReadyRead(60000))
            return QString();
    }
}

void startWorkstation(QProcess &child, const QStringList &args)
{
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{S("--child")} + args);
}

} // namespace

class TestArrivalWorkstations : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    int ordlId = 0;

    double arrivedOnTheLine()
    {
        TOrderProgress set;
        set.OpenWhere();
        if (!set.DataSet()->Locate(S("OrderdlId"), ordlId))
            return -1;
        return VariantToDouble(set.AsData().CompleteQty);
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kArrivalClock);
        InsertMasterRows();
        LogIn(S("zhang"), kArrivalRights);
        ordlId = SavedOrder(NewOrder({OrderLine(1, 5000, 2)})).Lines[0].dlId;
    }
    void cleanup()
    {
        BillStore::SaveHook = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    void killedSaveLeavesNothingOfIt()
    {
        QProcess child;
        startWorkstation(child, {S("crash"), db->ConnectionString(), S("w1"), QString::number(ordlId)});
        QVERIFY2(!awaitLine(child, S("SAVED")).isEmpty(), child.readAllStandardError().constData());
        QVERIFY2(!awaitLine(child, S("MIDSAVE")).isEmpty(), child.readAllStandardError().constData());
        child.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(child.waitForFinished(60000));

        QCOMPARE(Count(S("select count(*) from buy")), 1);
        QCOMPARE(Count(S("select count(*) from buydl")), 20);
        QCOMPARE(Count(S("select count(*) from buy where Note=:n"), {DBParam(S("n"), S("不会保存的到货"))}), 0);
        QCOMPARE(arrivedOnTheLine(), 20.0);

        // The database takes the next save normally.
        RBuy next = arrivalAgainst(ordlId, 2, S("之后"));
        QString message;
        QVERIFY(TBuyBill2::SaveBill(next, message));
        QCOMPARE(next.Id, 2);
        QCOMPARE(next.Code, S("AR26030002"));
        QCOMPARE(next.Lines[0].dlId, 21);
        QCOMPARE(arrivedOnTheLine(), 22.0);
    }

    // Another workstation stores an arrival under the number this save has
    // just taken. On the server the save starts again with fresh numbers and
    // is stored once; the embedded file lets no other writer in meanwhile.
    void savedOnceWhenItsNumberIsTaken()
    {
        TDatabase other;
        QString error;
        QVERIFY2(other.TryConnect(db->ConnectionString(), error), qPrintable(error));
        if (!db->IsPg())
            other.ExecDirect(S("PRAGMA busy_timeout=200"));
        int attempts = 0;
        bool heldOff = false;
        BillStore::SaveHook = [&](const char *step, int attempt) {
            attempts = attempt;
            if (qstrcmp(step, "numbers") != 0 || attempt != 1)
                return;
            try {
                other.ExecSql(S("insert into buy(Id, Code, Billman, TypeId) values (1, 'AR26030001', 'li', 1)"));
            } catch (const EDatabaseError &) {
                heldOff = true;
            }
        };
        RBuy b = arrivalAgainst(ordlId, 3, S("一次"));
        QString message;
        QVERIFY(TBuyBill2::SaveBill(b, message));
        QCOMPARE(heldOff, !db->IsPg());
        QCOMPARE(attempts, db->IsPg() ? 2 : 1);
        QCOMPARE(b.Id, db->IsPg() ? 2 : 1);
        QCOMPARE(b.Code, db->IsPg() ? S("AR26030002") : S("AR26030001"));
        QCOMPARE(Count(S("select count(*) from buy where Note=:n"), {DBParam(S("n"), S("一次"))}), 1);
        QCOMPARE(Count(S("select count(*) from buydl")), 3);
        QCOMPARE(Count(S("select count(*) from buydl where MastId=:Id"), {DBParam(S("Id"), b.Id)}), 3);
        QCOMPARE(arrivedOnTheLine(), 3.0);
        other.SetConnected(false);
    }

    // Both workstations keep every arrival they were told was saved, each
    // under its own number, and tracking shows the sum.
    void twoWorkstationsArriveOnTheSameOrderLine()
    {
        constexpr int perStation = 10;
        QProcess a, b;
        startWorkstation(a, {S("burst"), db->ConnectionString(), S("w1"), QString::number(ordlId),
                             QString::number(perStation)});
        startWorkstation(b, {S("burst"), db->ConnectionString(), S("w2"), QString::number(ordlId),
                             QString::number(perStation)});
        QVERIFY2(!awaitLine(a, S("READY")).isEmpty(), a.readAllStandardError().constData());
        QVERIFY2(!awaitLine(b, S("READY")).isEmpty(), b.readAllStandardError().constData());
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForBytesWritten(10000) && b.waitForBytesWritten(10000));
        QStringList outA, outB;
        QVERIFY2(!awaitLine(a, S("DONE"), &outA).isEmpty(), qPrintable(outA.join(QLatin1Char('\n'))));
        QVERIFY2(!awaitLine(b, S("DONE"), &outB).isEmpty(), qPrintable(outB.join(QLatin1Char('\n'))));
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        QCOMPARE(Count(S("select count(*) from buy")), 2 * perStation);
        QCOMPARE(Count(S("select count(distinct Code) from buy")), 2 * perStation);
        QCOMPARE(Count(S("select count(*) from buydl where OrdlId=:l"), {DBParam(S("l"), ordlId)}), 2 * perStation);
        QCOMPARE(arrivedOnTheLine(), double(2 * perStation));
        for (const auto &[login, out] : {std::pair{S("w1"), outA}, std::pair{S("w2"), outB}}) {
            int codes = 0;
            for (const QString &line : out) {
                if (!line.startsWith(S("CODE ")))
                    continue;
                const QStringList parts = line.split(QLatin1Char(' '));
                QCOMPARE(Scalar(S("select Code from buy where Id=:Id and Billman=:b"),
                                {DBParam(S("Id"), parts.value(2).toInt()), DBParam(S("b"), login)})
                             .toString(),
                         parts.value(1));
                ++codes;
            }
            QCOMPARE(codes, perStation);
        }
    }
};

XIANGBO_TEST(TestArrivalWorkstations);
XIANGBO_TEST_CHILD(runArrivalChild);

#include "tst_arrivalworkstations.moc"
