// The plan part of the demo data: plans over the lists that exist, lists
// made only when missing, numbers continuing after stored ones.
#include "PlanFixtures.h"

#include "maintenance/DemoParts.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace planfix;

// Each test runs against a fresh TTestDatabase that init creates and cleanup destroys, so the
// counts below start from an empty store.
class TestPlanDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Checks that there are Expected plans with distinct codes and that each plan has between 5
    // and 30 lines. Each priced line's Fund must equal Qty times Price. Each code must be PL
    // followed by eight digits, such as PL26030001. Each plan must also load through TPlanBill2
    // with at least five lines and a department name.
    void checkPlans(int expected)
    {
        QCOMPARE(Count(S("select count(*) from buplanfrm")), expected);
        QCOMPARE(Count(S("select count(distinct Code) from buplanfrm")), expected);
        // The correlated subquery counts the lines of each plan; a count outside 5..30 makes that
        // plan appear here.
        QCOMPARE(Count(S("select count(*) from buplanfrm h where (select count(*) from buplanfrmdl d where "
                         "d.MastId=h.Id) not between 5 and 30")),
                 0);
        TMemDataSet lines;
        Database->OpenQuery(S("select Qty, Price, Fund from buplanfrmdl"), {}, lines);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const QVariant price = lines.FieldByName(S("Price"))->Value();
            const QVariant fund = lines.FieldByName(S("Fund"))->Value();
            // A line with no Price must also have no Fund, and a priced line must have a Fund.
            QCOMPARE(fund.isNull(), price.isNull());
            // The 0.006 tolerance admits a Fund rounded to cents: Qty 3 at Price 2.335 gives
            // 7.005, and a stored 7.01 is off by 0.005.
            if (!price.isNull())
                QVERIFY(std::abs(fund.toDouble() - lines.FieldByName(S("Qty"))->AsFloat() * price.toDouble()) < 0.006);
        }
        TMemDataSet plans;
        Database->OpenQuery(S("select Id, Code from buplanfrm"), {}, plans);
        // The pattern is static, so it is compiled once for all calls.
        static const QRegularExpression code(S("^PL\\d{8}$"));
        for (plans.First(); !plans.Eof(); plans.Next()) {
            QVERIFY(code.match(plans.FieldByName(S("Code"))->AsString()).hasMatch());
            RPlan p;
            p.Id = plans.FieldByName(S("Id"))->AsInteger();
            // Loading through the bill layer also checks that the stored rows form a plan this
            // layer can read, not just rows that pass the SQL counts.
            QVERIFY(TPlanBill2::LoadBill(p));
            QVERIFY(p.Lines.size() >= 5);
            QVERIFY(!p.DeptName.isEmpty());
        }
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    // Dropping the database here leaves the next test an empty one.
    void cleanup() { db.reset(); }

    void fillsAnEmptyDatabaseAndContinues()
    {
        // An argument of 2 gives 10 plans and a later 1 gives 5 more, so each unit adds five
        // plans.
        FillPlanDemo(*Database, 2);
        checkPlans(10);
        QCOMPARE(Count(S("select count(*) from departments")), 3);
        QCOMPARE(Count(S("select count(*) from ware")), 20);
        // The line count is taken before the second fill so that the new lines' Ids can be
        // compared against it.
        const int lines = Count(S("select count(*) from buplanfrmdl"));
        FillPlanDemo(*Database, 1);
        checkPlans(15);
        // The second fill finds the three departments already present and creates none.
        QCOMPARE(Count(S("select count(*) from departments")), 3);
        // The Ids continue after the stored ones: plans 11 to 15 follow 1 to 10.
        QCOMPARE(Count(S("select max(Id) from buplanfrm")), 15);
        // Lines of the new plans start past the number of existing lines, so line Ids also
        // continue instead of restarting.
        QVERIFY(Count(S("select min(dlId) from buplanfrmdl where MastId>10")) > lines);
    }

    void usesTheListsThatExist()
    {
        // This supplies two departments and three wares, and the fill must use them instead of
        // making its own.
        InsertMasterRows();
        FillPlanDemo(*Database, 1);
        checkPlans(5);
        QCOMPARE(Count(S("select count(*) from departments")), 2);
        QCOMPARE(Count(S("select count(*) from ware")), 3);
        // Every generated line refers to one of the three existing wares.
        QCOMPARE(Count(S("select count(*) from buplanfrmdl where WareId not in (1, 2, 3)")), 0);
    }
};

XIANGBO_TEST(TestPlanDemo);
#include "tst_plandemo.moc"
