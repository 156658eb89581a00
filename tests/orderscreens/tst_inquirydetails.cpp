// The inquiry line list behind the order picker's "来自询价": every
// condition on its own, newest inquiry first, the row record and the
// catalogue filter on the loaded rows.
#include "inquiry/InquiryFixtures.h"

#include "data/Field.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/plan/PlanBill.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace inqfix;

// Each test starts from a fresh test database built in init, holding two inquiries and the plan
// that the first one draws a line from. The test methods then query TInquiryDetails under one
// condition or filter at a time and compare the goods ids it loads.
class TestInquiryDetails : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    RInquiry first;  // supplier 1, audited: goods 1 and 2 (2 from a plan line)
    RInquiry second; // supplier 2, department 2, buyer 2: goods 3
    RPlan plan;

    // Reads the WareId of every loaded row in data-set order, so one comparison checks both which
    // lines matched and the order they came in.
    QList<int> wares(TInquiryDetails &set) const
    {
        QList<int> out;
        TMemDataSet *ds = set.DataSet();
        for (int r = 0; r < ds->RecordCount(); ++r)
            out << VariantToInt(ds->ValueAt(r, set.WareIdFld->Index()));
        return out;
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertMasterRows();
        master::AddSupplier(S("南方五金"), 2);
        master::AddEmployee(S("李询价"), 2);
        // Catalogue "1." has the child "1.1.". Goods 1 goes into the parent and goods 2 into the
        // child, while goods 3 gets no class, which the catalogue conditions and the "not classed"
        // filter rely on.
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
        master::AddCatalogue(S("1.1."), S("板材"), 1, 1, 2);
        Exec(S("update ware set ClassId=1 where Id=1"));
        Exec(S("update ware set ClassId=2 where Id=2"));

        // The plan is saved first so its line has a dlId for the inquiry's second line to point
        // at; that link is what the PlanCode condition and the row record's PlanCode read.
        plan = NewPlan(1);
        QString message;
        QVERIFY(TPlanBill2::SaveBill(plan, message));
        RInquirydl fromPlan = InquiryLine(2, 5, 3);
        fromPlan.PlandlId = plan.Lines[0].dlId;
        RInquirydl urgent = InquiryLine(1, 10, 2);
        // "急" is only in this line's note and not in the header note, so the "note of the line
        // only" case finds nothing.
        urgent.dlNote = S("急");
        // Dated 2026-03-04, before the second inquiry's 03-10, so with no condition its goods 1
        // and 2 come after goods 3.
        RInquiry q = NewInquiry(QDate(2026, 3, 4), {urgent, fromPlan});
        // "XJ_1" and "XJA1" differ only in "_", so the "_1" number condition matching just this
        // inquiry shows "_" is taken as itself.
        q.OldCode = S("XJ_1");
        q.Billman = CurOperator.LoginId;
        first = SavedInquiry(q);
        // Only the first inquiry is audited, which splits the Checked cases into {1, 2} and {3}.
        QVERIFY(TInquiryBill2::CheckBill(first));
        RInquirydl sample = InquiryLine(3, 1, 9);
        // "常规" is in both this line's note and the header note below, which is why "note in both"
        // finds goods 3.
        sample.dlNote = S("常规样品");
        q = NewInquiry(QDate(2026, 3, 10), {sample});
        q.OldCode = S("XJA1");
        q.Note = S("常规");
        q.SupplierId = 2;
        q.DeptId = 2;
        q.BuymanId = 2;
        q.Billman = CurOperator.LoginId;
        second = SavedInquiry(q);
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("wares");
        QTest::newRow("none: newest inquiry first") << QString() << QVariant() << QList<int>{3, 1, 2};
        QTest::newRow("supplier") << S("SupplierId") << QVariant(1) << QList<int>{1, 2};
        QTest::newRow("department") << S("DeptId") << QVariant(2) << QList<int>{3};
        QTest::newRow("buyer") << S("BuymanId") << QVariant(2) << QList<int>{3};
        QTest::newRow("begin date") << S("BeginDate") << QVariant(QDate(2026, 3, 5)) << QList<int>{3};
        // The first inquiry is dated exactly 2026-03-04 and is still found, so the end date takes
        // in all of that day.
        QTest::newRow("end date, its day whole") << S("EndDate") << QVariant(QDate(2026, 3, 4)) << QList<int>{1, 2};
        QTest::newRow("valid until") << S("TimeLimit") << QVariant(QDate(2026, 4, 5)) << QList<int>{1, 2};
        QTest::newRow("own number, _ literal") << S("BillCode") << QVariant(S("_1")) << QList<int>{1, 2};
        QTest::newRow("audited") << S("Checked") << QVariant(true) << QList<int>{1, 2};
        QTest::newRow("not audited") << S("Checked") << QVariant(false) << QList<int>{3};
        // The text must be in the inquiry's note and in the line's.
        QTest::newRow("note in both") << S("Notes") << QVariant(S("常规")) << QList<int>{3};
        QTest::newRow("note of the line only") << S("Notes") << QVariant(S("急")) << QList<int>{};
        QTest::newRow("goods") << S("WareId") << QVariant(2) << QList<int>{2};
        // "1." takes in its child "1.1.", giving goods 1 and 2; "1.1." alone gives only goods 2.
        QTest::newRow("catalogue and below") << S("WareCataCode") << QVariant(S("1.")) << QList<int>{1, 2};
        QTest::newRow("sub-catalogue") << S("WareCataCode") << QVariant(S("1.1.")) << QList<int>{2};
        QTest::newRow("goods code") << S("WareS01") << QVariant(S("W003")) << QList<int>{3};
        QTest::newRow("goods name") << S("WareS02") << QVariant(S("钢板1")) << QList<int>{1};
        QTest::newRow("look-up code only") << S("WareS03") << QVariant(S("GB2")) << QList<int>{2};
    }
    void conditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, wares);
        TInquiryDetails set;
        // The "none" row has an empty field and leaves the conditions untouched.
        if (!field.isEmpty())
            set.Where()->SetValue(field, value);
        // Query's return value is the number of rows loaded, so it must equal the number of
        // expected goods.
        QCOMPARE(set.Query(), wares.size());
        QCOMPARE(this->wares(set), wares);
    }

    // Codes are typed text too; the goods texts step aside for a chosen goods.
    void codesAndGoodsTexts()
    {
        TInquiryDetails set;
        set.Where()->SetValue(S("Code"), second.Code);
        set.Query();
        QCOMPARE(wares(set), QList<int>{3});
        // Reset clears the earlier condition so each lookup is checked on its own.
        set.Where()->Reset();
        set.Where()->SetValue(S("PlanCode"), plan.Code);
        set.Query();
        QCOMPARE(wares(set), QList<int>{2});
        set.Where()->Reset();
        set.Where()->SetValue(S("WareId"), 2);
        // W001 is goods 1's code, yet the result stays goods 2 because WareId 2 is also set.
        set.Where()->SetValue(S("WareS01"), S("W001"));
        set.Query();
        QCOMPARE(wares(set), QList<int>{2});
    }

    // A row as a record: the line with its inquiry's header and links.
    void rowRecord()
    {
        TInquiryDetails set;
        set.Where()->SetValue(S("SupplierId"), 1);
        set.Query();
        // Supplier 1's rows are goods 1 then goods 2, so record 1 (counting from 0) is the second
        // line, the one taken from the plan.
        set.DataSet()->SetRecNo(1);
        const RInquiryDetail r = set.AsData();
        QCOMPARE(r.MastId, first.Id);
        QCOMPARE(r.dlId, first.Lines[1].dlId);
        QCOMPARE(r.Code, first.Code);
        QCOMPARE(r.OldCode, S("XJ_1"));
        QCOMPARE(r.SupplierId, 1);
        QCOMPARE(r.SupplierName, S("东方钢材"));
        // Set because the first inquiry was audited in init.
        QVERIFY(!r.CheckTime.isNull());
        QCOMPARE(r.WareId, 2);
        QCOMPARE(r.WareS[0], S("W002"));
        QCOMPARE(r.WareS[2], S("GB2"));
        QCOMPARE(r.WareColor, S("蓝"));
        QCOMPARE(VariantToDouble(r.Qty), 5.0);
        QCOMPARE(VariantToDouble(r.Price), 3.0);
        QCOMPARE(r.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(r.PlanCode, plan.Code);
        QCOMPARE(r.CataCode, S("1.1."));
        // The line came from a plan, not an application, so no application line id is set.
        QCOMPARE(r.AppdlId, 0);
    }

    void catalogueFilter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("wares");
        QTest::newRow("all") << S("sys-all") << QList<int>{3, 1, 2};
        QTest::newRow("classed") << S("sys-classed") << QList<int>{1, 2};
        QTest::newRow("not classed") << S("sys-nulled") << QList<int>{3};
        QTest::newRow("branch") << S("1.1.") << QList<int>{2};
        QTest::newRow("none chosen") << QString() << QList<int>{3, 1, 2};
    }
    void catalogueFilter()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, wares);
        TInquiryDetails set;
        set.Query();
        // Filtering by "1." first and then by the case's code shows that each call replaces the
        // previous filter: "sys-all" and an empty code both bring back all three rows.
        set.FilterByCatalogue(S("1."));
        set.FilterByCatalogue(code);
        QCOMPARE(this->wares(set), wares);
    }
};

XIANGBO_TEST(TestInquiryDetails);
#include "tst_inquirydetails.moc"
