// The demo's payments: every kind the payables screens show is there, and
// what they settle leaves the arrivals with sound balances.
#include "plan/PlanFixtures.h"

#include "maintenance/DemoData.h"
#include "payables/payment/BuyGathering.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace planfix;

class TestPaymentDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    void demoMakesEveryKindOfPayment()
    {
        // Fills the database with the demo's masters, arrivals and payments.
        FillDemoData(*Database, 1);
        // Builds a count over payment with the alias m, so each condition can refer to m and to
        // correlated paymentdl rows.
        const auto count = [](const char *where) {
            return Count(S("select count(*) from payment m where ") + S(where));
        };
        // Part and full settlements, discounts, prepayments only, other
        // money, money received back, audited and not.
        QVERIFY(count("exists (select 1 from paymentdl d where d.MastId=m.Id and d.dlDisFund>0)") >= 1);
        QVERIFY(count("not exists (select 1 from paymentdl d where d.MastId=m.Id) and m.Prefund>0") >= 1);
        QVERIFY(count("m.OtherFund>0") >= 1);
        QVERIFY(count("m.Sign=-1 and exists (select 1 from paymentdl d where d.MastId=m.Id)") >= 1);
        QVERIFY(count("m.CheckTime is not null") >= 1);
        QVERIFY(count("m.CheckTime is null") >= 1);
        // The header sums are those of the lines.
        QCOMPARE(count("abs(coalesce(m.PayFund,0) - coalesce((select sum(d.dlPayFund) from paymentdl d where "
                       "d.MastId=m.Id),0)) > 0.001"),
                 0);

        TBuyGathering g;
        g.OpenWhere();
        // The counts cover only arrivals with some payment; the loop below skips unpaid ones.
        int settled = 0, part = 0, returns = 0;
        const TMemDataSet &ds = *g.DataSet();
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const QVariant paid = ds.ValueAt(r, g.PaymentFundFld->Index());
            const double total = VariantToDouble(ds.ValueAt(r, g.TotalFundFld->Index()));
            const double balance = VariantToDouble(ds.ValueAt(r, g.BalanceFundFld->Index()));
            if (paid.isNull())
                continue;
            // Settled means a balance of exactly 0. Part means positive and below the total, so
            // overpaid or negative balances count as neither.
            if (balance == 0)
                ++settled;
            else if (balance > 0 && balance < total)
                ++part;
            // A return has a negative total, and one settled to 0 counts both here and as settled.
            if (total < 0 && balance == 0)
                ++returns;
        }
        QVERIFY2(settled >= 1 && part >= 1, qPrintable(S("%1 settled, %2 part").arg(settled).arg(part)));
        QVERIFY(returns >= 1);
    }
};

XIANGBO_TEST(TestPaymentDemo);
#include "tst_paymentdemo.moc"
