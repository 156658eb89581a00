// Price management and the price history: the previous inquiry's prices of
// the same goods, the trend signs, the executed price taken over, the save
// of changed rows only, the walk through the inquiries, the ticks and the
// order lines at executed prices; the curve's series per year.
#include "InquiryFixtures.h"

#include "purchasing/inquiry/InquiryPriceCurve.h"
#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "purchasing/inquiry/InquirySet.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace inqfix;

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 30, 0));

// "previous|current|loaded|sign" of one price group of the current row.
QString group(TField *previous, TField *current, TField *loaded, TField *sign)
{
    auto n = [](TField *f) { return f->Value().isNull() ? S("-") : QString::number(f->AsFloat()); };
    return QStringLiteral("%1|%2|%3|%4").arg(n(previous), n(current), n(loaded), sign->AsString());
}

QVariant number(double v) { return v; }

} // namespace

class TestInquiryPrices : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    QVariant storedPrice(const char *column, int dlId)
    {
        return Scalar(S("select %1 from buinquiryfrmdl where dlId=:Id").arg(S(column)), {DBParam(S("Id"), dlId)});
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->SetClockOverride(kNow);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        master::AddSupplier(S("西部五金"), 2);
        LogIn(S("zhang"), S(",1058,"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void trendSign_data()
    {
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QString>("sign");
        QTest::newRow("no previous") << QVariant() << number(5) << QString();
        QTest::newRow("no current") << number(5) << QVariant() << QString();
        QTest::newRow("equal") << number(5) << number(5) << QString();
        QTest::newRow("cheaper now") << number(5) << number(4.5) << S("↓");
        QTest::newRow("dearer now") << number(5) << number(5.5) << S("↑");
        QTest::newRow("from zero") << number(0) << number(1) << S("↑");
    }
    void trendSign()
    {
        QFETCH(QVariant, previous);
        QFETCH(QVariant, current);
        QFETCH(QString, sign);
        QCOMPARE(TInquiryPriceMgr::TrendSign(previous, current), sign);
    }

    // Which inquiry is "previous" for the goods of the loaded one.
    void previousInquiry_data()
    {
        QTest::addColumn<int>("load");   // index of the inquiry loaded
        QTest::addColumn<QString>("quot");
        QTest::addColumn<QString>("market");
        QTest::addColumn<QString>("execute");
        // 0: 10 Jan goods 1 (10, 11, 12); 1: 1 Feb goods 1 (20, 21, 22);
        // 2: 1 Feb goods 1 (30, 31, 32); 3: 1 Mar goods 1 (40, 29, 41).
        QTest::newRow("never inquired before") << 0 << S("-|10|10|") << S("-|11|11|") << S("-|12|12|");
        QTest::newRow("same date is not previous") << 1 << S("10|20|20|↑") << S("11|21|21|↑") << S("12|22|22|↑");
        QTest::newRow("same date, either way") << 2 << S("10|30|30|↑") << S("11|31|31|↑") << S("12|32|32|↑");
        // Of two earlier ones on the same day, the later line.
        QTest::newRow("latest earlier date") << 3 << S("30|40|40|↑") << S("31|29|29|↓") << S("32|41|41|↑");
    }
    void previousInquiry()
    {
        QFETCH(int, load);
        QFETCH(QString, quot);
        QFETCH(QString, market);
        QFETCH(QString, execute);
        const QList<int> ids{PricedInquiry(QDate(2026, 1, 10), 1, 10, 11, 12).Id,
                             PricedInquiry(QDate(2026, 2, 1), 1, 20, 21, 22).Id,
                             PricedInquiry(QDate(2026, 2, 1), 1, 30, 31, 32, 2).Id,
                             PricedInquiry(QDate(2026, 3, 1), 1, 40, 29, 41).Id};
        // Other goods on earlier dates play no part.
        PricedInquiry(QDate(2026, 1, 5), 2, 1, 1, 1);
        TInquiryPriceMgr mgr;
        QVERIFY(mgr.LoadInquiry(ids[load]));
        QCOMPARE(mgr.DataSet()->RecordCount(), 1);
        QCOMPARE(group(mgr.QuotPrice1Fld, mgr.QuotPrice2Fld, mgr.QuotPrice22Fld, mgr.QuotSignFld), quot);
        QCOMPARE(group(mgr.MarketPrice1Fld, mgr.MarketPrice2Fld, mgr.MarketPrice22Fld, mgr.MarketSignFld), market);
        QCOMPARE(group(mgr.ExecutePrice1Fld, mgr.ExecutePrice2Fld, mgr.ExecutePrice22Fld, mgr.ExecuteSignFld),
                 execute);
    }

    // A line without an executed price takes the previous one; saving
    // writes exactly that line, and a second save writes nothing.
    void emptyExecutedPriceTakesThePreviousOne()
    {
        PricedInquiry(QDate(2026, 1, 10), 1, 10, 11, 12);
        PricedInquiry(QDate(2026, 1, 10), 2, 5, 6, QVariant());
        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 2, 1), {InquiryLine(1, 2, 9), InquiryLine(2, 1, 5),
                                                                  InquiryLine(3, 1, 7)}));
        SetPrices(q.Lines[0].dlId, QVariant(), QVariant()); // takes 12
        SetPrices(q.Lines[1].dlId, 6, QVariant());          // previous has none either
        SetPrices(q.Lines[2].dlId, QVariant(), 8);           // never inquired: stays
        TInquiryPriceMgr mgr;
        QList<QPair<int, int>> progress;
        mgr.OnProgress = [&progress](int total, int current) { progress.append({total, current}); };
        QVERIFY(mgr.LoadInquiry(q.Id));
        QCOMPARE(progress, (QList<QPair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
        mgr.OnProgress = nullptr;
        QCOMPARE(mgr.DataSet()->RecordCount(), 3);
        mgr.DataSet()->SetRecNo(0);
        QCOMPARE(group(mgr.ExecutePrice1Fld, mgr.ExecutePrice2Fld, mgr.ExecutePrice22Fld, mgr.ExecuteSignFld),
                 S("12|12|-|"));
        mgr.DataSet()->SetRecNo(1);
        QCOMPARE(group(mgr.ExecutePrice1Fld, mgr.ExecutePrice2Fld, mgr.ExecutePrice22Fld, mgr.ExecuteSignFld),
                 S("-|-|-|"));
        mgr.DataSet()->SetRecNo(2);
        QCOMPARE(group(mgr.ExecutePrice1Fld, mgr.ExecutePrice2Fld, mgr.ExecutePrice22Fld, mgr.ExecuteSignFld),
                 S("-|8|8|"));
        QVERIFY(storedPrice("ExecutePrice", q.Lines[0].dlId).isNull());

        QCOMPARE(mgr.SavePrices(), 1);
        QCOMPARE(VariantToDouble(storedPrice("ExecutePrice", q.Lines[0].dlId)), 12.0);
        QVERIFY(storedPrice("ExecutePrice", q.Lines[1].dlId).isNull());
        mgr.DataSet()->SetRecNo(0);
        QCOMPARE(mgr.ExecutePrice22Fld->AsFloat(), 12.0);
        QCOMPARE(mgr.SavePrices(), 0);
    }

    // Only rows whose current prices differ from the loaded ones are
    // written: a row changed elsewhere meanwhile keeps that change. The
    // amount and the header's total follow the survey price, and a copy
    // of the inquiry open in an editor is now stale.
    void saveWritesOnlyChangedRows()
    {
        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 2, 1), {InquiryLine(1, 2, 9), InquiryLine(2, 4, 5),
                                                                  InquiryLine(3, 1, 7)}));
        RInquiry editorCopy;
        editorCopy.Id = q.Id;
        QVERIFY(TInquiryBill2::LoadBill(editorCopy));
        TInquiryPriceMgr mgr;
        QVERIFY(mgr.LoadInquiry(q.Id));
        // Edited in the grid: a new survey price on row 2, the quotation
        // typed again unchanged on row 1, 0 for an empty price on row 3
        // (NULL counts as 0: no change).
        mgr.DataSet()->SetRecNo(1);
        mgr.DataSet()->Edit();
        mgr.QuotPrice2Fld->SetValue(4.5);
        mgr.ExecutePrice2Fld->SetValue(4.4);
        mgr.DataSet()->Post();
        QCOMPARE(mgr.QuotSignFld->AsString(), QString()); // no previous
        mgr.DataSet()->SetRecNo(0);
        mgr.DataSet()->Edit();
        mgr.QuotPrice2Fld->SetValue(9.0);
        mgr.DataSet()->Post();
        mgr.DataSet()->SetRecNo(2);
        mgr.DataSet()->Edit();
        mgr.MarketPrice2Fld->SetValue(0.0);
        mgr.DataSet()->Post();
        // Meanwhile another workstation changes rows 1 and 3.
        Exec(S("update buinquiryfrmdl set Price=8, MarketPrice=7.5 where dlId in (:A, :B)"),
             {DBParam(S("A"), q.Lines[0].dlId), DBParam(S("B"), q.Lines[2].dlId)});

        int progressCalls = 0;
        mgr.OnProgress = [&progressCalls](int, int) { ++progressCalls; };
        QCOMPARE(mgr.SavePrices(), 1);
        QVERIFY(progressCalls >= 1);
        QCOMPARE(VariantToDouble(storedPrice("Price", q.Lines[0].dlId)), 8.0);
        QCOMPARE(VariantToDouble(storedPrice("MarketPrice", q.Lines[2].dlId)), 7.5);
        QCOMPARE(VariantToDouble(storedPrice("Price", q.Lines[1].dlId)), 4.5);
        QCOMPARE(VariantToDouble(storedPrice("ExecutePrice", q.Lines[1].dlId)), 4.4);
        QVERIFY(storedPrice("MarketPrice", q.Lines[1].dlId).isNull());
        QCOMPARE(VariantToDouble(storedPrice("Fund", q.Lines[1].dlId)), 18.0);
        // 2 x 9 (stored amount of row 1 unchanged) + 4 x 4.5 + 1 x 7.
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinquiryfrm where Id=:Id"), {DBParam(S("Id"), q.Id)})),
                 43.0);
        QCOMPARE(mgr.Header().TotalFund.toDouble(), 43.0);

        editorCopy.Note = S("改");
        QString message;
        QVERIFY(!TInquiryBill2::SaveBill(editorCopy, message));
        QCOMPARE(message, BillStore::StaleMessage());
    }

    // Prices are written into an audited inquiry of another maker as well.
    void saveIgnoresAuditAndMaker()
    {
        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 2, 1), {InquiryLine(1, 2, 9)}));
        QVERIFY(TInquiryBill2::CheckBill(q));
        LogIn(S("li"), S(",1063,"));
        TInquiryPriceMgr mgr;
        QVERIFY(mgr.LoadInquiry(q.Id));
        mgr.DataSet()->Edit();
        mgr.ExecutePrice2Fld->SetValue(8.5);
        mgr.DataSet()->Post();
        QCOMPARE(mgr.SavePrices(), 1);
        QCOMPARE(VariantToDouble(storedPrice("ExecutePrice", q.Lines[0].dlId)), 8.5);
    }

    void walkInDateOrder()
    {
        // Saved out of date order.
        const int march = PricedInquiry(QDate(2026, 3, 1), 1, 3, 3, 3).Id;
        const int january = PricedInquiry(QDate(2026, 1, 1), 1, 1, 1, 1).Id;
        const int february = PricedInquiry(QDate(2026, 2, 1), 2, 2, 2, 2).Id;
        TInquiryPriceMgr mgr;
        QCOMPARE(mgr.OpenAll(), 3);
        QCOMPARE(mgr.InquiryId(), january);
        QVERIFY(!mgr.HasPrior());
        QVERIFY(!mgr.Prior());
        QCOMPARE(mgr.InquiryId(), january);
        QVERIFY(mgr.Next());
        QCOMPARE(mgr.InquiryId(), february);
        QCOMPARE(mgr.WareIdFld->AsInteger(), 2);
        QCOMPARE(mgr.FindSet()->IdFld->AsInteger(), february);
        QVERIFY(mgr.Next());
        QCOMPARE(mgr.InquiryId(), march);
        QCOMPARE(mgr.QuotPrice1Fld->AsFloat(), 1.0); // goods 1 was last asked in January
        QVERIFY(!mgr.HasNext());
        QVERIFY(!mgr.Next());
        QVERIFY(mgr.Prior());
        QCOMPARE(mgr.InquiryId(), february);
        QCOMPARE(mgr.Header().BizDate.toDateTime().date(), QDate(2026, 2, 1));

        QVERIFY(!mgr.LoadInquiry(999));
        QVERIFY(mgr.DataSet()->IsEmpty());
        QCOMPARE(mgr.InquiryId(), 0);
    }

    // "选定所有本期执行的" then the order's lines: the ticked rows at their
    // executed prices, for the inquiry's supplier.
    void ticksAndOrderLinesAtExecutedPrices()
    {
        RInquiry q = NewInquiry(QDate(2026, 2, 1), {InquiryLine(1, 2, 9), InquiryLine(2, 4, 5), InquiryLine(3, 1, 7)});
        q.SupplierId = 2;
        q.Lines[1].dlNote = S("二");
        q = SavedInquiry(q);
        SetPrices(q.Lines[0].dlId, 8.8, 8.5);
        SetPrices(q.Lines[1].dlId, QVariant(), 4.75);
        TInquiryPriceMgr mgr;
        QVERIFY(mgr.LoadInquiry(q.Id));
        auto ticks = [&mgr]() {
            QString t;
            for (int r = 0; r < mgr.DataSet()->RecordCount(); ++r)
                t += mgr.DataSet()->ValueAt(r, mgr.CheckBoxFld->Index()).toBool() ? QLatin1Char('x') : QLatin1Char('.');
            return t;
        };
        QCOMPARE(ticks(), S("..."));
        mgr.DataSet()->SetRecNo(2);
        mgr.ToggleCheck();
        QCOMPARE(ticks(), S("..x"));
        mgr.InvertChecks();
        QCOMPARE(ticks(), S("xx."));
        QCOMPARE(mgr.DataSet()->RecNo(), 2); // the current row stays
        mgr.CheckAll();
        QCOMPARE(ticks(), S("xxx"));
        mgr.CheckExecuted();
        QCOMPARE(ticks(), S("xx."));

        const RInquiry order = mgr.AsInquiry();
        QCOMPARE(order.Id, q.Id);
        QCOMPARE(order.SupplierId, 2);
        QCOMPARE(order.SupplierName, S("西部五金"));
        QCOMPARE(order.Lines.size(), 2);
        QCOMPARE(order.Lines[0].dlId, q.Lines[0].dlId);
        QCOMPARE(order.Lines[0].MastId, q.Id);
        QCOMPARE(order.Lines[0].WareId, 1);
        QCOMPARE(order.Lines[0].Qty.toDouble(), 2.0);
        QCOMPARE(order.Lines[0].Price.toDouble(), 8.5);
        QCOMPARE(order.Lines[1].Price.toDouble(), 4.75);
        QCOMPARE(order.Lines[1].dlNote, S("二"));
        QVERIFY(order.Lines[0].Fund.isNull());

        mgr.InvertChecks();
        QCOMPARE(mgr.AsInquiry().Lines.size(), 1);
        QVERIFY(mgr.AsInquiry().Lines[0].Price.isNull()); // ticked without an executed price
    }

    void goodsOfTheRows()
    {
        RInquiry q = SavedInquiry(NewInquiry(QDate(2026, 2, 1), {InquiryLine(2, 1, 1), InquiryLine(3, 1, 1)}));
        TInquiryPriceMgr mgr;
        QCOMPARE(mgr.AsWare().Id, 0);
        QVERIFY(mgr.LoadInquiry(q.Id));
        QCOMPARE(mgr.AsWare().Id, 2);
        QCOMPARE(mgr.AsWare().Name, S("钢板2"));
        QCOMPARE(mgr.PriorWare().Id, 2); // already the first row
        QCOMPARE(mgr.NextWare().Id, 3);
        QCOMPARE(mgr.NextWare().Code, S("W003"));
        QCOMPARE(mgr.PriorWare().Id, 2);
    }

    // Five series, the current year first; a year without inquiries is an
    // empty series; a point's x is the day counted from 1 January.
    void priceCurveSeries()
    {
        PricedInquiry(QDate(2026, 1, 1), 1, 1, 1, 10.5);
        PricedInquiry(QDate(2026, 3, 2), 1, 1, 1, 11.0, 2);
        PricedInquiry(QDate(2025, 12, 31), 1, 1, 1, QVariant());
        PricedInquiry(QDate(2023, 6, 1), 1, 1, 1, 9.0);
        PricedInquiry(QDate(2021, 6, 1), 1, 1, 1, 8.0); // before the five years
        PricedInquiry(QDate(2024, 6, 1), 2, 1, 1, 7.0); // other goods
        TInquiryPriceCurve curve;
        QCOMPARE(curve.Open(1, 2026), 4);
        const QList<RPriceSeries> series = curve.Series();
        QCOMPARE(series.size(), 5);
        QStringList titles, shapes;
        for (const RPriceSeries &s : series) {
            titles << s.Title;
            QStringList points;
            for (const RPricePoint &p : s.Points)
                points << QStringLiteral("%1:%2%3 %4").arg(p.Day).arg(p.Price).arg(p.HasPrice ? QString() : S("?"), p.SupplierName);
            shapes << points.join(S(", "));
        }
        QCOMPARE(titles, (QStringList{S("2026年"), S("2025年"), S("2024年"), S("2023年"), S("2022年")}));
        QCOMPARE(shapes, (QStringList{S("0:10.5 东方钢材, 60:11 西部五金"), S("364:0? 东方钢材"), QString(),
                                      S("151:9 东方钢材"), QString()}));
        QCOMPARE(TInquiryPriceCurve::DayOfYear(QDate(2024, 12, 31)), 365);
        QCOMPARE(TInquiryPriceCurve::Curve(3, 2026).size(), 5);
        QVERIFY(TInquiryPriceCurve::Curve(3, 2026).first().Points.isEmpty());

        QCOMPARE(curve.OpenAll(1), 5);
        QCOMPARE(curve.BizDateFld->Value().toDateTime().date(), QDate(2021, 6, 1));
    }
};

XIANGBO_TEST(TestInquiryPrices);
#include "tst_inquiryprices.moc"
