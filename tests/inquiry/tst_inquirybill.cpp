// The inquiry store: save/load with its total, the prices a save leaves
// alone, deletes without reference checks, the documents made from plans,
// applications and tracking rows, the picker's lines, the search and the
// print values.
#include "InquiryFixtures.h"

#include "master/WareSet.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/inquiry/InquirydlSet.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/PlanWareSums.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace inqfix;

namespace {

// Reads the Code column of every record in the set's in-memory dataset in row order, so a
// comparison checks both which inquiries matched and the order they were listed in.
QStringList codesOf(const TInquirySet &set)
{
    QStringList codes;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        codes << ds.ValueAt(i, set.CodeFld->Index()).toString();
    return codes;
}

} // namespace

// Each test runs against a fresh test database made in init and dropped in cleanup; the two
// helpers save the plan and application documents that inquiry lines link back to.
class TestInquiryBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Saves through the plan store and stops the whole run with qFatal on failure, so no later
    // comparison runs against an unsaved plan; SaveBill writes the ids and code back into p, and
    // the tests read them from the returned copy.
    RPlan savedPlan(int lines)
    {
        RPlan p = NewPlan(lines);
        QString message;
        if (!TPlanBill2::SaveBill(p, message))
            qFatal("plan not saved: %s", qPrintable(message));
        return p;
    }

    // An application of two lines, the first made from plan line PlandlId.
    RApp savedApp(int plandlId)
    {
        RApp a = NewApp(2);
        // Only the first line is linked to the plan; the second stays unlinked, so tests can check
        // that an unlinked line carries no plan code or id.
        a.Lines[0].PlandlId = plandlId;
        // A line note the tests follow: NewFromApp and NewFromAppProgress carry it over, the
        // picker's LineFromAppProgress does not.
        a.Lines[0].dlNote = S("申请行");
        QString message;
        if (!TAppBill2::SaveBill(a, message))
            qFatal("application not saved: %s", qPrintable(message));
        return a;
    }

private slots:
    // The fixed clock makes the assigned codes and the default BizDate predictable, and the
    // formats must be set before any save because the price format rounds prices when they are
    // stored.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        // Supplier 2 with its contact and bank fields, which the list columns and the print values
        // read back through the supplier join.
        master::AddSupplier(S("西部五金"), 2, {{S("Linkman"), S("刘经理")}, {S("Tel"), S("028-1234")},
                                                {S("Fax"), S("028-5678")}, {S("Addr"), S("成都")},
                                                {S("Bank"), S("工行")}, {S("AccName"), S("西部五金公司")},
                                                {S("BankId"), S("6222")}});
        // The operator name is what NewFromPlan writes into Billman.
        LogIn(S("zhang"), S(",1056,,1058,,1064,"));
    }
    // Logs the operator out and then drops the database, so every test starts from empty
    // documents.
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void saveAndLoadRoundTripWithTotal()
    {
        const RPlan plan = savedPlan(1);
        // Three lines, the third without a price, to show that an unpriced line gets no amount and
        // adds nothing to the total.
        RInquiry q = NewInquiry(QDate(2026, 3, 2), {InquiryLine(1, 3, 2.5), InquiryLine(2, 4, 1.2345),
                                                     InquiryLine(3, 2, QVariant())});
        q.SupplierId = 2;
        // Only the first line is linked to the plan, so the load can show both a linked and an
        // unlinked line.
        q.Lines[0].PlandlId = plan.Lines[0].dlId;
        q.Lines[1].dlNote = S("询二");
        QString message;
        QVERIFY2(TInquiryBill2::SaveBill(q, message), qPrintable(message));
        // SaveBill writes the assigned code and the new ids back into q.
        QCOMPARE(q.Code, S("IQ26030001"));
        // 3 x 2.5 + 4 x 1.235 (the price format rounds first); no price: no amount.
        QCOMPARE(q.TotalFund.toDouble(), 12.44);
        // The stored header row must hold the same total as the returned record, not only the
        // struct.
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinquiryfrm where Id=:Id"), {DBParam(S("Id"), q.Id)})),
                 12.44);

        RInquiry loaded;
        // Only the Id is set; LoadBill fills everything else, including the supplier, department
        // and buyer names from their joins.
        loaded.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(loaded));
        QCOMPARE(loaded.OldCode, S("XJ-1"));
        QCOMPARE(loaded.SupplierId, 2);
        QCOMPARE(loaded.SupplierName, S("西部五金"));
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.BuymanName, S("王采购"));
        QCOMPARE(loaded.TaxRate.toInt(), 13);
        // TimeLimit was set 30 days after 2 March, which gives 1 April.
        QCOMPARE(loaded.TimeLimit.toDateTime().date(), QDate(2026, 4, 1));
        QCOMPARE(loaded.BizDate.toDateTime().date(), QDate(2026, 3, 2));
        QCOMPARE(loaded.Note, S("比价"));
        QCOMPARE(loaded.TotalFund.toDouble(), 12.44);
        QCOMPARE(loaded.Lines.size(), 3);
        QCOMPARE(loaded.Lines[0].PlanCode, plan.Code);
        QCOMPARE(loaded.Lines[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(loaded.Lines[0].WareS[1], S("钢板1"));
        // The stored price is the rounded one, 1.2345 becoming 1.235 under the 0.000 price format.
        QCOMPARE(loaded.Lines[1].Price.toDouble(), 1.235);
        QCOMPARE(loaded.Lines[1].dlNote, S("询二"));
        // A missing price leaves the amount NULL rather than zero.
        QVERIFY(loaded.Lines[2].Price.isNull() && loaded.Lines[2].Fund.isNull());
        QVERIFY(loaded.Lines[1].PlanCode.isEmpty() && loaded.Lines[1].PlandlId == 0);

        // A changed line changes the total on the next save.
        loaded.Lines[0].Qty = 10;
        // The removed line has no price, so the new total depends only on the two lines left.
        loaded.Lines.removeLast();
        QVERIFY2(TInquiryBill2::SaveBill(loaded, message), qPrintable(message));
        // 10 x 2.5 + 4 x 1.235 = 25 + 4.94 = 29.94.
        QCOMPARE(loaded.TotalFund.toDouble(), 29.94);
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinquiryfrm where Id=:Id"), {DBParam(S("Id"), q.Id)})),
                 29.94);

        // The editor's line set carries the links back.
        TInquirydlSet set;
        // The round trip through the editor's line set must keep the plan link and the rounded
        // price.
        set.SetAsDatas(loaded.Lines);
        const RInquirydls back = set.AsDatas();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].PlanCode, plan.Code);
        QCOMPARE(back[0].PlandlId, plan.Lines[0].dlId);
        QCOMPARE(back[1].Price.toDouble(), 1.235);
        // The link codes are shown but cannot be edited, and the link ids are kept hidden.
        QVERIFY(set.PlanCodeFld->ReadOnly && set.AppCodeFld->ReadOnly);
        QVERIFY(!set.PlandlIdFld->Visible && !set.AppdlIdFld->Visible);
        QCOMPARE(set.PriceFld->Caption(), S("单价"));
    }

    // The quotation and the executed price belong to price management: the
    // editor's save neither writes nor clears them, also on a changed line.
    void saveLeavesQuotationAndExecutedPriceAlone()
    {
        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 3, 2), {InquiryLine(1, 3, 2.5), InquiryLine(2, 1, 1)}));
        // Written straight into the table, the way price management stores them, because the
        // editor's save never writes these columns.
        SetPrices(q.Lines[0].dlId, 2.4, 2.3);
        RInquiry loaded;
        loaded.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(loaded));
        QCOMPARE(loaded.Lines[0].MarketPrice.toDouble(), 2.4);
        QCOMPARE(loaded.Lines[0].ExecutePrice.toDouble(), 2.3);
        loaded.Lines[0].Qty = 6;
        // Clearing one price and changing another in the struct must not reach the table.
        loaded.Lines[0].MarketPrice = QVariant();
        loaded.Lines[0].ExecutePrice = 99;
        loaded.Lines.append(InquiryLine(3, 1, 1));
        // A new line brings its own executed price, which the save must not store either.
        loaded.Lines.last().ExecutePrice = 5;
        QString message;
        QVERIFY2(TInquiryBill2::SaveBill(loaded, message), qPrintable(message));
        TMemDataSet ds;
        Database->OpenQuery(S("select Qty, MarketPrice, ExecutePrice from buinquiryfrmdl where MastId=:Id order by dlId"),
                            {DBParam(S("Id"), q.Id)}, ds);
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(VariantToDouble(ds.ValueAt(0, 0)), 6.0);
        // The quotation stays 2.4 although the struct held NULL.
        QCOMPARE(VariantToDouble(ds.ValueAt(0, 1)), 2.4);
        // The executed price stays 2.3 although the struct held 99.
        QCOMPARE(VariantToDouble(ds.ValueAt(0, 2)), 2.3);
        // The line added on this save gets NULL for both prices, not the 5 it carried.
        QVERIFY(ds.ValueAt(2, 1).isNull() && ds.ValueAt(2, 2).isNull());
    }

    // Nothing downstream points at inquiry lines: an unaudited inquiry and
    // any line may go, also one made from a plan and an application.
    void deletesNeedNoReferenceCheck()
    {
        const RPlan plan = savedPlan(1);
        // The application's first line links to the plan line, so the inquiry made from it links
        // to both documents.
        const RApp app = savedApp(plan.Lines[0].dlId);
        RApp loadedApp;
        loadedApp.Id = app.Id;
        QVERIFY(TAppBill2::LoadBill(loadedApp));
        RInquiry q;
        // NewFromApp leaves the supplier and the buyer unset, so they are filled in before the
        // save.
        TInquiryBill2::NewFromApp(loadedApp, q);
        q.SupplierId = q.BuymanId = 1;
        q = SavedInquiry(q);
        // Preset to a non-empty text to show that both checks clear the message.
        QString message = S("不变");
        QVERIFY(TInquiryBill2::CanDeleteLine(q.Lines[0].dlId, message));
        QVERIFY(message.isEmpty());
        QVERIFY(TInquiryBill2::CanDeleteBill(q, message));
        QVERIFY(message.isEmpty());
        // Removing a line on a save is not checked either.
        RInquiry shorter = q;
        // Saving without the first line deletes that row with no reference check.
        shorter.Lines.removeFirst();
        QVERIFY2(TInquiryBill2::SaveBill(shorter, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from buinquiryfrmdl where MastId=:Id"), {DBParam(S("Id"), q.Id)}), 1);
        QVERIFY2(TInquiryBill2::DeleteBill(shorter, message), qPrintable(message));
        // DeleteBill removes the header and all of its remaining lines.
        QCOMPARE(Count(S("select count(*) from buinquiryfrm")), 0);
        QCOMPARE(Count(S("select count(*) from buinquiryfrmdl")), 0);
        // The upstream documents stay.
        QCOMPARE(Count(S("select count(*) from buappfrmdl")), 2);
    }

    void newFromPlan()
    {
        const RPlan plan = savedPlan(2);
        RInquiry q;
        // Preset to show that NewFromPlan clears fields the plan does not supply instead of
        // keeping them.
        q.OldCode = S("旧");
        TInquiryBill2::NewFromPlan(plan, q);
        QCOMPARE(q.Id, 0);
        QVERIFY(q.Code.isEmpty() && q.OldCode.isEmpty());
        // The date comes from the overridden clock, not from the plan.
        QCOMPARE(q.BizDate.toDateTime().date(), kMarch.date());
        QCOMPARE(q.Billman, S("zhang"));
        QCOMPARE(q.DeptId, 1);
        // -1 marks the supplier and the buyer as not chosen yet.
        QCOMPARE(q.SupplierId, -1);
        QCOMPARE(q.BuymanId, -1);
        QVERIFY(q.TimeLimit.isNull() && q.TotalFund.isNull() && q.CheckTime.isNull());
        QCOMPARE(q.Note, S("急用"));
        QCOMPARE(q.Lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const RInquirydl &l = q.Lines[i];
            QCOMPARE(l.WareId, plan.Lines[i].WareId);
            // The plan lines hold 10 and 11, taken over one to one.
            QCOMPARE(l.Qty.toDouble(), 10.0 + i);
            QCOMPARE(l.dlNote, S("行%1").arg(i + 1));
            QCOMPARE(l.WareSize, S("2米"));
            QCOMPARE(l.PlanCode, plan.Code);
            QCOMPARE(l.PlandlId, plan.Lines[i].dlId);
            QVERIFY(l.Price.isNull() && l.Fund.isNull() && l.AppdlId == 0);
        }
        // Saved with a supplier and a buyer, the lines point at the plan.
        q.SupplierId = q.BuymanId = 1;
        q = SavedInquiry(q);
        // After the save both rows link to the plan line and to no application line.
        QCOMPARE(Count(S("select count(*) from buinquiryfrmdl where PlandlId is not null and AppdlId is null")), 2);
    }

    void newFromPlanProgress()
    {
        const RPlan plan = savedPlan(2);
        TPlanProgress progress;
        progress.Query();
        QCOMPARE(progress.DataSet()->RecordCount(), 2);
        // Locate moves to the second plan line; ToggleCheck ticks only the current row, so just
        // that line reaches AsDataChecked.
        QVERIFY(progress.DataSet()->Locate(S("PlandlId"), plan.Lines[1].dlId));
        progress.ToggleCheck();
        RInquiry q;
        QVERIFY(TInquiryBill2::NewFromPlanProgress(progress.AsDataChecked(), q));
        QCOMPARE(q.DeptId, 1);
        QCOMPARE(q.Note, S("急用"));
        QCOMPARE(q.SupplierId, -1);
        QCOMPARE(q.Lines.size(), 1);
        QCOMPARE(q.Lines[0].WareId, plan.Lines[1].WareId);
        QCOMPARE(q.Lines[0].Qty.toDouble(), 11.0);
        QCOMPARE(q.Lines[0].dlNote, S("行2"));
        QCOMPARE(q.Lines[0].PlanCode, plan.Code);
        QCOMPARE(q.Lines[0].PlandlId, plan.Lines[1].dlId);
        QVERIFY(q.Lines[0].Price.isNull());

        RInquiry untouched;
        untouched.OldCode = S("不变");
        // With no ticked rows it returns false and leaves the target record as it was.
        QVERIFY(!TInquiryBill2::NewFromPlanProgress({}, untouched));
        QCOMPARE(untouched.OldCode, S("不变"));
    }

    void newFromPlanWareSums()
    {
        // Goods 1 twice in one plan (10 + 13) and goods 2 once (11).
        RPlan plan = NewPlan(4);
        QString message;
        QVERIFY(TPlanBill2::SaveBill(plan, message));
        TPlanWareSums sums;
        sums.Query();
        // Each Locate and ToggleCheck pair ticks one goods row of the sums.
        QVERIFY(sums.DataSet()->Locate(S("WareId"), 1));
        sums.ToggleCheck();
        QVERIFY(sums.DataSet()->Locate(S("WareId"), 2));
        sums.ToggleCheck();
        RInquiry q;
        QVERIFY(TInquiryBill2::NewFromPlanWareSums(sums.AsDataChecked(), q));
        // The summed rows carry no department and no note, so both stay unset.
        QCOMPARE(q.DeptId, -1);
        QVERIFY(q.Note.isEmpty());
        QCOMPARE(q.Lines.size(), 2);
        // The order of the summed lines is not fixed, so goods 1 is moved to the front before
        // comparing.
        if (q.Lines[0].WareId != 1)
            std::swap(q.Lines[0], q.Lines[1]);
        // The two plan lines of goods 1 are summed: 10 + 13 = 23.
        QCOMPARE(q.Lines[0].Qty.toDouble(), 23.0);
        QCOMPARE(q.Lines[0].WareS[0], S("W001"));
        QCOMPARE(q.Lines[1].Qty.toDouble(), 11.0);
        for (const RInquirydl &l : std::as_const(q.Lines))
            QVERIFY(l.PlandlId == 0 && l.PlanCode.isEmpty() && l.AppdlId == 0);
        QVERIFY(!TInquiryBill2::NewFromPlanWareSums({}, q));
    }

    void newFromApp()
    {
        const RPlan plan = savedPlan(1);
        const RApp app = savedApp(plan.Lines[0].dlId);
        RApp loadedApp;
        loadedApp.Id = app.Id;
        QVERIFY(TAppBill2::LoadBill(loadedApp));
        RInquiry q;
        TInquiryBill2::NewFromApp(loadedApp, q);
        QCOMPARE(q.DeptId, 1);
        QCOMPARE(q.Note, S("三月"));
        QCOMPARE(q.Lines.size(), 2);
        // The quantities come from the application lines, 5 and 6, not from the plan's 10.
        QCOMPARE(q.Lines[0].Qty.toDouble(), 5.0);
        QCOMPARE(q.Lines[1].Qty.toDouble(), 6.0);
        QCOMPARE(q.Lines[0].dlNote, S("申请行"));
        QCOMPARE(q.Lines[0].PlanCode, plan.Code);
        QCOMPARE(q.Lines[0].PlandlId, plan.Lines[0].dlId);
        QVERIFY(q.Lines[1].PlanCode.isEmpty() && q.Lines[1].PlandlId == 0);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(q.Lines[i].AppCode, app.Code);
            QCOMPARE(q.Lines[i].AppdlId, app.Lines[i].dlId);
            QVERIFY(q.Lines[i].Price.isNull()); // the application's price is not taken
        }
        q.SupplierId = q.BuymanId = 1;
        // The save and the reload must keep both the application link and the plan link.
        q = SavedInquiry(q);
        RInquiry loaded;
        loaded.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(loaded));
        QCOMPARE(loaded.Lines[0].AppCode, app.Code);
        QCOMPARE(loaded.Lines[0].PlanCode, plan.Code);
        QCOMPARE(loaded.Lines[1].AppdlId, app.Lines[1].dlId);
    }

    void newFromAppProgress()
    {
        const RPlan plan = savedPlan(1);
        const RApp app = savedApp(plan.Lines[0].dlId);
        TAppProgress progress;
        progress.Query();
        QCOMPARE(progress.DataSet()->RecordCount(), 2);
        // Only the first application line, the one linked to the plan, is ticked.
        QVERIFY(progress.DataSet()->Locate(S("AppdlId"), app.Lines[0].dlId));
        progress.ToggleCheck();
        RInquiry q;
        QVERIFY(TInquiryBill2::NewFromAppProgress(progress.AsDataChecked(), q));
        QCOMPARE(q.DeptId, 1);
        QCOMPARE(q.Note, S("三月"));
        QCOMPARE(q.Lines.size(), 1);
        const RInquirydl &l = q.Lines[0];
        QCOMPARE(l.WareId, 1);
        QCOMPARE(l.Qty.toDouble(), 5.0);
        QCOMPARE(l.dlNote, S("申请行"));
        QCOMPARE(l.PlanCode, plan.Code);
        QCOMPARE(l.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(l.AppCode, app.Code);
        QCOMPARE(l.AppdlId, app.Lines[0].dlId);
        // An empty selection returns false.
        QVERIFY(!TInquiryBill2::NewFromAppProgress({}, q));
    }

    // The picker's three sources: goods without quantity; tracking rows with
    // their quantity and links; never the row's note.
    void pickerLines()
    {
        const RPlan plan = savedPlan(1);
        const RApp app = savedApp(plan.Lines[0].dlId);
        // The goods record is built in memory; LineFromWare only copies its fields into the line.
        RWare ware;
        ware.Id = 2;
        ware.Code = S("W002");
        ware.Name = S("钢板2");
        ware.Unit = S("张");
        const RInquirydl fromWare = TInquiryBill2::LineFromWare(ware);
        QCOMPARE(fromWare.WareId, 2);
        QCOMPARE(fromWare.WareS[0], S("W002"));
        QCOMPARE(fromWare.WareS[11], S("张"));
        QVERIFY(fromWare.Qty.isNull() && fromWare.dlNote.isEmpty() && fromWare.PlandlId == 0);

        TPlanProgress plans;
        plans.Query();
        // With one plan line in the database, the current row after Query is that line.
        const RInquirydl fromPlan = TInquiryBill2::LineFromPlanProgress(plans.AsData());
        QCOMPARE(fromPlan.Qty.toDouble(), 10.0);
        QCOMPARE(fromPlan.WareColor, S("蓝"));
        QCOMPARE(fromPlan.PlanCode, plan.Code);
        QCOMPARE(fromPlan.PlandlId, plan.Lines[0].dlId);
        // The plan line's note is not taken over, and no application link is set.
        QVERIFY(fromPlan.dlNote.isEmpty() && fromPlan.AppdlId == 0);

        TAppProgress apps;
        apps.Query();
        // The application has two lines, so the row has to be located before AsData.
        QVERIFY(apps.DataSet()->Locate(S("AppdlId"), app.Lines[0].dlId));
        const RInquirydl fromApp = TInquiryBill2::LineFromAppProgress(apps.AsData());
        QCOMPARE(fromApp.Qty.toDouble(), 5.0);
        QCOMPARE(fromApp.WareColor, S("红"));
        QCOMPARE(fromApp.PlanCode, plan.Code);
        QCOMPARE(fromApp.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(fromApp.AppCode, app.Code);
        QCOMPARE(fromApp.AppdlId, app.Lines[0].dlId);
        QVERIFY(fromApp.dlNote.isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("codes");
        // IQ..01: 3 Mar, supplier 1, dept 1, "XJ-1", goods 1, audited;
        // IQ..02: 5 Mar, supplier 2, dept 2, "XJ_%2", goods 2;
        // IQ..03: 5 Mar 14:00, supplier 1, dept 1, "XJ-3", goods 3.
        const QString a = S("IQ26030001"), b = S("IQ26030002"), c = S("IQ26030003");
        // No condition lists all three inquiries in code order.
        QTest::newRow("none") << QString() << QVariant() << QStringList{a, b, c};
        QTest::newRow("begin date") << S("BeginDate") << QVariant(QDate(2026, 3, 5)) << QStringList{b, c};
        // The end date takes the whole day, so c, saved at 14:00 on that day, is included.
        QTest::newRow("end date takes the whole day") << S("EndDate") << QVariant(QDate(2026, 3, 5))
                                                      << QStringList{a, b, c};
        QTest::newRow("end date") << S("EndDate") << QVariant(QDate(2026, 3, 4)) << QStringList{a};
        QTest::newRow("supplier") << S("SupplierId") << QVariant(2) << QStringList{b};
        QTest::newRow("department") << S("DeptId") << QVariant(1) << QStringList{a, c};
        // A part of the code is enough to match.
        QTest::newRow("code") << S("Code") << QVariant(S("0003")) << QStringList{c};
        // Matches the "XJ-" in a and c; b's "XJ_%2" has no hyphen.
        QTest::newRow("own number") << S("OldCode") << QVariant(S("XJ-")) << QStringList{a, c};
        // The underscore and percent sign are matched as plain text, so only b, which holds them,
        // is listed.
        QTest::newRow("own number literally") << S("OldCode") << QVariant(S("_%")) << QStringList{b};
        QTest::newRow("audited") << S("Checks") << QVariant(true) << QStringList{a};
        QTest::newRow("not audited") << S("Checks") << QVariant(false) << QStringList{b, c};
        QTest::newRow("goods name") << S("WareS02") << QVariant(S("钢板2")) << QStringList{b};
        QTest::newRow("goods look-up code") << S("WareS03") << QVariant(S("GB3")) << QStringList{c};
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, codes);
        // Saved first so that a gets the first code; a, b and c are numbered in save order.
        RInquiry a = SavedInquiry(NewInquiry(QDate(2026, 3, 3), {InquiryLine(1, 1, 1)}));
        RInquiry b = NewInquiry(QDate(2026, 3, 5), {InquiryLine(2, 1, 1)});
        b.SupplierId = 2;
        b.DeptId = 2;
        b.OldCode = S("XJ_%2");
        SavedInquiry(b);
        RInquiry c = NewInquiry(QDate(2026, 3, 5), {InquiryLine(3, 1, 1)});
        // A time of day on the business date, which the end-date row relies on.
        c.BizDate = QDateTime(QDate(2026, 3, 5), QTime(14, 0));
        c.OldCode = S("XJ-3");
        SavedInquiry(c);
        // Only a is audited, for the audit rows of the search.
        QVERIFY(TInquiryBill2::CheckBill(a));

        TInquirySet set;
        // Each data row sets at most one condition; an empty field name means no condition at all.
        if (!field.isEmpty())
            set.Where()->SetValue(field, value);
        // OpenWhere returns the number of records it opened.
        QCOMPARE(set.OpenWhere(), codes.size());
        QCOMPARE(codesOf(set), codes);

        // The same through the condition record.
        const RInquiryWhere w = set.Where()->AsData();
        TInquirySet again;
        again.OpenWhere(w);
        QCOMPARE(codesOf(again), codes);
    }

    void listColumnsAndCaptions()
    {
        RInquiry q = NewInquiry(QDate(2026, 3, 3), {InquiryLine(1, 2, 1.5)});
        q.SupplierId = 2;
        SavedInquiry(q);
        TInquirySet set;
        // OpenAll returns the record count; the one saved inquiry is the current row.
        QCOMPARE(set.OpenAll(), 1);
        QCOMPARE(set.SupplierNameFld->AsString(), S("西部五金"));
        QCOMPARE(set.SupplierLinkmanFld->AsString(), S("刘经理"));
        QCOMPARE(set.SupplierTelFld->AsString(), S("028-1234"));
        QCOMPARE(set.SupplierFaxFld->AsString(), S("028-5678"));
        QCOMPARE(set.SupplierAddrFld->AsString(), S("成都"));
        QCOMPARE(set.BuymanNameFld->AsString(), S("王采购"));
        QCOMPARE(set.DeptNameFld->AsString(), S("采购部"));
        // 2 x 1.5 = 3.0.
        QCOMPARE(set.TotalFundFld->AsFloat(), 3.0);
        QCOMPARE(set.TaxRateFld->AsInteger(), 13);
        // Label captions: the inquiry's own number and date.
        QCOMPARE(set.OldCodeFld->Caption(), S("单号"));
        QCOMPARE(set.BizDateFld->Caption(), S("询价日期"));
    }

    void printValuesCarryTheSupplier()
    {
        RInquiry q = NewInquiry(QDate(2026, 3, 3), {InquiryLine(1, 2, 1.5)});
        q.SupplierId = 2;
        q = SavedInquiry(q);
        RInquiry loaded;
        loaded.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(loaded));
        QHash<QString, QString> v;
        // PrintValues returns name and text pairs; they are put into a hash so each can be looked
        // up by name.
        for (const auto &p : TInquiryBill2::PrintValues(loaded))
            v.insert(p.first, p.second);
        QCOMPARE(v.value(S("Code")), q.Code);
        QCOMPARE(v.value(S("UserCode")), S("XJ-1"));
        QCOMPARE(v.value(S("Supplier")), S("西部五金"));
        QCOMPARE(v.value(S("SupplierLinkman")), S("刘经理"));
        QCOMPARE(v.value(S("SupplierBank")), S("工行"));
        QCOMPARE(v.value(S("SupplierAccName")), S("西部五金公司"));
        QCOMPARE(v.value(S("SupplierBankId")), S("6222"));
        QCOMPARE(v.value(S("Buyman")), S("王采购"));
        QCOMPARE(v.value(S("Dept")), S("采购部"));
        // The total is printed as text with two decimals.
        QCOMPARE(v.value(S("TotalFund")), S("3.00"));
        // 30 days after 3 March is 2 April, printed as a date only.
        QCOMPARE(v.value(S("TimeLimit")), S("2026-04-02"));
        QCOMPARE(v.value(S("BizDate")), S("2026-03-03"));
    }
};

XIANGBO_TEST(TestInquiryBill);
#include "tst_inquirybill.moc"
