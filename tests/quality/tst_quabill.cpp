// The inspection store: the findings stored and the arrival columns read by
// join (current values, a vanished arrival line still loading), the total
// from the arrival amounts, the refusals before any database work, the
// inspection made from an arrival, the arrival line details by inspection
// state and the inspection list's conditions.
#include "QuaFixtures.h"

#include "data/Exceptions.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/inspection/QuaSet.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace quafix;

namespace {

// The arrival line ids the details list, sorted.
QList<int> detailLines(TBuyDetails &details)
{
    // Reads the dlId column of every record and sorts the result, so comparisons do not depend on
    // the query's row order.
    QList<int> out;
    const TMemDataSet &ds = *details.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << VariantToInt(ds.ValueAt(i, details.dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

QStringList listCodes(TQuaSet &set)
{
    // Collects the UserCode of each listed inspection, sorted so the expected lists can be written
    // in alphabetical order.
    QStringList out;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, set.UserCodeFld->Index()).toString();
    out.sort();
    return out;
}

} // namespace

// Each test starts from a fresh database built in init and dropped in cleanup, so inspections
// saved by one test never reach another.
class TestQuaBill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Arrival 1 of supplier 1 (lines 4 x 2.5 and 3 x 1.25), arrival 2 of
    // supplier 2 (line 5 x 2), arrival 3 of supplier 1 not audited (2 x 7).
    QList<int> a1, a2, a3;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Fixes the database clock, so generated codes and today's date are the same on every run.
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        // Supplier 2 and employee 2 join the master rows. Arrival 2 and some of the inspectors
        // below use them.
        master::AddSupplier(S("西部五金"), 2);
        master::AddEmployee(S("李质检"), 2);
        // Logs in as zhang, who becomes the Billman and is the auditor named in the refusal
        // messages.
        LogIn(S("zhang"), S(",1070,1071,"));
        // An order line, so that the inspection shows the order's number.
        Exec(S("insert into buorderfrm(Id, Code, SupplierId, BizDate, Billman) values (1, 'OD26030001', 1, "
               ":D, 'sa')"),
             {DBParam(S("D"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)))});
        Exec(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty, Price) values (7, 1, 1, 4, 2.5)"));
        a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, 2.5}, {2, 3, 1.25}}, true, 1, 7);
        a2 = AddArrival(2, 2, QDate(2026, 3, 3), {{3, 5, 2.0}});
        a3 = AddArrival(3, 1, QDate(2026, 3, 4), {{1, 2, 7.0}}, false);
    }
    void cleanup() { db.reset(); }

    void saveStoresFindingsAndLoadsArrivalColumns()
    {
        // One finding of 2 units and one left NULL. The stored master columns are checked first; a
        // reload then reads the findings from the inspection and the goods, supplier, date and
        // order columns through the arrival line.
        RQua q = SavedQua(NewQua({QuaLine(a1[0], 2, 10.0), QuaLine(a1[1], {}, 3.75)}));
        // The code is generated on save, and the Billman is the logged-in user.
        QVERIFY(q.Code.startsWith(S("QA2603")));
        QCOMPARE(q.Billman, S("zhang"));
        // The arrival amounts, not the unqualified part: 10 + 3.75.
        QCOMPARE(VariantToDouble(q.TotalFund), 13.75);
        // The stored total equals the value returned in q.
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buqualifrm where Id=:Id"), {DBParam(S("Id"), q.Id)})),
                 13.75);
        QCOMPARE(Scalar(S("select Notes from buqualifrm where Id=:Id"), {DBParam(S("Id"), q.Id)}).toString(),
                 S("抽检"));

        RQua loaded;
        loaded.Id = q.Id;
        QVERIFY(TQuaBill2::LoadBill(loaded));
        QCOMPARE(loaded.UserCode, S("JY-1"));
        QCOMPARE(loaded.HandmanId, 1);
        // The inspector's name is read from employee 1 of the master rows.
        QCOMPARE(loaded.HandmanName, S("王采购"));
        QCOMPARE(loaded.Note, S("抽检"));
        QCOMPARE(loaded.Lines.size(), 2);
        const RQuadl &l = loaded.Lines[0];
        QCOMPARE(l.BuydlId, a1[0]);
        QCOMPARE(VariantToDouble(l.UnQty), 2.0);
        QCOMPARE(l.Quatxt, S("划伤"));
        QCOMPARE(l.Trtmnt, S("退回"));
        QCOMPARE(l.WareId, 1);
        // The goods columns come from ware 1 of the master rows, reached through the arrival line.
        QCOMPARE(l.WareS[0], S("W001"));
        QCOMPARE(l.WareS[11], S("张"));
        QCOMPARE(l.WareColor, S("蓝"));
        QCOMPARE(VariantToDouble(l.Qty), 4.0);
        QCOMPARE(VariantToDouble(l.Price), 2.5);
        QCOMPARE(VariantToDouble(l.Fund), 10.0);
        QCOMPARE(l.SupplierId, 1);
        QCOMPARE(l.SupplierName, S("东方钢材"));
        // The date and the order code come from the arrival and its order line, not from the
        // inspection.
        QCOMPARE(Tracking::DayOf(l.BuyDate), QDate(2026, 3, 2));
        QCOMPARE(l.OrderCode, S("OD26030001"));
        // A finding never typed stays NULL; the inspection's own note is not
        // the arrival line's.
        QVERIFY(loaded.Lines[1].UnQty.isNull());
        QVERIFY(loaded.Lines[1].dlNote.isEmpty());
    }

    void changedArrivalShowsOnReopeningAndVanishedLineStillLoads()
    {
        // Arrival values are read fresh on every load, and an arrival line deleted after saving
        // still loads with its findings.
        const RQua q = SavedQua(NewQua({QuaLine(a1[0], 0, 10.0), QuaLine(a2[0], {}, 10.0)}));
        // Changes quantity and amount after the inspection was saved; the reload must show 6 and
        // 15.
        Exec(S("update buydl set Qty=6, Fund=15 where dlId=:Id"), {DBParam(S("Id"), a1[0])});
        Exec(S("delete from buydl where dlId=:Id"), {DBParam(S("Id"), a2[0])});
        RQua loaded;
        loaded.Id = q.Id;
        QVERIFY(TQuaBill2::LoadBill(loaded));
        QCOMPARE(loaded.Lines.size(), 2);
        QCOMPARE(VariantToDouble(loaded.Lines[0].Qty), 6.0);
        QCOMPARE(VariantToDouble(loaded.Lines[0].Fund), 15.0);
        const RQuadl &gone = loaded.Lines[1];
        QCOMPARE(gone.BuydlId, a2[0]);
        QVERIFY(gone.Qty.isNull());
        // Joined columns of a missing arrival line come back as NULL, 0 and empty, while the
        // inspection's own columns survive.
        QCOMPARE(gone.WareId, 0);
        QVERIFY(gone.SupplierName.isEmpty());
        QCOMPARE(gone.Trtmnt, S("退回"));
        // Saved again: the total follows the arrival as it is now.
        QString message;
        QVERIFY2(TQuaBill2::SaveBill(loaded, message), qPrintable(message));
        // The total is recomputed from current arrival amounts: 15 from the changed line and
        // nothing from the deleted one.
        QCOMPARE(VariantToDouble(loaded.TotalFund), 15.0);
    }

    void refusals_data()
    {
        // Each row gives the inspector id, 1-based positions into a1 + a2 and the full message.
        // Every message part begins with "\r\n", the missing-inspector part comes before the
        // empty-lines part, and a duplicate pair is reported once from each side.
        QTest::addColumn<int>("handman");
        QTest::addColumn<QList<int>>("lines"); // 1-based arrival lines of a1/a2
        QTest::addColumn<QString>("message");
        const QString noLines = S("\r\n明细不能为空,至少需要添加一条记录");
        QTest::newRow("no lines") << 1 << QList<int>{} << noLines;
        QTest::newRow("no inspector, no lines") << -1 << QList<int>{} << S("\r\n必须填写以下项目: 经手") + noLines;
        QTest::newRow("same arrival line twice")
            << 1 << QList<int>{1, 1} << S("\r\n明细第 1 行与第 2 行的记录重复.\r\n明细第 2 行与第 1 行的记录重复.");
        // Positions 1 and 3 hold the same arrival line; the line in between does not hide the
        // pair.
        QTest::newRow("pair among three")
            << 1 << QList<int>{1, 3, 1}
            << S("\r\n明细第 1 行与第 3 行的记录重复.\r\n明细第 3 行与第 1 行的记录重复.");
        // Both 0 and -1 count as having no inspector.
        QTest::newRow("no inspector only") << 0 << QList<int>{1, 2} << S("\r\n必须填写以下项目: 经手");
    }

    void refusals()
    {
        QFETCH(int, handman);
        QFETCH(QList<int>, lines);
        QFETCH(QString, message);
        const QList<int> all = a1 + a2;
        QList<RQuadl> quaLines;
        for (int n : lines)
            quaLines << QuaLine(all[n - 1]);
        RQua q = NewQua(quaLines, QDate(2026, 3, 9), handman);
        // Refused before any database work: without the table a statement
        // would fail.
        TTestDatabase::Current()->ExecAsOwner(S("drop table buqualifrmdl"));
        TTestDatabase::Current()->ExecAsOwner(S("drop table buqualifrm"));
        int steps = 0;
        // Counts each step the store reports. The hook is cleared on both paths, so it cannot
        // reach later tests.
        BillStore::SaveHook = [&steps](const char *, int) { ++steps; };
        QString got;
        bool saved = true;
        try {
            saved = TQuaBill2::SaveBill(q, got);
        } catch (const EDatabaseError &e) {
            BillStore::SaveHook = nullptr;
            QFAIL(qPrintable(S("reached the database: ") + e.Message()));
        }
        BillStore::SaveHook = nullptr;
        QVERIFY(!saved);
        QCOMPARE(got, message);
        QCOMPARE(steps, 0);
        // A refused save leaves the bill's Id at 0.
        QCOMPARE(q.Id, 0);
    }

    void updateRemovesLinesAndKeepsNullFindings()
    {
        // Re-saving drops removed lines, writes a cleared finding as NULL and keeps a 0 finding as
        // 0. An audit then locks the bill until it is un-audited.
        RQua q = SavedQua(NewQua({QuaLine(a1[0], 2, 10.0), QuaLine(a1[1], {}, 3.75), QuaLine(a2[0], 0, 10.0)}));
        // Remembers the first line's stored id, to find the same row after the update.
        const int kept = q.Lines[0].dlId;
        q.Lines.removeAt(1);
        q.Lines[0].UnQty = QVariant();
        q.Lines[0].Quatxt = S("复检合格");
        QString message;
        QVERIFY2(TQuaBill2::SaveBill(q, message), qPrintable(message));
        // After removing a1[1], the total is 10 + 10 = 20.
        QCOMPARE(VariantToDouble(q.TotalFund), 20.0);
        QCOMPARE(Count(S("select count(*) from buqualifrmdl where MastId=:Id"), {DBParam(S("Id"), q.Id)}), 2);
        QVERIFY(Scalar(S("select UnQty from buqualifrmdl where dlId=:Id"), {DBParam(S("Id"), kept)}).isNull());
        QCOMPARE(Scalar(S("select Quatxt from buqualifrmdl where dlId=:Id"), {DBParam(S("Id"), kept)}).toString(),
                 S("复检合格"));
        // 0 is kept as 0, not turned into NULL.
        QCOMPARE(VariantToDouble(Scalar(S("select UnQty from buqualifrmdl where BuydlId=:Id"),
                                        {DBParam(S("Id"), a2[0])})),
                 0.0);

        // Audited: nobody changes or deletes it; deleting it once un-audited
        // releases its arrival lines.
        QVERIFY(TQuaBill2::CheckBill(q));
        QVERIFY(!TQuaBill2::SaveBill(q, message));
        QVERIFY(message.startsWith(S("单据已经被用户zhang在")));
        QVERIFY(!TQuaBill2::DeleteBill(q, message));
        QCOMPARE(message, S("单据已经被其他用户zhang审核,不允许删除."));
        // A second CheckBill reverses the audit, after which a reloaded copy deletes the bill and
        // its lines.
        QVERIFY(TQuaBill2::CheckBill(q));
        RQua reloaded;
        reloaded.Id = q.Id;
        QVERIFY(TQuaBill2::LoadBill(reloaded));
        QVERIFY(TQuaBill2::DeleteBill(reloaded, message));
        QCOMPARE(Count(S("select count(*) from buqualifrmdl")), 0);
        QCOMPARE(Count(S("select count(*) from buqualifrm")), 0);
    }

    void newFromArrival()
    {
        RBuy arrival;
        arrival.Id = 1;
        arrival.BizDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        arrival.SupplierId = 1;
        arrival.SupplierName = S("东方钢材");
        arrival.BuymanId = 2;
        arrival.BuymanName = S("李质检");
        arrival.Note = S("到货1");
        RQua untouched = NewQua({QuaLine(a2[0])});
        // With no arrival lines, NewFromArrival returns false and leaves the target as it was.
        QVERIFY(!TQuaBill2::NewFromArrival(arrival, untouched));
        QCOMPARE(untouched.Lines.size(), 1);

        RBuydl line;
        line.dlId = a1[0];
        line.WareId = 1;
        line.WareS[1] = S("钢板1");
        line.WareColor = S("蓝");
        line.Qty = 4.0;
        line.Price = 2.5;
        line.Fund = 10.0;
        line.dlNote = S("行1");
        line.OrderCode = S("OD26030001");
        line.PlanCode = S("PL26020001");
        arrival.Lines << line;
        line.dlId = a1[1];
        line.Fund = 3.75;
        arrival.Lines << line;
        RQua q;
        // With lines, it fills a new, unsaved inspection: Id 0, the arrival's buyer as inspector,
        // the arrival's note, the Billman from the login and today's date from the pinned clock.
        QVERIFY(TQuaBill2::NewFromArrival(arrival, q));
        QCOMPARE(q.Id, 0);
        QCOMPARE(q.HandmanId, 2);
        QCOMPARE(q.Note, S("到货1"));
        // The total stays 0 until the bill is saved.
        QCOMPARE(VariantToDouble(q.TotalFund), 0.0);
        QCOMPARE(q.Billman, S("zhang"));
        QCOMPARE(Tracking::DayOf(q.BizDate), kMarch.date());
        QCOMPARE(q.Lines.size(), 2);
        const RQuadl &l = q.Lines[0];
        // Each line is new (dlId 0) and points at its arrival line. It copies the goods, supplier,
        // date, quantity, note and order and plan codes, and has no finding.
        QCOMPARE(l.dlId, 0);
        QCOMPARE(l.BuydlId, a1[0]);
        QCOMPARE(l.WareS[1], S("钢板1"));
        QCOMPARE(l.SupplierName, S("东方钢材"));
        QCOMPARE(Tracking::DayOf(l.BuyDate), QDate(2026, 3, 2));
        QCOMPARE(VariantToDouble(l.Qty), 4.0);
        QCOMPARE(l.dlNote, S("行1"));
        QCOMPARE(l.OrderCode, S("OD26030001"));
        QCOMPARE(l.PlanCode, S("PL26020001"));
        QVERIFY(l.UnQty.isNull());
        // Saved as it is, the total is the arrival's amount.
        QString message;
        QVERIFY2(TQuaBill2::SaveBill(q, message), qPrintable(message));
        // Saving computes 10 + 3.75 from the arrival lines.
        QCOMPARE(VariantToDouble(q.TotalFund), 13.75);
    }

    // Through the arrival store: an arrival saved and loaded as its editor
    // has it makes the inspection; the inspection then keeps the arrival
    // from being deleted until it is deleted itself.
    void arrivalStoreRoundTrip()
    {
        // The arrival has no Id, so SaveBill inserts it and sets the Id that the reload uses.
        RBuy arrival;
        arrival.BizDate = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
        arrival.SupplierId = 2;
        arrival.DeptId = 1;
        arrival.TypeId = 1;
        arrival.BuymanId = 2;
        arrival.Note = S("整单到货");
        RBuydl line;
        line.WareId = 2;
        line.Qty = 6.0;
        line.Price = 1.5;
        line.OrdlId = 7;
        arrival.Lines << line;
        QString message;
        QVERIFY2(TBuyBill2::SaveBill(arrival, message), qPrintable(message));
        RBuy loaded;
        loaded.Id = arrival.Id;
        QVERIFY(TBuyBill2::LoadBill(loaded));

        RQua q;
        QVERIFY(TQuaBill2::NewFromArrival(loaded, q));
        QCOMPARE(q.HandmanId, 2);
        QCOMPARE(q.Note, S("整单到货"));
        QCOMPARE(q.Lines.size(), 1);
        QCOMPARE(q.Lines[0].BuydlId, loaded.Lines[0].dlId);
        QCOMPARE(q.Lines[0].SupplierName, S("西部五金"));
        QCOMPARE(q.Lines[0].OrderCode, S("OD26030001"));
        QVERIFY2(TQuaBill2::SaveBill(q, message), qPrintable(message));
        // 6 × 1.5 = 9.
        QCOMPARE(VariantToDouble(q.TotalFund), 9.0);

        // While the inspection exists the arrival cannot be deleted, and the message names the
        // inspection's code. Deleting the inspection lifts the block.
        QVERIFY(!TBuyBill2::CanDeleteBill(loaded, message));
        QVERIFY2(message.contains(q.Code), qPrintable(message));
        QVERIFY(TQuaBill2::DeleteBill(q, message));
        QVERIFY2(TBuyBill2::CanDeleteBill(loaded, message), qPrintable(message));
    }

    // "生成检验" on an arrival part of which is inspected: only the lines
    // not inspected yet, the others counted; an arrival inspected whole
    // makes nothing.
    void newFromArrivalLeavesInspectedLinesOut()
    {
        // Inspects a1[1] first, so only a1[0] remains open.
        SavedQua(NewQua({QuaLine(a1[1], {}, 3.75)}));
        RBuy arrival;
        arrival.Id = 1;
        arrival.SupplierId = 1;
        arrival.BuymanId = 1;
        for (int id : a1) {
            RBuydl line;
            line.dlId = id;
            line.WareId = 1;
            line.Qty = 1.0;
            arrival.Lines << line;
        }
        RQua q;
        int inspected = -1;
        // inspected receives the count of arrival lines already covered: 1 here. After q is saved
        // the count is 2, nothing is left, and the call returns false with the target untouched.
        QVERIFY(TQuaBill2::NewFromArrival(arrival, q, &inspected));
        QCOMPARE(inspected, 1);
        QCOMPARE(q.Lines.size(), 1);
        QCOMPARE(q.Lines[0].BuydlId, a1[0]);
        SavedQua(q);

        RQua untouched = NewQua({QuaLine(a2[0])});
        QVERIFY(!TQuaBill2::NewFromArrival(arrival, untouched, &inspected));
        QCOMPARE(inspected, 2);
        QCOMPARE(untouched.Lines.size(), 1);
        // Of the three ids given, only the two of arrival 1 are covered in this test.
        QCOMPARE(TQuaBill2::InspectedLines(a1 + a2), (QSet<int>{a1[0], a1[1]}));
    }

    // One inspection line per arrival line: a line another inspection
    // covers is refused with that inspection named and nothing stored; the
    // arrival line details keep listing it once. The database's unique
    // index refuses a second line written past the store.
    void arrivalLineInspectedOnce()
    {
        const RQua first = SavedQua(NewQua({QuaLine(a1[0], 2, 10.0), QuaLine(a1[1], {}, 3.75)}));
        RQua second = NewQua({QuaLine(a2[0], 0, 10.0), QuaLine(a1[1], 1, 3.75)});
        QString message;
        QVERIFY(!TQuaBill2::SaveBill(second, message));
        // The refusal names the second line and the earlier inspection's code.
        QCOMPARE(message, S("\r\n明细第 2 行: 质检单%1已引用此到货记录, 不能重复检验.").arg(first.Code));
        // Nothing from the refused bill is written.
        QCOMPARE(Count(S("select count(*) from buqualifrm")), 1);

        TBuyDetails details;
        // The Inspected filter lists a1[1] once, even though two saves referenced it; the amounts
        // 10 + 3.75 confirm there is no doubled row.
        details.Where()->QuaTypeFld->SetValue(BuyQuaType::Inspected);
        details.OpenWhere();
        QCOMPARE(detailLines(details), (QList<int>{a1[0], a1[1]}));
        double sum = 0;
        for (int r = 0; r < details.DataSet()->RecordCount(); ++r)
            sum += VariantToDouble(details.DataSet()->ValueAt(r, details.FundFld->Index()));
        QCOMPARE(sum, 13.75);

        // Written directly, bypassing the store, a second reference to a1[1] throws from the
        // database.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 Exec(S("insert into buqualifrmdl(dlId, MastId, BuydlId) values (999, :M, :B)"),
                                      {DBParam(S("M"), first.Id), DBParam(S("B"), a1[1])}));
        // Dropping the duplicate line lets the same bill save.
        second.Lines.removeLast();
        QVERIFY2(TQuaBill2::SaveBill(second, message), qPrintable(message));
    }

    void detailsByInspectionState_data()
    {
        // Two inspections cover a1 and a2 with findings of 2, NULL and 0. Each row picks an
        // inspection-state filter (-1 for none) and a supplier (0 for none), and lists the
        // expected positions in a1 + a2 + a3.
        QTest::addColumn<int>("quaType");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<QList<int>>("expected"); // positions in a1 + a2 + a3
        // a1[0] inspected with UnQty 2, a1[1] with NULL, a2[0] with 0;
        // a3[0] not inspected.
        QTest::newRow("not inspected") << int(BuyQuaType::NotInspected) << 0 << QList<int>{3};
        QTest::newRow("inspected") << int(BuyQuaType::Inspected) << 0 << QList<int>{0, 1, 2};
        // A NULL finding and a 0 finding both count as qualified; only a1[0], with 2 units, is
        // unqualified.
        QTest::newRow("all qualified: NULL and 0") << int(BuyQuaType::Qualified) << 0 << QList<int>{1, 2};
        QTest::newRow("with unqualified units") << int(BuyQuaType::Unqualified) << 0 << QList<int>{0};
        QTest::newRow("qualified of supplier 2") << int(BuyQuaType::Qualified) << 2 << QList<int>{2};
        // Supplier 1 owns arrivals 1 and 3, including the unaudited one.
        QTest::newRow("any state of supplier 1") << -1 << 1 << QList<int>{0, 1, 3};
    }

    void detailsByInspectionState()
    {
        QFETCH(int, quaType);
        QFETCH(int, supplier);
        QFETCH(QList<int>, expected);
        SavedQua(NewQua({QuaLine(a1[0], 2, 10.0), QuaLine(a1[1], {}, 3.75)}));
        SavedQua(NewQua({QuaLine(a2[0], 0, 10.0)}));
        const QList<int> all = a1 + a2 + a3;
        QList<int> want;
        for (int i : expected)
            want << all[i];
        TBuyDetails details;
        // A negative quaType sets no filter, so every state is listed.
        if (quaType >= 0)
            details.Where()->QuaTypeFld->SetValue(quaType);
        if (supplier > 0)
            details.Where()->SupplierIdFld->SetValue(supplier);
        details.OpenWhere();
        QCOMPARE(detailLines(details), want);
    }

    void detailRowCarriesArrivalAndSignedFigures()
    {
        // A return of 5 at 10 with tax rate 17: the quantity and amount
        // carry the sign, the price does not.
        const QList<int> ret = AddArrival(4, 2, QDate(2026, 3, 5), {{3, 5, 10.0}}, true, 2);
        Exec(S("update buy set TaxRate=17 where Id=4"));
        // A finding of 1 unit on the return line, dated by NewQua's default.
        SavedQua(NewQua({QuaLine(ret[0], 1, -50.0)}));
        TBuyDetails details;
        details.Where()->TypeIdFld->SetValue(2);
        // Filtering on type 2 leaves exactly this one line.
        QCOMPARE(details.OpenWhere(), 1);
        const RBuyDetail r = details.AsData();
        QCOMPARE(r.MastId, 4);
        QCOMPARE(r.dlId, ret[0]);
        QCOMPARE(r.Code, S("AR4"));
        QCOMPARE(r.SupplierName, S("西部五金"));
        QCOMPARE(r.TypeName, S("采购退货"));
        QCOMPARE(VariantToDouble(r.Qty), -5.0);
        QCOMPARE(VariantToDouble(r.Price), 10.0);
        QCOMPARE(VariantToDouble(r.Fund), -50.0);
        // The pure figures strip a 17 percent tax: 10 / 1.17 ≈ 8.547 for the price, and −50 / 1.17
        // ≈ −42.735 for the amount, which keeps its sign.
        QVERIFY(qAbs(VariantToDouble(r.PurePrice) - 10 / 1.17) < 1e-9);
        QVERIFY(qAbs(VariantToDouble(r.PureFund) + 50 / 1.17) < 1e-9);
        // The inspection's finding and date are joined onto the arrival row.
        QCOMPARE(VariantToDouble(details.UnqualifiedFld->Value()), 1.0);
        QCOMPARE(Tracking::DayOf(details.QuaDateFld->Value()), QDate(2026, 3, 9));

        // The picker's line from it: the arrival's values, note empty.
        const RQuadl line = TQuaBill2::LineFromDetail(r);
        // LineFromDetail copies the arrival values, signed amount included, and leaves the finding
        // and note empty.
        QCOMPARE(line.BuydlId, ret[0]);
        QCOMPARE(line.SupplierId, 2);
        QCOMPARE(VariantToDouble(line.Fund), -50.0);
        QCOMPARE(line.WareS[0], S("W003"));
        QVERIFY(line.dlNote.isEmpty());
        QVERIFY(line.UnQty.isNull());
    }

    void listConditions_data()
    {
        // Each row sets a supplier and an inspector (0 for none), an audit state (null for none)
        // and a user-code fragment, and gives the codes expected in the list.
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("handman");
        QTest::addColumn<QVariant>("checks");
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<QStringList>("expected");
        // JY-A: supplier 1 by inspector 1, audited; JY-B: suppliers 1 and 2
        // by inspector 2; JY-C: supplier 2 by inspector 1.
        QTest::newRow("all") << 0 << 0 << QVariant() << QString() << QStringList{S("JY-A"), S("JY-B"), S("JY-C")};
        QTest::newRow("supplier 1") << 1 << 0 << QVariant() << QString() << QStringList{S("JY-A"), S("JY-B")};
        QTest::newRow("supplier 2") << 2 << 0 << QVariant() << QString() << QStringList{S("JY-B"), S("JY-C")};
        QTest::newRow("inspector 1") << 0 << 1 << QVariant() << QString() << QStringList{S("JY-A"), S("JY-C")};
        QTest::newRow("supplier 2, inspector 1") << 2 << 1 << QVariant() << QString() << QStringList{S("JY-C")};
        QTest::newRow("audited") << 0 << 0 << QVariant(true) << QString() << QStringList{S("JY-A")};
        QTest::newRow("not audited") << 0 << 0 << QVariant(false) << QString() << QStringList{S("JY-B"), S("JY-C")};
        // A % in the user code is matched literally, not as a wildcard, so no code matches.
        QTest::newRow("user code literal %") << 0 << 0 << QVariant() << S("%") << QStringList{};
        // A fragment matches anywhere in the code.
        QTest::newRow("user code part") << 0 << 0 << QVariant() << S("-B") << QStringList{S("JY-B")};
    }

    void listConditions()
    {
        QFETCH(int, supplier);
        QFETCH(int, handman);
        QFETCH(QVariant, checks);
        QFETCH(QString, userCode);
        QFETCH(QStringList, expected);
        RQua a = NewQua({QuaLine(a1[0], {}, 10.0)});
        a.UserCode = S("JY-A");
        a = SavedQua(a);
        // Audits JY-A only, for the audited and not-audited rows.
        QVERIFY(TQuaBill2::CheckBill(a));
        RQua b = NewQua({QuaLine(a1[1], {}, 3.75), QuaLine(a2[0], {}, 10.0)}, QDate(2026, 3, 9), 2);
        b.UserCode = S("JY-B");
        SavedQua(b);
        // Another arrival line of supplier 2: each line is inspected once.
        const QList<int> a4 = AddArrival(4, 2, QDate(2026, 3, 5), {{3, 1, 2.0}});
        RQua c = NewQua({QuaLine(a4[0], {}, 2.0)});
        c.UserCode = S("JY-C");
        SavedQua(c);

        TQuaSet set;
        TQuaWhere *w = set.Where();
        if (supplier > 0)
            w->SupplierIdFld->SetValue(supplier);
        if (handman > 0)
            w->HandmanIdFld->SetValue(handman);
        // A null value is always passed through; the "all" row shows it leaves every audit state
        // listed.
        w->ChecksFld->SetValue(checks);
        if (!userCode.isEmpty())
            w->UserCodeFld->SetValue(userCode);
        set.OpenWhere();
        QCOMPARE(listCodes(set), expected);
    }
};

XIANGBO_TEST(TestQuaBill);
#include "tst_quabill.moc"
