// The payment store (save, load by join, the computed total, who may delete
// and change it), the arrival settlement list (signed amounts, payments of
// either direction matched by the arrival's number, open balances), the
// payment list's conditions and the running sums of the line set.
#include "PaymentFixtures.h"

#include "data/Exceptions.h"
#include "payables/payment/BuyGathering.h"
#include "payables/payment/PaymentdlSet.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/TrackingSupport.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace payfix;

namespace {

// Per arrival number of the settlement list: "total/paid/discount/balance",
// an empty figure as "-".
QMap<QString, QString> settlement(TBuyGathering &g)
{
    // Results are keyed by arrival number, and QMap keeps its keys sorted, so the tests compare
    // keys() in sorted order; for example "AR%5" comes before "AR2" because '%' sorts before the
    // digits.
    QMap<QString, QString> out;
    const TMemDataSet &ds = *g.DataSet();
    // A null figure prints as "-" and any other as QString::number, so an untouched arrival reads
    // "1000/-/-/1000" and 350.0 prints as "350".
    auto text = [&ds](int row, const TField *f) {
        const QVariant v = ds.ValueAt(row, f->Index());
        return v.isNull() ? S("-") : QString::number(VariantToDouble(v));
    };
    // Reads every record of the data set by row index, so filters already applied by OpenWhere,
    // ShowOpenOnly or SetSearch decide which arrivals appear.
    for (int r = 0; r < ds.RecordCount(); ++r)
        out.insert(ds.ValueAt(r, g.CodeFld->Index()).toString(),
                   QStringList{text(r, g.TotalFundFld), text(r, g.PaymentFundFld), text(r, g.DiscountFundFld),
                               text(r, g.BalanceFundFld)}
                       .join(QLatin1Char('/')));
    return out;
}

// A supplierId of 0 sets no supplier condition. The open-only switch is applied after the read,
// and settlementSearchIsLiteralAndKeepsOpenOnly shows that it survives a later OpenWhere.
QMap<QString, QString> settlementOf(int supplierId = 0, bool openOnly = false)
{
    TBuyGathering g;
    if (supplierId > 0)
        g.Where()->SupplierIdFld->SetValue(supplierId);
    g.OpenWhere();
    g.ShowOpenOnly(openOnly);
    return settlement(g);
}

// Collects each listed payment's Note in list order. listConditions gives every payment a distinct
// note, so the notes serve as its names.
QStringList paymentCodes(TPaymentSet &set)
{
    QStringList out;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, set.NoteFld->Index()).toString();
    return out;
}

} // namespace

class TestPayment : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Records the messages shown to the user. Tests call Clear before the action they check, so
    // Messages holds only that action's output.
    TRecordingSink *sink = nullptr;

  private slots:
    // Runs before every test: a fresh database with the clock fixed, the masters, and operator
    // zhang with rights ",1024,1026,", who becomes the Billman of every payment saved here.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        InsertPaymentMasters();
        LogIn(S("zhang"), S(",1024,1026,"));
        // Supplier 1: arrival 1 of 1000, a return (arrival 2) of 50, arrival 3
        // of 300 not audited; supplier 2: arrival 4 of 80.
        AddArrival(1, 1, QDate(2026, 3, 1), 1000);
        // TypeId 2 makes arrival 2 a return. The row stores an unsigned 50, but the settlement
        // list shows it as -50.
        AddArrival(2, 1, QDate(2026, 3, 2), 50, 2);
        // With audited false, Checkman and CheckTime stay null, so arrival 3 is unaudited.
        AddArrival(3, 1, QDate(2026, 3, 3), 300, 1, false);
        AddArrival(4, 2, QDate(2026, 3, 4), 80);
    }
    // Dropping the test database after each test keeps rows from one test out of the next.
    void cleanup() { db.reset(); }

    void saveWritesSumsAndLoadReadsArrivalsByJoin()
    {
        // One line pays 600 with 50 discount on arrival 1, and the other pays 120.5 on arrival 3,
        // which is unaudited; the save accepts both lines.
        RPayment p = NewPayment(1, {PayLine(1, 600, 50), PayLine(3, 120.5)});
        p.Prefund = 30;
        // SavedPayment returns the copy that SaveBill filled in: the number, the Billman, the line
        // ids and the sums.
        p = SavedPayment(p);
        QVERIFY(p.Code.startsWith(S("FK2603")));
        QCOMPARE(p.Billman, S("zhang"));
        QVERIFY(p.Lines[0].dlId >= 1);
        // 600 + 120.5 paid, 50 discounted; the total leaves the discount out.
        QCOMPARE(VariantToDouble(p.PayFund), 720.5);
        QCOMPARE(VariantToDouble(p.DisFund), 50.0);
        // TotalFund is PayFund 720.5 plus Prefund 30, giving 750.5.
        QCOMPARE(VariantToDouble(p.TotalFund), 750.5);
        // Read straight from the table, to show that the sum is stored and not only set on the
        // returned struct.
        QCOMPARE(VariantToDouble(Scalar(S("select PayFund from payment where Id=:Id"), {DBParam(S("Id"), p.Id)})),
                 720.5);

        // The names come from joined master rows: supplier 1, department 1, account 1 and handler
        // 1.
        const RPayment loaded = LoadedPayment(p.Id);
        QCOMPARE(loaded.Code, p.Code);
        QCOMPARE(loaded.SupplierName, S("东方钢材"));
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.BankName, S("工行基本户"));
        QCOMPARE(loaded.HandmanName, S("王采购"));
        QCOMPARE(loaded.Sign, 1);
        QCOMPARE(VariantToDouble(loaded.Prefund), 30.0);
        QVERIFY(loaded.OtherFund.isNull());
        QCOMPARE(VariantToDouble(loaded.TotalFund), 750.5);
        QCOMPARE(loaded.Note, S("货款"));
        QCOMPARE(loaded.Lines.size(), 2);
        // BuyDate, Buyman and ShldFund are read from the joined arrival 1; ShldFund is its total
        // of 1000.
        const RPaymentdl &l = loaded.Lines[0];
        QCOMPARE(l.BuyId, 1);
        QCOMPARE(l.BuyCode, S("AR1"));
        QCOMPARE(Tracking::DayOf(l.BuyDate), QDate(2026, 3, 1));
        QCOMPARE(l.Buyman, S("王采购"));
        QCOMPARE(VariantToDouble(l.ShldFund), 1000.0);
        QCOMPARE(VariantToDouble(l.dlPayFund), 600.0);
        QCOMPARE(VariantToDouble(l.dlDisFund), 50.0);
        // A discount never typed stays empty.
        QVERIFY(loaded.Lines[1].dlDisFund.isNull());

        // Saved again without a change: the lines keep their ids.
        RPayment again = loaded;
        // Dropping the 120.5 line must delete its stored row, leaving a count of 1, while the kept
        // line keeps its dlId. The total recomputes to 600 paid plus 30 prefund, which is 630.
        again.Lines.removeLast();
        QString message;
        QVERIFY2(TPaymentSet::SaveBill(again, message), qPrintable(message));
        QCOMPARE(again.Lines[0].dlId, l.dlId);
        QCOMPARE(Count(S("select count(*) from paymentdl where MastId=:Id"), {DBParam(S("Id"), p.Id)}), 1);
        QCOMPARE(VariantToDouble(again.TotalFund), 630.0);
    }

    // Each row gives the prefund, the other money, whether one line paying 200 is present, and the
    // expected total. An empty amount counts as 0, so 200 + 40 + 0 = 240.
    void totalCountsEmptyAmountsAsZero_data()
    {
        QTest::addColumn<QVariant>("prefund");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<double>("total");
        QTest::newRow("other money empty") << QVariant(40.0) << QVariant() << true << 240.0;
        QTest::newRow("prepayment empty") << QVariant() << QVariant(15.5) << true << 215.5;
        QTest::newRow("only other money") << QVariant() << QVariant(15.5) << false << 15.5;
        QTest::newRow("nothing at all") << QVariant() << QVariant() << false << 0.0;
    }
    void totalCountsEmptyAmountsAsZero()
    {
        QFETCH(QVariant, prefund);
        QFETCH(QVariant, other);
        QFETCH(bool, withLine);
        QFETCH(double, total);
        RPayment p = NewPayment(1, withLine ? QList<RPaymentdl>{PayLine(1, 200)} : QList<RPaymentdl>{});
        p.Prefund = prefund;
        p.OtherFund = other;
        p = SavedPayment(p);
        QCOMPARE(VariantToDouble(p.TotalFund), total);
        const RPayment loaded = LoadedPayment(p.Id);
        // Empty amounts come back null after the round trip rather than as 0, while TotalFund is
        // never null.
        QCOMPARE(loaded.Prefund.isNull(), prefund.isNull());
        QCOMPARE(loaded.OtherFund.isNull(), other.isNull());
        QVERIFY(!loaded.TotalFund.isNull());
        QCOMPARE(VariantToDouble(loaded.TotalFund), total);
        // The list too: an empty amount does not empty the total.
        TPaymentSet list;
        list.OpenWhere();
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QVERIFY(!list.TotalFundFld->Value().isNull());
        QCOMPARE(VariantToDouble(list.TotalFundFld->Value()), total);
    }

    void settlementFollowsPaymentsOfBothDirections()
    {
        // Before any payment: signed amounts, nothing paid.
        QMap<QString, QString> before = settlementOf(1);
        // The return shows as a negative total and balance.
        QCOMPARE(before.value(S("AR1")), S("1000/-/-/1000"));
        QCOMPARE(before.value(S("AR2")), S("-50/-/-/-50"));
        QCOMPARE(before.value(S("AR3")), S("300/-/-/300"));
        // The supplier condition leaves out supplier 2's arrival 4.
        QVERIFY(!before.contains(S("AR4")));

        // 600 paid with 50 discount on arrival 1: 350 open.
        SavedPayment(NewPayment(1, {PayLine(1, 600, 50)}));
        // Balance is total minus paid minus discount: 1000 - 600 - 50 = 350.
        QCOMPARE(settlementOf(1).value(S("AR1")), S("1000/600/50/350"));
        // Money received back ("减少") on arrival 1 raises its balance by 100.
        SavedPayment(NewPayment(1, {PayLine(1, 100)}, -1));
        // A Sign -1 line is subtracted from the paid amount: 600 - 100 = 500, and the balance is
        // 1000 - 500 - 50 = 450.
        QCOMPARE(settlementOf(1).value(S("AR1")), S("1000/500/50/450"));
        // The return of 50 settled by a line of -50 reaches 0.
        SavedPayment(NewPayment(1, {PayLine(2, -50)}));
        // -50 - (-50) = 0; the discount column stays null because no discount was typed.
        QCOMPARE(settlementOf(1).value(S("AR2")), S("-50/-50/-/0"));
        // A prepayment only: saved, total 500, no balance changes.
        RPayment pre = NewPayment(1, {});
        // A payment with no lines and only a prepayment.
        pre.Prefund = 500;
        pre = SavedPayment(pre);
        QCOMPARE(VariantToDouble(pre.TotalFund), 500.0);
        // With no lines, PayFund is saved as 0 rather than null.
        QCOMPARE(VariantToDouble(pre.PayFund), 0.0);
        const QMap<QString, QString> after = settlementOf(1);
        QCOMPARE(after.value(S("AR1")), S("1000/500/50/450"));
        // AR3 is unaudited but still listed, with nothing paid on it.
        QCOMPARE(after.value(S("AR3")), S("300/-/-/300"));

        // Open only: the settled return leaves, the unaudited arrival stays.
        QCOMPARE(settlementOf(1, true).keys(), (QStringList{S("AR1"), S("AR3")}));
        // Overpaid counts as open too (a negative balance).
        SavedPayment(NewPayment(2, {PayLine(4, 90)}));
        // 90 paid on 80 gives 80 - 90 = -10. That balance is not zero, so the open-only filter
        // keeps the arrival.
        QCOMPARE(settlementOf(2, true).value(S("AR4")), S("80/90/-/-10"));
    }

    void settlementMatchesByNumberWhateverTheAuditState()
    {
        RPayment p = SavedPayment(NewPayment(1, {PayLine(1, 200)}));
        // Audits the first payment, so audited and unaudited payments are both counted below.
        QVERIFY(TPaymentSet::CheckBill(p));
        // Unaudited payment, and a line whose BuyId is wrong but whose number
        // names arrival 3: the number decides.
        RPaymentdl odd = PayLine(3, 100);
        // The line's BuyId points at arrival 1, but its BuyCode still says "AR3".
        odd.BuyId = 1;
        SavedPayment(NewPayment(1, {odd, PayLine(1, 50)}));
        const QMap<QString, QString> s = settlementOf(1);
        // AR1 gets 200 from the audited payment plus 50, which is 250, leaving 750. The odd line's
        // 100 goes to AR3, leaving 300 - 100 = 200.
        QCOMPARE(s.value(S("AR1")), S("1000/250/-/750"));
        QCOMPARE(s.value(S("AR3")), S("300/100/-/200"));
    }

    void settlementConditions_data()
    {
        QTest::addColumn<QVariant>("checked");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        // A null check value sets no audit condition. "R3" matches part of "AR3". "A_" matches
        // nothing because "_" is taken literally, not as a wildcard.
        QTest::newRow("all") << QVariant() << QString() << QStringList{S("AR1"), S("AR2"), S("AR3")};
        QTest::newRow("audited") << QVariant(true) << QString() << QStringList{S("AR1"), S("AR2")};
        QTest::newRow("not audited") << QVariant(false) << QString() << QStringList{S("AR3")};
        QTest::newRow("number") << QVariant() << S("R3") << QStringList{S("AR3")};
        QTest::newRow("number literally") << QVariant() << S("A_") << QStringList{};
    }
    void settlementConditions()
    {
        QFETCH(QVariant, checked);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        TBuyGathering g;
        g.Where()->SupplierIdFld->SetValue(1);
        // A null QVariant here leaves the list unfiltered by audit state.
        g.Where()->CheckStatusFld->SetValue(checked);
        if (!code.isEmpty())
            g.Where()->CodeFld->SetValue(code);
        g.OpenWhere();
        QCOMPARE(settlement(g).keys(), expected);
    }

    void settlementSearchIsLiteralAndKeepsOpenOnly()
    {
        // A number containing '%' tests that the search treats it as a plain character.
        AddArrival(5, 1, QDate(2026, 3, 5), 10, 1, true, S("AR%5"));
        // Paying 1000 settles AR1 to a balance of 0, so open-only hides it; the return AR2 (-50)
        // stays open.
        SavedPayment(NewPayment(1, {PayLine(1, 1000)}));
        TBuyGathering g;
        g.Where()->SupplierIdFld->SetValue(1);
        g.OpenWhere();
        g.ShowOpenOnly();
        // Sorted keys, with "AR%5" first because '%' sorts before '2'.
        QCOMPARE(settlement(g).keys(), (QStringList{S("AR%5"), S("AR2"), S("AR3")}));
        // "%" matches only the number that actually contains a percent sign, not every row.
        g.SetSearch(g.CodeFld, S("%"));
        QCOMPARE(settlement(g).keys(), QStringList{S("AR%5")});
        // "R" matches every open number; AR1 stays hidden by open-only.
        g.SetSearch(g.CodeFld, S("R"));
        QCOMPARE(settlement(g).keys(), (QStringList{S("AR%5"), S("AR2"), S("AR3")}));
        // Read again: both filters stay.
        g.SetSearch(g.CodeFld, S("3"));
        // After re-reading, both the search "3" and open-only still apply.
        g.OpenWhere();
        QCOMPARE(settlement(g).keys(), QStringList{S("AR3")});
        // AsData reads the current row, here the only one left, arrival 3.
        const RBuyGathering row = g.AsData();
        QCOMPARE(row.Id, 3);
        QCOMPARE(row.BuymanName, S("王采购"));
        QCOMPARE(VariantToDouble(row.BalanceFund), 300.0);
    }

    void lineOfDeletedArrivalLoadsWithoutItsDetails()
    {
        const RPayment p = SavedPayment(NewPayment(1, {PayLine(1, 600, 50), PayLine(3, 100)}));
        // Line rows are removed first, then the arrival itself.
        Exec(S("delete from buydl where MastId=3"));
        Exec(S("delete from buy where Id=3"));
        // A new arrival takes the freed Id under another number.
        AddArrival(3, 2, QDate(2026, 3, 20), 999, 1, true, S("AR26030099"));
        const RPayment loaded = LoadedPayment(p.Id);
        QCOMPARE(loaded.Lines.size(), 2);
        const RPaymentdl &gone = loaded.Lines[1];
        QCOMPARE(gone.BuyCode, S("AR3"));
        QCOMPARE(gone.BuyId, 3);
        QCOMPARE(VariantToDouble(gone.dlPayFund), 100.0);
        QVERIFY(gone.BuyDate.isNull());
        QVERIFY(gone.Buyman.isEmpty());
        QVERIFY(gone.ShldFund.isNull());
        QVERIFY(!loaded.Lines[0].BuyDate.isNull());
        // 600 + 100; the 50 discount and the null prefund add nothing.
        QCOMPARE(VariantToDouble(loaded.TotalFund), 700.0);
    }

    void onlyTheMakerDeletes()
    {
        const RPayment p = SavedPayment(NewPayment(1, {PayLine(1, 600)}));
        // Switches to another operator with the same rights, who did not make the payment.
        LogIn(S("li"), S(",1024,1026,"));
        // The message starts as "stale" to show that a refused delete clears it; the refusal text
        // goes to the sink instead.
        QString message = S("stale");
        sink->Clear();
        QVERIFY(!TPaymentSet::DeleteBill(p, message));
        QVERIFY(message.isEmpty());
        QCOMPARE(sink->Messages, QStringList{S("\r\n不能改变该单据,因为您不是该单据的编制人.\t")});
        // The refused delete left the line in place.
        QCOMPARE(Count(S("select count(*) from paymentdl where MastId=:Id"), {DBParam(S("Id"), p.Id)}), 1);

        // Another operator may still change it while it is not audited; the
        // maker stays.
        RPayment changed = LoadedPayment(p.Id);
        changed.OtherFund = 5;
        // The payment is not audited, so a save by the other operator succeeds, and Billman stays
        // zhang.
        QVERIFY2(TPaymentSet::SaveBill(changed, message), qPrintable(message));
        QCOMPARE(LoadedPayment(p.Id).Billman, S("zhang"));
        // 600 + 5 = 605.
        QCOMPARE(VariantToDouble(LoadedPayment(p.Id).TotalFund), 605.0);

        // The maker deletes it, lines and all.
        LogIn(S("zhang"), S(",1024,1026,"));
        // Freshly loaded, so it carries the change made by "li".
        QVERIFY2(TPaymentSet::DeleteBill(LoadedPayment(p.Id), message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from payment")), 0);
        QCOMPARE(Count(S("select count(*) from paymentdl")), 0);
    }

    void auditedPaymentIsNeitherChangedNorDeleted()
    {
        RPayment p = SavedPayment(NewPayment(1, {PayLine(1, 600)}));
        // Audits the payment; it is loaded afterwards, so the copy knows it is audited.
        QVERIFY(TPaymentSet::CheckBill(p));
        RPayment stale = LoadedPayment(p.Id);
        stale.Prefund = 1;
        QString message;
        QVERIFY(!TPaymentSet::SaveBill(stale, message));
        QVERIFY2(message.contains(S("审核")), qPrintable(message));
        QVERIFY(!TPaymentSet::DeleteBill(stale, message));
        QVERIFY2(message.contains(S("审核")), qPrintable(message));
        // Neither the refused save nor the refused delete touched the line.
        QCOMPARE(Count(S("select count(*) from paymentdl")), 1);
    }

    void listConditions_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("handman");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QVariant>("checked");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{S("一"), S("二"), S("三")};
        // The three payments saved by listConditions: "一" on the 9th, audited, supplier 1, handler
        // 1, account 1; "二" on the 10th, prefund only, handler 2; "三" on the 11th, supplier 2,
        // account 2, Sign -1. Each end date includes its own day.
        QTest::newRow("all") << QDate() << QDate() << 0 << 0 << 0 << QVariant() << all;
        QTest::newRow("from the 10th") << QDate(2026, 3, 10) << QDate() << 0 << 0 << 0 << QVariant()
                                       << QStringList{S("二"), S("三")};
        QTest::newRow("to the 10th whole") << QDate() << QDate(2026, 3, 10) << 0 << 0 << 0 << QVariant()
                                           << QStringList{S("一"), S("二")};
        QTest::newRow("supplier 2") << QDate() << QDate() << 2 << 0 << 0 << QVariant() << QStringList{S("三")};
        QTest::newRow("handler 2") << QDate() << QDate() << 0 << 2 << 0 << QVariant() << QStringList{S("二")};
        QTest::newRow("account 2") << QDate() << QDate() << 0 << 0 << 2 << QVariant() << QStringList{S("三")};
        QTest::newRow("audited") << QDate() << QDate() << 0 << 0 << 0 << QVariant(true) << QStringList{S("一")};
        QTest::newRow("not audited") << QDate() << QDate() << 0 << 0 << 0 << QVariant(false)
                                     << QStringList{S("二"), S("三")};
    }
    void listConditions()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, supplier);
        QFETCH(int, handman);
        QFETCH(int, bank);
        QFETCH(QVariant, checked);
        QFETCH(QStringList, expected);
        // Every data row saves the same three payments again into its fresh database.
        RPayment a = NewPayment(1, {PayLine(1, 10)}, 1, QDate(2026, 3, 9));
        a.Note = S("一");
        a = SavedPayment(a);
        QVERIFY(TPaymentSet::CheckBill(a));
        RPayment b = NewPayment(1, {}, 1, QDate(2026, 3, 10));
        b.Note = S("二");
        b.HandmanId = 2;
        b.Prefund = 5;
        SavedPayment(b);
        RPayment c = NewPayment(2, {PayLine(4, 20)}, -1, QDate(2026, 3, 11));
        c.Note = S("三");
        c.BankId = 2;
        SavedPayment(c);

        TPaymentSet set;
        TPaymentWhere *w = set.Where();
        if (from.isValid())
            w->BeginDateFld->SetValue(QDateTime(from, QTime(0, 0)));
        if (to.isValid())
            w->EndDateFld->SetValue(QDateTime(to, QTime(0, 0)));
        if (supplier > 0)
            w->SupplierIdFld->SetValue(supplier);
        if (handman > 0)
            w->HandmanIdFld->SetValue(handman);
        if (bank > 0)
            w->BankIdFld->SetValue(bank);
        // A null value sets no audit condition.
        w->ChecksFld->SetValue(checked);
        set.OpenWhere();
        // The expected lists follow date order, which is the order the list returns here.
        QCOMPARE(paymentCodes(set), expected);
    }

    void printValuesCarryTheSupplierAndTheTotal()
    {
        // Fills supplier 1's contact and bank columns so the print values can be checked to carry
        // them.
        Exec(S("update supplier set Linkman='赵经理', Tel='010-1', Fax='010-2', Addr='北京路8号', Bank='工行', "
               "AccName='东方钢材公司', BankId='6222' where Id=1"));
        // Sign -1 prints as "减少".
        RPayment p = NewPayment(1, {PayLine(1, 600, 50)}, -1);
        p.OtherFund = 12.5;
        // Reloaded, so the print values come from stored data and its joined names.
        p = LoadedPayment(SavedPayment(p).Id);
        QMap<QString, QString> v;
        for (const auto &pair : TPaymentSet::PrintValues(p))
            v.insert(pair.first, pair.second);
        QCOMPARE(v.value(S("Supplier")), S("东方钢材"));
        QCOMPARE(v.value(S("SupplierLinkman")), S("赵经理"));
        QCOMPARE(v.value(S("SupplierTel")), S("010-1"));
        QCOMPARE(v.value(S("SupplierFax")), S("010-2"));
        QCOMPARE(v.value(S("SupplierAddr")), S("北京路8号"));
        QCOMPARE(v.value(S("SupplierBank")), S("工行"));
        QCOMPARE(v.value(S("SupplierAccName")), S("东方钢材公司"));
        QCOMPARE(v.value(S("SupplierBankId")), S("6222"));
        QCOMPARE(v.value(S("Sign")), S("减少"));
        // A null prefund prints as an empty string. Amounts print with two decimals: 600 + 12.5 =
        // 612.50.
        QCOMPARE(v.value(S("Prefund")), QString());
        QCOMPARE(v.value(S("OtherFund")), S("12.50"));
        QCOMPARE(v.value(S("TotalFund")), S("612.50"));
        QCOMPARE(v.value(S("BankName")), S("工行基本户"));
        QCOMPARE(v.value(S("Handman")), S("王采购"));
        QCOMPARE(v.value(S("Billman")), S("zhang"));
        QVERIFY(v.value(S("BizDate")).startsWith(S("2026-03-10")));
        // The print values hold exactly 21 entries, so adding or dropping one breaks this check.
        QCOMPARE(v.size(), 21);
    }

    void lineSetKeepsRunningSums()
    {
        TPaymentdlSet lines;
        int fired = 0;
        // Counts the notifications of a changed Totalfund.
        lines.OnTotalfundChanged = [&fired] { ++fired; };
        RPayment p;
        p.Lines = {PayLine(1, 600, 50), PayLine(2, -50)};
        lines.SetAsDatas(p.Lines);
        // Totalfund sums dlPayFund: 600 + (-50) = 550. Disfund sums the discounts: 50.
        QCOMPARE(lines.Totalfund(), 550.0);
        QCOMPARE(lines.Disfund(), 50.0);
        QVERIFY(fired >= 1);

        RBuyGathering row;
        row.Id = 3;
        row.Code = S("AR3");
        // A gathering row with a negative total and an open balance of 280.
        row.TotalFund = -300.0;
        row.BalanceFund = 280.0;
        // The new line proposes the balance as its payment: 550 + 280 = 830. Its ShldFund comes
        // out as 300 from a TotalFund of -300.
        lines.AppendLine(TPaymentdlSet::LineFromGathering(row));
        QCOMPARE(lines.Totalfund(), 830.0);
        const RPaymentdl added = lines.AsData();
        // dlId -1 marks a line not yet saved.
        QCOMPARE(added.dlId, -1);
        QCOMPARE(VariantToDouble(added.ShldFund), 300.0);

        // A value typed into the current line counts before it is posted.
        TMemDataSet *ds = lines.DataSet();
        fired = 0;
        // Edits the current row, the appended line. Setting it to 100 gives 830 - 280 + 100 = 650
        // before Post.
        ds->Edit();
        lines.dlPayFundFld->SetValue(100.0);
        QCOMPARE(lines.Totalfund(), 650.0);
        lines.dlDisFundFld->SetValue(QVariant());
        ds->Post();
        QVERIFY(fired >= 1);
        QCOMPARE(lines.Totalfund(), 650.0);
        // With the discount null, the calculated actual amount is the payment alone: 100.
        QCOMPARE(VariantToDouble(lines.dlActFundCalcFld->Value()), 100.0);

        // Deleting a line lowers the sums again; the current row stays put.
        ds->First();
        // Removes the first line (600 paid, 50 discount): 650 - 600 = 50, and the discount sum
        // drops to 0.
        ds->Delete();
        QCOMPARE(lines.Totalfund(), 50.0);
        QCOMPARE(lines.Disfund(), 0.0);
        QCOMPARE(lines.AsDatas().size(), 2);
    }
};

XIANGBO_TEST(TestPayment);
#include "tst_payment.moc"
