// The plan store over the shared document machinery: save/load, numbering,
// normalisation, the guards and their messages, the delete checks, the audit
// toggle, navigation, termination marks and executed quantities.
#include "PlanFixtures.h"

#include "data/Exceptions.h"
#include "purchasing/plan/PlanSet.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/BillTypes.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace planfix;

namespace {

// Null while the plan has never been audited, and empty text after an un-audit, as auditToggle
// shows.
QVariant storedCheckman(int id) { return Scalar(S("select Checkman from buplanfrm where Id=:Id"), {DBParam(S("Id"), id)}); }

// Counts the stored detail rows of one header, to show what a save or delete actually wrote.
int lineCount(int mastId)
{
    return Count(S("select count(*) from buplanfrmdl where MastId=:Id"), {DBParam(S("Id"), mastId)});
}

// A downstream document of the given tables with one line pointing at a
// plan line.
void insertDownstream(const QString &header, const QString &detail, const QString &code, int id, int dlId,
                      int plandlId, const QVariant &qty = 1.0, int typeId = 0, const QDate &bizDate = QDate(2026, 3, 10))
{
    Exec(S("insert into %1(Id, Code, BizDate) values (:Id, :Code, :BizDate)").arg(header),
         {DBParam(S("Id"), id), DBParam(S("Code"), code), DBParam(S("BizDate"), bizDate)});
    // TypeId is written only when positive. For the arrival table,
    // executedQuantitiesSumDownstreamLines uses type 2 for a return, which is subtracted from the
    // arrived sum.
    if (typeId > 0)
        Exec(S("update %1 set TypeId=:TypeId where Id=:Id").arg(header), {DBParam(S("TypeId"), typeId), DBParam(S("Id"), id)});
    // Every downstream line is for ware 1 and links to the plan line through PlandlId, the column
    // that the delete checks and the tracking sums read.
    Exec(S("insert into %1(dlId, MastId, WareId, Qty, PlandlId) values (:dlId, :MastId, 1, :Qty, :PlandlId)").arg(detail),
         {DBParam(S("dlId"), dlId), DBParam(S("MastId"), id), DBParam(S("Qty"), qty), DBParam(S("PlandlId"), plandlId)});
}

} // namespace

// Each slot runs against the fresh database built in init, so ids start at 1 and the first code is
// PL26030001 in every test.
class TestPlanBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Installed anew in init. Last() returns the most recent message text the store sent to it,
    // which is how refusals of CheckBill are checked.
    TRecordingSink *sink = nullptr;

    // Saves a new plan as the current operator and returns it with the ids and code the store
    // filled in. A refused save ends the process through qFatal, since every later step would rest
    // on a missing plan.
    RPlan savedPlan(int lines = 3)
    {
        RPlan p = NewPlan(lines);
        QString message;
        if (!TPlanBill2::SaveBill(p, message))
            qFatal("plan not saved: %s", qPrintable(message));
        return p;
    }

private slots:
    void init()
    {
        // Order matters here. The sink exists before anything can report, and the database exists
        // before the clock override and the master rows.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Fixes the time the store stamps, so BillTime and CheckTime equal kMarch and the audit
        // guard messages carry a known time.
        Database->SetClockOverride(kMarch);
        // These formats drive the rounding of quantities and prices that linesAreNormalised
        // checks.
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        LogIn(S("zhang"));
    }
    void cleanup()
    {
        // Clearing the operator and dropping the database keeps one test's login and rows out of
        // the next test.
        CurOperator.Clear();
        db.reset();
    }

    void newPlanGetsNumbersAndRoundTrips()
    {
        RPlan p = NewPlan(3);
        p.Lines[1].Price = QVariant(); // no price: no amount
        QString message;
        QVERIFY(TPlanBill2::SaveBill(p, message));
        QVERIFY(message.isEmpty());
        // In an empty database the first header gets Id 1 and code PL26030001.
        QCOMPARE(p.Id, 1);
        QCOMPARE(p.Code, S("PL26030001"));
        QCOMPARE(p.Billman, S("zhang"));
        QVERIFY(p.BillTime.toDateTime().isValid());
        // Line ids start at 1 and follow the list order, and each line's MastId is set to the new
        // header Id.
        QCOMPARE(p.Lines[0].dlId, 1);
        QCOMPARE(p.Lines[1].dlId, 2);
        QCOMPARE(p.Lines[2].dlId, 3);
        QCOMPARE(p.Lines[2].MastId, 1);

        RPlan loaded;
        loaded.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.Code, p.Code);
        QCOMPARE(loaded.PlanName, S("三月钢材"));
        QCOMPARE(loaded.BatchNo, S("B-01"));
        QCOMPARE(loaded.DeptId, 1);
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.TypeId, 1);
        QCOMPARE(loaded.TypeName, S("生产计划"));
        QCOMPARE(loaded.BizDate.toDateTime().date(), QDate(2026, 3, 5));
        QCOMPARE(loaded.TimeLimit.toDateTime().date(), QDate(2026, 4, 1));
        // BillTime reads back exactly as the store set it, not just its date.
        QCOMPARE(loaded.BillTime.toDateTime(), p.BillTime.toDateTime());
        QVERIFY(loaded.CheckTime.isNull());
        QCOMPARE(loaded.Billman, S("zhang"));
        QCOMPARE(loaded.Note, S("急用"));
        QCOMPARE(loaded.Lines.size(), 3);
        const RPlandl &first = loaded.Lines[0];
        QCOMPARE(first.dlId, 1);
        QCOMPARE(first.WareId, 1);
        // WareS holds the twelve ware texts in a fixed order: code, name, then the ten further
        // texts that InsertMasterRows gave ware 1.
        const QStringList texts{S("W001"), S("钢板1"), S("GB1"),  S("P-1"),  S("宝钢"),  S("捆"),
                                S("690001"), S("s8-1"), S("s9-1"), S("s10-1"), S("s11-1"), S("张")};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(first.WareS[i], texts[i]);
        QCOMPARE(first.WareColor, S("蓝"));
        QCOMPARE(first.WareSize, S("2米"));
        QCOMPARE(first.WareProp, S("A级"));
        QCOMPARE(first.Qty.toDouble(), 10.0);
        QCOMPARE(first.Price.toDouble(), 2.5);
        // The amount is derived as 10 × 2.5 = 25.
        QCOMPARE(first.Fund.toDouble(), 25.0);
        QCOMPARE(first.dlNote, S("行1"));
        // A null price gives a null amount, not zero.
        QVERIFY(loaded.Lines[1].Price.isNull());
        QVERIFY(loaded.Lines[1].Fund.isNull());
        QCOMPARE(loaded.Lines[1].Qty.toDouble(), 11.0);
    }

    void numbersFollowTheLargestOnes()
    {
        savedPlan(2);
        // Lines of another document further up the detail table.
        Exec(S("insert into buplanfrm(Id, Code, Billman) values (7, 'PL26030005', 'li')"));
        Exec(S("insert into buplanfrmdl(dlId, MastId, WareId, Qty) values (50, 7, 1, 1)"));
        RPlan p = savedPlan(3);
        // The header Id is the largest stored Id plus one (7 + 1). The code continues the largest
        // code's sequence (0005 to 0006). Line ids continue from the largest dlId in the whole
        // detail table (50 to 51, 52, 53), not from this document's own lines.
        QCOMPARE(p.Id, 8);
        QCOMPARE(p.Code, S("PL26030006"));
        QCOMPARE(p.Lines[0].dlId, 51);
        QCOMPARE(p.Lines[1].dlId, 52);
        QCOMPARE(p.Lines[2].dlId, 53);
    }

    void linesAreNormalised_data()
    {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("fund"); // a wrong amount given by the caller
        QTest::addColumn<double>("expQty");
        QTest::addColumn<QVariant>("expPrice");
        QTest::addColumn<QVariant>("expFund");
        // Quantity 2.345 rounds to 2.35 under 0.00, and price 1.23456 rounds to 1.235 under 0.000.
        // The caller's amount 99 is discarded and recomputed from the rounded values: 2.35 × 1.235
        // = 2.90225, which becomes 2.90.
        QTest::newRow("rounded to the formats") << QVariant(2.345) << QVariant(1.23456) << QVariant(99.0) << 2.35
                                                << QVariant(1.235) << QVariant(2.90);
        // 3 × 0.335 = 1.005, which rounds half up to 1.01.
        QTest::newRow("amount half up") << QVariant(3.0) << QVariant(0.335) << QVariant() << 3.0 << QVariant(0.335)
                                        << QVariant(1.01);
        // Without a price, any amount the caller gave is dropped.
        QTest::newRow("no price") << QVariant(4.0) << QVariant() << QVariant(8.0) << 4.0 << QVariant() << QVariant();
        // A zero price keeps its zero, but the amount is left null, not 0.
        QTest::newRow("zero price") << QVariant(4.0) << QVariant(0.0) << QVariant(8.0) << 4.0 << QVariant(0.0)
                                    << QVariant();
        // 0.01 × 0.1 = 0.001 rounds to zero under 0.00, and a zero amount ends up null.
        QTest::newRow("tiny product") << QVariant(0.01) << QVariant(0.1) << QVariant() << 0.01 << QVariant(0.1)
                                      << QVariant();
    }
    void linesAreNormalised()
    {
        QFETCH(QVariant, qty);
        QFETCH(QVariant, price);
        QFETCH(QVariant, fund);
        QFETCH(double, expQty);
        QFETCH(QVariant, expPrice);
        QFETCH(QVariant, expFund);
        // Nullness is compared before the value, because a null QVariant and a zero both convert
        // to 0.0.
        auto check = [&](const RPlandl &l) {
            QCOMPARE(l.Qty.toDouble(), expQty);
            QCOMPARE(l.Price.isNull(), expPrice.isNull());
            if (!expPrice.isNull())
                QCOMPARE(l.Price.toDouble(), expPrice.toDouble());
            QCOMPARE(l.Fund.isNull(), expFund.isNull());
            if (!expFund.isNull())
                QCOMPARE(l.Fund.toDouble(), expFund.toDouble());
        };

        // The editor's line set normalises when a row is posted.
        TPlandlSet set;
        // The same input feeds both paths, so the line set and the store must normalise
        // identically.
        RPlandls input{Line(1, qty, price)};
        input[0].Fund = fund;
        set.SetAsDatas(input);
        check(set.AsDatas().value(0));

        // The store normalises what a caller passes around the set.
        RPlan p = NewPlan(0);
        // Goes around TPlandlSet, so the unrounded values and the wrong amount reach SaveBill
        // directly. SaveBill rewrites p.Lines in place, and LoadBill must return the same values.
        p.Lines = input;
        QString message;
        QVERIFY(TPlanBill2::SaveBill(p, message));
        check(p.Lines[0]);
        RPlan loaded;
        loaded.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        check(loaded.Lines.value(0));
    }

    void lineSetKeepsPositionAndCaptions()
    {
        TPlandlSet set;
        QCOMPARE(set.QtyFld->DisplayLabel, S("数量"));
        QCOMPARE(set.PriceFld->DisplayLabel, S("单价"));
        QCOMPARE(set.FundFld->DisplayLabel, S("金额"));
        QCOMPARE(set.FundFld->DisplayFormat, S("0.00"));
        QCOMPARE(set.dlNoteFld->DisplayLabel, S("备注"));
        QVERIFY(!set.dlIdFld->Visible);
        set.SetAsDatas(NewPlan(3).Lines);
        set.DataSet()->SetRecNo(1);
        set.DataSet()->Edit();
        // RecNo is zero-based here: record 1 is lines[1], the line the checks below expect to be
        // changed.
        set.QtyFld->SetValue(5);
        const RPlandls lines = set.AsDatas(); // posts the pending edit
        // Reading the lines leaves the cursor where it was, so an editor keeps its place.
        QCOMPARE(set.DataSet()->RecNo(), 1);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].Qty.toDouble(), 5.0);
        // The amount is recomputed when the row is posted: 5 × 2.5 = 12.5.
        QCOMPARE(lines[1].Fund.toDouble(), 12.5);
        QCOMPARE(lines[2].dlNote, S("行3"));
    }

    void updateRewritesHeaderAndLines()
    {
        RPlan p = savedPlan(3);
        const QString code = p.Code;
        const QVariant billTime = p.BillTime;
        p.PlanName = S("改过的名称");
        p.TypeId = 0; // no type
        p.Lines[0].Qty = 99;
        // Removes the line with dlId 2. The appended line still has dlId 0, so the save must
        // insert it.
        p.Lines.removeAt(1);
        p.Lines.append(Line(3, 7, 1));
        QString message;
        QVERIFY(TPlanBill2::SaveBill(p, message));
        QCOMPARE(p.Code, code);
        // The new line gets 4, one past the largest dlId, and the removed id 2 is not reused.
        QCOMPARE(p.Lines[2].dlId, 4);

        RPlan loaded;
        loaded.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.PlanName, S("改过的名称"));
        QCOMPARE(loaded.TypeId, 0);
        QVERIFY(loaded.TypeName.isEmpty());
        // TypeId 0 is stored as NULL, and loading maps NULL back to 0 with an empty type name.
        QVERIFY(Scalar(S("select TypeId from buplanfrm where Id=:Id"), {DBParam(S("Id"), p.Id)}).isNull());
        QCOMPARE(loaded.Code, code);
        QCOMPARE(loaded.BillTime.toDateTime(), billTime.toDateTime());
        QCOMPARE(loaded.Lines.size(), 3);
        // Surviving lines keep their ids and order, and the amount is recomputed as 99 × 2.5 =
        // 247.5.
        QCOMPARE(loaded.Lines[0].dlId, 1);
        QCOMPARE(loaded.Lines[0].Qty.toDouble(), 99.0);
        QCOMPARE(loaded.Lines[0].Fund.toDouble(), 247.5);
        QCOMPARE(loaded.Lines[1].dlId, 3);
        QCOMPARE(loaded.Lines[2].dlId, 4);
        QCOMPARE(loaded.Lines[2].WareId, 3);
    }

    void documentWithoutLines()
    {
        RPlan p = NewPlan(0);
        p.Billman.clear(); // the maker is whoever saves it first
        QString message;
        QVERIFY(TPlanBill2::SaveBill(p, message));
        // An empty Billman is filled in with the saving operator, in both the copy and the table.
        QCOMPARE(p.Billman, S("zhang"));
        QCOMPARE(Scalar(S("select Billman from buplanfrm")).toString(), S("zhang"));
        QCOMPARE(Count(S("select count(*) from buplanfrm")), 1);
        QCOMPARE(lineCount(p.Id), 0);

        RPlan q = savedPlan(4);
        q.Lines.clear();
        // Saving an existing plan with an empty line list removes all of its stored lines.
        QVERIFY(TPlanBill2::SaveBill(q, message));
        QCOMPARE(lineCount(q.Id), 0);
        RPlan loaded;
        loaded.Id = q.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QVERIFY(loaded.Lines.isEmpty());
    }

    void loadOfMissingPlanFails()
    {
        RPlan p;
        p.Id = 42;
        // An unknown Id makes LoadBill return false rather than throw.
        QVERIFY(!TPlanBill2::LoadBill(p));
    }

    // Each guard of save and delete, with the exact message and nothing
    // written.
    void guardsRefuseWithTheirMessage_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what happened to the stored plan
        QTest::addColumn<QString>("actor");     // who saves or deletes the stale copy
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("message");
        // Save checks the audit before the maker, so an audited plan reports the audit even to
        // another operator. The message names the auditor and carries the clock override time.
        QTest::newRow("save: audited") << "audit" << "zhang" << false
                                       << S("单据已经被用户zhang在2026-03-06 09:30:00时审核.");
        QTest::newRow("save: deleted") << "delete" << "zhang" << false << S("单据已经被删除.");
        QTest::newRow("save: not the maker") << "" << "li" << false << S("操作员li不是单据的编制人zhang,不允许修改.");
        QTest::newRow("save: audited, not the maker")
            << "audit" << "li" << false << S("单据已经被用户zhang在2026-03-06 09:30:00时审核.");
        QTest::newRow("delete: audited") << "audit" << "zhang" << true << S("单据已经被其他用户zhang审核,不允许删除.");
        QTest::newRow("delete: deleted") << "delete" << "zhang" << true << S("记录已经被其他用户删除.");
        QTest::newRow("delete: not the maker") << "" << "li" << true << S("操作员li不是单据的编制人zhang,不允许删除.");
        // Delete checks the maker first, so this row gets the maker message although the plan is
        // audited.
        QTest::newRow("delete: audited, not the maker")
            << "audit" << "li" << true << S("操作员li不是单据的编制人zhang,不允许删除.");
    }
    void guardsRefuseWithTheirMessage()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, actor);
        QFETCH(bool, deleting);
        QFETCH(QString, message);
        RPlan stored = savedPlan(3);
        // Copied before the meanwhile step, like a second screen that never reloaded.
        RPlan stale = stored;
        QString text;
        if (meanwhile == QLatin1String("audit"))
            QVERIFY(TPlanBill2::CheckBill(stored));
        else if (meanwhile == QLatin1String("delete"))
            QVERIFY(TPlanBill2::DeleteBill(stored, text));
        // The baseline after the meanwhile step; a plan deleted meanwhile leaves 0 lines.
        const int lines = lineCount(stored.Id);

        LogIn(actor);
        stale.PlanName = S("覆盖");
        stale.Lines.removeAt(0);
        stale.Lines.append(Line(2, 1, 1));
        // Kept so the refused call can be shown to hand the document back without new line ids.
        const RPlan before = stale;
        const bool ok = deleting ? TPlanBill2::DeleteBill(stale, text) : TPlanBill2::SaveBill(stale, text);
        QVERIFY(!ok);
        QCOMPARE(text, message);
        QCOMPARE(stale.Lines.last().dlId, before.Lines.last().dlId); // the document is handed back unchanged
        QCOMPARE(lineCount(stored.Id), lines);
        // The changed plan name must not reach the table either.
        QCOMPARE(Count(S("select count(*) from buplanfrm where PlanName=:n"), {DBParam(S("n"), S("覆盖"))}), 0);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), lines);
    }

    // The maker on two workstations: one removed a line, the other still
    // writes it back. The other copy is older than the stored plan: its save
    // is refused and nothing of it is written.
    void failedLineLeavesTheDocumentAsItWas()
    {
        RPlan first = savedPlan(3);
        RPlan second = first;
        first.Lines.removeAt(1);
        QString message;
        // This save rewrites the plan, so the second copy is now older than the stored state.
        QVERIFY(TPlanBill2::SaveBill(first, message));
        second.PlanName = S("后保存的");
        second.Lines.append(Line(3, 1, 1));
        // The save is refused as stale even though it is the same maker saving.
        QVERIFY(!TPlanBill2::SaveBill(second, message));
        QCOMPARE(message, S("单据已被其他用户修改,请重新打开后再保存."));
        RPlan loaded;
        loaded.Id = first.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.PlanName, S("三月钢材"));
        // Only the first workstation's change stands: two lines and the old name.
        QCOMPARE(loaded.Lines.size(), 2);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), 2);
        // The appended line got no id, so nothing of the refused save was written back into the
        // copy.
        QCOMPARE(second.Lines.last().dlId, 0);
    }

    // A database error in the middle of the lines (goods that do not exist)
    // reaches the caller; neither a new nor a changed document is half written.
    void databaseErrorRollsBackTheWholeSave()
    {
        RPlan fresh = NewPlan(3);
        // Ware 999 has no master row, so the insert of the third line fails in the database.
        fresh.Lines[2].WareId = 999;
        QString message;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TPlanBill2::SaveBill(fresh, message));
        // The failed save does not leave a new Id on the document.
        QCOMPARE(fresh.Id, 0);
        QCOMPARE(Count(S("select count(*) from buplanfrm")), 0);
        QCOMPARE(Count(S("select count(*) from buplanfrmdl")), 0);

        RPlan stored = savedPlan(2);
        stored.PlanName = S("改了");
        stored.Lines[0].Qty = 77;
        stored.Lines.append(Line(999, 1, 1));
        // The update path is covered too: the header and first-line changes are undone together
        // with the failing line.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TPlanBill2::SaveBill(stored, message));
        RPlan loaded;
        loaded.Id = stored.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.PlanName, S("三月钢材"));
        QCOMPARE(loaded.Lines.size(), 2);
        QCOMPARE(loaded.Lines[0].Qty.toDouble(), 10.0);
        // No transaction is left open after the exception.
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    void makerDeletesHeaderLinesAndTheirMarks()
    {
        RPlan p = savedPlan(3);
        RPlan other = savedPlan(2);
        // Each plan gets a termination mark on one line; deleting p must remove only p's mark.
        QVERIFY(BillTracking::ToggleTermination(TBillKind::Plan, p.Lines[0].dlId));
        QVERIFY(BillTracking::ToggleTermination(TBillKind::Plan, other.Lines[0].dlId));
        QString message;
        QVERIFY(TPlanBill2::DeleteBill(p, message));
        QVERIFY(message.isEmpty());
        QCOMPARE(Count(S("select count(*) from buplanfrm")), 1);
        QCOMPARE(lineCount(p.Id), 0);
        QCOMPARE(lineCount(other.Id), 2);
        // The deleted line's mark is gone, and the other plan's mark remains.
        QVERIFY(!BillTracking::IsTerminated(TBillKind::Plan, p.Lines[0].dlId));
        QVERIFY(BillTracking::IsTerminated(TBillKind::Plan, other.Lines[0].dlId));
    }

    void auditToggle()
    {
        RPlan p = savedPlan(1);
        // CheckBill toggles. On an unaudited plan it audits, writing the operator and the clock
        // time into both the copy and the table.
        QVERIFY(TPlanBill2::CheckBill(p));
        QCOMPARE(p.Checkman, S("zhang"));
        QCOMPARE(p.CheckTime.toDateTime(), kMarch);
        RPlan loaded;
        loaded.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        QCOMPARE(loaded.Checkman, S("zhang"));
        QCOMPARE(loaded.CheckTime.toDateTime(), kMarch);

        // Another auditor may not take it back.
        LogIn(S("li"));
        RPlan copy = loaded;
        // A refused un-audit reports through the sink, with the text wrapped in CR LF and a tab,
        // and the stored auditor stays.
        QVERIFY(!TPlanBill2::CheckBill(copy));
        QCOMPARE(sink->Last(), S("\r\n不能反审核该单据,因为您不是该单据的审核人.\t"));
        QCOMPARE(storedCheckman(p.Id).toString(), S("zhang"));

        // The auditor may: Checkman empty text, CheckTime NULL.
        LogIn(S("zhang"));
        // An un-audit by the auditor clears Checkman to empty text and CheckTime to NULL.
        QVERIFY(TPlanBill2::CheckBill(loaded));
        QVERIFY(loaded.Checkman.isEmpty());
        QVERIFY(loaded.CheckTime.isNull());
        QCOMPARE(Count(S("select count(*) from buplanfrm where Checkman='' and CheckTime is null")), 1);
        // Not audited again: its maker may change it.
        QString message;
        // Once the plan is un-audited, the audit guard no longer blocks the maker's save.
        QVERIFY(TPlanBill2::SaveBill(loaded, message));
    }

    // Two copies of one plan on two auditors' screens: the second audit
    // finds it audited already and leaves the first auditor's mark; an
    // un-audit of a copy whose audit was taken back meanwhile changes
    // nothing either.
    void auditOfAStaleCopyIsRefused()
    {
        const RPlan p = savedPlan(1);
        RPlan first = p, second = p;
        LogIn(S("zhang"));
        QVERIFY(TPlanBill2::CheckBill(first));
        LogIn(S("li"));
        // The second copy still shows no audit, so its toggle would audit. The store finds the
        // stored audit and refuses.
        QVERIFY(!TPlanBill2::CheckBill(second));
        QVERIFY(sink->Last().startsWith(S("\r\n单据已经被用户zhang在")));
        // The refused copy is not updated with the stored audit.
        QVERIFY(second.Checkman.isEmpty());
        QCOMPARE(storedCheckman(p.Id).toString(), S("zhang"));

        LogIn(S("zhang"));
        // A snapshot of the audited state, taken before three more toggles.
        RPlan audited = first;
        QVERIFY(TPlanBill2::CheckBill(first)); // un-audited
        QVERIFY(TPlanBill2::CheckBill(first)); // audited again
        QVERIFY(TPlanBill2::CheckBill(first)); // and un-audited
        // The snapshot shows an audit, but the stored plan is now un-audited, so the un-audit is
        // refused and the snapshot keeps its Checkman.
        QVERIFY(!TPlanBill2::CheckBill(audited));
        QCOMPARE(audited.Checkman, S("zhang"));
        // After an un-audit the stored Checkman is empty text, not NULL.
        QCOMPARE(storedCheckman(p.Id).toString(), QString());
        QCOMPARE(Count(S("select count(*) from buplanfrm where CheckTime is null")), 1);
    }

    // The auditor signs what the copy shows: a copy changed and saved on
    // another workstation meanwhile is not audited.
    void auditOfAChangedCopyIsRefused()
    {
        const RPlan p = savedPlan(1);
        RPlan shown = p, edited = p;
        edited.Lines[0].Qty = 999;
        QString message;
        QVERIFY2(TPlanBill2::SaveBill(edited, message), qPrintable(message));
        // The shown copy differs from the stored lines, so the audit is refused with the same
        // stale message that save uses.
        QVERIFY(!TPlanBill2::CheckBill(shown));
        QCOMPARE(sink->Last(), S("\r\n") + BillStore::StaleMessage() + S("\t"));
        QVERIFY(shown.Checkman.isEmpty());
        QCOMPARE(Count(S("select count(*) from buplanfrm where CheckTime is null")), 1);
        // The copy read again may be audited.
        RPlan fresh;
        fresh.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(fresh));
        // A reloaded copy matches what is stored, so it may be audited.
        QVERIFY(TPlanBill2::CheckBill(fresh));
    }

    void auditNeedsTheRight()
    {
        RPlan p = savedPlan(1);
        LogIn(S("zhang"), S(",1057,"));
        // Without right 1056 the call throws EAbort, the sink has already received the refusal
        // naming that right, and nothing is written.
        QVERIFY_THROWS_EXCEPTION(EAbort, TPlanBill2::CheckBill(p));
        QCOMPARE(sink->Last(), S("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1056).\t"));
        QVERIFY(storedCheckman(p.Id).isNull());
        QVERIFY(p.Checkman.isEmpty());
    }

    void deleteChecksNameDownstreamDocuments_data()
    {
        QTest::addColumn<QStringList>("downstream"); // which documents point at line 1
        QTest::addColumn<QString>("lineMessage");
        QTest::addColumn<QString>("billMessage");
        // Every message ends with CR LF, so the messages for several referencing documents join
        // into one text.
        const QString arLine = S("收货单AR0001已引用此记录，不能删除； 除非先删除收货单上的记录\r\n");
        const QString odLine = S("订单OD0001已引用此记录，不能删除；除非先删除订单上的记录\r\n");
        const QString iqLine = S("询价单IQ0001已引用此记录，不能删除；除非先删除相应询价记录\r\n");
        const QString apLine = S("申请单AP0001已经引用些记录，不能删除；除非先删除相应的申请记录\r\n");
        const QString odBill = S("订单OD0001已经引用本单明细,不允许删除,除非先删除相应的订单记录.\r\n");
        const QString arBill = S("收货单AR0001已经引用本单明细,不允许删除,除非先删除相应的收货单记录.\r\n");
        const QString apBill = S("申请单AP0001已经引用本单明细，不允许删除；除非先删除相应的申请记录\r\n");
        const QString iqBill = S("询价单IQ0001已经引用本单明细，不允许删除；除非先删除相应的询价记录\r\n");
        QTest::newRow("none") << QStringList{} << QString() << QString();
        QTest::newRow("arrival") << QStringList{"buy"} << arLine << arBill;
        QTest::newRow("application") << QStringList{"app"} << apLine << apBill;
        QTest::newRow("order and inquiry") << QStringList{"order", "inquiry"} << iqLine + odLine << iqBill + odBill;
        // With all four documents, the line check reports application, inquiry, order, arrival.
        // The bill check reports inquiry, application, arrival, order.
        QTest::newRow("all four") << QStringList{"buy", "order", "inquiry", "app"} << apLine + iqLine + odLine + arLine
                                  << iqBill + apBill + arBill + odBill;
    }
    void deleteChecksNameDownstreamDocuments()
    {
        QFETCH(QStringList, downstream);
        QFETCH(QString, lineMessage);
        QFETCH(QString, billMessage);
        RPlan p = savedPlan(2);
        // Only the first line is referenced, so the second line must stay deletable.
        const int target = p.Lines[0].dlId;
        if (downstream.contains(S("buy")))
            insertDownstream(S("buy"), S("buydl"), S("AR0001"), 1, 1, target);
        if (downstream.contains(S("order")))
            insertDownstream(S("buorderfrm"), S("buorderfrmdl"), S("OD0001"), 1, 1, target);
        if (downstream.contains(S("inquiry")))
            insertDownstream(S("buinquiryfrm"), S("buinquiryfrmdl"), S("IQ0001"), 1, 1, target);
        if (downstream.contains(S("app")))
            insertDownstream(S("buappfrm"), S("buappfrmdl"), S("AP0001"), 1, 1, target);

        QString message;
        // The result is true exactly when no message was produced.
        QCOMPARE(TPlanBill2::CanDeleteLine(target, message), lineMessage.isEmpty());
        QCOMPARE(message, lineMessage);
        // Each call resets the message, so the earlier refusal text does not carry over.
        QVERIFY(TPlanBill2::CanDeleteLine(p.Lines[1].dlId, message));
        QVERIFY(message.isEmpty());
        QVERIFY(TPlanBill2::CanDeleteLine(0, message)); // never saved
        // The bill check words its refusals differently from the line check.
        QCOMPARE(TPlanBill2::CanDeleteBill(p, message), billMessage.isEmpty());
        QCOMPARE(message, billMessage);

        // The editor's form: the current row of its line set.
        TPlandlSet set;
        set.SetAsDatas(p.Lines);
        // This overload checks the set's current row, which after SetAsDatas is the first line,
        // the referenced one.
        QCOMPARE(TPlanBill2::CanDeleteLine(set, message), lineMessage.isEmpty());
        QCOMPARE(message, lineMessage);
    }

    void navigationById()
    {
        int last = -1;
        // With no plans, LastBillId returns false and sets the id to 0.
        QVERIFY(!TPlanBill2::LastBillId(last));
        QCOMPARE(last, 0);
        RPlan a = savedPlan(1), b = savedPlan(1), c = savedPlan(1);
        QString message;
        QVERIFY(TPlanBill2::DeleteBill(b, message));
        QVERIFY(TPlanBill2::LastBillId(last));
        QCOMPARE(last, c.Id);
        // Neighbours are found by Id, skipping the deleted b. A result of 0 means there is no plan
        // in that direction.
        QCOMPARE(TPlanBill2::NextBillId(a), c.Id);
        QCOMPARE(TPlanBill2::PriorBillId(c), a.Id);
        QCOMPARE(TPlanBill2::PriorBillId(a), 0);
        QCOMPARE(TPlanBill2::NextBillId(c), 0);
    }

    void terminationToggles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("plan") << int(TBillKind::Plan) << "buplancom";
        QTest::newRow("application") << int(TBillKind::App) << "buappcom";
        QTest::newRow("order") << int(TBillKind::Order) << "buordercom";
    }
    void terminationToggles()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        const auto k = TBillKind(kind);
        // The header and detail tables come from the types table, so one test body covers all
        // three kinds.
        const TBillType &t = BillType(k);
        Exec(S("insert into %1(Id, Code, Billman) values (1, 'X1', 'sa')").arg(t.HeaderTable));
        for (int dlId : {5, 6})
            Exec(S("insert into %1(dlId, MastId, WareId, Qty) values (:dlId, 1, 1, 1)").arg(t.DetailTable),
                 {DBParam(S("dlId"), dlId)});
        // A line that is not there (deleted meanwhile) takes no mark.
        QVERIFY(!BillTracking::ToggleTermination(k, 7));
        // The mark table stays empty.
        QCOMPARE(Count(S("select count(*) from %1").arg(table)), 0);
        QVERIFY(!BillTracking::IsTerminated(k, 5));
        // The toggle returns the new state: true when a mark was added, false when it was removed.
        QVERIFY(BillTracking::ToggleTermination(k, 5));
        QVERIFY(BillTracking::IsTerminated(k, 5));
        QVERIFY(!BillTracking::IsTerminated(k, 6));
        QCOMPARE(Count(S("select count(*) from %1").arg(table)), 1);
        QVERIFY(!BillTracking::ToggleTermination(k, 5));
        QVERIFY(!BillTracking::IsTerminated(k, 5));
        QCOMPARE(Count(S("select count(*) from %1").arg(table)), 0);
        // For the Buy kind the toggle raises EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, BillTracking::ToggleTermination(TBillKind::Buy, 5));
    }

    void executedQuantitiesSumDownstreamLines()
    {
        RPlan p = savedPlan(2);
        const int line = p.Lines[0].dlId;
        // While nothing points at the line, the sums and the last arrival are null, not zero.
        QVERIFY(BillTracking::AppliedQty(line).isNull());
        QVERIFY(BillTracking::OrderedQty(S("PlandlId"), line).isNull());
        QVERIFY(BillTracking::ArrivedQty(S("PlandlId"), line).isNull());
        QVERIFY(BillTracking::LastArrival(S("PlandlId"), line).isNull());

        insertDownstream(S("buappfrm"), S("buappfrmdl"), S("AP1"), 1, 1, line, 3.0);
        insertDownstream(S("buappfrm"), S("buappfrmdl"), S("AP2"), 2, 2, line, 100.0);
        // Application 2 is terminated, so only AP1's 3 counts toward the applied sum.
        BillTracking::ToggleTermination(TBillKind::App, 2); // terminated: not counted
        insertDownstream(S("buorderfrm"), S("buorderfrmdl"), S("OD1"), 1, 1, line, 4.0);
        insertDownstream(S("buorderfrm"), S("buorderfrmdl"), S("OD2"), 2, 2, line, 50.0);
        // In the same way, OD2's 50 is left out of the ordered sum.
        BillTracking::ToggleTermination(TBillKind::Order, 2);
        insertDownstream(S("buy"), S("buydl"), S("AR1"), 1, 1, line, 5.0, 1, QDate(2026, 3, 12));
        // An arrival of type 2 counts negative: 5 − 2 = 3 arrived.
        insertDownstream(S("buy"), S("buydl"), S("AR2"), 2, 2, line, 2.0, 2, QDate(2026, 3, 20)); // a return
        // AR3 belongs to the second plan line and must not enter the first line's sums.
        insertDownstream(S("buy"), S("buydl"), S("AR3"), 3, 3, p.Lines[1].dlId, 9.0, 1, QDate(2026, 4, 1));

        QCOMPARE(BillTracking::AppliedQty(line).toDouble(), 3.0);
        QCOMPARE(BillTracking::OrderedQty(S("PlandlId"), line).toDouble(), 4.0);
        QCOMPARE(BillTracking::ArrivedQty(S("PlandlId"), line).toDouble(), 3.0);
        // The latest arrival date is taken over both types, so the return sets it.
        QCOMPARE(BillTracking::LastArrival(S("PlandlId"), line).toDateTime().date(), QDate(2026, 3, 20));
        QCOMPARE(BillTracking::ArrivedQty(S("PlandlId"), p.Lines[1].dlId).toDouble(), 9.0);

        // The fragments as a tracking statement uses them, one row per line.
        TMemDataSet ds;
        // Each fragment takes the outer column expression, so it runs as a correlated subquery for
        // each plan line.
        Database->OpenQuery(S("select d.dlId, ") + BillTracking::AppliedQtySql(S("d.dlId")) + S(" as AppQty1, ")
                                + BillTracking::OrderedQtySql(S("PlandlId"), S("d.dlId")) + S(" as OrdQty1, ")
                                + BillTracking::TerminatedOrderedQtySql(S("PlandlId"), S("d.dlId")) + S(" as OrdQty2, ")
                                + BillTracking::ArrivedQtySql(S("PlandlId"), S("d.dlId"))
                                + S(" as ArrQty1 from buplanfrmdl d order by d.dlId"),
                            {}, ds);
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(ds.FieldByName(S("AppQty1"))->AsFloat(), 3.0);
        QCOMPARE(ds.FieldByName(S("OrdQty1"))->AsFloat(), 4.0);
        // The terminated fragment sums only the terminated order, 50.
        QCOMPARE(ds.FieldByName(S("OrdQty2"))->AsFloat(), 50.0);
        QCOMPARE(ds.FieldByName(S("ArrQty1"))->AsFloat(), 3.0);
        ds.Next();
        // With no application on the second line the fragment gives NULL, as the scalar form does.
        QVERIFY(ds.FieldByName(S("AppQty1"))->IsNull());
        QCOMPARE(ds.FieldByName(S("ArrQty1"))->AsFloat(), 9.0);
    }

    void planSearch_data()
    {
        QTest::addColumn<QVariantMap>("conditions");
        QTest::addColumn<QStringList>("codes");
        const QString p1 = S("PL26030001"), p2 = S("PL26030002"), p3 = S("PL26030003");
        // From planSearch's data: p1 is dept 1, type 1, goods 1 and 2, audited. p2 is dept 2, type
        // 2, goods 3, audited then un-audited. p3 is dept 1, no type, goods 1, with a later date.
        QTest::newRow("nothing set") << QVariantMap{} << QStringList{p1, p2, p3};
        QTest::newRow("department id") << QVariantMap{{"DeptId", 1}} << QStringList{p1, p3};
        // Names and codes match on part of the text.
        QTest::newRow("department name") << QVariantMap{{"DeptName", S("生产")}} << QStringList{p2};
        QTest::newRow("type id") << QVariantMap{{"TypeId", 1}} << QStringList{p1};
        QTest::newRow("type name") << QVariantMap{{"TypeName", S("维修")}} << QStringList{p2};
        QTest::newRow("code") << QVariantMap{{"Code", S("0002")}} << QStringList{p2};
        // A quote in the value must neither break the SQL nor stop the partial match against
        // O'Brien.
        QTest::newRow("batch with a quote") << QVariantMap{{"BatchNo", S("O'B")}} << QStringList{p2};
        QTest::newRow("goods name") << QVariantMap{{"WareS02", S("钢板3")}} << QStringList{p2};
        QTest::newRow("goods code") << QVariantMap{{"WareS01", S("W001")}} << QStringList{p1, p3};
        QTest::newRow("audited") << QVariantMap{{"Checked", true}} << QStringList{p1};
        // p2's empty Checkman after its un-audit counts as not audited, just like p3's NULL.
        QTest::newRow("not audited, also after un-audit") << QVariantMap{{"Checked", false}} << QStringList{p2, p3};
        QTest::newRow("from date") << QVariantMap{{"BeginDate", QDate(2026, 3, 10)}} << QStringList{p3};
        // The end date equals the business date of p1 and p2, so the bound is inclusive.
        QTest::newRow("to date") << QVariantMap{{"EndDate", QDate(2026, 3, 5)}} << QStringList{p1, p2};
        // Two conditions must both hold.
        QTest::newRow("two conditions") << QVariantMap{{"DeptId", 1}, {"Checked", false}} << QStringList{p3};
    }
    void planSearch()
    {
        QFETCH(QVariantMap, conditions);
        QFETCH(QStringList, codes);
        RPlan p1 = NewPlan(2); // goods 1 and 2
        RPlan p2 = NewPlan(0);
        p2.DeptId = 2;
        p2.TypeId = 2;
        p2.BatchNo = S("O'Brien");
        p2.Lines = {Line(3, 1, 1)};
        RPlan p3 = NewPlan(1); // goods 1
        p3.TypeId = 0;
        p3.BizDate = QDate(2026, 3, 20);
        QString message;
        for (RPlan *p : {&p1, &p2, &p3})
            QVERIFY(TPlanBill2::SaveBill(*p, message));
        QVERIFY(TPlanBill2::CheckBill(p1));
        QVERIFY(TPlanBill2::CheckBill(p2));
        QVERIFY(TPlanBill2::CheckBill(p2)); // un-audited again

        TPlanSet set;
        for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it)
            set.Where()->SetValue(it.key(), it.value());
        set.OpenWhere();
        // With no conditions there is no where clause at all.
        QCOMPARE(set.SqlText().contains(S("where")), !conditions.isEmpty());
        QStringList found;
        // The codes are collected and then sorted, so the check does not depend on the query's row
        // order.
        for (int i = 0; i < set.DataSet()->RecordCount(); ++i)
            found << set.DataSet()->ValueAt(i, set.CodeFld->Index()).toString();
        found.sort();
        QCOMPARE(found, codes);
        if (found.contains(S("PL26030001"))) {
            // The joined department and type names and the auditor are checked on p1's row.
            QVERIFY(set.DataSet()->Locate(S("Code"), S("PL26030001")));
            QCOMPARE(set.DeptNameFld->AsString(), S("采购部"));
            QCOMPARE(set.TypeNameFld->AsString(), S("生产计划"));
            QCOMPARE(set.CheckmanFld->AsString(), S("zhang"));
        }
    }

    void printValuesOfTheHeader()
    {
        RPlan p = savedPlan(1);
        QVERIFY(TPlanBill2::CheckBill(p));
        RPlan loaded;
        loaded.Id = p.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        // Returns name and text pairs in a fixed order; the checks below index into it.
        const QList<QPair<QString, QString>> values = TPlanBill2::PrintValues(loaded);
        QStringList names;
        for (const auto &v : values)
            names << v.first;
        QCOMPARE(names, (QStringList{S("Code"), S("PlanName"), S("Dept"), S("BizDate"), S("TimeLimit"), S("BatchNo"),
                                     S("Billman"), S("BillTime"), S("Checkman"), S("CheckTime"), S("Note")}));
        QCOMPARE(values[0].second, S("PL26030001"));
        QCOMPARE(values[2].second, S("采购部"));
        // Dates print as year-month-day, and times print with seconds.
        QCOMPARE(values[3].second, S("2026-03-05"));
        QCOMPARE(values[4].second, S("2026-04-01"));
        QCOMPARE(values[9].second, S("2026-03-06 09:30:00"));
        loaded.TimeLimit = QVariant();
        // A null time limit prints as empty text.
        QVERIFY(TPlanBill2::PrintValues(loaded)[4].second.isEmpty());
    }

    void documentTypesTable()
    {
        // The table holds nine document kinds.
        QCOMPARE(BillTypes().size(), 9);
        const TBillType &plan = BillType(TBillKind::Plan);
        QCOMPARE(plan.HeaderTable, S("buplanfrm"));
        QCOMPARE(plan.Prefix, S("PL"));
        QCOMPARE(plan.AuditRight, 1056);
        QCOMPARE(plan.EntryRight, 1057);
        QCOMPARE(BillType(TBillKind::App).EntryRight, 0);
        // Arrival lines carry three link columns; PlandlId, one of them, is the column the plan
        // tracking queries pass.
        QCOMPARE(BillType(TBillKind::Buy).LinkColumns, (QStringList{S("OrdlId"), S("PlandlId"), S("AppdlId")}));
        QCOMPARE(BillType(TBillKind::Order).AuditRight, 1055);
        QCOMPARE(BillTitle(TBillKind::Order), S("采购订单"));
        // Shldout has no detail table.
        QVERIFY(BillType(TBillKind::Shldout).DetailTable.isEmpty());
    }
};

XIANGBO_TEST(TestPlanBill);
#include "tst_planbill.moc"
