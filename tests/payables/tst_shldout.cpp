// Other payables, the supplier's payables calculator, the payables statement
// and the ledger with its invoice split: hand-computed fixtures of one or
// two suppliers.
#include "ShldoutFixtures.h"

#include "maintenance/AdminReport.h"
#include "payables/invoice/InvBill.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutBookdl.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "support/CoveredTwice.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace shldoutfix;

namespace {

// One statement row as the tests compare it: "date|brief|in|out|balance|code".
QString rowText(const TShldoutBook &book, int row)
{
    // Reads by row index through ValueAt, not by moving the cursor, so walking the rows leaves the
    // current record alone. NULL money becomes an empty column and other amounts get two decimals,
    // so 1000 gives "1000.00"; only the date part of BizDate is shown.
    const TMemDataSet &ds = *book.DataSet();
    auto num = [&](const TField *f) {
        const QVariant v = ds.ValueAt(row, f->Index());
        return v.isNull() ? QString() : QString::number(VariantToDouble(v), 'f', 2);
    };
    return QStringList{ds.ValueAt(row, book.BizDateFld->Index()).toDateTime().date().toString(Qt::ISODate),
                       ds.ValueAt(row, book.BriefFld->Index()).toString(), num(book.InFundFld),
                       num(book.OutFundFld), num(book.BalanceFundFld),
                       ds.ValueAt(row, book.BillCodeFld->Index()).toString()}
        .join(QLatin1Char('|'));
}

QStringList rowsOf(const TShldoutBook &book)
{
    QStringList out;
    for (int r = 0; r < book.DataSet()->RecordCount(); ++r)
        out << rowText(book, r);
    return out;
}

// "code|done|undo" of every ledger row, the opening row's code empty.
QStringList splitOf(const TShldoutBookdl &book)
{
    // One entry per ledger row with its invoiced (done) and not-invoiced (undo) running amounts,
    // each with two decimals.
    QStringList out;
    const TMemDataSet &ds = *book.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << QStringList{ds.ValueAt(r, book.BillCodeFld->Index()).toString(),
                           QString::number(VariantToDouble(ds.ValueAt(r, book.InvDoneFld->Index())), 'f', 2),
                           QString::number(VariantToDouble(ds.ValueAt(r, book.InvUndoFld->Index())), 'f', 2)}
                   .join(QLatin1Char('|'));
    return out;
}

double lastBalance(const TShldoutBook &book)
{
    const TMemDataSet &ds = *book.DataSet();
    // Needs at least one row; every statement opened in these tests has its opening row, so the
    // last row holds the closing balance.
    return VariantToDouble(ds.ValueAt(ds.RecordCount() - 1, book.BalanceFundFld->Index()));
}

template <class Book>
void openBook(Book &book, int supplierId, const QDate &begin, const QDate &end)
{
    // Both TShldoutBook and TShldoutBookdl open the same way: set supplier and period on the
    // condition object, then OpenWhere.
    book.Where()->Set(supplierId, begin, end);
    book.OpenWhere();
}

} // namespace

class TestShldout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    // Steps run in this order: sink, database, a fixed clock (kMarch, later the date of a
    // generated invoice), master rows, suppliers 2 and 3, payable items 1 and 2, then logging in
    // as zhang. Billman values and the logged-in operator follow from that login.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2);
        master::AddSupplier(S("南方木业"), 3);
        AddItems();
        LogIn(S("zhang"), S(",1023,1025,"));
    }
    void cleanup() { db.reset(); }

    // The Part's own example: arrival 1000, payment 600 with discount 50,
    // other payable 20 "增加": owed 370, in calculator and statement alike.
    void balanceFromTheFourSources()
    {
        // Each line reads as {ware, quantity, price}: 100 × 10.0 gives the 1000 arrival. The
        // payment's TPay order is PayFund, DisFund, Prefund, OtherFund.
        Arrival(1, 1, QDate(2026, 3, 2), {{1, 100, 10.0}});
        Payment(1, 1, QDate(2026, 3, 3), {600.0, 50.0, {}, {}});
        SavedShldout(NewShldout(1, QDate(2026, 3, 4), 20.0));
        // Another supplier's documents stay out.
        Arrival(2, 2, QDate(2026, 3, 2), {{1, 1, 7.0}});

        TShldoutFundCalc calc;
        // Supplier 1, any department (-1), up to 2026-03-31. Payables are 1000 + 20 = 1020,
        // payments are 600 + 50 = 650, and the balance is 0 + 1020 − 650 = 370.
        calc.Calc(1, -1, QDate(2026, 3, 31));
        double pre = -1, payables = -1, payments = -1;
        calc.GetFunds(1, pre, payables, payments);
        QCOMPARE(pre, 0.0);
        QCOMPARE(payables, 1020.0);
        QCOMPARE(payments, 650.0);
        QCOMPARE(calc.Funds(1).Balance(), 370.0);
        // Only the supplier asked for is computed, so supplier 2 reads 0 until the run for all
        // suppliers with -1.
        QCOMPARE(calc.Funds(2).Balance(), 0.0); // not asked for
        calc.Calc(-1, -1, QDate(2026, 3, 31));
        QCOMPARE(calc.Funds(1).Balance(), 370.0);
        QCOMPARE(calc.Funds(2).Balance(), 7.0);

        TShldoutBook book;
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The opening row is dated the day before the period. The running balance is 1000 → 400 →
        // 350 → 370, and the payment's discount gets its own row with the same code.
        QCOMPARE(rowsOf(book), (QStringList{S("2026-02-28|结存|||0.00|"),
                                            S("2026-03-02|采购进货|1000.00||1000.00|AR1"),
                                            S("2026-03-03|付款 ||600.00|400.00|FK1"),
                                            S("2026-03-03|折扣 ||50.00|350.00|FK1"),
                                            S("2026-03-04|应付 运费|20.00||370.00|YF26030001")}));
        // The opening row carries TypeId -1.
        QCOMPARE(book.TypeIdFld->DataSet()->ValueAt(0, book.TypeIdFld->Index()).toInt(), -1);
    }

    // A return is under "减少"; a payment of direction -1 under "增加"; a
    // discount row only for a discount above 0; "减少" other payables lower
    // the balance; a prepayment and other money count as payments.
    void directionsAndDiscounts()
    {
        // Traced: 1000; the return of 20 × 10 leaves 800; payment 100 with discount 0 gives no
        // discount row (700); payment 30 of sign -1 increases to 730; FK3's prefund 40 and other
        // money 10 make a 50 payment (680) and discount 5 (675); the 15 other payable of sign -1
        // gives 660.
        Arrival(1, 1, QDate(2026, 3, 2), {{1, 100, 10.0}});
        Arrival(2, 1, QDate(2026, 3, 3), {{1, 20, 10.0}}, 2);
        // The BillTime hours 9 and 10 fix the order of the two payments dated the same day.
        Payment(1, 1, QDate(2026, 3, 4), {100.0, 0.0, {}, {}}, At(QDate(2026, 3, 4), 9));
        Payment(2, 1, QDate(2026, 3, 4), {30.0, {}, {}, {}, -1}, At(QDate(2026, 3, 4), 10));
        Payment(3, 1, QDate(2026, 3, 5), {{}, 5.0, 40.0, 10.0}, At(QDate(2026, 3, 5), 9));
        SavedShldout(NewShldout(1, QDate(2026, 3, 6), 15.0, -1, 2));

        TShldoutBook book;
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rowsOf(book), (QStringList{S("2026-02-28|结存|||0.00|"),
                                            S("2026-03-02|采购进货|1000.00||1000.00|AR1"),
                                            S("2026-03-03|采购退货||200.00|800.00|AR2"),
                                            S("2026-03-04|付款 ||100.00|700.00|FK1"),
                                            S("2026-03-04|付款 |30.00||730.00|FK2"),
                                            S("2026-03-05|付款 ||50.00|680.00|FK3"),
                                            S("2026-03-05|折扣 ||5.00|675.00|FK3"),
                                            S("2026-03-06|应付 罚款||15.00|660.00|YF26030001")}));
        TShldoutFundCalc calc;
        // An invalid end date puts no upper bound on the calculation. Prefund stays readable apart
        // from the balance.
        calc.Calc(1, -1, QDate());
        QCOMPARE(calc.Funds(1).Balance(), 660.0);
        QCOMPARE(calc.Funds(1).Prefund, 40.0);
    }

    // The opening row is dated the day before the period and holds
    // everything up to that day; documents of that day are not listed again.
    void openingRow_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QString>("openingDate");
        QTest::addColumn<double>("opening");
        QTest::addColumn<QStringList>("codes");
        // Leap year: the opening is 1000 − 100 − 10 + 50 − 50 = 890 on 02-29, and that day's AR2
        // and FK4 are not listed again. Ordinary year: 890 + 20 − 20 + 110 (the sign -1 payment) =
        // 1000.
        QTest::newRow("leap year") << QDate(2024, 3, 1) << S("2024-02-29") << 890.0
                                   << QStringList{QString(), S("AR3"), S("FK2")};
        QTest::newRow("ordinary year") << QDate(2025, 3, 1) << S("2025-02-28") << 1000.0
                                       << QStringList{QString(), S("AR4")};
    }
    void openingRow()
    {
        QFETCH(QDate, begin);
        QFETCH(QString, openingDate);
        QFETCH(double, opening);
        QFETCH(QStringList, codes);
        Arrival(1, 1, QDate(2024, 2, 10), {{1, 100, 10.0}});
        Payment(1, 1, QDate(2024, 2, 28), {100.0, 10.0, {}, {}});
        Arrival(2, 1, QDate(2024, 2, 29), {{1, 1, 50.0}});
        Payment(4, 1, QDate(2024, 2, 29), {50.0, {}, {}, {}});
        Arrival(3, 1, QDate(2024, 3, 1), {{1, 1, 20.0}});
        Payment(2, 1, QDate(2024, 3, 5), {20.0, {}, {}, {}});
        Payment(3, 1, QDate(2025, 2, 20), {{}, {}, {}, 110.0, -1});
        Arrival(4, 1, QDate(2025, 3, 1), {{1, 1, 9.0}});

        TShldoutBook book;
        // begin.addDays(30) ends both periods on 03-31, so the 2025 documents stay out of the 2024
        // period.
        openBook(book, 1, begin, begin.addDays(30));
        QCOMPARE(rowText(book, 0).section(QLatin1Char('|'), 0, 0), openingDate);
        QCOMPARE(VariantToDouble(book.DataSet()->ValueAt(0, book.BalanceFundFld->Index())), opening);
        QStringList got;
        for (int r = 0; r < book.DataSet()->RecordCount(); ++r)
            got << book.DataSet()->ValueAt(r, book.BillCodeFld->Index()).toString();
        QCOMPARE(got, codes);
    }

    // Same date: by the time of first saving, then payables before payments.
    void sameDateOrder()
    {
        const QDate d(2026, 3, 10);
        // On d the first-saving times order the rows as FK1 8:00, AR2 9:00, YF9 9:30, then AR1 and
        // FK2, both at 10:00. The tie goes to the payable, and FK2's discount follows its payment.
        Payment(1, 1, d, {10.0, {}, {}, {}}, At(d, 8));
        Arrival(1, 1, d, {{1, 1, 100.0}}, 1, At(d, 10));
        Payment(2, 1, d, {20.0, 5.0, {}, {}}, At(d, 10));
        Arrival(2, 1, d, {{1, 1, 30.0}}, 1, At(d, 9));
        // Written directly so its BillTime of 9:30 can be set between the arrivals.
        Exec(S("insert into shouldout(Id, Code, BizDate, SupplierId, ItemId, Fund, Sign, HandmanId, Billman, "
               "BillTime) values (9, 'YF9', :D, 1, 1, 7, 1, 1, 'sa', :T)"),
             {DBParam(S("D"), At(d)), DBParam(S("T"), At(d, 9, 30))});
        // Dated the day before d, AR3 comes first although its first saving is 23:00 on d, because
        // the business date orders before the time of saving.
        Arrival(3, 1, d.addDays(-1), {{1, 1, 1.0}}, 1, At(d, 23));

        TShldoutBook book;
        openBook(book, 1, d.addDays(-1), d);
        QStringList got;
        // Starts at row 1 to skip the opening row, and takes the first two characters of each
        // brief to tell payment from discount.
        for (int r = 1; r < book.DataSet()->RecordCount(); ++r)
            got << book.DataSet()->ValueAt(r, book.BillCodeFld->Index()).toString()
                       + book.DataSet()->ValueAt(r, book.BriefFld->Index()).toString().left(2);
        QCOMPARE(got, (QStringList{S("AR3采购"), S("FK1付款"), S("AR2采购"), S("YF9应付"), S("AR1采购"),
                                   S("FK2付款"), S("FK2折扣")}));
        QCOMPARE(lastBalance(book), 1.0 + 100 + 30 + 7 - 10 - 20 - 5);
    }

    // Rows add up to the closing balance also for an arrival without a
    // department and money left NULL; a supplier without documents has
    // only the opening row, balance 0.
    void rowsAddUpToTheClosingBalance()
    {
        // The arrival has a NULL department, and the payments fill only OtherFund (30) or only
        // Prefund (5). The rows are opening, AR1, FK1 and FK2, and 100 − 30 − 5 = 65.
        Arrival(1, 1, QDate(2026, 3, 2), {{1, 10, 10.0}}, 1, QDateTime(), QVariant());
        Payment(1, 1, QDate(2026, 3, 3), {{}, {}, {}, 30.0});
        Payment(2, 1, QDate(2026, 3, 4), {{}, {}, 5.0, {}});
        TShldoutBook book;
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(book.DataSet()->RecordCount(), 4);
        TShldoutFundCalc calc;
        calc.Calc(1, -1, QDate(2026, 3, 31));
        QCOMPARE(lastBalance(book), 65.0);
        QCOMPARE(calc.Funds(1).Balance(), 65.0);

        // Supplier 3 has no documents, so the statement holds only the opening row at 0.
        openBook(book, 3, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rowsOf(book), QStringList{S("2026-02-28|结存|||0.00|")});
        double pre = -1, payables = -1, payments = -1;
        calc.GetFunds(3, pre, payables, payments);
        QCOMPARE(pre + payables + payments, 0.0);
        QVERIFY(book.LostTime >= 0);
    }

    // A date stored with a time of day belongs to its day: in the opening
    // when that day is the one before the period, else in the period's last
    // day.
    void datesWithATimeOfDay()
    {
        // YF1 at 15:30 on 02-28 falls in the opening (7); YF2 at 23:00 on 03-31 is still listed in
        // the period, giving 7 + 5 = 12.
        Exec(S("insert into shouldout(Id, Code, BizDate, SupplierId, ItemId, Fund, Sign, HandmanId, Billman, "
               "BillTime) values (1, 'YF1', :D1, 1, 1, 7, 1, 1, 'sa', :D1), (2, 'YF2', :D2, 1, 1, 5, 1, 1, 'sa', :D2)"),
             {DBParam(S("D1"), At(QDate(2026, 2, 28), 15, 30)), DBParam(S("D2"), At(QDate(2026, 3, 31), 23, 0))});
        TShldoutBook book;
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rowsOf(book), (QStringList{S("2026-02-28|结存|||7.00|"), S("2026-03-31|应付 运费|5.00||12.00|YF2")}));
    }

    // The calculator's conditions: department and period, each bound only
    // when given.
    void calculatorConditions()
    {
        Arrival(1, 1, QDate(2026, 2, 27), {{1, 1, 100.0}});
        Arrival(2, 1, QDate(2026, 3, 2), {{1, 1, 40.0}}, 1, QDateTime(), 2);
        Payment(1, 1, QDate(2026, 3, 3), {10.0, {}, 3.0, {}});
        Arrival(3, 2, QDate(2026, 3, 5), {{1, 1, 8.0}});
        TShldoutFundCalc calc;
        // The fourth argument is the start date. From 03-01 the 02-27 arrival drops out, leaving
        // 40; the payment's 10 and prefund 3 are reported apart.
        calc.Calc(-1, -1, QDate(2026, 3, 31), QDate(2026, 3, 1));
        QCOMPARE(calc.Funds(1).Payables, 40.0);
        QCOMPARE(calc.Funds(1).Payments, 10.0);
        QCOMPARE(calc.Funds(1).Prefund, 3.0);
        QCOMPARE(calc.Funds(2).Payables, 8.0);
        // Department 2 only and no dates: arrival 2 (department 2) counts, while the payment,
        // saved with department 1, does not.
        calc.Calc(-1, 2, QDate(), QDate());
        QCOMPARE(calc.Funds(1).Payables, 40.0);
        QCOMPARE(calc.Funds(1).Payments, 0.0);
        // Up to 02-27 for supplier 1 only: just the first arrival (100); supplier 2 is not
        // computed.
        calc.Calc(1, -1, QDate(2026, 2, 27));
        QCOMPARE(calc.Funds(1).Payables, 100.0);
        QCOMPARE(calc.Funds(2).Payables, 0.0);
    }

    // The ledger lists arrival lines; a line invoiced in a later month is
    // "未开" in its own month and moves to "已开" on its invoice's date.
    void ledgerInvoiceSplitByMonth()
    {
        // The lines are 10 × 10 = 100 and 5 × 10 = 50. In May neither is invoiced, so undo runs
        // 100 then 150.
        const QList<int> lines = Arrival(1, 1, QDate(2026, 5, 10), {{1, 10, 10.0}, {2, 5, 10.0}});
        Arrival(2, 1, QDate(2026, 6, 2), {{3, 2, 10.0}}, 2);
        Invoice(1, 1, QDate(2026, 6, 5), {lines[0]});
        Payment(1, 1, QDate(2026, 6, 8), {100.0, {}, {}, {}});

        TShldoutBookdl book;
        openBook(book, 1, QDate(2026, 5, 1), QDate(2026, 5, 31));
        QCOMPARE(splitOf(book), (QStringList{S("|0.00|0.00"), S("AR1|0.00|100.00"), S("AR1|0.00|150.00")}));
        // The invoice is shown, so no second invoice is made for the line.
        QCOMPARE(book.DataSet()->ValueAt(1, book.InvNoFld->Index()).toString(), S("NO1"));

        openBook(book, 1, QDate(2026, 6, 1), QDate(2026, 6, 30));
        QCOMPARE(splitOf(book), (QStringList{S("|0.00|150.00"), S("AR2|0.00|130.00"), S("IV1|100.00|30.00"),
                                             S("FK1|100.00|30.00")}));
        // The ledger's opening row has a different brief from the statement's, and the invoice row
        // leaves the balance as it is.
        QCOMPARE(rowsOf(book), (QStringList{S("2026-05-31|期初|||150.00|"),
                                            S("2026-06-02|采购退货||20.00|130.00|AR2"),
                                            S("2026-06-05|发票 NO1|||130.00|IV1"),
                                            S("2026-06-08|付款 ||100.00|30.00|FK1")}));

        openBook(book, 1, QDate(2026, 5, 1), QDate(2026, 6, 30));
        QCOMPARE(splitOf(book), (QStringList{S("|0.00|0.00"), S("AR1|100.00|0.00"), S("AR1|100.00|50.00"),
                                             S("AR2|100.00|30.00"), S("FK1|100.00|30.00")}));
        QCOMPARE(lastBalance(book), 30.0);
    }

    // A line covered by two invoice lines (an older program's rows) is
    // listed once, under its first invoice; the rows still add up to the
    // balance.
    void ledgerListsADoublyInvoicedLineOnce()
    {
        AllowArrivalLinesCoveredTwice();
        const QList<int> lines = Arrival(1, 1, QDate(2026, 3, 2), {{1, 2, 10.0}, {2, 3, 10.0}});
        Invoice(7, 1, QDate(2026, 3, 3), {lines[1]});
        Invoice(8, 1, QDate(2026, 3, 4), {lines[1], lines[0]});
        TShldoutBookdl book;
        QList<QPair<int, int>> progress;
        book.OnProgress = [&progress](int count, int position) { progress.append({count, position}); };
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(book.DataSet()->RecordCount(), 3);
        // OnProgress is called once per listed line with the count 2 and the positions 1 and 2, so
        // the doubled line is not counted twice.
        QCOMPARE(progress, (QList<QPair<int, int>>{{2, 1}, {2, 2}}));
        QCOMPARE(lastBalance(book), 50.0);
        QStringList invoices;
        for (int r = 1; r < 3; ++r)
            invoices << book.DataSet()->ValueAt(r, book.InvNoFld->Index()).toString();
        QCOMPARE(invoices, (QStringList{S("NO8"), S("NO7")}));
        QCOMPARE(splitOf(book).last(), S("AR1|50.00|0.00"));
        // The goods of the line.
        QCOMPARE(book.DataSet()->ValueAt(1, book.WareSFld[1]->Index()).toString(), S("钢板1"));
        QCOMPARE(VariantToDouble(book.DataSet()->ValueAt(1, book.QtyFld->Index())), 2.0);
    }

    // "生成发票单" keeps arrival lines without an invoice and counts the rest.
    void invoiceFromLedgerRows()
    {
        const QList<int> lines = Arrival(1, 1, QDate(2026, 3, 2), {{1, 2, 10.0}, {2, 3, 10.0}});
        Arrival(2, 1, QDate(2026, 3, 3), {{3, 4, 5.0}}, 2);
        Invoice(1, 1, QDate(2026, 3, 4), {lines[0]});
        Payment(1, 1, QDate(2026, 3, 5), {10.0, {}, {}, {}});
        TShldoutBookdl book;
        openBook(book, 1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QList<RShldoutBookdl> rows;
        // First/Next move the current row, and AsData reads it as a record for NewInvoice.
        for (book.DataSet()->First(); !book.DataSet()->Eof(); book.DataSet()->Next())
            rows << book.AsData();
        QCOMPARE(rows.size(), 5);
        int dropped = -1;
        // NewInvoice keeps only arrival lines without an invoice and reports how many rows it
        // dropped. The result is an unsaved invoice (Id 0) dated by the fixed clock, with the
        // logged-in zhang as Billman.
        const RInv inv = TShldoutBookdl::NewInvoice(1, S("东方钢材"), rows, dropped);
        QCOMPARE(dropped, 3); // the opening row, the invoiced line, the payment
        QCOMPARE(inv.Id, 0);
        QCOMPARE(inv.SupplierId, 1);
        QCOMPARE(inv.HandmanId, -1);
        QCOMPARE(inv.InvDate.toDateTime().date(), kMarch.date());
        QCOMPARE(inv.Billman, S("zhang"));
        QCOMPARE(inv.Lines.size(), 2);
        QCOMPARE(inv.Lines[0].BuydlId, lines[1]);
        QCOMPARE(VariantToDouble(inv.Lines[0].Fund), 30.0);
        QCOMPARE(inv.Lines[1].WareS[0], S("W003"));
        QCOMPARE(VariantToDouble(inv.Lines[1].Fund), 20.0); // the return's own amount
        QCOMPARE(VariantToDouble(inv.Lines[1].Qty), 4.0);
    }

    // "report statement": one supplier by look-up code or name, the
    // screen's visible columns as CSV.
    void adminReportStatement()
    {
        // A look-up code lets the report find supplier 1 by "dfgc"; its name is accepted too, and
        // an unknown text fails Check.
        Exec(S("update supplier set LookId='dfgc' where Id=1"));
        Arrival(1, 1, QDate(2026, 3, 2), {{1, 100, 10.0}});
        Payment(1, 1, QDate(2026, 3, 3), {600.0, 50.0, {}, {}});
        TAdminReportOptions options;
        options.From = QDate(2026, 3, 1);
        options.To = QDate(2026, 3, 31);
        QString problem;
        QVERIFY(!AdminReport::Check(S("statement"), options, problem));
        QCOMPARE(problem, S("statement needs --supplier CODE (look-up code or name)"));
        options.Supplier = S("dfgc");
        QVERIFY2(AdminReport::Check(S("statement"), options, problem), qPrintable(problem));
        // The CSV takes the screen's visible columns; amounts have no trailing decimals, and empty
        // money stays an empty field.
        QCOMPARE(QString::fromUtf8(AdminReport::Run(S("statement"), options)),
                 S("日期,摘要,应付款|增加,应付款|减少,应付款|结余,编号,备注,部门\n"
                   "2026-02-28,结存,,,0,,,\n"
                   "2026-03-02,采购进货,1000,,1000,AR1,到货1,采购部\n"
                   "2026-03-03,付款 ,,600,400,FK1,付款1,\n"
                   "2026-03-03,折扣 ,,50,350,FK1,付款1,\n"));
        options.Supplier = S("东方钢材");
        QVERIFY(AdminReport::Check(S("statement"), options, problem));
        options.Supplier = S("nobody");
        QVERIFY(!AdminReport::Check(S("statement"), options, problem));
    }

    // The store: numbers and stamps of a new document, load with names,
    // update by another operator, audited refused, delete.
    void storeSaveLoadAuditDelete()
    {
        // The store gives the new document its code and the logged-in zhang as Billman. LoadBill
        // fills the supplier, item, department and handler names by Id.
        RShldout s = SavedShldout(NewShldout(2, QDate(2026, 3, 4), 88.5, -1, 2));
        QCOMPARE(s.Code, S("YF26030001"));
        QCOMPARE(s.Billman, S("zhang"));
        RShldout loaded;
        loaded.Id = s.Id;
        QVERIFY(TShldoutSet::LoadBill(loaded));
        QCOMPARE(loaded.SupplierName, S("西部五金"));
        QCOMPARE(loaded.ItemName, S("罚款"));
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.HandmanName, S("王采购"));
        QCOMPARE(VariantToDouble(loaded.Fund), 88.5);
        QCOMPARE(loaded.Sign, -1);
        QCOMPARE(loaded.Note, S("杂费"));

        // Another operator may change an unaudited document; its maker stays.
        LogIn(S("li"), S(",1023,1025,"));
        loaded.Fund = 90.0;
        QString message;
        QVERIFY2(TShldoutSet::SaveBill(loaded, message), qPrintable(message));
        QCOMPARE(S("zhang"), Scalar(S("select Billman from shouldout where Id=:Id"), {DBParam(S("Id"), s.Id)}).toString());
        QCOMPARE(VariantToDouble(Scalar(S("select Fund from shouldout"))), 90.0);

        // CheckBill toggles the audit. The first call audits with li as Checkman, after which save
        // and delete are both refused and the fund stays 90; the second call un-audits so delete
        // can succeed.
        QVERIFY(TShldoutSet::CheckBill(loaded));
        QCOMPARE(loaded.Checkman, S("li"));
        loaded.Fund = 1.0;
        QVERIFY(!TShldoutSet::SaveBill(loaded, message));
        QVERIFY2(message.startsWith(S("单据已经被用户li在")), qPrintable(message));
        QVERIFY(!TShldoutSet::DeleteBill(loaded, message));
        QCOMPARE(VariantToDouble(Scalar(S("select Fund from shouldout"))), 90.0);

        QVERIFY(TShldoutSet::CheckBill(loaded)); // un-audit
        QVERIFY2(TShldoutSet::DeleteBill(loaded, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from shouldout")), 0);
    }

    // The list's conditions: period, partner, item, department.
    void listConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("codes");
        // Three documents: …01 for supplier 1 on 03-04 in department 2, …02 for supplier 2 on
        // 03-05, and …03 for supplier 1 on 03-06 with item 2. Both date bounds include 03-05.
        QTest::newRow("none") << QString() << QVariant() << QStringList{S("YF26030001"), S("YF26030002"), S("YF26030003")};
        QTest::newRow("begin") << S("BeginDate") << QVariant(At(QDate(2026, 3, 5))) << QStringList{S("YF26030002"), S("YF26030003")};
        QTest::newRow("end") << S("EndDate") << QVariant(At(QDate(2026, 3, 5))) << QStringList{S("YF26030001"), S("YF26030002")};
        QTest::newRow("supplier") << S("SupplierId") << QVariant(2) << QStringList{S("YF26030002")};
        QTest::newRow("item") << S("ItemId") << QVariant(2) << QStringList{S("YF26030003")};
        QTest::newRow("department") << S("DeptId") << QVariant(2) << QStringList{S("YF26030001")};
    }
    void listConditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, codes);
        RShldout a = NewShldout(1, QDate(2026, 3, 4), 1.0);
        a.DeptId = 2;
        SavedShldout(a);
        SavedShldout(NewShldout(2, QDate(2026, 3, 5), 2.0));
        SavedShldout(NewShldout(1, QDate(2026, 3, 6), 3.0, 1, 2));
        TShldoutSet set;
        // With no field nothing is set on the conditions, so all three documents list in code
        // order.
        if (!field.isEmpty())
            set.Where()->SetValue(field, value);
        set.OpenWhere();
        QStringList got;
        for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
            got << set.DataSet()->ValueAt(r, set.CodeFld->Index()).toString();
        QCOMPARE(got, codes);
        // Row 0's supplier name is checked to be filled, so the list joins in names as well as
        // Ids.
        QCOMPARE(set.DataSet()->ValueAt(0, set.SupplierNameFld->Index()).toString().isEmpty(), false);
    }
};

XIANGBO_TEST(TestShldout);
#include "tst_shldout.moc"
