// The three-way match of invoices against their arrival and order lines:
// hand-computed fixtures for each kind of difference (a quantity invoiced
// beyond what arrived, a return in between, a price that is not the
// order's after discount and tax, an arrival left uninvoiced too long),
// the company's limits, where an excess lands when several invoices share
// an order line, the list of a period, the decision stored on the invoice
// and the right handed out on the upgrade.
#include "InvFixtures.h"

#include "data/Schema.h"
#include "maintenance/AdminReport.h"
#include "payables/invoice/InvMatchRules.h"
#include "payables/invoice/InvMatchSet.h"
#include "payables/invoice/InvMatcher.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace invfix;

namespace
{

TInvMatchRules Rules(double percent = 0, double amount = 0, int days = 0)
{
    TInvMatchRules r;
    r.Percent = percent;
    r.Amount = amount;
    r.Days = days;
    r.PriceDecimals = 2;
    return r;
}

// The line of Result on arrival line BuydlId.
RInvMatchLine LineOf(const RInvMatchResult &result, int buydlId)
{
    for (const RInvMatchLine &l : result.Lines)
        if (l.Arrival.BuydlId == buydlId)
            return l;
    qFatal("arrival line %d not matched", buydlId);
    return {};
}

QList<int> OverdueIds(const RInvMatchResult &result)
{
    QList<int> ids;
    for (const RMatchArrivalLine &a : result.Overdue)
        ids << a.BuydlId;
    return ids;
}

} // namespace

class TestInvMatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.00");
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2);
        LogIn(S("zhang"), S(",1066,1067,"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // Order line of 10 at 5; 10 arrive on Mar 2 and 3 go back on Mar 5.
    // An invoice of the 10 arrived asks for 3 more than was kept (worth 15);
    // with the return on the invoice too it matches. The limits let the 3
    // pass when it is within either of them.
    void quantityBeyondWhatArrivedLessReturns_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("withReturn");
        QTest::addColumn<bool>("differs");
        QTest::newRow("no limits") << 0.0 << 0.0 << false << true;
        QTest::newRow("return invoiced too") << 0.0 << 0.0 << true << false;
        QTest::newRow("within 50 % of the 7 kept") << 50.0 << 0.0 << false << false;
        QTest::newRow("above 40 % of the 7 kept") << 40.0 << 0.0 << false << true;
        QTest::newRow("worth 15, within 20") << 0.0 << 20.0 << false << false;
        QTest::newRow("worth 15, above 10") << 0.0 << 10.0 << false << true;
        QTest::newRow("above both") << 10.0 << 10.0 << false << true;
        QTest::newRow("above the amount, within the percentage") << 50.0 << 10.0 << false << false;
    }
    void quantityBeyondWhatArrivedLessReturns()
    {
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(bool, withReturn);
        QFETCH(bool, differs);
        const QList<int> ord = AddOrder(1, 0, {{1, 10, 5.0, 1.0}});
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 10, 5.0}}, true, 1, ord[0]);
        const QList<int> r2 = AddArrival(2, 1, QDate(2026, 3, 5), {{1, 3, 5.0}}, true, 2, ord[0]);
        QList<int> lines{a1[0]};
        if (withReturn)
            lines << r2[0];
        const RInvMatchResult result =
            TInvMatcher(Rules(percent, amount)).MatchInvoice(0, QDate(2026, 3, 9), 1, lines);
        const RInvMatchLine l = LineOf(result, a1[0]);
        QCOMPARE(l.Received, 7.0);
        QCOMPARE(l.Invoiced, withReturn ? 7.0 : 10.0);
        QCOMPARE(l.QtyOver, withReturn ? 0.0 : 3.0);
        QCOMPARE(bool(l.Kinds & InvMatchKind::Qty), differs);
        QCOMPARE(l.Kinds & InvMatchKind::Price, 0); // 5 as ordered
        QCOMPARE(result.Count(), differs ? 1 : 0);
        if (withReturn)
            QCOMPARE(LineOf(result, r2[0]).Kinds, 0);
    }

    // The order's price after its discount (none typed: 1), moved from the
    // order's tax rate to the arrival's and rounded to the price decimals,
    // against the arrival's price; the money is the difference times the
    // arrival's quantity (4 units).
    void priceAgainstTheOrderAfterDiscountAndTax_data()
    {
        QTest::addColumn<double>("orderPrice");
        QTest::addColumn<QVariant>("discount");
        QTest::addColumn<int>("orderTax");
        QTest::addColumn<int>("arrivalTax");
        QTest::addColumn<double>("arrivalPrice");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("differs");
        QTest::newRow("as ordered") << 10.0 << QVariant(1.0) << 0 << 0 << 10.0 << 0.0 << 10.0 << false;
        QTest::newRow("discount 0.9 not given") << 10.0 << QVariant(0.9) << 0 << 0 << 10.0 << 0.0 << 9.0 << true;
        QTest::newRow("discount 0.9 given") << 10.0 << QVariant(0.9) << 0 << 0 << 9.0 << 0.0 << 9.0 << false;
        QTest::newRow("no discount typed") << 10.0 << QVariant() << 0 << 0 << 10.0 << 0.0 << 10.0 << false;
        QTest::newRow("rounded like a price") << 10.0 << QVariant(0.333) << 0 << 0 << 3.33 << 0.0 << 3.33 << false;
        QTest::newRow("ordered without tax, arrived with 13 %")
            << 100.0 << QVariant() << 0 << 13 << 113.0 << 0.0 << 113.0 << false;
        QTest::newRow("tax left out of the arrival's price")
            << 100.0 << QVariant() << 0 << 13 << 100.0 << 0.0 << 113.0 << true;
        QTest::newRow("same rate both") << 113.0 << QVariant() << 13 << 13 << 113.0 << 0.0 << 113.0 << false;
        QTest::newRow("1 cheaper, worth 4, within 5") << 10.0 << QVariant() << 0 << 0 << 9.0 << 5.0 << 10.0 << false;
        QTest::newRow("1 dearer, worth 4, above 3") << 10.0 << QVariant() << 0 << 0 << 11.0 << 3.0 << 10.0 << true;
    }
    void priceAgainstTheOrderAfterDiscountAndTax()
    {
        QFETCH(double, orderPrice);
        QFETCH(QVariant, discount);
        QFETCH(int, orderTax);
        QFETCH(int, arrivalTax);
        QFETCH(double, arrivalPrice);
        QFETCH(double, amount);
        QFETCH(double, expected);
        QFETCH(bool, differs);
        const QList<int> ord = AddOrder(1, orderTax, {{1, 4, orderPrice, discount}});
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, arrivalPrice}}, true, 1, ord[0]);
        SetTaxRate(1, arrivalTax);
        const RInvMatchResult result = TInvMatcher(Rules(0, amount)).MatchInvoice(0, QDate(2026, 3, 9), 1, a1);
        const RInvMatchLine l = LineOf(result, a1[0]);
        QCOMPARE(l.ExpectedPrice.toDouble(), expected);
        QCOMPARE(l.PriceDiff, arrivalPrice - expected);
        QCOMPARE(bool(l.Kinds & InvMatchKind::Price), differs);
        QCOMPARE(l.Kinds & InvMatchKind::Qty, 0);
    }

    // An arrival line made without an order, or whose order line has no
    // price, has nothing to be compared with.
    void nothingToCompareWithoutAnOrderPrice()
    {
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, 9.0}});
        Exec(S("insert into buorderfrm(Id, Code, SupplierId, BuymanId, TypeId, BizDate, DeptId, TaxRate, Billman, "
               "BillTime) values (2, 'OD2', 1, 1, 1, :D, 1, 0, 'sa', :D)"),
             {DBParam(S("D"), QDateTime(QDate(2026, 2, 1), QTime(0, 0)))});
        Exec(S("insert into buorderfrmdl(dlId, MastId, WareId, Qty) values (21, 2, 2, 5)"));
        const QList<int> a2 = AddArrival(2, 1, QDate(2026, 3, 2), {{2, 5, 7.0}}, true, 1, 21);
        const RInvMatchResult result =
            TInvMatcher(Rules()).MatchInvoice(0, QDate(2026, 3, 9), 1, {a1[0], a2[0]});
        QVERIFY(LineOf(result, a1[0]).ExpectedPrice.isNull());
        QVERIFY(LineOf(result, a2[0]).ExpectedPrice.isNull());
        QCOMPARE(LineOf(result, a2[0]).Received, 5.0);
        QCOMPARE(result.Count(), 0);
    }

    // With 30 days: the supplier's uninvoiced lines that arrived more than
    // 30 days before the invoice date count, oldest first; the invoice's own
    // lines, lines another invoice covers, and other suppliers' lines do not.
    void arrivalsLeftUninvoicedTooLong()
    {
        const QDate day(2026, 4, 30);
        const QList<int> old1 = AddArrival(1, 1, day.addDays(-45), {{1, 1, 2.0}, {2, 1, 2.0}});
        const QList<int> edge = AddArrival(2, 1, day.addDays(-30), {{1, 1, 2.0}});
        const QList<int> older = AddArrival(3, 1, day.addDays(-31), {{3, 1, 2.0}}, false, 2);
        const QList<int> covered = AddArrival(4, 1, day.addDays(-60), {{1, 1, 2.0}});
        const QList<int> other = AddArrival(5, 2, day.addDays(-90), {{1, 1, 2.0}});
        SavedInv(NewInv(1, {InvLine(covered[0])}, QDate(2026, 3, 1)));
        const TInvMatcher matcher(Rules(0, 0, 30));
        const RInvMatchResult result = matcher.MatchInvoice(0, day, 1, {old1[1]});
        QCOMPARE(OverdueIds(result), (QList<int>{old1[0], older[0]}));
        QCOMPARE(result.Overdue[1].Sign, -1); // a return not credited yet
        QCOMPARE(result.Count(), 2);
        const QStringList texts = TInvMatcher::Describe(result);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], S("收货单AR1 W001 钢板1: 到货 45 天未开票"));
        QVERIFY(!OverdueIds(result).contains(edge[0]));
        QVERIFY(!OverdueIds(result).contains(other[0]));
        // The check is off without days.
        QVERIFY(TInvMatcher(Rules()).MatchInvoice(0, day, 1, {old1[1]}).Overdue.isEmpty());
    }

    // A stored invoice being edited: its own stored lines make way for the
    // lines shown, so a line it drops counts as uninvoiced again.
    void anEditedInvoiceStandsInForItsStoredLines()
    {
        const QDate day(2026, 4, 30);
        const QList<int> a1 = AddArrival(1, 1, day.addDays(-40), {{1, 1, 2.0}, {2, 1, 2.0}});
        const RInv saved = SavedInv(NewInv(1, {InvLine(a1[0]), InvLine(a1[1])}, day));
        const TInvMatcher matcher(Rules(0, 0, 30));
        QVERIFY(matcher.MatchInvoice(saved.Id, day, 1, a1).Overdue.isEmpty());
        QCOMPARE(OverdueIds(matcher.MatchInvoice(saved.Id, day, 1, {a1[0]})), QList<int>{a1[1]});
        // A new invoice does not stand in for it.
        QVERIFY(matcher.MatchInvoice(0, day, 1, {a1[0]}).Overdue.isEmpty());
    }

    // Order line of 10: 6 arrive, then 4, then 3 go back (7 kept). Invoice
    // I1 of Mar 10 covers the 6, I2 of Mar 20 the 4: the 3 invoiced too
    // many lie on I2, the later one, in the list and when I2 is edited; a
    // new invoice dated before I2 leaves them there, one dated after takes
    // them.
    void theExcessLandsOnTheLatestInvoice()
    {
        const QList<int> ord = AddOrder(1, 0, {{1, 10, 5.0, 1.0}});
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 6, 5.0}}, true, 1, ord[0]);
        const QList<int> a2 = AddArrival(2, 1, QDate(2026, 3, 4), {{1, 4, 5.0}}, true, 1, ord[0]);
        AddArrival(3, 1, QDate(2026, 3, 6), {{1, 3, 5.0}}, true, 2, ord[0]);
        const RInv i1 = SavedInv(NewInv(1, {InvLine(a1[0])}, QDate(2026, 3, 10), S("N1")));
        const RInv i2 = SavedInv(NewInv(1, {InvLine(a2[0])}, QDate(2026, 3, 20), S("N2")));
        const TInvMatcher matcher(Rules());
        const RInvMatchResult period = matcher.MatchPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31), 0, {});
        QCOMPARE(period.Lines.size(), 2);
        QCOMPARE(LineOf(period, a1[0]).QtyOver, 0.0);
        QCOMPARE(LineOf(period, a2[0]).QtyOver, 3.0);
        QCOMPARE(LineOf(period, a2[0]).Invoiced, 10.0);
        QCOMPARE(LineOf(period, a2[0]).Invoice.InvNo, S("N2"));
        QCOMPARE(matcher.MatchInvoice(i2.Id, QDate(2026, 3, 20), 1, a2).Count(), 1);
        QCOMPARE(matcher.MatchInvoice(i1.Id, QDate(2026, 3, 10), 1, a1).Count(), 0);
        // The excess beyond a line's own quantity goes on to the one before.
        Exec(S("update buydl set Qty=8 where MastId=3"));
        const RInvMatchResult more = matcher.MatchPeriod({}, {}, 0, {});
        QCOMPARE(LineOf(more, a2[0]).QtyOver, 4.0); // 10 invoiced, 2 kept: 8 over
        QCOMPARE(LineOf(more, a1[0]).QtyOver, 4.0);
    }

    // "发票核对" over a period: each invoice line with its differences and
    // the overdue lines as of the period's end, returns negative; the
    // result condition keeps the differing or the matching rows.
    void theListOfAPeriod_data()
    {
        QTest::addColumn<QVariant>("differs");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all") << QVariant() << QStringList{S("AR1:数量不符, 单价不符"), S("AR2:相符"), S("AR4:超期未开票")};
        QTest::newRow("differing") << QVariant(1) << QStringList{S("AR1:数量不符, 单价不符"), S("AR4:超期未开票")};
        QTest::newRow("matching") << QVariant(0) << QStringList{S("AR2:相符")};
    }
    void theListOfAPeriod()
    {
        QFETCH(QVariant, differs);
        QFETCH(QStringList, rows);
        TInvMatchRules rules = Rules(0, 0, 30);
        rules.Save();
        const QList<int> ord = AddOrder(1, 0, {{1, 10, 5.0, 1.0}});
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 10, 5.5}}, true, 1, ord[0]);
        AddArrival(3, 1, QDate(2026, 3, 3), {{1, 2, 5.0}}, true, 2, ord[0]);
        const QList<int> a2 = AddArrival(2, 1, QDate(2026, 3, 2), {{2, 1, 3.0}});
        AddArrival(4, 1, QDate(2026, 2, 20), {{3, 2, 4.0}});
        SavedInv(NewInv(1, {InvLine(a1[0]), InvLine(a2[0])}, QDate(2026, 3, 25)));
        SavedInv(NewInv(1, {InvLine(AddArrival(5, 1, QDate(2026, 1, 2), {{3, 1, 1.0}})[0])}, QDate(2026, 1, 30),
                        S("OLD")));
        TInvMatchSet set;
        set.Where()->BeginDateFld->SetValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        set.Where()->EndDateFld->SetValue(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
        set.Where()->DiffersFld->SetValue(differs);
        set.OpenWhere();
        const TMemDataSet &ds = *set.DataSet();
        QStringList got;
        for (int r = 0; r < ds.RecordCount(); ++r)
            got << ds.ValueAt(r, set.BuyCodeFld->Index()).toString() + S(":") +
                       ds.ValueAt(r, set.DiffersFld->Index()).toString();
        QCOMPARE(got, rows);
        if (differs.isNull()) {
            QCOMPARE(VariantToDouble(ds.ValueAt(0, set.QtyOverFld->Index())), 2.0);
            QCOMPARE(VariantToDouble(ds.ValueAt(0, set.OrderPriceFld->Index())), 5.0);
            QCOMPARE(VariantToDouble(ds.ValueAt(0, set.PriceDiffFld->Index())), 0.5);
            QCOMPARE(ds.ValueAt(0, set.InvNoFld->Index()).toString(), S("00012345"));
            QCOMPARE(VariantToInt(ds.ValueAt(2, set.DaysFld->Index())), 39); // Feb 20 to Mar 31
            QVERIFY(ds.ValueAt(2, set.InvIdFld->Index()).isNull());
        }
    }

    // "xiangbo-admin report invoice-match": the list's rows as CSV, the
    // screen's captions first; one supplier's with --supplier.
    void adminReportGivesTheListAsCsv()
    {
        const QList<int> ord = AddOrder(1, 0, {{1, 10, 5.0, 1.0}});
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 10, 5.5}}, true, 1, ord[0]);
        SavedInv(NewInv(1, {InvLine(a1[0])}, QDate(2026, 3, 25)));
        TAdminReportOptions options;
        options.From = QDate(2026, 3, 1);
        options.To = QDate(2026, 3, 31);
        options.Supplier = S("西部五金");
        QString problem;
        QVERIFY2(AdminReport::Check(S("invoice-match"), options, problem), qPrintable(problem));
        QCOMPARE(AdminReport::Run(S("invoice-match"), options).count('\n'), 1); // supplier 2 has none
        options.Supplier.clear();
        const QStringList lines = QString::fromUtf8(AdminReport::Run(S("invoice-match"), options)).split(u'\n');
        QVERIFY2(lines[0].startsWith(S("编号,开票日期,供货商,收货单号,")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(S(",AR1,W001,钢板1,单价不符,10,5.5,OD1,5,0.5,10,10,")), qPrintable(lines[1]));
        QCOMPARE(lines.size(), 3); // the header, one line, the final line break
    }

    // The limits are the company's: kept in the database, read back.
    void rulesKeptPerCompany()
    {
        QCOMPARE(TInvMatchRules::Load().Days, 0);
        TInvMatchRules rules;
        rules.Percent = 2.5;
        rules.Amount = 100;
        rules.Days = 45;
        rules.Save();
        const TInvMatchRules read = TInvMatchRules::Load();
        QCOMPARE(read.Percent, 2.5);
        QCOMPARE(read.Amount, 100.0);
        QCOMPARE(read.Days, 45);
    }

    // Who let a differing invoice be saved, and when, is stored with it; a
    // later save without a decision clears it.
    void theDecisionIsStoredOnTheInvoice()
    {
        const QList<int> a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, 2.5}});
        RInv v = NewInv(1, {InvLine(a1[0])});
        v.MatchMan = S("zhang");
        v.MatchTime = QDateTime(QDate(2026, 3, 9), QTime(10, 15));
        v = SavedInv(v);
        RInv loaded;
        loaded.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(loaded));
        QCOMPARE(loaded.MatchMan, S("zhang"));
        QCOMPARE(loaded.MatchTime.toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(10, 15)));
        loaded.MatchMan.clear();
        loaded = SavedInv(loaded);
        QVERIFY(Scalar(S("select MatchMan from buinvfrm where Id=:Id"), {DBParam(S("Id"), v.Id)}).isNull());
        QVERIFY(Scalar(S("select MatchTime from buinvfrm where Id=:Id"), {DBParam(S("Id"), v.Id)}).isNull());
    }

    // The upgrade gives the list's own right to whoever holds the invoice
    // report and the purchase summary rights, after the invoice report right
    // (and the supplier scorecard's after the purchase summary right).
    void theUpgradeHandsOutTheMatchRight_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("both") << ",1037,,1066,,1068,,1024," << ",1037,,1075,,1066,,1068,,1074,,1024,";
        QTest::newRow("invoice reports only") << ",1066,,1068," << ",1066,,1068,";
        QTest::newRow("summary only") << ",1037," << ",1037,,1075,";
        QTest::newRow("already held") << ",1037,,1068,,1074," << ",1037,,1075,,1068,,1074,";
    }
    void theUpgradeHandsOutTheMatchRight()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        CurOperator.Clear();
        db.reset();
        db = std::make_unique<TTestDatabase>(true, TTestDatabase::Login::Owner);
        Exec(S("insert into [operator](LoginId, [Password], Rights) values ('li', 'x', :Rights)"),
             {DBParam(S("Rights"), before)});
        Exec(S("update keyvalue set Vint=8 where KeyId=:Id"), {DBParam(S("Id"), kSchemaVersionKey)});
        EnsureSchema(*Database);
        QCOMPARE(Scalar(S("select Rights from [operator] where LoginId='li'")).toString(), after);
        QCOMPARE(StoredSchemaVersion(*Database), SchemaVersion());
    }
};

XIANGBO_TEST(TestInvMatch);
#include "tst_invmatch.moc"
