// The payables fund summary: opening, period and closing columns of every
// source for a hand-computed supplier (the balance of 370), a supplier
// without documents, directions and returns, the department, the supplier
// text and the invoiced amount moving into its invoice's month.
#include "FundFixtures.h"

#include "data/Field.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "payables/statements/ShldoutFundSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace fundfix;

namespace {

// The amount columns of one supplier's row in the order of AmountFields;
// an empty cell is an invalid QVariant, so "-" in a table.
QVariantList rowOf(TShldoutFundSet &set, int supplierId)
{
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        if (VariantToInt(ds.ValueAt(r, set.SupplierIdFld->Index())) != supplierId)
            continue;
        QVariantList out;
        for (const TField *f : set.AmountFields()) {
            const QVariant v = ds.ValueAt(r, f->Index());
            out << (v.isNull() ? QVariant() : QVariant(VariantToDouble(v)));
        }
        return out;
    }
    return {};
}

// "-" is an empty cell, anything else an amount.
QVariantList amounts(const QStringList &cells)
{
    QVariantList out;
    for (const QString &c : cells)
        out << (c == QLatin1String("-") ? QVariant() : QVariant(c.toDouble()));
    return out;
}

QList<int> supplierIds(TShldoutFundSet &set)
{
    QList<int> out;
    const TMemDataSet &ds = *set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << VariantToInt(ds.ValueAt(r, set.SupplierIdFld->Index()));
    return out;
}

void open(TShldoutFundSet &set, const QDate &begin, const QDate &end, int deptId = 0, const QString &key = {})
{
    TShldoutFundWhere *w = set.Where();
    w->Reset();
    w->BeginDateFld->SetValue(begin.isValid() ? Day(begin) : QVariant());
    w->EndDateFld->SetValue(end.isValid() ? Day(end) : QVariant());
    w->DeptIdFld->SetValue(deptId > 0 ? QVariant(deptId) : QVariant());
    w->SupplierKeyFld->SetValue(key);
    set.OpenWhere();
}

} // namespace

class TestFundSummary : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    QList<int> lines1; // supplier 1's arrival lines of 600 and 400

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        InsertMasterRows();
        Exec(S("update supplier set LookId='DFGC', Tel='0571-111', Addr='杭州', Linkman='赵经理' where Id=1"));
        master::AddSupplier(S("西部五金"), 2, {{S("LookId"), S("XBWJ")}, {S("Tel"), S("0571-222")}});
        master::AddSupplier(S("南京五金"), 3, {{S("LookId"), S("NJ")}, {S("Tel"), S("025-333")}});
        LogIn(S("sa"));

        // Supplier 1: owes 1000 + 20 - 600 - 50 = 370; 600 of the arrival
        // invoiced on 10 March.
        lines1 = AddArrival(1, QDate(2026, 2, 25), {600, 400});
        AddPayment(1, QDate(2026, 3, 5), {600, 50, {}, {}});
        AddOther(1, QDate(2026, 3, 6), 20);
        AddInvoice(1, QDate(2026, 3, 10), {lines1[0]});
        // Supplier 3: a prepayment of 500 (the other amounts empty), an
        // arrival of 800, a return of 200, 30 received back and 10 "减少":
        // 800 - 200 - 10 - 500 + 30 = 120.
        AddPayment(3, QDate(2026, 3, 3), {{}, {}, 500, {}});
        AddArrival(3, QDate(2026, 3, 4), {800});
        AddArrival(3, QDate(2026, 3, 8), {200}, 1, 2);
        AddPayment(3, QDate(2026, 3, 9), {30, {}, {}, {}, -1});
        AddOther(3, QDate(2026, 3, 12), 10, -1);
        // Supplier 2 has no documents.
    }
    void cleanup() { db.reset(); }

    void columnsOfOpeningPeriodAndClosing_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("supplier");
        // 预付款, 应付款, 付款, 发票已开, 发票未开 (期初, 本期, 期末 each), 结余.
        QTest::addColumn<QStringList>("expected");
        const QDate mar1(2026, 3, 1), mar31(2026, 3, 31);
        // The arrival opens March wholly "未开"; the invoice of 10 March
        // moves 600 of it to "已开".
        QTest::newRow("March: arrival before, payment and other payable within")
            << mar1 << mar31 << 1
            << QStringList{"-", "-", "-", "1000", "20", "1020", "-", "650", "650", "-", "600", "600", "1000", "-",
                           "400", "370"};
        QTest::newRow("February: the arrival alone, not invoiced in February")
            << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 1
            << QStringList{"-", "-", "-", "-", "1000", "1000", "-", "-", "-", "-", "-", "-", "-", "1000", "1000",
                           "1000"};
        QTest::newRow("one day: the day's other payable, the rest before")
            << QDate(2026, 3, 6) << QDate(2026, 3, 6) << 1
            << QStringList{"-", "-", "-", "1000", "20", "1020", "650", "-", "650", "-", "-", "-", "1000", "-", "1000",
                           "370"};
        QTest::newRow("from the invoice on: everything but the invoice before")
            << QDate(2026, 3, 10) << QDate(2026, 4, 30) << 1
            << QStringList{"-", "-", "-", "1020", "-", "1020", "650", "-", "650", "-", "600", "600", "1000", "-",
                           "400", "370"};
        QTest::newRow("no begin: everything up to the end is the period")
            << QDate() << mar31 << 1
            << QStringList{"-", "-", "-", "-", "1020", "1020", "-", "650", "650", "-", "600", "600", "-", "400", "400",
                           "370"};
        QTest::newRow("supplier without documents: empty cells, balance 0")
            << mar1 << mar31 << 2
            << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "0"};
        QTest::newRow("prepayment, return, money received back, 减少")
            << mar1 << mar31 << 3
            << QStringList{"-", "500", "500", "-", "590", "590", "-", "-30", "-30", "-", "-", "-", "-", "600", "600",
                           "120"};
        QTest::newRow("before the documents: nothing, balance 0")
            << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 3
            << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "0"};
    }
    void columnsOfOpeningPeriodAndClosing()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, supplier);
        QFETCH(QStringList, expected);
        TShldoutFundSet set;
        open(set, begin, end);
        QCOMPARE(rowOf(set, supplier), amounts(expected));
    }

    // The summary's one statement over the three periods gives what three
    // single calculations give (opening to the day before Begin, the
    // period, the closing to End), for every supplier and every bound.
    void periodsInOnePassEqualSingleCalculations_data()
    {
        QTest::addColumn<int>("dept");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::newRow("March") << 0 << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("one day") << 0 << QDate(2026, 3, 6) << QDate(2026, 3, 6);
        QTest::newRow("no begin") << 0 << QDate() << QDate(2026, 3, 31);
        QTest::newRow("no end") << 0 << QDate(2026, 3, 5) << QDate();
        QTest::newRow("no bounds") << 0 << QDate() << QDate();
        QTest::newRow("begin after end") << 0 << QDate(2026, 3, 10) << QDate(2026, 3, 4);
        QTest::newRow("department 2") << 2 << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    }
    void periodsInOnePassEqualSingleCalculations()
    {
        QFETCH(int, dept);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        AddArrival(2, QDate(2026, 3, 4), {300, 200}, 2);
        AddPayment(2, QDate(2026, 3, 16), {100, 7, 40, 3}, 2);
        AddOther(2, QDate(2026, 3, 17), 5, -1, 2);
        TShldoutFundCalc opening, period, closing;
        TShldoutFundCalc::CalcPeriods(dept, begin, end, opening, period, closing);
        TShldoutFundCalc single[3];
        if (begin.isValid())
            single[0].Calc(0, dept, begin.addDays(-1), QDate());
        single[1].Calc(0, dept, end, begin);
        single[2].Calc(0, dept, end, QDate());
        const TShldoutFundCalc *periods[3] = {&opening, &period, &closing};
        bool anyAmount = false;
        for (int p = 0; p < 3; ++p) {
            for (int s = 1; s <= 3; ++s) {
                const TShldoutFundCalc::TFunds f = periods[p]->Funds(s), g = single[p].Funds(s);
                QCOMPARE(f.Prefund, g.Prefund);
                QCOMPARE(f.Payables, g.Payables);
                QCOMPARE(f.Payments, g.Payments);
                anyAmount = anyAmount || f.Prefund != 0 || f.Payables != 0 || f.Payments != 0;
            }
        }
        QVERIFY(anyAmount);
    }

    void everySupplierListedWithItsDetailsAndProgress()
    {
        TShldoutFundSet set;
        QList<QPair<int, int>> progress;
        set.OnProgress = [&progress](int count, int position) { progress.append({count, position}); };
        open(set, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(supplierIds(set), (QList<int>{1, 2, 3}));
        QCOMPARE(progress, (QList<QPair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
        TMemDataSet &ds = *set.DataSet();
        ds.First();
        QCOMPARE(set.SupplierNameFld->AsString(), S("东方钢材"));
        QCOMPARE(set.SupplierAddrFld->AsString(), S("杭州"));
        QCOMPARE(set.SupplierLinkmanFld->AsString(), S("赵经理"));
        QCOMPARE(set.SupplierTelFld->AsString(), S("0571-111"));
        QCOMPARE(set.BalanceFundFld->Caption(), S("结余"));
        QCOMPARE(set.UinvFundZFld->Caption(), S("发票|未开|期末"));
        QCOMPARE(set.UinvFundZFld->FieldName, S("UinvFundZ"));
        QCOMPARE(set.PreoutFundZFld->FieldName, S("PreoutFund"));
        QCOMPARE(set.ShldoutFundZFld->FieldName, S("ShldoutFund"));
        QVERIFY(set.LostTime > 0);
    }

    // The text matches a supplier whose look-up code, name or telephone
    // contains it; typed wildcards are plain characters.
    void supplierTextMatchesCodeNameOrTelephone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty: all") << QString() << QList<int>{1, 2, 3};
        QTest::newRow("look-up code") << S("DFGC") << QList<int>{1};
        QTest::newRow("part of names") << S("五金") << QList<int>{2, 3};
        QTest::newRow("telephone") << S("025") << QList<int>{3};
        QTest::newRow("telephone of two") << S("0571") << QList<int>{1, 2};
        QTest::newRow("look-up code of one, telephone of none") << S("NJ") << QList<int>{3};
        QTest::newRow("wildcard typed") << S("%") << QList<int>{};
        QTest::newRow("nothing matches") << S("上海") << QList<int>{};
    }
    void supplierTextMatchesCodeNameOrTelephone()
    {
        QFETCH(QString, key);
        QFETCH(QList<int>, expected);
        TShldoutFundSet set;
        open(set, QDate(2026, 3, 1), QDate(2026, 3, 31), 0, key);
        QCOMPARE(supplierIds(set), expected);
        // The key narrows the list, never the figures.
        if (expected.contains(1))
            QCOMPARE(rowOf(set, 1).last().toDouble(), 370.0);
    }

    // Arrivals, other payables and payments by their own department,
    // invoiced amounts by their arrival's.
    void departmentOfEachSource()
    {
        const QList<int> lines = AddArrival(2, QDate(2026, 3, 4), {300, 200}, 2);
        AddInvoice(2, QDate(2026, 3, 15), {lines[0]});
        AddPayment(2, QDate(2026, 3, 16), {100, {}, {}, {}}, 2);
        AddOther(2, QDate(2026, 3, 17), 5, 1, 2);
        const QDate mar1(2026, 3, 1), mar31(2026, 3, 31);

        TShldoutFundSet set;
        open(set, mar1, mar31, 2);
        QCOMPARE(rowOf(set, 2), amounts({"-", "-", "-", "-", "505", "505", "-", "100", "100", "-", "300", "300", "-",
                                         "200", "200", "405"}));
        QCOMPARE(rowOf(set, 1), amounts({"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-",
                                         "0"}));
        open(set, mar1, mar31, 1);
        QCOMPARE(rowOf(set, 2).last().toDouble(), 0.0);
        QCOMPARE(rowOf(set, 1).last().toDouble(), 370.0);
        open(set, mar1, mar31);
        QCOMPARE(rowOf(set, 2).last().toDouble(), 405.0);
    }

    // The invoice of 10 March takes its line from "未开" at the start of
    // March into "已开" at its end; without it the whole arrival is
    // uninvoiced.
    void invoiceMovesItsLineIntoItsMonth()
    {
        TShldoutFundSet set;
        open(set, QDate(2026, 3, 1), QDate(2026, 3, 31));
        // 发票已开 and 未开, 期初 to 期末.
        QVariantList row = rowOf(set, 1);
        QCOMPARE(row.mid(9, 6), amounts({"-", "600", "600", "1000", "-", "400"}));

        Exec(S("delete from buinvfrmdl"));
        open(set, QDate(2026, 3, 1), QDate(2026, 3, 31));
        row = rowOf(set, 1);
        QCOMPARE(row.mid(9, 6), amounts({"-", "-", "-", "1000", "-", "1000"}));
        QCOMPARE(row.last().toDouble(), 370.0); // invoices never change the balance
    }
};

XIANGBO_TEST(TestFundSummary);
#include "tst_fundsummary.moc"
