// The links between documents across a delete: ids that are never handed
// out again (a stale copy, a payment, a termination mark or an inquiry link
// can then never land on a new row), payments keeping their arrival,
// termination marks going with their lines, inquiries letting go of a
// deleted application, references made after the editor's check, and the
// upgrade that starts the id counters past every id still named.
#include "arrival/ArrivalFixtures.h"
#include "invoice/InvFixtures.h"
#include "payment/PaymentFixtures.h"

#include "data/IdCounter.h"
#include "data/Schema.h"
#include "payables/otherpayables/ShldoutSet.h"
#include "purchasing/shared/BillTracking.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using namespace arrfix;

namespace {

const QDateTime kChainClock(QDate(2026, 3, 6), QTime(9, 0));
const QString kDeletedCopy = S("单据已经被删除.");
const QString kChangedCopy = S("单据已被其他用户修改,请重新打开后再保存.");
const QString kAllRights = S(",1056,1057,1064,1058,1059,1055,1054,1017,1016,1070,1071,1066,1067,1026,1024,1025,1023,");

template <class Bill>
QList<int> idsOfLines(const Bill &bill)
{
    QList<int> ids;
    for (const auto &line : bill.Lines)
        ids << line.dlId;
    return ids;
}

template <class Store, class Bill>
Bill savedBill(Bill bill)
{
    QString message;
    if (!Store::SaveBill(bill, message))
        qFatal("not saved: %s", qPrintable(message));
    return bill;
}

template <class Store, class Bill>
Bill loadedBill(int id)
{
    Bill bill;
    bill.Id = id;
    if (!Store::LoadBill(bill))
        qFatal("document %d not found", id);
    return bill;
}

// Saves First and deletes it, with a copy of it loaded meanwhile; then
// saves Second. Second gets an Id and line ids First never had, and the
// copy of First is refused as deleted instead of written over Second.
template <class Store, class Bill>
void neverAgain(Bill first, Bill second)
{
    QString message;
    QVERIFY2(Store::SaveBill(first, message), qPrintable(message));
    Bill copy = loadedBill<Store, Bill>(first.Id);
    QVERIFY2(Store::DeleteBill(first, message), qPrintable(message));
    QVERIFY2(Store::SaveBill(second, message), qPrintable(message));
    QVERIFY2(second.Id > first.Id, qPrintable(S("%1 after %2").arg(second.Id).arg(first.Id)));
    const QList<int> before = idsOfLines(first), after = idsOfLines(second);
    QCOMPARE(after.size(), second.Lines.size());
    for (int id : after)
        for (int old : before)
            QVERIFY2(id > old, qPrintable(S("line %1 after line %2").arg(id).arg(old)));

    copy.Note = S("旧副本");
    QVERIFY(!Store::SaveBill(copy, message));
    QCOMPARE(message, kDeletedCopy);
    const Bill stored = loadedBill<Store, Bill>(second.Id);
    QCOMPARE(stored.Note, second.Note);
}

RBuy arrivalOf(int supplierId, const QList<RBuydl> &lines, const QString &note)
{
    RBuy b = NewArrival(lines);
    b.SupplierId = supplierId;
    b.Note = note;
    return b;
}

RShldout otherPayable(double fund, const QString &note)
{
    RShldout s;
    s.SupplierId = 1;
    s.BizDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    s.ItemId = 1;
    s.DeptId = 1;
    s.Fund = fund;
    s.Sign = 1;
    s.HandmanId = 1;
    s.Note = note;
    s.Billman = CurOperator.LoginId;
    return s;
}

int marksOf(TBillKind kind, int dlId)
{
    const TBillType &t = BillType(kind);
    return Count(S("select count(*) from %1 where %2=:dlId").arg(t.TerminationTable, t.TerminationColumn),
                 {DBParam(S("dlId"), dlId)});
}

// A document of Kind with two lines, saved; its line ids.
QList<int> savedWithTwoLines(TBillKind kind)
{
    switch (kind) {
    case TBillKind::Plan:
        return idsOfLines(savedBill<TPlanBill2>(NewPlan(2)));
    case TBillKind::App:
        return idsOfLines(savedBill<TAppBill2>(NewApp(2)));
    default:
        return idsOfLines(savedBill<TOrderBill2>(NewOrder({OrderLine(1, 5, 2.0), OrderLine(2, 3, 4.0)})));
    }
}

// Deletes the document of Kind holding line dlId, or only removes that line
// from it (saved again without it).
bool dropLine(TBillKind kind, int dlId, bool wholeDocument, QString &message)
{
    auto drop = [&](auto store, auto bill) {
        using Store = decltype(store);
        bill.Id = VariantToInt(Scalar(S("select MastId from %1 where dlId=:dlId").arg(BillType(kind).DetailTable),
                                      {DBParam(S("dlId"), dlId)}));
        if (!Store::LoadBill(bill))
            return false;
        if (wholeDocument)
            return Store::DeleteBill(bill, message);
        bill.Lines.erase(std::remove_if(bill.Lines.begin(), bill.Lines.end(), [dlId](const auto &l) { return l.dlId == dlId; }),
                         bill.Lines.end());
        return Store::SaveBill(bill, message);
    };
    switch (kind) {
    case TBillKind::Plan:
        return drop(TPlanBill2(), RPlan());
    case TBillKind::App:
        return drop(TAppBill2(), RApp());
    default:
        return drop(TOrderBill2(), ROrder());
    }
}

} // namespace

class TestBillChain : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    void open(TTestDatabase::Login login)
    {
        CurOperator.Clear();
        db.reset();
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(true, login);
        Database->SetClockOverride(kChainClock);
        payfix::InsertPaymentMasters();
        master::AddRow(S("shouldout_item"), 1, {{S("Name"), S("运费")}});
        LogIn(S("zhang"), kAllRights);
    }

private slots:
    void init() { open(TTestDatabase::Login::Default); }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // Every document table: the newest document deleted does not pass its
    // Id or its line ids to the next one.
    void idsNeverComeBack_data()
    {
        QTest::addColumn<int>("kind");
        for (const TBillType &t : BillTypes())
            QTest::newRow(qPrintable(t.HeaderTable)) << int(t.Kind);
    }
    void idsNeverComeBack()
    {
        QFETCH(int, kind);
        switch (TBillKind(kind)) {
        case TBillKind::Plan:
            neverAgain<TPlanBill2>(NewPlan(3, S("甲")), NewPlan(2, S("乙")));
            break;
        case TBillKind::App:
            neverAgain<TAppBill2>(NewApp(3), NewApp(2));
            break;
        case TBillKind::Inquiry:
            neverAgain<TInquiryBill2>(NewInquiry(QDate(2026, 3, 6), {InquiryLine(1, 5, 2.0), InquiryLine(2, 1, 3.0)}),
                                      NewInquiry(QDate(2026, 3, 7), {InquiryLine(3, 2, 1.0)}));
            break;
        case TBillKind::Order:
            neverAgain<TOrderBill2>(NewOrder({OrderLine(1, 5, 2.0), OrderLine(2, 3, 4.0)}), NewOrder({OrderLine(3, 1, 9.0)}));
            break;
        case TBillKind::Buy:
            neverAgain<TBuyBill2>(arrivalOf(1, {ArrivalLine(1, 10, 20.0), ArrivalLine(2, 5, 11.0)}, S("甲")),
                                  arrivalOf(2, {ArrivalLine(3, 3, 1000.0)}, S("乙")));
            break;
        case TBillKind::Qua: {
            const QList<int> lines = quafix::AddArrival(50, 1, QDate(2026, 3, 8), {{1, 4, 2.5}, {2, 3, 1.25}});
            neverAgain<TQuaBill2>(quafix::NewQua({quafix::QuaLine(lines[0])}), quafix::NewQua({quafix::QuaLine(lines[1])}));
            break;
        }
        case TBillKind::Inv: {
            const QList<int> lines = quafix::AddArrival(50, 1, QDate(2026, 3, 8), {{1, 4, 2.5}, {2, 3, 1.25}});
            neverAgain<TbuInvBill2>(invfix::NewInv(1, {invfix::InvLine(lines[0])}),
                                    invfix::NewInv(1, {invfix::InvLine(lines[1])}, QDate(2026, 3, 9), S("00012346")));
            break;
        }
        case TBillKind::Payment:
            payfix::AddArrival(7, 1, QDate(2026, 3, 8), 300);
            payfix::AddArrival(8, 1, QDate(2026, 3, 8), 500);
            neverAgain<TPaymentSet>(payfix::NewPayment(1, {payfix::PayLine(7, 100), payfix::PayLine(8, 50)}),
                                    payfix::NewPayment(1, {payfix::PayLine(8, 200)}));
            break;
        case TBillKind::Shldout:
            neverAgain<TShldoutSet>(otherPayable(40, S("甲")), otherPayable(60, S("乙")));
            break;
        }
    }

    // The stale copy of a deleted arrival: refused, and the arrival that
    // came after it keeps its own supplier, lines and total.
    void staleCopyOfADeletedArrival()
    {
        LogIn(S("x"), kAllRights);
        RBuy a = savedBill<TBuyBill2>(arrivalOf(1, {ArrivalLine(1, 10, 20.0), ArrivalLine(2, 5, 11.0)}, S("A")));
        RBuy copyOfA = loadedBill<TBuyBill2, RBuy>(a.Id); // workstation Y
        QString message;
        QVERIFY2(TBuyBill2::DeleteBill(a, message), qPrintable(message));
        const RBuy b = savedBill<TBuyBill2>(arrivalOf(2, {ArrivalLine(3, 3, 150.0), ArrivalLine(1, 1, 45.0)}, S("B")));
        QVERIFY(b.Id != a.Id);

        LogIn(S("y"), kAllRights);
        copyOfA.Lines[0].Qty = 12;
        QVERIFY(!TBuyBill2::SaveBill(copyOfA, message));
        QCOMPARE(message, kDeletedCopy);
        const RBuy stored = loadedBill<TBuyBill2, RBuy>(b.Id);
        QCOMPARE(stored.SupplierId, 2);
        QCOMPARE(stored.Note, S("B"));
        QCOMPARE(idsOfLines(stored), idsOfLines(b));
        QCOMPARE(VariantToDouble(stored.TotalFund), 495.0);
        QCOMPARE(VariantToDouble(Scalar(S("select sum(Fund) from buydl where MastId=:Id"), {DBParam(S("Id"), b.Id)})), 495.0);
    }

    // A payment keeps its arrival: the delete is refused naming the
    // payment, whether the line names the arrival by Id and number or by the
    // number alone; once the payment is gone the arrival may go, and the
    // next arrival is not settled by anything.
    void paymentKeepsItsArrival_data()
    {
        QTest::addColumn<bool>("byId");
        QTest::newRow("Id and number") << true;
        QTest::newRow("number only") << false;
    }
    void paymentKeepsItsArrival()
    {
        QFETCH(bool, byId);
        const RBuy a = savedBill<TBuyBill2>(arrivalOf(1, {ArrivalLine(1, 10, 30.0)}, S("A")));
        RPaymentdl line = payfix::PayLine(a.Id, 100);
        line.BuyId = byId ? a.Id : 0;
        line.BuyCode = a.Code;
        const RPayment p = payfix::SavedPayment(payfix::NewPayment(1, {line}));
        const QString refusal = S("付款单%1已经引用本单,不允许删除,除非先删除相应的付款记录.\r\n").arg(p.Code);

        QString message;
        QVERIFY(!TBuyBill2::CanDeleteBill(a, message));
        QCOMPARE(message, refusal);
        // The store refuses by itself, not only after the editor's check.
        QVERIFY(!TBuyBill2::DeleteBill(a, message));
        QCOMPARE(message, refusal);
        QCOMPARE(Count(S("select count(*) from buydl where MastId=:Id"), {DBParam(S("Id"), a.Id)}), 1);

        QVERIFY2(TPaymentSet::DeleteBill(p, message), qPrintable(message));
        QVERIFY2(TBuyBill2::DeleteBill(a, message), qPrintable(message));
        const RBuy b = savedBill<TBuyBill2>(arrivalOf(2, {ArrivalLine(3, 100, 30.0)}, S("B")));
        QVERIFY(b.Id > a.Id);
        QCOMPARE(Count(S("select count(*) from paymentdl where BuyId=:Id or BuyCode=:Code"),
                       {DBParam(S("Id"), b.Id), DBParam(S("Code"), b.Code)}),
                 0);
    }

    // Terminating the last line of the newest plan, application or order,
    // then deleting the document or removing the line: the mark goes with
    // the line, and the next document's line is born open.
    void marksGoWithTheirLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("wholeDocument");
        for (const TBillKind kind : {TBillKind::Plan, TBillKind::App, TBillKind::Order}) {
            const QString table = BillType(kind).HeaderTable;
            QTest::newRow(qPrintable(table + S(": document deleted"))) << int(kind) << true;
            QTest::newRow(qPrintable(table + S(": line removed"))) << int(kind) << false;
        }
    }
    void marksGoWithTheirLines()
    {
        QFETCH(int, kind);
        QFETCH(bool, wholeDocument);
        const TBillKind k = TBillKind(kind);
        const QList<int> lines = savedWithTwoLines(k);
        QVERIFY(BillTracking::ToggleTermination(k, lines.last()));
        QCOMPARE(marksOf(k, lines.last()), 1);

        QString message;
        QVERIFY2(dropLine(k, lines.last(), wholeDocument, message), qPrintable(message));
        QCOMPARE(marksOf(k, lines.last()), 0);
        QCOMPARE(marksOf(k, lines.first()), 0);
        // A tracking row still showing the line cannot mark it again.
        QVERIFY(!BillTracking::ToggleTermination(k, lines.last()));
        QCOMPARE(marksOf(k, lines.last()), 0);

        const QList<int> next = savedWithTwoLines(k);
        for (int id : next) {
            QVERIFY(!lines.contains(id));
            QVERIFY(!BillTracking::IsTerminated(k, id));
        }
    }

    // Deleting a whole application that inquiries were made from: the
    // inquiry lines let go of it (a copy of the inquiry open elsewhere is
    // refused as changed), and the next application's lines are asked about
    // by nobody.
    void inquiriesLetGoOfADeletedApplication()
    {
        const RPlan plan = savedBill<TPlanBill2>(NewPlan(2));
        RApp made = NewApp(2);
        for (int i = 0; i < 2; ++i)
            made.Lines[i].PlandlId = plan.Lines[i].dlId;
        const RApp app = savedBill<TAppBill2>(made);
        RInquiry q;
        TInquiryBill2::NewFromApp(app, q);
        q.SupplierId = 1;
        q.BuymanId = 1;
        q = SavedInquiry(q);
        RInquiry copy = loadedBill<TInquiryBill2, RInquiry>(q.Id);
        QCOMPARE(copy.Lines[0].AppdlId, app.Lines[0].dlId);

        QString message;
        QVERIFY(TAppBill2::CanDeleteBill(app, message));
        QVERIFY2(TAppBill2::DeleteBill(app, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from buinquiryfrmdl where MastId=:Id and AppdlId is null"), {DBParam(S("Id"), q.Id)}),
                 2);
        const RApp next = savedBill<TAppBill2>(NewApp(2));
        for (int id : idsOfLines(next))
            QCOMPARE(Count(S("select count(*) from buinquiryfrmdl where AppdlId=:Id"), {DBParam(S("Id"), id)}), 0);

        copy.Note = S("旧副本");
        QVERIFY(!TInquiryBill2::SaveBill(copy, message));
        QCOMPARE(message, kChangedCopy);
        const RInquiry now = loadedBill<TInquiryBill2, RInquiry>(q.Id);
        QCOMPARE(now.Lines.size(), 2);
        QCOMPARE(now.Lines[0].AppdlId, 0);
        QCOMPARE(now.Lines[0].PlandlId, plan.Lines[0].dlId);
        QVERIFY(now.Lines[0].AppCode.isEmpty());
    }

    // A line the editor let go (nothing pointed at it then) that another
    // workstation took into a downstream document before the save: the save
    // keeps it and says why.
    void removedLineTakenMeanwhileStays()
    {
        const RApp app = savedBill<TAppBill2>(NewApp(2));
        RApp edited = loadedBill<TAppBill2, RApp>(app.Id);
        const int taken = edited.Lines.last().dlId;
        QString message;
        QVERIFY(TAppBill2::CanDeleteLine(taken, message));
        edited.Lines.removeLast();

        RInquiry q = NewInquiry(QDate(2026, 3, 6), {InquiryLine(1, 5, 2.0)});
        q.Lines[0].AppdlId = taken;
        q = SavedInquiry(q);

        QVERIFY(!TAppBill2::SaveBill(edited, message));
        QCOMPARE(message, S("询价单%1已引用此记录，不能删除；除非先删除相应询价记录\r\n").arg(q.Code));
        QCOMPARE(Count(S("select count(*) from buappfrmdl where MastId=:Id"), {DBParam(S("Id"), app.Id)}), 2);
    }

    // A database of the previous version: every counter starts past the
    // largest id its table holds and past every id another row still names
    // (a mark, an inquiry link, a payment line of rows deleted long ago);
    // marks of vanished lines are dropped.
    void upgradeStartsCountersPastEveryNamedId()
    {
        open(TTestDatabase::Login::Owner); // the upgrade changes the schema
        const RPlan plan = savedBill<TPlanBill2>(NewPlan(2));
        Exec(S("insert into buplancom(PlandlId) values (9)"));
        Exec(S("insert into buplancom(PlandlId) values (:Id)"), {DBParam(S("Id"), plan.Lines[1].dlId)});
        RInquiry q = NewInquiry(QDate(2026, 3, 6), {InquiryLine(1, 5, 2.0)});
        q.Lines[0].AppdlId = 20;
        q = SavedInquiry(q);
        payfix::SavedPayment(payfix::NewPayment(1, {payfix::PayLine(7, 100)}));
        Database->ExecDirect(S("drop table idcounter"));
        Exec(S("update keyvalue set Vint=5 where KeyId=9000"));

        EnsureSchema(*Database);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
        auto counter = [](const char *table) {
            return Count(S("select LastId from idcounter where TableName=:t"), {DBParam(S("t"), S(table))});
        };
        QCOMPARE(counter("buplanfrm"), plan.Id);
        QCOMPARE(counter("buplanfrmdl"), 9);
        QCOMPARE(counter("buappfrmdl"), 20);
        QCOMPARE(counter("buy"), 7);
        QCOMPARE(counter("buinquiryfrm"), q.Id);
        QCOMPARE(Count(S("select count(*) from idcounter")), int(CountedTables().size()));
        QCOMPARE(Count(S("select count(*) from buplancom")), 1);
        QVERIFY(BillTracking::IsTerminated(TBillKind::Plan, plan.Lines[1].dlId));

        QCOMPARE(savedBill<TAppBill2>(NewApp(1)).Lines[0].dlId, 21);
        QCOMPARE(savedBill<TPlanBill2>(NewPlan(1)).Lines[0].dlId, 10);
        QCOMPARE(savedBill<TBuyBill2>(arrivalOf(1, {ArrivalLine(1, 1, 1.0)}, S("新"))).Id, 8);
    }

    // Rows written without the counter (generated demo rows, an older
    // backup) are never handed out again either.
    void rowsWrittenBesideTheCounterAreSkipped()
    {
        const RPlan first = savedBill<TPlanBill2>(NewPlan(1));
        Exec(S("insert into buplanfrm(Id, Code, Billman) values (:Id, 'PL-DEMO', 'sa')"), {DBParam(S("Id"), first.Id + 5)});
        Exec(S("insert into buplanfrmdl(dlId, MastId, WareId, Qty) values (:dlId, :MastId, 1, 1)"),
             {DBParam(S("dlId"), first.Lines[0].dlId + 7), DBParam(S("MastId"), first.Id + 5)});
        const RPlan next = savedBill<TPlanBill2>(NewPlan(2));
        QCOMPARE(next.Id, first.Id + 6);
        QCOMPARE(idsOfLines(next), (QList<int>{first.Lines[0].dlId + 8, first.Lines[0].dlId + 9}));
        QCOMPARE(TakeNewIds(*Database, S("buplanfrmdl"), S("dlId"), 3), first.Lines[0].dlId + 10);
    }
};

XIANGBO_TEST(TestBillChain);

#include "tst_billchain.moc"
