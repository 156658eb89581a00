// The save machinery every document shares, over plans and applications:
// lines written in batches on the server (one statement per kind), only the
// lines that changed written, a failing line named and nothing of its save
// kept, and the version guard that refuses a copy another workstation
// changed since it was loaded.
#include "plan/PlanFixtures.h"

#include "data/Exceptions.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/plan/PlandlSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace planfix;

namespace {

const QDateTime kClock(QDate(2026, 3, 6), QTime(9, 0));
const QString kStale = QString::fromUtf8("单据已被其他用户修改,请重新打开后再保存.");

// A second workstation: its own connection to the same database, made the
// program's connection while a piece of work runs on it.
class TOtherStation {
public:
    explicit TOtherStation(const QString &connStr)
    {
        QString error;
        if (!db_.TryConnect(connStr, error))
            qFatal("second connection: %s", qPrintable(error));
        db_.SetClockOverride(kClock);
    }
    template <class Work>
    void Run(Work work)
    {
        TDatabase *own = Database;
        Database = &db_;
        struct TBack {
            TDatabase *own;
            ~TBack() { Database = own; }
        } back{own};
        work();
    }

private:
    TDatabase db_;
};

RPlan loadPlan(int id)
{
    RPlan p;
    p.Id = id;
    if (!TPlanBill2::LoadBill(p))
        qFatal("plan %d not found", id);
    return p;
}

// Line I of a large plan: every kind of value, NULL prices and empty
// texts among them, and texts that need quoting in any notation.
RPlandl variedLine(int i)
{
    RPlandl l = Line(1 + i % 3, 0.25 * (i % 40 + 1), i % 5 == 0 ? QVariant() : QVariant(1.125 + i % 9),
                     S("行%1").arg(i + 1));
    if (i % 7 == 0) {
        l.WareColor.clear();
        l.WareSize = QString();
        l.WareProp.clear();
    }
    if (i % 11 == 0)
        l.dlNote = S("引号\"'反斜杠\\换行\n制表\t{[,]}") + QString::number(i);
    return l;
}

RPlan variedPlan(int lines)
{
    RPlan p = NewPlan(0);
    p.Lines.reserve(lines);
    for (int i = 0; i < lines; ++i)
        p.Lines.append(variedLine(i));
    return p;
}

void compareLines(const RPlandls &actual, const RPlandls &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const RPlandl &a = actual[i];
        const RPlandl &e = expected[i];
        const QByteArray at = QByteArray("line ") + QByteArray::number(i + 1);
        QVERIFY2(a.dlId == e.dlId && a.WareId == e.WareId, at);
        QVERIFY2(a.WareColor == e.WareColor && a.WareSize == e.WareSize && a.WareProp == e.WareProp, at);
        QVERIFY2(a.dlNote == e.dlNote, at);
        QVERIFY2(a.Qty.toDouble() == e.Qty.toDouble(), at);
        QVERIFY2(a.Price.isNull() == e.Price.isNull() && a.Price.toDouble() == e.Price.toDouble(), at);
        QVERIFY2(a.Fund.isNull() == e.Fund.isNull() && a.Fund.toDouble() == e.Fund.toDouble(), at);
    }
}

int count(const QString &sql, const TDBParameters &params = {}) { return Count(sql, params); }

} // namespace

class TestBillSave : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    BillStore::TLineWrites writes;
    int saves = 0;

    RPlan savedPlan(RPlan p)
    {
        QString message;
        if (!TPlanBill2::SaveBill(p, message))
            qFatal("plan not saved: %s", qPrintable(message));
        return p;
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kClock);
        InsertMasterRows();
        master::AddWare(S("W004"), S("将被删除的钢板"), 0, 4);
        LogIn(S("zhang"));
        writes = {};
        saves = 0;
        BillStore::LinesHook = [this](const BillStore::TLineWrites &w) {
            writes = w;
            ++saves;
        };
    }
    void cleanup()
    {
        BillStore::LinesHook = nullptr;
        BillStore::SaveHook = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    // A new document of 3,000 lines: every value comes back as written, the
    // ids count up, and on the server all lines went in one statement.
    void largeDocumentRoundTrips()
    {
        RPlan p = savedPlan(variedPlan(3000));
        QCOMPARE(writes.Inserted, 3000);
        QCOMPARE(writes.Statements, db->IsPg() ? 1 : 3000);
        QCOMPARE(p.Version, 0);
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(p.Lines[i].dlId, i + 1);
        const RPlan loaded = loadPlan(p.Id);
        QCOMPARE(loaded.Version, 0);
        compareLines(loaded.Lines, p.Lines);
        QVERIFY(loaded.Lines[0].Price.isNull());
        QCOMPARE(loaded.Lines[11].dlNote, S("引号\"'反斜杠\\换行\n制表\t{[,]}11"));
        QCOMPARE(loaded.Lines[1].WareS[1], S("钢板2"));
    }

    // The links of application lines to plan lines, dates, people and the
    // NULLs of a line never linked survive a batched save.
    void linksRoundTrip()
    {
        const RPlan plan = savedPlan(variedPlan(3000));
        RApp app;
        TAppBill2::NewFromPlan(plan, app);
        app.AppName = S("三月申请");
        app.AppmanId = 1;
        for (int i = 0; i < app.Lines.size(); ++i) {
            RAppdl &l = app.Lines[i];
            if (i % 4 == 0)
                l.PlandlId = 0; // entered directly: no link
            l.BuymanId = i % 3 == 0 ? 1 : 0;
            l.Deadline = i % 2 ? QVariant(QDate(2026, 4, 1 + i % 28)) : QVariant();
            l.PrePrice = i % 6 ? QVariant(0.5 * i) : QVariant();
            l.Purpose = S("用途%1").arg(i);
        }
        QString message;
        QVERIFY2(TAppBill2::SaveBill(app, message), qPrintable(message));
        QCOMPARE(writes.Statements, db->IsPg() ? 1 : 3000);
        RApp loaded;
        loaded.Id = app.Id;
        QVERIFY(TAppBill2::LoadBill(loaded));
        QCOMPARE(loaded.Lines.size(), 3000);
        for (int i = 0; i < 3000; ++i) {
            const RAppdl &a = loaded.Lines[i];
            const RAppdl &e = app.Lines[i];
            const QByteArray at = QByteArray("line ") + QByteArray::number(i + 1);
            QVERIFY2(a.dlId == e.dlId, at);
            QVERIFY2(a.PlandlId == (i % 4 == 0 ? 0 : plan.Lines[i].dlId), at);
            QVERIFY2(a.PlanCode == (i % 4 == 0 ? QString() : plan.Code), at);
            QVERIFY2(a.BuymanId == e.BuymanId, at);
            QVERIFY2(a.Deadline.isNull() == e.Deadline.isNull(), at);
            if (!e.Deadline.isNull())
                QVERIFY2(a.Deadline.toDateTime().date() == e.Deadline.toDate(), at);
            QVERIFY2(a.PrePrice.isNull() == e.PrePrice.isNull() && a.PrePrice.toDouble() == e.PrePrice.toDouble(), at);
            QVERIFY2(a.Purpose == e.Purpose && a.Qty.toDouble() == e.Qty.toDouble(), at);
        }
        QCOMPARE(count(S("select count(*) from buappfrmdl where PlandlId is null")), 750);
        QCOMPARE(count(S("select count(*) from buappfrmdl where BuymanId is null")), 2000);
    }

    // A save writes the lines that differ from the stored ones and nothing
    // else; on the server each kind of write is one statement.
    void onlyChangedLinesAreWritten_data()
    {
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("throughEditorSet"); // the lines as the editor hands them back
        QTest::addColumn<bool>("builtByHand");      // not loaded: the stored lines are read
        QTest::newRow("nothing changed") << 0 << 0 << 0 << false << false;
        QTest::newRow("nothing changed, editor's copy") << 0 << 0 << 0 << true << false;
        QTest::newRow("ten lines changed") << 10 << 0 << 0 << true << false;
        QTest::newRow("one removed, two added") << 0 << 1 << 2 << true << false;
        QTest::newRow("all of it") << 5 << 3 << 4 << false << false;
        QTest::newRow("all of it, built by hand") << 5 << 3 << 4 << true << true;
        QTest::newRow("every line changed") << 300 << 0 << 0 << false << false;
    }
    void onlyChangedLinesAreWritten()
    {
        QFETCH(int, changed);
        QFETCH(int, removed);
        QFETCH(int, added);
        QFETCH(bool, throughEditorSet);
        QFETCH(bool, builtByHand);
        const RPlan stored = savedPlan(variedPlan(300));
        RPlan p = loadPlan(stored.Id);
        QVERIFY(p.StoredLines.Known); // loaded: the save reads nothing back
        QCOMPARE(p.StoredLines.Values.size(), 300);
        if (throughEditorSet) {
            TPlandlSet set;
            set.SetAsDatas(p.Lines);
            p.Lines = set.AsDatas();
        }
        if (builtByHand)
            p.StoredLines = RStoredLines();
        // Changed lines spread over the document, each to a new quantity.
        const int step = changed ? 300 / changed : 1;
        for (int i = 0; i < changed; ++i)
            p.Lines[i * step].Qty = 1000 + i;
        for (int i = 0; i < removed; ++i)
            p.Lines.removeAt(100 + i);
        for (int i = 0; i < added; ++i)
            p.Lines.append(Line(2, 7 + i, 1.5));
        writes = {};
        QString message;
        QVERIFY2(TPlanBill2::SaveBill(p, message), qPrintable(message));
        QCOMPARE(writes.Updated, changed);
        QCOMPARE(writes.Deleted, removed);
        QCOMPARE(writes.Inserted, added);
        const int statements = db->IsPg() ? int(changed > 0) + int(removed > 0) + int(added > 0)
                                          : changed + removed + added;
        QCOMPARE(writes.Statements, statements);
        QCOMPARE(p.Version, 1);
        QVERIFY(p.StoredLines.Known);
        QCOMPARE(p.StoredLines.Values.size(), 300 - removed + added);

        const RPlan loaded = loadPlan(p.Id);
        QCOMPARE(loaded.Version, 1);
        compareLines(loaded.Lines, p.Lines);
        QCOMPARE(loaded.Lines.size(), 300 - removed + added);
        if (changed)
            QCOMPARE(loaded.Lines[step].Qty.toDouble(), 1001.0);
        QCOMPARE(loaded.Lines.last().dlId, 300 + added);

        // Saved again as it came back: nothing to write.
        writes = {};
        QVERIFY(TPlanBill2::SaveBill(p, message));
        QCOMPARE(writes.Updated + writes.Deleted + writes.Inserted + writes.Statements, 0);
    }

    // A line that cannot be written stops the save in the middle of its
    // batch: the error names the line, nothing of the save is kept, and the
    // next save goes through.
    void failureInTheMiddleOfABatch_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("failure"); // "goods gone": its goods deleted meanwhile; "seam": injected
        QTest::addColumn<int>("lineNo");
        QTest::newRow("new document, goods deleted meanwhile") << false << "goods gone" << 1500;
        QTest::newRow("changed document, goods deleted meanwhile") << true << "goods gone" << 2000;
        QTest::newRow("new document, injected") << false << "seam" << 0;
        QTest::newRow("changed document, injected") << true << "seam" << 0;
    }
    void failureInTheMiddleOfABatch()
    {
        QFETCH(bool, existing);
        QFETCH(QString, failure);
        QFETCH(int, lineNo);
        RPlan p = existing ? loadPlan(savedPlan(variedPlan(3000)).Id) : variedPlan(3000);
        const int storedLines = count(S("select count(*) from buplanfrmdl"));
        p.PlanName = S("不该保存");
        for (int i = 0; i < 10; ++i)
            p.Lines[i * 200].Qty = 5000 + i;
        if (existing)
            p.Lines.append(Line(3, 1, 1));
        if (failure == QLatin1String("goods gone")) {
            p.Lines[lineNo - 1].WareId = 4;
            Exec(S("delete from ware where Id=4"));
        } else {
            BillStore::LinesHook = [](const BillStore::TLineWrites &) {
                throw EDatabaseError(S("磁盘已满"));
            };
        }
        const RPlan before = p;
        QString message;
        try {
            TPlanBill2::SaveBill(p, message);
            QFAIL("the save went through");
        } catch (const EDatabaseError &e) {
            if (lineNo)
                QVERIFY2(e.Message().startsWith(S("明细表第 %1 行保存失败:\r\n").arg(lineNo)), qPrintable(e.Message()));
            else
                QCOMPARE(e.Message(), S("磁盘已满"));
        }
        QCOMPARE(Database->TransactionDepth(), 0);
        QCOMPARE(p.Id, before.Id);
        QCOMPARE(p.Lines.last().dlId, before.Lines.last().dlId);
        QCOMPARE(count(S("select count(*) from buplanfrm where PlanName=:n"), {DBParam(S("n"), S("不该保存"))}), 0);
        QCOMPARE(count(S("select count(*) from buplanfrmdl")), storedLines);
        QCOMPARE(count(S("select count(*) from buplanfrmdl where Qty>=5000")), 0);
        QCOMPARE(count(S("select count(*) from buplanfrm where Version<>0")), 0);

        // Mended, the same document saves.
        BillStore::LinesHook = nullptr;
        if (lineNo)
            p.Lines[lineNo - 1].WareId = 2;
        QVERIFY2(TPlanBill2::SaveBill(p, message), qPrintable(message));
        QCOMPARE(count(S("select count(*) from buplanfrmdl where Qty>=5000")), 10);
    }

    // Two workstations hold the same plan; one of them saves first. The
    // other's save or delete of its copy is refused with the message, the
    // stored plan is the first one's, and the refused copy is handed back
    // as the user typed it.
    void staleCopyIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("save after a rename") << "rename" << false;
        QTest::newRow("save after a line was added") << "add line" << false;
        QTest::newRow("save after a line was removed") << "remove line" << false;
        QTest::newRow("save after a line vanished without a save") << "line vanished" << false;
        QTest::newRow("delete after a rename") << "rename" << true;
        QTest::newRow("delete after a line was added") << "add line" << true;
    }
    void staleCopyIsRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, deleting);
        const RPlan stored = savedPlan(NewPlan(3));
        RPlan mine = loadPlan(stored.Id);

        TOtherStation other(db->ConnectionString());
        other.Run([&] {
            if (meanwhile == QLatin1String("line vanished")) { // no save, no new version
                Exec(S("delete from buplanfrmdl where dlId=2"));
                return;
            }
            RPlan theirs = loadPlan(stored.Id);
            if (meanwhile == QLatin1String("rename"))
                theirs.PlanName = S("别人改的");
            else if (meanwhile == QLatin1String("add line"))
                theirs.Lines.append(Line(3, 42, 1));
            else
                theirs.Lines.removeAt(1);
            QString message;
            QVERIFY2(TPlanBill2::SaveBill(theirs, message), qPrintable(message));
            QCOMPARE(theirs.Version, 1);
        });
        const RPlan first = loadPlan(stored.Id);

        mine.PlanName = S("我的");
        mine.Lines[0].Qty = 77;
        mine.Lines[1].Qty = 88; // the line that vanished, where it did
        const RPlan typed = mine;
        QString message;
        QVERIFY(!(deleting ? TPlanBill2::DeleteBill(mine, message) : TPlanBill2::SaveBill(mine, message)));
        QCOMPARE(message, kStale);
        QCOMPARE(mine.PlanName, typed.PlanName);
        QCOMPARE(mine.Version, typed.Version);
        QCOMPARE(mine.Lines.size(), typed.Lines.size());

        const RPlan now = loadPlan(stored.Id);
        QCOMPARE(now.PlanName, first.PlanName);
        QCOMPARE(now.Version, first.Version);
        compareLines(now.Lines, first.Lines);
        QCOMPARE(now.Lines[0].Qty.toDouble(), 10.0);

        // Opened again, the copy is current and its save or delete goes through.
        mine = loadPlan(stored.Id);
        mine.PlanName = S("我的");
        QVERIFY2(deleting ? TPlanBill2::DeleteBill(mine, message) : TPlanBill2::SaveBill(mine, message),
                 qPrintable(message));
        QCOMPARE(count(S("select count(*) from buplanfrm where PlanName=:n"), {DBParam(S("n"), S("我的"))}),
                 deleting ? 0 : 1);
    }

    // Each save counts the version up, also when only the header changed;
    // a header row stored without a version counts as version 0.
    void versionCountsSaves()
    {
        RPlan p = savedPlan(NewPlan(2));
        QCOMPARE(p.Version, 0);
        QString message;
        for (int i = 1; i <= 3; ++i) {
            p.Note = S("第%1次").arg(i);
            QVERIFY(TPlanBill2::SaveBill(p, message));
            QCOMPARE(p.Version, i);
        }
        QCOMPARE(count(S("select Version from buplanfrm where Id=:Id"), {DBParam(S("Id"), p.Id)}), 3);
        Exec(S("update buplanfrm set Version=null"));
        RPlan loaded = loadPlan(p.Id);
        QCOMPARE(loaded.Version, 0);
        QVERIFY(TPlanBill2::SaveBill(loaded, message));
        QCOMPARE(count(S("select Version from buplanfrm where Id=:Id"), {DBParam(S("Id"), p.Id)}), 1);
        // A copy made from it starts again at 0.
        RPlan copy = loaded;
        copy.Id = 0;
        copy.Code.clear();
        for (RPlandl &l : copy.Lines)
            l.dlId = 0;
        QVERIFY(TPlanBill2::SaveBill(copy, message));
        QCOMPARE(copy.Version, 0);
        QCOMPARE(loadPlan(copy.Id).Version, 0);
    }
};

XIANGBO_TEST(TestBillSave);
#include "tst_billsave.moc"
