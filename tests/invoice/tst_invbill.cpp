// The invoice store: the link and remark stored and the arrival line read by
// join (a return unsigned), the total, the refusals before any database
// work, the maker and audit guards, the arrival lines released by a delete,
// the invoiced and uninvoiced amounts per supplier and period, and the
// invoice list's conditions.
#include "InvFixtures.h"

#include "data/Exceptions.h"
#include "payables/invoice/InvFundCalc.h"
#include "payables/invoice/InvSet.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace invfix;

Q_DECLARE_METATYPE(RInvWhere)

namespace
{

QList<int> notInvoicedLines(int supplierId)
{
    TBuyDetails details;
    details.Where()->InvTypeFld->SetValue(BuyInvType::NotInvoiced);
    details.Where()->SupplierIdFld->SetValue(supplierId);
    details.OpenWhere();
    QList<int> out;
    const TMemDataSet &ds = *details.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << VariantToInt(ds.ValueAt(i, details.dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

QStringList listNumbers(TbuInvSet &set)
{
    QStringList out;
    const TMemDataSet &ds = *set.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, set.InvNoFld->Index()).toString();
    out.sort();
    return out;
}

} // namespace

class TestInvBill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Supplier 1: arrival 1 of May 10 (lines 10 x 100 = 1000 and 4 x 50 =
    // 200, department 1), return 2 of May 20 (2 x 25 = 50, not audited);
    // supplier 2: arrival 3 of June 3 (5 x 60 = 300, department 2).
    QList<int> a1, r2, a3;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2);
        master::AddSupplier(S("南方电子"), 3);
        master::AddEmployee(S("李会计"), 2);
        LogIn(S("zhang"), S(",1066,1067,"));
        a1 = AddArrival(1, 1, QDate(2026, 5, 10), {{1, 10, 100.0}, {2, 4, 50.0}});
        r2 = AddArrival(2, 1, QDate(2026, 5, 20), {{1, 2, 25.0}}, false, 2);
        a3 = AddArrival(3, 2, QDate(2026, 6, 3), {{3, 5, 60.0}});
        Exec(S("update buy set DeptId=2 where Id=3"));
    }
    void cleanup() { db.reset(); }

    void saveStoresLinkAndLoadsArrivalLine()
    {
        // The amounts the editor carried are summed, the return's negative:
        // 1000 - 50.
        RInv v = SavedInv(NewInv(1, {InvLine(a1[0], 1000.0, S("第一批")), InvLine(r2[0], 50.0)}));
        QVERIFY(v.Code.startsWith(S("IV2603")));
        QCOMPARE(v.Billman, S("zhang"));
        QCOMPARE(VariantToDouble(v.TotalFund), 950.0);
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinvfrm where Id=:Id"), {DBParam(S("Id"), v.Id)})),
                 950.0);

        RInv loaded;
        loaded.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(loaded));
        QCOMPARE(loaded.InvCode, S("3100261130"));
        QCOMPARE(loaded.InvNo, S("00012345"));
        QCOMPARE(Tracking::DayOf(loaded.InvDate), QDate(2026, 3, 9));
        QCOMPARE(loaded.SupplierId, 1);
        QCOMPARE(loaded.SupplierName, S("东方钢材"));
        QCOMPARE(loaded.HandmanName, S("王采购"));
        QCOMPARE(loaded.Note, S("增值税专票"));
        QCOMPARE(loaded.Lines.size(), 2);
        const RInvdl &l = loaded.Lines[0];
        QCOMPARE(l.BuydlId, a1[0]);
        QCOMPARE(l.dlNote, S("第一批"));
        QCOMPARE(l.WareId, 1);
        QCOMPARE(l.WareS[0], S("W001"));
        QCOMPARE(l.WareS[11], S("张"));
        QCOMPARE(l.WareColor, S("蓝"));
        QCOMPARE(VariantToDouble(l.Qty), 10.0);
        QCOMPARE(VariantToDouble(l.Fund), 1000.0);
        QCOMPARE(l.Sign, 1);
        // The invoiced return shows its arrival line's own, positive values,
        // and its type's sign.
        const RInvdl &ret = loaded.Lines[1];
        QCOMPARE(VariantToDouble(ret.Qty), 2.0);
        QCOMPARE(VariantToDouble(ret.Price), 25.0);
        QCOMPARE(VariantToDouble(ret.Fund), 50.0);
        QCOMPARE(ret.Sign, -1);

        // The lines follow the arrival; the total only on the next save, in
        // two decimals.
        Exec(S("update buydl set Qty=3, Fund=75.125 where dlId=:Id"), {DBParam(S("Id"), r2[0])});
        RInv again;
        again.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(again));
        QCOMPARE(VariantToDouble(again.Lines[1].Fund), 75.125);
        QCOMPARE(VariantToDouble(again.TotalFund), 950.0);
        QString message;
        QVERIFY2(TbuInvBill2::SaveBill(again, message), qPrintable(message));
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinvfrm where Id=:Id"), {DBParam(S("Id"), v.Id)})),
                 924.88);
        QCOMPARE(Count(S("select count(*) from buinvfrmdl where MastId=:Id"), {DBParam(S("Id"), v.Id)}), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("supplier");
        QTest::addColumn<QString>("invNo");
        QTest::addColumn<int>("handman");
        QTest::addColumn<QList<int>>("lines"); // 1-based positions in a1 + r2
        QTest::addColumn<QString>("message");
        const QString noLines = S("\r\n明细不能为空,至少需要添加一条记录");
        QTest::newRow("nothing given") << 0 << S("  ") << -1 << QList<int>{}
                                       << S("\r\n必须填写以下项目: 供货方, 发票号码, 经手") + noLines;
        QTest::newRow("invoice number only missing")
            << 1 << QString() << 1 << QList<int>{1} << S("\r\n必须填写以下项目: 发票号码");
        QTest::newRow("handler and a duplicate")
            << 1 << S("8") << 0 << QList<int>{1, 2, 1}
            << S("\r\n必须填写以下项目: 经手\r\n明细第 1 行与第 3 行的记录重复.\r\n明细第 3 行与第 1 行的记录重复.");
        QTest::newRow("same arrival line twice")
            << 1 << S("8") << 1 << QList<int>{3, 3}
            << S("\r\n明细第 1 行与第 2 行的记录重复.\r\n明细第 2 行与第 1 行的记录重复.");
        QTest::newRow("no lines") << 1 << S("8") << 1 << QList<int>{} << noLines;
    }

    void refusals()
    {
        QFETCH(int, supplier);
        QFETCH(QString, invNo);
        QFETCH(int, handman);
        QFETCH(QList<int>, lines);
        QFETCH(QString, message);
        const QList<int> all = a1 + r2;
        QList<RInvdl> invLines;
        for (int n : lines)
            invLines << InvLine(all[n - 1]);
        RInv v = NewInv(supplier, invLines, QDate(2026, 6, 1), invNo);
        v.HandmanId = handman;
        // Refused before any database work: without the tables a statement
        // would fail.
        TTestDatabase::Current()->ExecAsOwner(S("drop table buinvfrmdl"));
        TTestDatabase::Current()->ExecAsOwner(S("drop table buinvfrm"));
        int steps = 0;
        BillStore::SaveHook = [&steps](const char *, int) { ++steps; };
        QString got;
        bool saved = true;
        try {
            saved = TbuInvBill2::SaveBill(v, got);
        } catch (const EDatabaseError &e) {
            BillStore::SaveHook = nullptr;
            QFAIL(qPrintable(S("reached the database: ") + e.Message()));
        }
        BillStore::SaveHook = nullptr;
        QVERIFY(!saved);
        QCOMPARE(got, message);
        QCOMPARE(steps, 0);
        QCOMPARE(v.Id, 0);
    }

    // An arrival of 1,428 and a return of 41 invoiced together make an
    // invoice of 1,387, the amount the fund summary counts as invoiced,
    // whether the lines come with their signs or (from the editor) without.
    void returnLineCountsNegative_data()
    {
        QTest::addColumn<bool>("signsGiven");
        QTest::newRow("lines as the picker makes them") << true;
        QTest::newRow("lines without their signs") << false;
    }
    void returnLineCountsNegative()
    {
        QFETCH(bool, signsGiven);
        const QList<int> arrival = AddArrival(4, 2, QDate(2026, 6, 5), {{1, 14, 102.0}});
        const QList<int> ret = AddArrival(5, 2, QDate(2026, 6, 6), {{1, 1, 41.0}}, true, 2);
        RInvdl returned = InvLine(ret[0], 41.0);
        returned.Sign = signsGiven ? -1 : 1;
        RInv v = SavedInv(NewInv(2, {InvLine(arrival[0], 1428.0), returned}, QDate(2026, 6, 8)));
        QCOMPARE(VariantToDouble(v.TotalFund), 1387.0);
        RInv loaded;
        loaded.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(loaded));
        QCOMPARE(VariantToDouble(loaded.TotalFund), 1387.0);
        TInvFundCalc calc;
        calc.Calc(2, -1, QDate(), QDate());
        double invoiced = 0, uninvoiced = 0;
        calc.GetFunds(2, invoiced, uninvoiced);
        QCOMPARE(invoiced, 1387.0);
        QCOMPARE(uninvoiced, 300.0); // arrival 3, not invoiced
    }

    // One invoice line per arrival line: a line another invoice covers is
    // refused, named by its position and that invoice, and nothing of the
    // second invoice is stored; the first one saved again keeps its own
    // lines; once it is deleted the line may go onto another invoice.
    void arrivalLineInvoicedOnce()
    {
        RInv first = SavedInv(NewInv(1, {InvLine(a1[0], 1000.0), InvLine(a1[1], 200.0)}));
        RInv second = NewInv(1, {InvLine(r2[0], 50.0), InvLine(a1[1], 200.0)}, QDate(2026, 3, 10), S("00012346"));
        QString message;
        QVERIFY(!TbuInvBill2::SaveBill(second, message));
        QCOMPARE(message, S("\r\n明细第 2 行: 发票单%1已引用此到货记录, 不能重复开票.").arg(first.Code));
        QCOMPARE(second.Id, 0);
        QCOMPARE(Count(S("select count(*) from buinvfrm")), 1);
        QCOMPARE(Count(S("select count(*) from buinvfrmdl where BuydlId=:B"), {DBParam(S("B"), a1[1])}), 1);

        // The fund summary counts the line once.
        TInvFundCalc calc;
        calc.Calc(1, -1, QDate(), QDate());
        double invoiced = 0, uninvoiced = 0;
        calc.GetFunds(1, invoiced, uninvoiced);
        QCOMPARE(invoiced, 1200.0);
        QCOMPARE(uninvoiced, -50.0);

        first.Note = S("重开");
        QVERIFY2(TbuInvBill2::SaveBill(first, message), qPrintable(message));
        QVERIFY2(TbuInvBill2::DeleteBill(first, message), qPrintable(message));
        QVERIFY2(TbuInvBill2::SaveBill(second, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from buinvfrmdl where BuydlId=:B"), {DBParam(S("B"), a1[1])}), 1);
    }

    // The database keeps the rule too: a second invoice line on an arrival
    // line written past the store is refused by the unique index.
    void uniqueIndexHoldsTheRule()
    {
        const RInv v = SavedInv(NewInv(1, {InvLine(a1[0], 1000.0)}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (999, :M, :B)"),
                                      {DBParam(S("M"), v.Id), DBParam(S("B"), a1[0])}));
        Exec(S("insert into buinvfrmdl(dlId, MastId, BuydlId) values (999, :M, :B)"),
             {DBParam(S("M"), v.Id), DBParam(S("B"), a1[1])});
        QCOMPARE(Count(S("select count(*) from buinvfrmdl")), 2);
    }

    void makerAndAuditGuards()
    {
        RInv v = SavedInv(NewInv(1, {InvLine(a1[0], 1000.0)}));
        QString message;
        // Another operator may neither change nor delete it.
        LogIn(S("li"), S(",1066,1067,"));
        v.InvNo = S("99");
        QVERIFY(!TbuInvBill2::SaveBill(v, message));
        QCOMPARE(message, S("操作员li不是单据的编制人zhang,不允许修改."));
        QVERIFY(!TbuInvBill2::DeleteBill(v, message));
        QCOMPARE(Scalar(S("select InvNo from buinvfrm where Id=:Id"), {DBParam(S("Id"), v.Id)}).toString(),
                 S("00012345"));
        // Audited, not even its maker.
        LogIn(S("zhang"), S(",1066,1067,"));
        RInv loaded;
        loaded.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(loaded));
        QVERIFY(TbuInvBill2::CheckBill(loaded));
        QVERIFY(!TbuInvBill2::SaveBill(loaded, message));
        QVERIFY(message.startsWith(S("单据已经被用户zhang在")));
        QVERIFY(!TbuInvBill2::DeleteBill(loaded, message));
        QCOMPARE(Count(S("select count(*) from buinvfrmdl")), 1);
    }

    // The arrival line stays invoiced while an invoice line points at it,
    // whether or not the invoice is audited; deleting the invoice gives it
    // back to the picker and lets the arrival line go.
    void deleteReleasesArrivalLines()
    {
        QCOMPARE(notInvoicedLines(1), (QList<int>{a1[0], a1[1], r2[0]}));
        const RInv v = SavedInv(NewInv(1, {InvLine(a1[0], 1000.0), InvLine(r2[0], 50.0)}));
        QCOMPARE(notInvoicedLines(1), QList<int>{a1[1]});
        QString message;
        QVERIFY(!TBuyBill2::CanDeleteLine(a1[0], message));
        QVERIFY2(message.contains(v.Code), qPrintable(message));

        RInv loaded;
        loaded.Id = v.Id;
        QVERIFY(TbuInvBill2::LoadBill(loaded));
        QVERIFY2(TbuInvBill2::DeleteBill(loaded, message), qPrintable(message));
        QCOMPARE(Count(S("select count(*) from buinvfrmdl")), 0);
        QCOMPARE(notInvoicedLines(1), (QList<int>{a1[0], a1[1], r2[0]}));
        QVERIFY2(TBuyBill2::CanDeleteLine(a1[0], message), qPrintable(message));
    }

    // The picker's line for a return: the details carry it negative, the
    // invoice line takes the arrival line as stored.
    void lineFromDetailIsUnsigned()
    {
        TBuyDetails details;
        details.Where()->TypeIdFld->SetValue(2);
        QCOMPARE(details.OpenWhere(), 1);
        const RBuyDetail r = details.AsData();
        QCOMPARE(VariantToDouble(r.Fund), -50.0);
        const RInvdl line = TbuInvBill2::LineFromDetail(r);
        QCOMPARE(line.BuydlId, r2[0]);
        QCOMPARE(line.WareId, 1);
        QCOMPARE(line.WareS[1], S("钢板1"));
        QCOMPARE(line.WareColor, S("蓝"));
        QCOMPARE(VariantToDouble(line.Qty), 2.0);
        QCOMPARE(VariantToDouble(line.Price), 25.0);
        QCOMPARE(VariantToDouble(line.Fund), 50.0);
        QCOMPARE(line.Sign, -1);
        QVERIFY(line.dlNote.isEmpty());
    }

    void fundCalc_data()
    {
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("dept");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<double>>("funds"); // invoiced, uninvoiced of suppliers 1, 2, 3
        // A June invoice (not audited) covers a1[0] (1000) and the return
        // r2[0] (-50); a1[1] (200) and a3[0] (300) stay uninvoiced.
        const QDate mayFrom(2026, 5, 1), mayTo(2026, 5, 31), junFrom(2026, 6, 1), junTo(2026, 6, 30);
        QTest::newRow("no bounds") << 0 << 0 << QDate() << QDate() << QList<double>{950, 200, 0, 300, 0, 0};
        // May: the lines invoiced in June were not invoiced by the end of
        // May, also when May is looked at afterwards.
        QTest::newRow("May") << 0 << 0 << mayFrom << mayTo << QList<double>{0, 1150, 0, 0, 0, 0};
        // June: the May lines move to "已开"; only June's arrival is open.
        QTest::newRow("June") << 0 << 0 << junFrom << junTo << QList<double>{950, 0, 0, 300, 0, 0};
        QTest::newRow("up to May 15") << 0 << 0 << QDate() << QDate(2026, 5, 15) << QList<double>{0, 1200, 0, 0, 0, 0};
        QTest::newRow("up to the day before the invoice")
            << 0 << 0 << QDate() << QDate(2026, 6, 14) << QList<double>{0, 1150, 0, 300, 0, 0};
        QTest::newRow("up to the invoice's day")
            << 0 << 0 << QDate() << QDate(2026, 6, 15) << QList<double>{950, 200, 0, 300, 0, 0};
        QTest::newRow("from June 2") << 0 << 0 << QDate(2026, 6, 2) << QDate() << QList<double>{950, 0, 0, 300, 0, 0};
        // Both bounds on the invoice's own day: included.
        QTest::newRow("June 15 only") << 0 << 0 << QDate(2026, 6, 15) << QDate(2026, 6, 15)
                                      << QList<double>{950, 0, 0, 0, 0, 0};
        QTest::newRow("supplier 2 only") << 2 << 0 << QDate() << QDate() << QList<double>{0, 0, 0, 300, 0, 0};
        QTest::newRow("department 1") << 0 << 1 << QDate() << QDate() << QList<double>{950, 200, 0, 0, 0, 0};
    }

    void fundCalc()
    {
        QFETCH(int, supplier);
        QFETCH(int, dept);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<double>, funds);
        SavedInv(NewInv(1, {InvLine(a1[0], 1000.0), InvLine(r2[0], 50.0)}, QDate(2026, 6, 15)));
        TInvFundCalc calc;
        calc.Calc(supplier, dept, to, from);
        for (int s = 1; s <= 3; ++s) {
            double invoiced = -1, uninvoiced = -1;
            calc.GetFunds(s, invoiced, uninvoiced);
            QCOMPARE(invoiced, funds[2 * (s - 1)]);
            QCOMPARE(uninvoiced, funds[2 * (s - 1) + 1]);
        }
    }

    // The fund summary's one pass per kind gives what its three single
    // calculations give: opening to the day before Begin, the period, the
    // closing to End.
    void fundPeriodsEqualSingleCalculations_data()
    {
        QTest::addColumn<int>("dept");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::newRow("June") << 0 << QDate(2026, 6, 1) << QDate(2026, 6, 30);
        QTest::newRow("May") << 0 << QDate(2026, 5, 1) << QDate(2026, 5, 31);
        QTest::newRow("from the invoice's day") << 0 << QDate(2026, 6, 15) << QDate(2026, 7, 31);
        QTest::newRow("no begin") << 0 << QDate() << QDate(2026, 6, 30);
        QTest::newRow("no end") << 0 << QDate(2026, 5, 2) << QDate();
        QTest::newRow("department 1") << 1 << QDate(2026, 6, 1) << QDate(2026, 6, 30);
    }

    void fundPeriodsEqualSingleCalculations()
    {
        QFETCH(int, dept);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        SavedInv(NewInv(1, {InvLine(a1[0], 1000.0), InvLine(r2[0], 50.0)}, QDate(2026, 6, 15)));
        TInvFundCalc opening, period, closing;
        TInvFundCalc::CalcPeriods(dept, begin, end, opening, period, closing);
        TInvFundCalc single[3];
        if (begin.isValid())
            single[0].Calc(0, dept, begin.addDays(-1), QDate());
        single[1].Calc(0, dept, end, begin);
        single[2].Calc(0, dept, end, QDate());
        const TInvFundCalc *periods[3] = {&opening, &period, &closing};
        bool anyAmount = false;
        for (int p = 0; p < 3; ++p) {
            for (int s = 1; s <= 3; ++s) {
                double invoiced = -1, uninvoiced = -1, invoicedSingle = -1, uninvoicedSingle = -1;
                periods[p]->GetFunds(s, invoiced, uninvoiced);
                single[p].GetFunds(s, invoicedSingle, uninvoicedSingle);
                QCOMPARE(invoiced, invoicedSingle);
                QCOMPARE(uninvoiced, uninvoicedSingle);
                anyAmount = anyAmount || invoiced != 0 || uninvoiced != 0;
            }
        }
        QVERIFY(anyAmount);
    }

    // An invoice dated before its arrival counts from the arrival's day on:
    // nothing is invoiced that has not arrived.
    void invoiceBeforeItsArrivalCountsFromTheArrival_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<double>>("funds"); // supplier 2: invoiced, uninvoiced
        QTest::newRow("up to the invoice's day") << QDate() << QDate(2026, 6, 1) << QList<double>{0, 0};
        QTest::newRow("up to the arrival's day") << QDate() << QDate(2026, 6, 3) << QList<double>{300, 0};
        QTest::newRow("May") << QDate(2026, 5, 1) << QDate(2026, 5, 31) << QList<double>{0, 0};
        QTest::newRow("June") << QDate(2026, 6, 1) << QDate(2026, 6, 30) << QList<double>{300, 0};
        QTest::newRow("from the arrival's day") << QDate(2026, 6, 3) << QDate() << QList<double>{300, 0};
        QTest::newRow("from the day after it") << QDate(2026, 6, 4) << QDate() << QList<double>{0, 0};
    }
    void invoiceBeforeItsArrivalCountsFromTheArrival()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<double>, funds);
        SavedInv(NewInv(2, {InvLine(a3[0], 300.0)}, QDate(2026, 5, 28)));
        TInvFundCalc calc;
        calc.Calc(0, 0, to, from);
        double invoiced = -1, uninvoiced = -1;
        calc.GetFunds(2, invoiced, uninvoiced);
        QCOMPARE(invoiced, funds[0]);
        QCOMPARE(uninvoiced, funds[1]);
    }

    void fundCalcWithoutArrivals()
    {
        TInvFundCalc calc;
        double invoiced = -1, uninvoiced = -1;
        calc.GetFunds(1, invoiced, uninvoiced); // before any Calc
        QCOMPARE(invoiced, 0.0);
        QCOMPARE(uninvoiced, 0.0);
        Exec(S("delete from buydl"));
        Exec(S("delete from buy"));
        calc.Calc(0, 0, QDate(), QDate());
        invoiced = uninvoiced = -1;
        calc.GetFunds(3, invoiced, uninvoiced);
        QCOMPARE(invoiced, 0.0);
        QCOMPARE(uninvoiced, 0.0);
    }

    void listConditions_data()
    {
        QTest::addColumn<RInvWhere>("where");
        QTest::addColumn<QStringList>("expected");
        // "A-1%": supplier 1, June 15, handler 1, audited; "B_2": supplier 1,
        // June 20, handler 2; "C-3": supplier 2, July 1, handler 1.
        RInvWhere w;
        QTest::newRow("everything") << w << QStringList{S("A-1%"), S("B_2"), S("C-3")};
        w.SupplierId = 1;
        QTest::newRow("supplier 1") << w << QStringList{S("A-1%"), S("B_2")};
        w = {};
        w.BeginDate = QDateTime(QDate(2026, 6, 20), QTime(0, 0));
        w.EndDate = QDateTime(QDate(2026, 6, 30), QTime(0, 0));
        QTest::newRow("dates June 20-30") << w << QStringList{S("B_2")};
        w = {};
        w.HandmanId = 2;
        QTest::newRow("handler 2") << w << QStringList{S("B_2")};
        w = {};
        w.Checks = true;
        QTest::newRow("audited") << w << QStringList{S("A-1%")};
        w.Checks = false;
        QTest::newRow("not audited") << w << QStringList{S("B_2"), S("C-3")};
        // Typed wildcards are plain text.
        w = {};
        w.InvNo = S("%");
        QTest::newRow("number with percent") << w << QStringList{S("A-1%")};
        w.InvNo = S("_");
        QTest::newRow("number with underscore") << w << QStringList{S("B_2")};
        w = {};
        w.InvCode = S("0261");
        w.Code = S("IV2603");
        QTest::newRow("invoice code and number") << w << QStringList{S("A-1%"), S("B_2"), S("C-3")};
    }

    void listConditions()
    {
        QFETCH(RInvWhere, where);
        QFETCH(QStringList, expected);
        RInv a = SavedInv(NewInv(1, {InvLine(a1[0])}, QDate(2026, 6, 15), S("A-1%")));
        QVERIFY(TbuInvBill2::CheckBill(a));
        RInv b = NewInv(1, {InvLine(a1[1])}, QDate(2026, 6, 20), S("B_2"));
        b.HandmanId = 2;
        SavedInv(b);
        SavedInv(NewInv(2, {InvLine(a3[0])}, QDate(2026, 7, 1), S("C-3")));

        TbuInvSet set;
        set.OpenWhere(where);
        QCOMPARE(listNumbers(set), expected);
        if (where.HandmanId == 2) {
            const TMemDataSet &ds = *set.DataSet();
            QCOMPARE(ds.ValueAt(0, set.SupplierNameFld->Index()).toString(), S("东方钢材"));
            QCOMPARE(ds.ValueAt(0, set.HandmanNameFld->Index()).toString(), S("李会计"));
        }
    }
};

XIANGBO_TEST(TestInvBill);
#include "tst_invbill.moc"
