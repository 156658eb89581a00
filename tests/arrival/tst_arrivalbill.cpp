// The arrival store: numbering, totals and the round trip, saves that write
// only what changed, the maker and audit rules, the delete checks against
// inspections and invoices, the arrivals made from plans, applications,
// orders and tracking rows, the tax-free values of the line set, the list
// with its signed figures and conditions, and the print values.
#include "ArrivalFixtures.h"

#include "data/Exceptions.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/arrival/BuydlSet.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace arrfix;

namespace
{

// The list's rows as "Code Qty Fund TotalFund", in list order.
QStringList listRows(const TBuyBillSums &set)
{
    // Each value is read by row position and the field's column index. The doubles go through
    // QString::arg in its default 'g' format, so whole numbers print without decimals: 12.0 comes
    // out as "12" and -6.0 as "-6".
    QStringList rows;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        rows << S("%1 %2 %3 %4")
                    .arg(ds.ValueAt(i, set.CodeFld->Index()).toString())
                    .arg(VariantToDouble(ds.ValueAt(i, set.QtyFld->Index())))
                    .arg(VariantToDouble(ds.ValueAt(i, set.FundFld->Index())))
                    .arg(VariantToDouble(ds.ValueAt(i, set.TotalFundFld->Index())));
    return rows;
}

} // namespace

// Every test gets a fresh test database from init and drops it in cleanup. init loads the
// fixtures' master rows, adds a second supplier and logs in operator zhang, so each arrival saved
// here has zhang as its maker unless a test switches operator.
class TestArrivalBill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // The recording sink returned by Install; tests clear it before a call and then compare the
    // exact messages the store reported.
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        // A new sink and a new database for each test, so no rows, numbers or messages carry over
        // between tests.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Pins the database clock; the expected numbers such as AR26030001 and the business date
        // proposed from a plan are compared against this moment.
        Database->SetClockOverride(kMarch);
        // The formats are process-wide settings, so they are set again before every test.
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        // Supplier 2 with a linkman and telephone; the print test reads them back, and the list's
        // supplier condition picks the one arrival given this supplier.
        master::AddSupplier(S("西部五金"), 2, {{S("Linkman"), S("刘经理")}, {S("Tel"), S("028-1234")}});
        // Every save made under this login records zhang as the maker.
        LogIn(S("zhang"), kArrivalRights);
    }
    void cleanup()
    {
        // The hook is static and its lambda in savesWriteOnlyWhatChanged captures a local by
        // reference; clearing it keeps later saves from calling into a destroyed stack frame.
        BillStore::LinesHook = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    // The two lines are 3 × 2.5 = 7.50 and 4 × 1.25 = 5.00, so the total is 12.50. As the first
    // arrival of the pinned month it gets Id 1, the first number, and line ids 1 and 2 in line
    // order.
    void newArrivalGetsNumbersAndRoundTrips()
    {
        RBuy b = NewArrival({ArrivalLine(1, 3, 2.5), ArrivalLine(2, 4, 1.25)});
        // A per-line note, checked after the reload to show line notes are stored and read back.
        b.Lines[1].dlNote = S("破损一件");
        b = SavedArrival(b);
        QCOMPARE(b.Id, 1);
        QCOMPARE(b.Code, S("AR26030001"));
        QCOMPARE(b.Billman, S("zhang"));
        QCOMPARE(VariantToDouble(b.TotalFund), 12.5); // 7.50 + 5.00
        QCOMPARE(b.Lines[0].dlId, 1);
        QCOMPARE(b.Lines[1].dlId, 2);
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buy where Id=1"))), 12.5);
        QCOMPARE(VariantToDouble(Scalar(S("select Fund from buydl where dlId=1"))), 7.5);

        // The load starts from nothing but the Id; every other field below comes from the
        // database, including the names joined from the master rows.
        RBuy loaded;
        loaded.Id = b.Id;
        QVERIFY(TBuyBill2::LoadBill(loaded));
        // OldCode, the type, the parties, the tax rate and the note are not set by this test; they
        // are the values the fixtures' NewArrival fills in.
        QCOMPARE(loaded.OldCode, S("SH-1"));
        QCOMPARE(loaded.TypeId, 1);
        QCOMPARE(loaded.TypeName, S("采购进货"));
        QCOMPARE(loaded.SupplierName, S("东方钢材"));
        QCOMPARE(loaded.BuymanName, S("王采购"));
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.TaxRate, 13);
        QCOMPARE(loaded.Note, S("到货"));
        QCOMPARE(loaded.Lines.size(), 2);
        QCOMPARE(loaded.Lines[1].WareS[1], S("钢板2"));
        QCOMPARE(loaded.Lines[1].WareS[11], S("张"));
        QCOMPARE(VariantToDouble(loaded.Lines[1].Fund), 5.0);
        QCOMPARE(loaded.Lines[1].dlNote, S("破损一件"));
        // An arrival line with no order reference reads back as 0 in memory, while the column
        // itself is stored as NULL.
        QCOMPARE(loaded.Lines[0].OrdlId, 0);
        QVERIFY(Scalar(S("select OrdlId from buydl where dlId=1")).isNull());
    }

    // A save writes its document once: the same document saved again writes
    // no line, a changed line is the only one written, and the header stays
    // one row with one number.
    void savesWriteOnlyWhatChanged()
    {
        RBuy b = SavedArrival(NewArrival({ArrivalLine(1, 3, 2), ArrivalLine(2, 4, 1), ArrivalLine(3, 5, 1)}));
        BillStore::TLineWrites writes;
        // The hook keeps the line-write counts of the latest save, so each check below sees only
        // the save just made.
        BillStore::LinesHook = [&writes](const BillStore::TLineWrites &w) { writes = w; };
        QString message;
        QVERIFY(TBuyBill2::SaveBill(b, message));
        // Saving the document unchanged writes no line at all.
        QCOMPARE(writes.Inserted + writes.Updated + writes.Deleted, 0);

        RBuy loaded;
        loaded.Id = b.Id;
        QVERIFY(TBuyBill2::LoadBill(loaded));
        // One changed quantity and one removed line must give exactly one update, one deletion and
        // no insert. The new total is 6 × 1 + 3 × 2 = 12.
        loaded.Lines[1].Qty = 6;
        loaded.Lines.removeAt(2);
        QVERIFY(TBuyBill2::SaveBill(loaded, message));
        QCOMPARE(writes.Updated, 1);
        QCOMPARE(writes.Deleted, 1);
        QCOMPARE(writes.Inserted, 0);
        QCOMPARE(VariantToDouble(loaded.TotalFund), 12.0); // 6 + 6
        // Saving the same document again neither adds a header row nor renumbers it.
        QCOMPARE(Count(S("select count(*) from buy")), 1);
        QCOMPARE(Count(S("select count(*) from buydl")), 2);
        QCOMPARE(Scalar(S("select Code from buy")).toString(), S("AR26030001"));
    }

    // Any operator may change an unaudited arrival (its maker stays); only
    // the maker may delete it; an audited one is refused to everybody.
    void makerAndAuditGuards()
    {
        RBuy b = SavedArrival(NewArrival({ArrivalLine(1, 3, 2)}));
        // From here, operator li edits zhang's arrival.
        LogIn(S("li"), kArrivalRights);
        b.Note = S("李改");
        QString message;
        QVERIFY2(TBuyBill2::SaveBill(b, message), qPrintable(message));
        // The maker stays zhang even though li made the save.
        QCOMPARE(Scalar(S("select Billman from buy")).toString(), S("zhang"));
        QCOMPARE(Scalar(S("select Note from buy")).toString(), S("李改"));

        // Delete is refused to anyone but the maker; the message names both operators and no line
        // is removed.
        QVERIFY(!TBuyBill2::DeleteBill(b, message));
        QCOMPARE(message, S("操作员li不是单据的编制人zhang,不允许删除."));
        QCOMPARE(Count(S("select count(*) from buydl")), 1);

        // CheckBill toggles. On an unaudited arrival it audits and records the current operator as
        // Checkman; called by that auditor on an audited one, it un-audits.
        QVERIFY(TBuyBill2::CheckBill(b));
        QCOMPARE(b.Checkman, S("li"));
        b.Note = S("审核后");
        // Once audited, any save is refused, and the message opens with the auditor's name.
        QVERIFY(!TBuyBill2::SaveBill(b, message));
        QVERIFY2(message.startsWith(S("单据已经被用户li在")), qPrintable(message));

        LogIn(S("zhang"), kArrivalRights);
        // Even the maker cannot delete while another operator's audit stands.
        QVERIFY(!TBuyBill2::DeleteBill(b, message));
        QCOMPARE(message, S("单据已经被其他用户li审核,不允许删除."));
        LogIn(S("li"), kArrivalRights);
        // The second CheckBill by the same auditor reverses the audit, after which the maker's
        // delete removes both the header and the lines.
        QVERIFY(TBuyBill2::CheckBill(b)); // un-audited by its auditor
        LogIn(S("zhang"), kArrivalRights);
        QVERIFY(TBuyBill2::DeleteBill(b, message));
        QCOMPARE(Count(S("select count(*) from buy")), 0);
        QCOMPARE(Count(S("select count(*) from buydl")), 0);
    }

    // The audit statement that touches no arrival (deleted meanwhile) says
    // so in the arrival's own words.
    void auditOfAVanishedArrivalFails()
    {
        RBuy b = SavedArrival(NewArrival({ArrivalLine(1, 3, 2)}));
        // The copy keeps the Id and lines after the stored arrival is gone, so the audit below
        // targets a row that no longer exists.
        RBuy copy = b;
        QString message;
        QVERIFY(TBuyBill2::DeleteBill(b, message));
        // Cleared so that only the audit's own message is compared.
        sink->Clear();
        // The audit fails with exactly one message, framed by a leading CRLF and a trailing tab,
        // and the caller's copy is not marked as audited.
        QVERIFY(!TBuyBill2::CheckBill(copy));
        QCOMPARE(sink->Messages, QStringList{S("\r\n主表审核失败\t")});
        QVERIFY(copy.Checkman.isEmpty());

        // Refused un-audit: only the machinery's message.
        RBuy other = SavedArrival(NewArrival({ArrivalLine(1, 1, 1)}));
        QVERIFY(TBuyBill2::CheckBill(other));
        LogIn(S("li"), kArrivalRights);
        sink->Clear();
        QVERIFY(!TBuyBill2::CheckBill(other));
        QCOMPARE(sink->Messages, QStringList{S("\r\n不能反审核该单据,因为您不是该单据的审核人.\t")});
    }

    // The four rows cover each combination of references. When both exist, the inspection's text
    // comes first and the invoice's follows, each ending in CRLF; the line-level and the
    // document-level checks word their messages differently.
    void deleteChecksPutTheInspectionFirst_data()
    {
        QTest::addColumn<bool>("inspected");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<QString>("lineMessage");
        QTest::addColumn<QString>("billMessage");
        const QString quaLine = S("质检单QA0001已引用此记录，不能删除；除非先删除质检单上的记录\r\n");
        const QString invLine = S("发票单IV0001已引用此记录，不能删除；除非先删除发票单上的记录\r\n");
        const QString quaBill = S("质检单QA0001已经引用本单明细,不允许删除,除非先删除相应的质检记录.\r\n");
        const QString invBill = S("发票单IV0001已经引用本单明细,不允许删除,除非先删除相应的发票记录.\r\n");
        QTest::newRow("none") << false << false << QString() << QString();
        QTest::newRow("inspection") << true << false << quaLine << quaBill;
        QTest::newRow("invoice") << false << true << invLine << invBill;
        QTest::newRow("both") << true << true << quaLine + invLine << quaBill + invBill;
    }
    void deleteChecksPutTheInspectionFirst()
    {
        QFETCH(bool, inspected);
        QFETCH(bool, invoiced);
        QFETCH(QString, lineMessage);
        QFETCH(QString, billMessage);
        RBuy b = SavedArrival(NewArrival({ArrivalLine(1, 3, 2), ArrivalLine(2, 1, 1)}));
        // Only the first line is referenced by the inspection or the invoice; the second line is
        // never referenced.
        const int target = b.Lines[0].dlId;
        if (inspected)
            InsertInspectionOf(target, S("QA0001"));
        if (invoiced)
            InsertInvoiceOf(target, S("IV0001"));

        QString message;
        // The result is true exactly when no message is expected.
        QCOMPARE(TBuyBill2::CanDeleteLine(target, message), lineMessage.isEmpty());
        QCOMPARE(message, lineMessage);
        // The unreferenced line passes, and the message is emptied again even though the previous
        // call may have left text in it.
        QVERIFY(TBuyBill2::CanDeleteLine(b.Lines[1].dlId, message));
        QVERIFY(message.isEmpty());
        QCOMPARE(TBuyBill2::CanDeleteBill(b, message), billMessage.isEmpty());
        QCOMPARE(message, billMessage);

        // The editor's form: the current row of its line set, and a line
        // never saved.
        TBuydlSet set;
        // The comparison below relies on the first line, the referenced one, being the set's
        // current row after SetAsDatas.
        set.SetAsDatas(b.Lines);
        QCOMPARE(TBuyBill2::CanDeleteLine(set, message), lineMessage.isEmpty());
        QCOMPARE(message, lineMessage);
        // The appended line becomes the current row; with no line id yet, it can always be
        // deleted.
        set.AppendLine(ArrivalLine(3, 1, 1));
        QVERIFY(TBuyBill2::CanDeleteLine(set, message));
    }

    void newFromPlanAndApplication()
    {
        // The plan is saved first so that its lines have ids and a number for the arrival to refer
        // to.
        RPlan plan = NewPlan(2);
        QString message;
        QVERIFY(TPlanBill2::SaveBill(plan, message));
        RBuy fromPlan;
        // The proposal is unsaved: no Id and no number. Supplier and buyer are -1, meaning not
        // chosen, and the tax rate is 0. The plan's department and note carry over, the maker is
        // the logged-in operator, and the business date is the pinned day at midnight.
        TBuyBill2::NewFromPlan(plan, fromPlan);
        QCOMPARE(fromPlan.Id, 0);
        QVERIFY(fromPlan.Code.isEmpty());
        QCOMPARE(fromPlan.TypeId, 1);
        QCOMPARE(fromPlan.TaxRate, 0);
        QCOMPARE(fromPlan.DeptId, 1);
        QCOMPARE(fromPlan.SupplierId, -1);
        QCOMPARE(fromPlan.BuymanId, -1);
        QCOMPARE(fromPlan.Note, S("急用"));
        QCOMPARE(fromPlan.Billman, S("zhang"));
        QCOMPARE(fromPlan.BizDate.toDateTime(), QDateTime(kMarch.date(), QTime(0, 0)));
        QCOMPARE(fromPlan.Lines.size(), 2);
        const RBuydl &pl = fromPlan.Lines[1];
        // Quantity, price and note come from the plan line. Fund is left null rather than
        // computed, the line tax is 0, and only the plan reference is filled.
        QCOMPARE(VariantToDouble(pl.Qty), 11.0);
        QCOMPARE(VariantToDouble(pl.Price), 2.5);
        QVERIFY(pl.Fund.isNull());
        QCOMPARE(VariantToInt(pl.Tax), 0);
        QCOMPARE(pl.PlanCode, plan.Code);
        QCOMPARE(pl.PlandlId, plan.Lines[1].dlId);
        QCOMPARE(pl.dlNote, S("行2"));
        QCOMPARE(pl.OrdlId + pl.AppdlId, 0);

        RApp app = NewApp(2);
        // The application's first line points at the plan's first line, so the arrival line
        // carries both the application and the plan reference.
        app.Lines[0].PlandlId = plan.Lines[0].dlId;
        QVERIFY(TAppBill2::SaveBill(app, message));
        QVERIFY(TAppBill2::LoadBill(app)); // as the editor shows it: with the plan's number
        RBuy fromApp;
        TBuyBill2::NewFromApp(app, fromApp);
        QCOMPARE(fromApp.BuymanId, 1); // the applicant
        QCOMPARE(fromApp.SupplierId, -1);
        QCOMPARE(fromApp.Note, S("三月"));
        const RBuydl &al = fromApp.Lines[0];
        QCOMPARE(VariantToDouble(al.Qty), 5.0);
        QCOMPARE(VariantToDouble(al.Price), 3.0);
        QCOMPARE(al.AppCode, app.Code);
        QCOMPARE(al.AppdlId, app.Lines[0].dlId);
        QCOMPARE(al.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(al.PlanCode, plan.Code);

        // Tracking rows: the quantity not arrived yet; nothing without rows.
        RBuy untouched;
        untouched.Note = S("原样");
        // With no rows it returns false and leaves the arrival exactly as it was.
        QVERIFY(!TBuyBill2::NewFromAppProgress({}, untouched));
        QCOMPARE(untouched.Note, S("原样"));
        // The row has 10 applied and 6 still outstanding; the proposed line takes the 6.
        RAppProgress row;
        row.DeptId = 2;
        row.Note = S("任务");
        row.Code = S("AP26030001");
        row.AppdlId = 9;
        row.PlanCode = S("PL26030001");
        row.PlandlId = 4;
        row.WareId = 3;
        row.Price = 4.5;
        row.AppQty = 10;
        row.ResidualQty = 6;
        RBuy fromRows;
        QVERIFY(TBuyBill2::NewFromAppProgress({row}, fromRows));
        QCOMPARE(fromRows.DeptId, 2);
        // Unlike NewFromPlan, this path leaves the buyer at 0 rather than -1, and the total at 0.
        QCOMPARE(fromRows.BuymanId, 0);
        QCOMPARE(VariantToDouble(fromRows.TotalFund), 0.0);
        QCOMPARE(VariantToDouble(fromRows.Lines[0].Qty), 6.0);
        QCOMPARE(VariantToDouble(fromRows.Lines[0].Price), 4.5);
        QCOMPARE(fromRows.Lines[0].AppCode, S("AP26030001"));
        QCOMPARE(fromRows.Lines[0].AppdlId, 9);
        QCOMPARE(fromRows.Lines[0].PlandlId, 4);
        QVERIFY(fromRows.Lines[0].OrderCode.isEmpty());

        // The picker's plan source: the planned quantity, no price.
        RPlanProgress planRow;
        planRow.Code = plan.Code;
        planRow.PlandlId = plan.Lines[0].dlId;
        planRow.WareId = 1;
        planRow.PlanQty = 10;
        planRow.Price = 2.5;
        planRow.dlNote = S("不带");
        const RBuydl picked = TBuyBill2::LineFromPlanProgress(planRow);
        QCOMPARE(VariantToDouble(picked.Qty), 10.0);
        QVERIFY(picked.Price.isNull());
        QVERIFY(picked.dlNote.isEmpty());
        QCOMPARE(picked.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(picked.PlanCode, plan.Code);
    }

    // After a partial arrival, the order made into an arrival again proposes
    // the whole ordered quantity; the order tracking row (the picker's
    // "订单到货") proposes what is still to come.
    void orderAgainProposesTheWholeQuantityThePickerTheRest()
    {
        // Two order lines, 10 × 2.5 and 4 × 3, at a 17% rate. ArrivalOf then receives 4 of the
        // first line against the order.
        ROrder o = NewOrder({OrderLine(1, 10, 2.5), OrderLine(2, 4, 3)});
        o.TaxRate = 17;
        o = SavedOrder(o);
        RBuy first = ArrivalOf(o, {{0, 4}});
        QCOMPARE(first.Lines[0].OrdlId, o.Lines[0].dlId);
        QCOMPARE(first.TaxRate, 17);
        QCOMPARE(first.SupplierId, 1);

        RBuy again;
        // NewFromOrder ignores earlier arrivals and proposes the full 10 ordered.
        TBuyBill2::NewFromOrder(o, again);
        QCOMPARE(again.Lines.size(), 2);
        QCOMPARE(VariantToDouble(again.Lines[0].Qty), 10.0);
        QCOMPARE(again.Lines[0].OrderCode, o.Code);
        QCOMPARE(again.BuymanId, 1);
        QCOMPARE(again.TaxRate, 17);
        QCOMPARE(again.Note, S("订货"));

        TOrderProgress tracking;
        // Both order lines are still open, so the tracking set holds two rows.
        QCOMPARE(tracking.OpenOpenLines(1), 2);
        // Locate makes this order line's row current, and AsData reads that row.
        QVERIFY(tracking.DataSet()->Locate(S("OrderdlId"), o.Lines[0].dlId));
        const ROrderProgress row = tracking.AsData();
        const RBuydl picked = TBuyBill2::LineFromOrderProgress(row);
        // The ordered quantity minus what has arrived: 10 − 4 = 6.
        QCOMPARE(VariantToDouble(picked.Qty), 6.0);
        QCOMPARE(VariantToDouble(picked.Price), 2.5);
        QCOMPARE(picked.OrdlId, o.Lines[0].dlId);
        QCOMPARE(picked.OrderCode, o.Code);
        QVERIFY(picked.dlNote.isEmpty());

        RBuy fromRows;
        // The supplier and the tax rate come from the order behind the row.
        QVERIFY(TBuyBill2::NewFromOrderProgress({row}, fromRows));
        QCOMPARE(fromRows.SupplierId, 1);
        QCOMPARE(fromRows.TaxRate, 17);
        QCOMPARE(VariantToDouble(fromRows.Lines[0].Qty), 6.0);

        // The editor's over-delivery figures: ordered minus the others'
        // arrivals, signed.
        const QList<int> ids{o.Lines[0].dlId, o.Lines[1].dlId, 999};
        // Each known order line maps to its ordered quantity minus the arrivals of other
        // documents. The second line has nothing arrived and keeps 4; the unknown id 999 gets no
        // entry.
        QHash<int, double> rest = TBuyBill2::OrderLinesRemaining(ids, 0);
        QCOMPARE(rest.value(o.Lines[0].dlId), 6.0);
        QCOMPARE(rest.value(o.Lines[1].dlId), 4.0);
        QVERIFY(!rest.contains(999));
        // Leaving out the arrival being edited drops its 4, so the full 10 shows.
        rest = TBuyBill2::OrderLinesRemaining(ids, first.Id); // the arrival being edited
        QCOMPARE(rest.value(o.Lines[0].dlId), 10.0);
        // A return of type 2 counts back: 10 − 4 + 1 = 7.
        ArrivalOf(o, {{0, 1}}, 2); // a return gives one back
        QCOMPARE(TBuyBill2::OrderLinesRemaining(ids, 0).value(o.Lines[0].dlId), 7.0);
    }

    // Picked lines show the header's rate only once it changes while they
    // are there; lines added afterwards take the rate applied.
    // "生成到货单" over order tracking rows: a completed row (all arrived)
    // and an over-delivered one (-2 left) make no line and are counted;
    // the open row gives what is still to come.
    void arrivalFromOrderRowsLeavesOutRowsWithNothingLeft()
    {
        // Three order lines of 10 each. They receive 10 (complete), 12 (over-delivered, −2 left)
        // and 4 (open, 6 left).
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2.5), OrderLine(2, 10, 3), OrderLine(3, 10, 1)}));
        SavedArrival(NewArrival({ArrivalLine(1, 10, 2.5, o.Lines[0].dlId), ArrivalLine(2, 12, 3, o.Lines[1].dlId),
                                 ArrivalLine(3, 4, 1, o.Lines[2].dlId)}));
        TOrderProgress tracking;
        QCOMPARE(tracking.OpenWhere(), 3);
        const ROrderProgresses rows = tracking.AsDatas({0, 1, 2});
        RBuy arrival;
        int skipped = -1;
        // The complete row and the over-delivered row make no line and are counted as skipped;
        // only the open row's 6 become a line.
        QVERIFY(TBuyBill2::NewFromOrderProgress(rows, arrival, &skipped));
        QCOMPARE(skipped, 2);
        QCOMPARE(arrival.Lines.size(), 1);
        QCOMPARE(arrival.Lines[0].OrdlId, o.Lines[2].dlId);
        QCOMPARE(VariantToDouble(arrival.Lines[0].Qty), 6.0);

        RBuy untouched;
        untouched.Note = S("原样");
        // When every row is left out, the call returns false and the arrival is untouched. skipped
        // already held 2 from the previous call.
        QVERIFY(!TBuyBill2::NewFromOrderProgress(rows.mid(0, 2), untouched, &skipped));
        QCOMPARE(skipped, 2);
        QCOMPARE(untouched.Note, S("原样"));
    }

    // No document line is stored with a negative quantity (a return is an
    // arrival type, not a sign): the save is refused naming the lines, and
    // nothing of it is stored, so an order line keeps what had arrived.
    void negativeQuantityIsRefused_data()
    {
        // table names the header table whose row count must stay the same after the refused save.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("plan") << "plan" << "buplanfrm";
        QTest::newRow("application") << "app" << "buappfrm";
        QTest::newRow("inquiry") << "inquiry" << "buinquiryfrm";
        QTest::newRow("order") << "order" << "buorderfrm";
        QTest::newRow("arrival") << "arrival" << "buy";
        QTest::newRow("return") << "return" << "buy";
    }
    void negativeQuantityIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        // The order line is fully received (10 of 10) before the attempt, and it must still show
        // 10 afterwards.
        const ROrder o = SavedOrder(NewOrder({OrderLine(1, 10, 2.5)}));
        const int ordl = o.Lines[0].dlId;
        SavedArrival(NewArrival({ArrivalLine(1, 10, 2.5, ordl)}));
        const int before = Count(S("select count(*) from %1").arg(table));
        QString message;
        bool saved = true;
        if (kind == S("plan")) {
            RPlan p = NewPlan(0);
            p.Lines = {Line(1, 2, 1.0), Line(2, -3, 1.0), Line(3, -0.5, 1.0)};
            saved = TPlanBill2::SaveBill(p, message);
        } else if (kind == S("app")) {
            RApp a = NewApp(0);
            a.Lines = {AppLine(1, 2), AppLine(2, -3), AppLine(3, -0.5)};
            saved = TAppBill2::SaveBill(a, message);
        } else if (kind == S("inquiry")) {
            RInquiry q = NewInquiry(QDate(2026, 3, 9),
                                    {InquiryLine(1, 2, 1.0), InquiryLine(2, -3, 1.0), InquiryLine(3, -0.5, 1.0)});
            saved = TInquiryBill2::SaveBill(q, message);
        } else if (kind == S("order")) {
            ROrder n = NewOrder({OrderLine(1, 2, 1.0), OrderLine(2, -3, 1.0), OrderLine(3, -0.5, 1.0)});
            saved = TOrderBill2::SaveBill(n, message);
        } else {
            RBuy b = NewArrival({ArrivalLine(2, 2, 1.0), ArrivalLine(1, -4, 2.5, ordl), ArrivalLine(3, -0.5, 1.0)},
                                kind == S("return") ? 2 : 1);
            saved = TBuyBill2::SaveBill(b, message);
        }
        QVERIFY(!saved);
        QCOMPARE(message, S("明细表第 2, 3 行数量不能为负数."));
        // No header row is added. The order line's completed quantity is still 10, so the −4
        // against it was not applied.
        QCOMPARE(Count(S("select count(*) from %1").arg(table)), before);
        TOrderProgress tracking;
        QCOMPARE(tracking.OpenWhere(), 1);
        QCOMPARE(VariantToDouble(tracking.AsData().CompleteQty), 10.0);
    }

    void taxRateTypedAfterPickingRecomputes()
    {
        TBuydlSet set;
        // The lines are appended while the rate is 0; the later SetTaxRate(17) rewrites each
        // line's rate and its tax-free figures.
        set.SetTaxRate(0);
        set.AppendLine(ArrivalLine(1, 3, 10));
        set.AppendLine(ArrivalLine(2, 7, 2.34));
        set.AppendLine(ArrivalLine(3, 1, 99.99));
        // The current row is moved before the rate change and must still be row 1 afterwards.
        set.DataSet()->SetRecNo(1);
        set.SetTaxRate(17);
        QCOMPARE(set.DataSet()->RecNo(), 1);
        struct TExpect {
            double PurePrice, PureFund;
        };
        // The tax-free price is the price divided by 1.17, to three decimals; the tax-free fund is
        // shown to two. For example, 10 / 1.17 = 8.547 with fund 25.64 for 3 units, 2.34 / 1.17 =
        // 2.000 with fund 14.00, and 99.99 / 1.17 = 85.462 with fund 85.46.
        const TExpect expected[] = {{8.547, 25.64}, {2.0, 14.0}, {85.462, 85.46}};
        RBuydls lines = set.AsDatas();
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(VariantToInt(lines[i].Tax), 17);
            QCOMPARE(VariantToDouble(lines[i].PurePrice), expected[i].PurePrice);
            QCOMPARE(VariantToDouble(lines[i].PureFund), expected[i].PureFund);
        }
        // The taxed fund stays the quantity times the entered price: 7 × 2.34 = 16.38.
        QCOMPARE(VariantToDouble(lines[1].Fund), 16.38);

        // A line added after the rate change takes 17 directly: 11.7 / 1.17 = 10, and 2 × 10 = 20.
        set.AppendLine(ArrivalLine(1, 2, 11.7));
        const RBuydl added = set.AsData();
        QCOMPARE(VariantToInt(added.Tax), 17);
        QCOMPARE(VariantToDouble(added.PurePrice), 10.0);
        QCOMPARE(VariantToDouble(added.PureFund), 20.0);

        // A document shown after the rate was applied: its lines take it.
        TBuydlSet shown;
        shown.SetTaxRate(17);
        shown.SetAsDatas({ArrivalLine(1, 3, 10)});
        QCOMPARE(VariantToInt(shown.AsData().Tax), 17);
        QCOMPARE(VariantToDouble(shown.AsData().PurePrice), 8.547);

        // A rate typed on one line counts for that line; an empty one as 0.
        set.DataSet()->Edit();
        set.TaxFld->SetValue(QVariant());
        set.DataSet()->Post();
        QCOMPARE(VariantToDouble(set.AsData().PurePrice), 11.7);
        set.SetTaxRate(0);
        for (const RBuydl &l : set.AsDatas())
            QCOMPARE(VariantToDouble(l.PurePrice), VariantToDouble(l.Price));
    }

    // A statement failing in the middle of the lines (goods that do not
    // exist) stores nothing, and the caller's arrival keeps its lines.
    void failedSaveStoresNothingAndKeepsTheLines()
    {
        // Goods 999 are not among the master rows, so the second line's statement fails.
        RBuy fresh = NewArrival({ArrivalLine(1, 3, 2), ArrivalLine(999, 1, 1), ArrivalLine(2, 1, 1)});
        QString message;
        // The failure comes out as an EDatabaseError thrown through SaveBill, not as a false
        // return. The caller's arrival keeps its unsaved state: no Id, no number, line ids still
        // 0.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TBuyBill2::SaveBill(fresh, message));
        QCOMPARE(fresh.Id, 0);
        QVERIFY(fresh.Code.isEmpty());
        QCOMPARE(fresh.Lines.size(), 3);
        QCOMPARE(fresh.Lines[1].WareId, 999);
        QCOMPARE(fresh.Lines[0].dlId, 0);
        QCOMPARE(Count(S("select count(*) from buy")), 0);
        QCOMPARE(Count(S("select count(*) from buydl")), 0);

        // The corrected arrival still gets the first number, so the failed attempt used up no
        // number.
        fresh.Lines[1].WareId = 3; // corrected, saved as new
        QVERIFY(TBuyBill2::SaveBill(fresh, message));
        QCOMPARE(fresh.Code, S("AR26030001"));
        fresh.Lines[0].Qty = 50;
        fresh.Lines.append(ArrivalLine(998, 1, 1));
        // A failing update does not apply the edit made before the bad line: the stored quantity
        // stays 3, there are still three lines, and no transaction is left open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TBuyBill2::SaveBill(fresh, message));
        QCOMPARE(fresh.Lines.size(), 4);
        QCOMPARE(VariantToDouble(Scalar(S("select Qty from buydl where dlId=1"))), 3.0);
        QCOMPARE(Count(S("select count(*) from buydl")), 3);
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    // A return (type Sign -1) shows negative figures in the list while its
    // stored total stays positive.
    void returnsListNegativeWithAPositiveStoredTotal()
    {
        // The first arrival has quantity 12 and fund 10 × 2 + 2 × 1.5 = 23. The return, type 2,
        // stores a positive total of 3 × 2 = 6 but lists as −3, −6, −6.
        SavedArrival(NewArrival({ArrivalLine(1, 10, 2), ArrivalLine(2, 2, 1.5)}));
        SavedArrival(NewArrival({ArrivalLine(1, 3, 2)}, 2, QDate(2026, 3, 11)));
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buy where Id=2"))), 6.0);
        TBuyBillSums set;
        QCOMPARE(set.OpenWhere(), 2);
        QCOMPARE(listRows(set), (QStringList{S("AR26030001 12 23 23"), S("AR26030002 -3 -6 -6")}));
        QVERIFY(set.DataSet()->Locate(S("Id"), 2));
        QCOMPARE(set.TypeNameFld->AsString(), S("采购退货"));
        // DetailCount is the number of lines: one for the return.
        QCOMPARE(set.DetailCountFld->AsInteger(), 1);
        QCOMPARE(set.OldCodeFld->AsString(), S("SH-1"));
        QCOMPARE(set.SupplierNameFld->AsString(), S("东方钢材"));
        QCOMPARE(set.BuymanNameFld->AsString(), S("王采购"));
        QCOMPARE(set.TotalFundFld->Caption(), S("合计"));
        QCOMPARE(set.FundFld->DisplayFormat, S("#.00"));
    }

    void listConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("codes");
        const QString a1 = S("AR26030001"), a2 = S("AR26030002"), a3 = S("AR26030003");
        QTest::newRow("none") << QString() << QVariant() << QStringList{a1, a2, a3};
        QTest::newRow("from") << S("BeginDate") << QVariant(QDateTime(QDate(2026, 3, 11), QTime(0, 0)))
                              << QStringList{a2, a3};
        // An end date at midnight of 11 March still keeps a2, dated that day, so the end condition
        // covers the whole day.
        QTest::newRow("to, the whole day") << S("EndDate") << QVariant(QDateTime(QDate(2026, 3, 11), QTime(0, 0)))
                                           << QStringList{a1, a2};
        QTest::newRow("supplier") << S("SupplierId") << QVariant(2) << QStringList{a3};
        QTest::newRow("department") << S("DeptId") << QVariant(2) << QStringList{a2};
        QTest::newRow("type") << S("TypeId") << QVariant(2) << QStringList{a2};
        // A part of the number is enough to match.
        QTest::newRow("code") << S("Code") << QVariant(S("0003")) << QStringList{a3};
        // A typed % is matched as a literal character, not as a wildcard, so nothing matches.
        QTest::newRow("code typed % is literal") << S("Code") << QVariant(S("%")) << QStringList{};
        QTest::newRow("goods") << S("WareId") << QVariant(3) << QStringList{a3};
        // A part of a goods name matches; only a1 holds goods 2.
        QTest::newRow("goods name") << S("WareS02") << QVariant(S("板2")) << QStringList{a1};
        QTest::newRow("audited") << S("CheckStatus") << QVariant(true) << QStringList{a1};
        QTest::newRow("not audited") << S("CheckStatus") << QVariant(false) << QStringList{a2, a3};
    }
    void listConditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, codes);
        // a1 is an arrival on the fixtures' date holding goods 1 and 2, and is audited below. a2
        // is a return in department 2 on 11 March. a3 uses supplier 2 and goods 3 on 12 March.
        RBuy a = SavedArrival(NewArrival({ArrivalLine(1, 1, 1), ArrivalLine(2, 1, 1)}));
        RBuy r = NewArrival({ArrivalLine(1, 1, 1)}, 2, QDate(2026, 3, 11));
        r.DeptId = 2;
        SavedArrival(r);
        RBuy c = NewArrival({ArrivalLine(3, 1, 1)}, 1, QDate(2026, 3, 12));
        c.SupplierId = 2;
        SavedArrival(c);
        QVERIFY(TBuyBill2::CheckBill(a));
        TBuyBillSums set;
        if (!field.isEmpty())
            set.Where()->SetValue(field, value);
        set.OpenWhere();
        QStringList got;
        for (int i = 0; i < set.DataSet()->RecordCount(); ++i)
            got << set.DataSet()->ValueAt(i, set.CodeFld->Index()).toString();
        QCOMPARE(got, codes);
    }

    void printValuesNameTheSupplier()
    {
        RBuy b = NewArrival({ArrivalLine(1, 3, 2)});
        // Supplier 2 is the one added in init, with the linkman and telephone the print values
        // must show.
        b.SupplierId = 2;
        b = SavedArrival(b);
        RBuy loaded;
        loaded.Id = b.Id;
        QVERIFY(TBuyBill2::LoadBill(loaded));
        QHash<QString, QString> values;
        // PrintValues yields name and value pairs. Twenty entries in the hash means at least
        // twenty distinct names.
        for (const auto &[name, value] : TBuyBill2::PrintValues(loaded))
            values.insert(name, value);
        QCOMPARE(values.size(), 20);
        QCOMPARE(values.value(S("Code")), S("AR26030001"));
        QCOMPARE(values.value(S("UserCode")), S("SH-1"));
        QCOMPARE(values.value(S("Type")), S("采购进货"));
        QCOMPARE(values.value(S("Supplier")), S("西部五金"));
        QCOMPARE(values.value(S("SupplierLinkman")), S("刘经理"));
        QCOMPARE(values.value(S("SupplierTel")), S("028-1234"));
        QCOMPARE(values.value(S("Buyman")), S("王采购"));
        // The total is 3 × 2 = 6, printed with two decimals. CheckTime is empty because the
        // arrival is not audited.
        QCOMPARE(values.value(S("TotalFund")), S("6.00"));
        QCOMPARE(values.value(S("Billman")), S("zhang"));
        QVERIFY(values.value(S("CheckTime")).isEmpty());
    }
};

XIANGBO_TEST(TestArrivalBill);

#include "tst_arrivalbill.moc"
