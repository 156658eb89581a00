// Every condition of the arrival report screen restricts each of its
// reports: a catalogue choice (a branch, "已分类", "未分类") on the arrival
// list, the settlement list and the purchase summaries, and the line
// conditions (invoice and quality state, plan number, order line) on the two
// lists as on the details.
#include "arrivalreports/ArrivalReportsFixture.h"

#include "analysis/BuySumObjects.h"
#include "analysis/BuySumSet.h"
#include "data/Field.h"
#include "payables/payment/BuyGathering.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace arrrep;

namespace
{

// "AR1:7" per arrival listed, in code order.
QStringList listed(const TMemDataSet &ds, const TField *code, const TField *qty)
{
    // Each row becomes its arrival code, plus ":" and the quantity when a quantity field is given;
    // for example, code AR2 with quantity -5 gives "AR2:-5", and a null qty gives just "AR2".
    QStringList out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << ds.ValueAt(r, code->Index()).toString()
                   + (qty ? S(":%1").arg(VariantToDouble(ds.ValueAt(r, qty->Index()))) : QString());
    // The sort compares strings, so the expected lists never depend on the data set's row order.
    std::sort(out.begin(), out.end());
    return out;
}

// Goods 1 in catalogue 1.1. (below 1.), goods 3 in 1., goods 2 and 4 in
// none: the arrival lines 1 and 4 are goods 1, line 2 goods 2, line 3 (the
// return of 5) goods 3.
void classifyGoods()
{
    master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
    master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
    Exec(S("update ware set ClassId=2 where Id=1"));
    Exec(S("update ware set ClassId=1 where Id=3"));
}

} // namespace

// Every test starts from a fresh database holding the report rows and the goods catalogues, which
// cleanup throws away again.
class TestReportConditions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertReportRows();
        // The catalogue updates run after the report rows are inserted, so every test sees goods 1
        // and 3 classified and goods 2 and 4 not.
        classifyGoods();
    }
    // Resetting the database drops all rows, so no test sees another test's data.
    void cleanup() { db.reset(); }

    void catalogueChoice_data()
    {
        QTest::addColumn<QString>("cata");
        QTest::addColumn<QStringList>("list");       // arrival list, signed quantity of the lines kept
        QTest::addColumn<QStringList>("settlement"); // arrivals of the settlement list
        QTest::addColumn<double>("summed");          // the purchase summary's signed quantity
        QTest::addColumn<int>("detailRows");
        QTest::newRow("全部") << S("sys-all") << QStringList{"AR1:7", "AR2:-5", "AR3:2"}
                            << QStringList{"AR1", "AR2", "AR3"} << 4.0 << 6;
        // An empty choice must behave exactly like "sys-all".
        QTest::newRow("nothing picked") << QString() << QStringList{"AR1:7", "AR2:-5", "AR3:2"}
                                        << QStringList{"AR1", "AR2", "AR3"} << 4.0 << 6;
        QTest::newRow("已分类") << S("sys-classed") << QStringList{"AR1:4", "AR2:-5", "AR3:2"}
                             << QStringList{"AR1", "AR2", "AR3"} << 1.0 << 4;
        QTest::newRow("未分类") << S("sys-nulled") << QStringList{"AR1:3"} << QStringList{"AR1"} << 3.0 << 2;
        // Catalogue 1. takes in goods 3 directly and goods 1 through 1.1., so it matches "已分类".
        QTest::newRow("branch with its sub-branch") << S("1.") << QStringList{"AR1:4", "AR2:-5", "AR3:2"}
                                                    << QStringList{"AR1", "AR2", "AR3"} << 1.0 << 4;
        QTest::newRow("sub-branch") << S("1.1.") << QStringList{"AR1:4", "AR3:2"} << QStringList{"AR1", "AR3"}
                                    << 6.0 << 3;
    }
    // The same catalogue code goes to four reports: the arrival list, the settlement list, the
    // supplier summary and the details.
    void catalogueChoice()
    {
        QFETCH(QString, cata);
        QFETCH(QStringList, list);
        QFETCH(QStringList, settlement);
        QFETCH(double, summed);
        QFETCH(int, detailRows);

        TBuyBillSums bills;
        // The condition is set in Where() before OpenWhere runs the search with it.
        bills.Where()->CataCodeFld->SetValue(cata);
        bills.OpenWhere();
        QCOMPARE(listed(*bills.DataSet(), bills.CodeFld, bills.QtyFld), list);

        TBuyGathering gathering;
        gathering.Where()->CataCodeFld->SetValue(cata);
        gathering.OpenWhere();
        QCOMPARE(listed(*gathering.DataSet(), gathering.CodeFld, nullptr), settlement);

        // The summary takes its conditions as a plain RBuyWhere passed to Search, not through
        // condition fields.
        RBuyWhere w;
        w.CataCode = cata;
        const std::unique_ptr<TBuySumSet> sums(BuySumObjects::Make(BuySumObjects::Supplier, nullptr));
        sums->Search(w);
        // The quantities are added over all summary rows, so the check does not depend on how the
        // rows are split between suppliers.
        double qty = 0;
        for (int r = 0; r < sums->DataSet()->RecordCount(); ++r)
            qty += VariantToDouble(sums->DataSet()->ValueAt(r, sums->QtyFld->Index()));
        QCOMPARE(qty, summed);

        // The details (line 1 is listed twice: two invoice lines).
        TBuyDetails details;
        details.Where()->CataCodeFld->SetValue(cata);
        details.OpenWhere();
        QCOMPARE(details.DataSet()->RecordCount(), detailRows);
    }

    void lineConditionsOnTheLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("已开票") << S("InvType") << QVariant(BuyInvType::Invoiced) << QStringList{"AR1:4", "AR2:-5"};
        QTest::newRow("未开票") << S("InvType") << QVariant(BuyInvType::NotInvoiced) << QStringList{"AR1:3", "AR3:2"};
        QTest::newRow("已质检") << S("QuaType") << QVariant(BuyQuaType::Inspected)
                             << QStringList{"AR1:7", "AR2:-5"};
        QTest::newRow("未质检") << S("QuaType") << QVariant(BuyQuaType::NotInspected) << QStringList{"AR3:2"};
        QTest::newRow("质检合格") << S("QuaType") << QVariant(BuyQuaType::Qualified) << QStringList{"AR1:7"};
        QTest::newRow("质检不合格") << S("QuaType") << QVariant(BuyQuaType::Unqualified)
                               << QStringList{"AR1:3", "AR2:-5"};
        QTest::newRow("plan number part") << S("PlanCode") << QVariant(S("L1")) << QStringList{"AR1:4"};
        QTest::newRow("order line (from order tracking)") << S("OrdlId") << QVariant(7) << QStringList{"AR1:4"};
        QTest::newRow("plan line (from plan tracking)") << S("PlandlId") << QVariant(11) << QStringList{"AR1:4"};
    }
    // The settlement list shows no quantity, so its expected list is the arrival codes taken from
    // the kept rows.
    void lineConditionsOnTheLists()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, list);
        TBuyBillSums bills;
        bills.Where()->SetValue(field, value);
        bills.OpenWhere();
        QCOMPARE(listed(*bills.DataSet(), bills.CodeFld, bills.QtyFld), list);

        QStringList arrivals;
        // section keeps the text before the first ':', so "AR1:4" becomes "AR1".
        for (const QString &row : list)
            arrivals << row.section(QLatin1Char(':'), 0, 0);
        TBuyGathering gathering;
        gathering.Where()->SetValue(field, value);
        gathering.OpenWhere();
        QCOMPARE(listed(*gathering.DataSet(), gathering.CodeFld, nullptr), arrivals);
    }
};

XIANGBO_TEST(TestReportConditions);
#include "tst_reportconditions.moc"
