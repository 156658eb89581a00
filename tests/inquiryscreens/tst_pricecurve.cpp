// The price curve: five yearly series of one goods' executed prices over
// the day of the year, the axes, the goods lookup, hovering, PNG and print.
#include "inquiryscreens/InquiryScreenFixture.h"

#include "master/WareSet.h"
#include "purchasing/inquiry/ui/PriceCurveFrm.h"
#include "screens/ui/PickEdit.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPrinter>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

using namespace inqui;

namespace
{

using TPoints = QList<QPointF>;

TPoints points(TPriceCurveFrm &f, int series)
{
    return f.Series(series)->points();
}

} // namespace

class TestPriceCurve : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // Goods 1 in 2026 (twice, two suppliers), 2025 and 2023 (no executed
    // price) and 2021 (before the five years); goods 2 once in 2026.
    void saveCurveFixture()
    {
        PricedInquiry(QDate(2026, 1, 1), 1, 9.0, 9.5, 10.0);
        PricedInquiry(QDate(2026, 3, 1), 1, 12.0, 12.0, 12.5, 2);
        PricedInquiry(QDate(2025, 12, 31), 1, 8.0, 8.0, 9.0);
        PricedInquiry(QDate(2023, 6, 15), 1, 7.0, QVariant(), QVariant());
        PricedInquiry(QDate(2021, 5, 1), 1, 7.0, 7.0, 7.0);
        PricedInquiry(QDate(2026, 2, 1), 2, 99.0, 99.0, 99.0);
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertScreenMasterRows();
        saveCurveFixture();
    }
    void cleanup()
    {
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // One series per year, the current year first; x the day of the year
    // from 0 on 1 January, y the executed price (none: 0); a year without
    // inquiries stays empty.
    void fiveSeriesOfOneGoods()
    {
        auto *f = new TPriceCurveFrm(nullptr, 2026);
        QCOMPARE(f->windowTitle(), S("曲线图"));
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        f->ShowWare(ware);
        f->show();
        QCOMPARE(f->Chart()->series().size(), 5);
        QStringList names;
        QSet<QRgb> colours; // each year told apart
        for (int i = 0; i < TPriceCurveFrm::Years; ++i) {
            names << f->Series(i)->name();
            QCOMPARE(f->Series(i)->pen().width(), 2);
            colours.insert(f->Series(i)->pen().color().rgb());
        }
        QCOMPARE(colours.size(), TPriceCurveFrm::Years);
        QCOMPARE(names, (QStringList{"2026年", "2025年", "2024年", "2023年", "2022年"}));
        QCOMPARE(points(*f, 0), (TPoints{{0, 10.0}, {59, 12.5}}));
        QCOMPARE(points(*f, 1), (TPoints{{364, 9.0}}));
        QCOMPARE(points(*f, 2), TPoints());
        QCOMPARE(points(*f, 3), (TPoints{{165, 0.0}}));
        QCOMPARE(points(*f, 4), TPoints());

        // Bottom axis 1 to 366 by 30; left axis in tenths, above the top.
        QCOMPARE(f->AxisX()->min(), 1.0);
        QCOMPARE(f->AxisX()->max(), 366.0);
        QCOMPARE(f->AxisX()->tickInterval(), 30.0);
        QCOMPARE(f->AxisY()->min(), 0.0);
        QVERIFY(f->AxisY()->max() >= 12.5);
        const double steps = f->AxisY()->tickInterval() / 0.1;
        QVERIFY2(qAbs(steps - std::round(steps)) < 1e-9, qPrintable(QString::number(steps)));
        QCOMPARE(f->ChartView()->rubberBand(), QChartView::NoRubberBand);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_INQUIRY_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f->grab().save(keep + S("-curve.png"));
        }
    }

    // Choosing goods 2 in the lookup draws its curve instead.
    void lookupRedraws()
    {
        auto *f = new TPriceCurveFrm(nullptr, 2026);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(2, ware));
        f->WareEdit()->ShowPicked(ware);
        QCOMPARE(f->WareId(), 2);
        QCOMPARE(points(*f, 0), (TPoints{{31, 99.0}}));
        for (int i = 1; i < TPriceCurveFrm::Years; ++i)
            QCOMPARE(points(*f, i), TPoints());
        // No goods: every series empty.
        f->ShowWare(RWare());
        for (int i = 0; i < TPriceCurveFrm::Years; ++i)
            QCOMPARE(points(*f, i), TPoints());
    }

    // Pointing at a point names its date, supplier and price.
    void hoverShowsThePoint_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("text");
        QTest::newRow("second point of 2026") << 0 << QPointF(57, 12.3) << "2026-03-01  南方五金  执行价 12.50";
        QTest::newRow("first point of 2026") << 0 << QPointF(2, 10.1) << "2026-01-01  东方钢材  执行价 10.00";
        QTest::newRow("no executed price") << 3 << QPointF(166, 0) << "2023-06-15  东方钢材  执行价 未定";
    }
    void hoverShowsThePoint()
    {
        QFETCH(int, series);
        QFETCH(QPointF, at);
        QFETCH(QString, text);
        auto *f = new TPriceCurveFrm(nullptr, 2026);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        f->ShowWare(ware);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        emit f->Series(series)->hovered(at, true);
        QCOMPARE(f->HoverLabel()->text(), text);
        emit f->Series(series)->hovered(at, false);
        QCOMPARE(f->HoverLabel()->text(), QString());
    }

    // The chart as a PNG file and on a printed (PDF) page.
    void savesAndPrints()
    {
        auto *f = new TPriceCurveFrm(nullptr, 2026);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        f->ShowWare(ware);
        f->show();
        QTemporaryDir dir;
        const QString png = dir.filePath(S("curve.png"));
        QVERIFY(f->SaveImage(png));
        const QImage image(png);
        QCOMPARE(image.size(), f->ChartView()->size());
        // Not a blank picture: the lines and labels have colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 10);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(S("curve.pdf"));
        printer.setOutputFileName(pdf);
        f->Render(printer);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QVERIFY(!f->SaveImage(dir.filePath(S("missing/curve.png"))));
    }
};

XIANGBO_TEST(TestPriceCurve);
#include "tst_pricecurve.moc"
