// The arrival line details and the average purchase price list over the
// hand-computed arrivals of ArrivalReportsFixture.h: a return's signed
// figures net of tax, the invoice and quality states (once per invoice or
// quality line), the conditions, and the average and latest prices.
#include "arrivalreports/ArrivalReportsFixture.h"

#include "data/Field.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace arrrep;

namespace
{

// The arrival lines of the rows, sorted (a line twice when listed twice).
QList<int> lineIds(TBuyDetails &details)
{
    QList<int> out;
    const TMemDataSet &ds = *details.DataSet();
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << VariantToInt(ds.ValueAt(i, details.dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

// The row of arrival line dlId (the first when it is listed twice).
bool locateLine(TBuyDetails &details, int dlId)
{
    return details.DataSet()->Locate(S("dlId"), dlId);
}

double number(const TField *f)
{
    return VariantToDouble(f->Value());
}

} // namespace

class TestArrivalDetails : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertReportRows();
    }
    void cleanup() { db.reset(); }

    // Return of 5 at 10 at 17 %: quantity and amounts carry the sign, the
    // price does not; the tax-exclusive values divide by 1.17.
    void returnLineSignedAndNetOfTax()
    {
        TBuyDetails details;
        details.Where()->TypeIdFld->SetValue(2);
        QCOMPARE(details.OpenWhere(), 1);
        QCOMPARE(number(details.QtyFld), -5.0);
        QCOMPARE(number(details.PriceFld), 10.0);
        QCOMPARE(number(details.FundFld), -50.0);
        QCOMPARE(number(details.TaxRateFld), 17.0);
        QVERIFY(qAbs(number(details.PurePriceFld) - 10 / 1.17) < 1e-9);
        QVERIFY(qAbs(number(details.PureFundFld) + 50 / 1.17) < 1e-9);
        QCOMPARE(details.TypeNameFld->AsString(), S("采购退货"));
        QCOMPARE(details.SupplierNameFld->AsString(), S("西部五金"));
        QCOMPARE(details.BuymanNameFld->AsString(), S("李采购"));
        QCOMPARE(details.DeptNameFld->AsString(), S("生产部"));
        QCOMPARE(details.InvNoFld->AsString(), S("NO-1"));
        QCOMPARE(Tracking::DayOf(details.InvDateFld->Value()), QDate(2026, 3, 5));
        QCOMPARE(Tracking::DayOf(details.QuaDateFld->Value()), QDate(2026, 3, 9));
        QCOMPARE(number(details.UnqualifiedFld), 2.0);
        QCOMPARE(details.QuatxtFld->AsString(), S("破损"));
        QCOMPARE(details.TrtmntFld->AsString(), S("退回"));
        // A line with no tax keeps its figures.
        details.Where()->TypeIdFld->Clear();
        details.Where()->CheckStatusFld->SetValue(false);
        QCOMPARE(details.OpenWhere(), 1);
        QCOMPARE(number(details.PureFundFld), 14.0);
    }

    // The line from an order carries the order's, the application's and
    // the plan's numbers; the record handed to the pickers too.
    void upstreamNumbersAndRecord()
    {
        TBuyDetails details;
        details.Where()->InvTypeFld->SetValue(BuyInvType::Invoiced);
        details.Where()->WareIdFld->SetValue(1);
        QCOMPARE(details.OpenWhere(), 2); // line 1 once per invoice line
        QVERIFY(locateLine(details, 1));
        const RBuyDetail r = details.AsData();
        QCOMPARE(r.MastId, 1);
        QCOMPARE(r.Code, S("AR1"));
        QCOMPARE(r.OldCode, S("SH-1"));
        QCOMPARE(r.OrderCode, S("OD1"));
        QCOMPARE(r.AppCode, S("AP1"));
        QCOMPARE(r.PlanCode, S("PL1"));
        QCOMPARE(r.WareS[1], S("钢板1"));
        QCOMPARE(r.Note, S("到货1"));
        QCOMPARE(r.dlNote, S("行1"));
        QCOMPARE(VariantToDouble(r.Fund), 10.0);
        QVERIFY(qAbs(VariantToDouble(r.PureFund) - 10 / 1.17) < 1e-9);
        QStringList numbers;
        for (int i = 0; i < details.DataSet()->RecordCount(); ++i)
            numbers << details.DataSet()->ValueAt(i, details.InvNoFld->Index()).toString();
        numbers.sort();
        QCOMPARE(numbers, (QStringList{S("NO-1"), S("NO-2")}));
    }

    void invoiceStates_data()
    {
        QTest::addColumn<QVariant>("invType");
        QTest::addColumn<QList<int>>("lines");
        // Line 1 has two invoice lines and two rows in every list that
        // shows it; line 2 has two quality lines.
        QTest::newRow("either") << QVariant() << QList<int>{1, 1, 2, 2, 3, 4};
        QTest::newRow("已开票: once per invoice line") << QVariant(BuyInvType::Invoiced) << QList<int>{1, 1, 3};
        QTest::newRow("未开票: no invoice line at all") << QVariant(BuyInvType::NotInvoiced) << QList<int>{2, 2, 4};
    }
    void invoiceStates()
    {
        QFETCH(QVariant, invType);
        QFETCH(QList<int>, lines);
        TBuyDetails details;
        details.Where()->InvTypeFld->SetValue(invType);
        details.OpenWhere();
        QCOMPARE(lineIds(details), lines);
    }

    void qualityStates_data()
    {
        QTest::addColumn<int>("quaType");
        QTest::addColumn<QList<int>>("lines");
        // Line 1: 0 unqualified (two rows, two invoice lines); line 2: one
        // quality line with nothing typed, one with 1; line 3: 2; line 4:
        // never checked.
        QTest::newRow("已质检") << int(BuyQuaType::Inspected) << QList<int>{1, 1, 2, 2, 3};
        QTest::newRow("未质检") << int(BuyQuaType::NotInspected) << QList<int>{4};
        QTest::newRow("质检合格: 0 or nothing unqualified") << int(BuyQuaType::Qualified) << QList<int>{1, 1, 2};
        QTest::newRow("质检不合格: unqualified units") << int(BuyQuaType::Unqualified) << QList<int>{2, 3};
    }
    void qualityStates()
    {
        QFETCH(int, quaType);
        QFETCH(QList<int>, lines);
        TBuyDetails details;
        details.Where()->QuaTypeFld->SetValue(quaType);
        details.OpenWhere();
        QCOMPARE(lineIds(details), lines);
    }

    // Each condition alone; typed text matches literally.
    void conditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("from date") << "BeginDate" << QVariant(Day(3, 3)) << QList<int>{3, 4};
        QTest::newRow("to date, whole day") << "EndDate" << QVariant(Day(3, 2)) << QList<int>{1, 1, 2, 2};
        QTest::newRow("supplier") << "SupplierId" << QVariant(2) << QList<int>{3};
        QTest::newRow("department") << "DeptId" << QVariant(1) << QList<int>{1, 1, 2, 2, 4};
        QTest::newRow("buyer") << "BuymanId" << QVariant(2) << QList<int>{3};
        QTest::newRow("audited") << "CheckStatus" << QVariant(true) << QList<int>{1, 1, 2, 2, 3};
        QTest::newRow("number part") << "Code" << QVariant(S("R3")) << QList<int>{4};
        QTest::newRow("number literal %") << "Code" << QVariant(S("%")) << QList<int>{};
        QTest::newRow("plan number part") << "PlanCode" << QVariant(S("L1")) << QList<int>{1, 1};
        QTest::newRow("order line") << "OrdlId" << QVariant(7) << QList<int>{1, 1};
        QTest::newRow("plan line") << "PlandlId" << QVariant(11) << QList<int>{1, 1};
        QTest::newRow("application line") << "AppdlId" << QVariant(21) << QList<int>{1, 1};
        QTest::newRow("goods") << "WareId" << QVariant(1) << QList<int>{1, 1, 4};
        QTest::newRow("goods name") << "WareS02" << QVariant(S("钢板2")) << QList<int>{2, 2};
    }
    void conditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, lines);
        TBuyDetails details;
        details.Where()->SetValue(field, value);
        details.OpenWhere();
        QCOMPARE(lineIds(details), lines);
    }

    // The goods texts are no condition once a goods item is chosen.
    void goodsTextsGiveWayToGoods()
    {
        TBuyDetails details;
        details.Where()->WareIdFld->SetValue(3);
        details.Where()->WareSFld[1]->SetValue(S("钢板1"));
        details.OpenWhere();
        QCOMPARE(lineIds(details), QList<int>{3});
    }
};

class TestArrivalAverage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    static QVariant valueOf(TBuyAprice &list, int wareId, const TField *field)
    {
        TMemDataSet *ds = list.DataSet();
        for (int i = 0; i < ds->RecordCount(); ++i)
            if (VariantToInt(ds->ValueAt(i, list.WareIdFld->Index())) == wareId)
                return ds->ValueAt(i, field->Index());
        return S("missing");
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertReportRows();
        // Goods 2 bought twice more on 03-20: the line of the later arrival
        // has the lower dlId, so the line id decides, not the arrival.
        AddReportArrival(4, 1, 1, 1, Day(3, 20), 1, 0, true);
        AddReportLine(12, 4, 2, 1, 8);
        AddReportArrival(5, 1, 1, 1, Day(3, 20), 1, 0, true);
        AddReportLine(11, 5, 2, 1, 9);
        // Goods 5 arrived with no quantity.
        master::AddWare(S("W005"), S("垫片"), 0, 5);
        AddReportLine(13, 5, 5, 0, 3);
    }
    void cleanup() { db.reset(); }

    void figuresPerGoods_data()
    {
        QTest::addColumn<int>("wareId");
        QTest::addColumn<QVariant>("tbill");
        QTest::addColumn<QVariant>("tqty");
        QTest::addColumn<QVariant>("tfund");
        QTest::addColumn<QVariant>("aprice");
        QTest::addColumn<QVariant>("lprice");
        QTest::addColumn<QDate>("ldate");
        // Goods 1: 4 x 2.5 and 2 x 7: 6 for 24, average 4; latest AR3.
        QTest::newRow("two arrivals") << 1 << QVariant(2) << QVariant(6.0) << QVariant(24.0) << QVariant(4.0)
                                      << QVariant(7.0) << QDate(2026, 3, 4);
        // Goods 2: 3 x 1.25 + 8 + 9 = 20.75 for 5; same day: dlId 12 wins.
        QTest::newRow("same day: higher line id") << 2 << QVariant(3) << QVariant(5.0) << QVariant(20.75)
                                                  << QVariant(4.15) << QVariant(8.0) << QDate(2026, 3, 20);
        // Goods 3: only the return of 5 x 10: quantity and amount count
        // negative, the average price stays the price.
        QTest::newRow("return counts negative") << 3 << QVariant(1) << QVariant(-5.0) << QVariant(-50.0)
                                                << QVariant(10.0) << QVariant(10.0) << QDate(2026, 3, 3);
        QTest::newRow("never bought: all empty")
            << 4 << QVariant() << QVariant() << QVariant() << QVariant() << QVariant() << QDate();
        QTest::newRow("no quantity: no average")
            << 5 << QVariant(1) << QVariant(0.0) << QVariant(0.0) << QVariant() << QVariant(3.0) << QDate(2026, 3, 20);
    }
    void figuresPerGoods()
    {
        QFETCH(int, wareId);
        QFETCH(QVariant, tbill);
        QFETCH(QVariant, tqty);
        QFETCH(QVariant, tfund);
        QFETCH(QVariant, aprice);
        QFETCH(QVariant, lprice);
        QFETCH(QDate, ldate);
        TBuyAprice list;
        list.OpenWhere();
        QCOMPARE(list.DataSet()->RecordCount(), 5);
        const auto same = [&](const TField *f, const QVariant &want) {
            const QVariant got = valueOf(list, wareId, f);
            if (want.isNull())
                return got.isNull();
            return !got.isNull() && qAbs(VariantToDouble(got) - want.toDouble()) < 1e-9;
        };
        QVERIFY2(same(list.TbillFld, tbill), "Tbill");
        QVERIFY2(same(list.TqtyFld, tqty), "Tqty");
        QVERIFY2(same(list.TfundFld, tfund), "Tfund");
        QVERIFY2(same(list.ApriceFld, aprice), "Aprice");
        QVERIFY2(same(list.LpriceFld, lprice), "Lprice");
        QCOMPARE(Tracking::DayOf(valueOf(list, wareId, list.LdateFld)), ldate);
    }

    // The conditions narrow the sums and the goods listed (those the
    // supplier delivered), never the latest price.
    void conditionsLeaveTheLatestPrice()
    {
        TBuyAprice list;
        list.Where()->SupplierIdFld->SetValue(2);
        list.OpenWhere();
        QCOMPARE(list.DataSet()->RecordCount(), 1); // supplier 2 delivered goods 3 only (returned)
        QCOMPARE(VariantToInt(valueOf(list, 3, list.TbillFld)), 1);
        QCOMPARE(VariantToDouble(valueOf(list, 3, list.TqtyFld)), -5.0);
        list.Where()->SupplierIdFld->SetValue(1);
        list.OpenWhere();
        QCOMPARE(VariantToDouble(valueOf(list, 2, list.LpriceFld)), 8.0);
    }
};

XIANGBO_TEST(TestArrivalDetails);
XIANGBO_TEST(TestArrivalAverage);
#include "tst_arrivaldetails.moc"
