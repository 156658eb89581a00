// The chart window over summary rows: its field lists filled from the data
// set, the series each style draws for a month summary, the same months of
// two years side by side, the bar page, and the chart saved as PNG and PDF.
#include "summary/SummaryFixtures.h"

#include "analysis/BuySumDateSets.h"
#include "analysis/BuySumPartySets.h"
#include "analysis/ui/ChartsFrm.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace sumfix;

namespace
{

// Collects the item texts of a combo box in index order, so a whole field list can be compared in
// one QCOMPARE.
QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Reads each value of a bar set in index order; an empty set gives an empty list.
QList<double> values(const QBarSet *set)
{
    QList<double> out;
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// Returns the chart's first horizontal axis as a category axis. The result is null when the chart
// has no horizontal axis or when the first one is another kind, such as a date axis. Callers here
// dereference it only after bars were drawn.
QBarCategoryAxis *categoryAxis(QChart *chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
}

} // namespace

// Tests the chart window over summary data sets. Each test gets a fresh test database with
// arrivals inserted and a month summary searched over them.
class TestCharts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Month summary rows are built anew by init for each test; cleanup frees them before the
    // database they were read from.
    std::unique_ptr<TBuysum4monthSet> months;

  private slots:
    // Order matters: the recording sink is installed first, and the database comes before the
    // operator login and the arrivals. The search runs last so the month rows see the inserted
    // arrivals.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.LoginId = S("sa");
        InsertArrivals();
        months = std::make_unique<TBuysum4monthSet>();
        months->Search(RBuyWhere());
    }
    // Tears down in reverse. The month set goes before the database it was searched in, and the
    // operator is cleared so the next test starts logged out.
    void cleanup()
    {
        months.reset();
        CurOperator.Clear();
        db.reset();
    }

    // SetDataSet fills every field list. The X, Y and bar Y lists are expected to hold the four
    // month-row columns alike, and the label list only the year-month text. Nothing is drawn until
    // Analyse.
    void listsFromTheMonthSet()
    {
        TChartsFrm f;
        f.SetDataSet(months->DataSet());
        QCOMPARE(f.windowTitle(), S("图表分析"));
        QCOMPARE(f.size(), QSize(633, 466));
        QCOMPARE(entries(f.XField()), (QStringList{S("年"), S("月"), S("数量"), S("金额")}));
        QCOMPARE(entries(f.YField()), entries(f.XField()));
        QCOMPARE(entries(f.BarYField()), entries(f.XField()));
        QCOMPARE(entries(f.LabelField()), QStringList{S("年月")});
        QCOMPARE(entries(f.StyleBox()), (QStringList{S("柱形图"), S("线形图"), S("面积图")}));
        QCOMPARE(f.XField()->currentText(), S("年"));
        // The figures are drawn, not the year.
        QCOMPARE(f.YField()->currentText(), S("数量"));
        QCOMPARE(f.StyleBox()->currentText(), S("柱形图"));
        // The years of the rows to compare, the last two chosen.
        QCOMPARE(entries(f.FirstYear()), (QStringList{S("2025年"), S("2026年")}));
        QCOMPARE(f.FirstYear()->currentText(), S("2025年"));
        QCOMPARE(f.SecondYear()->currentText(), S("2026年"));
        // Before any Analyse the chart has neither a title nor a series.
        QVERIFY(f.Chart()->title().isEmpty());
        QVERIFY(f.Chart()->series().isEmpty());
    }

    // SetPage shows one tab and hides the other. The page constants double as tab indexes, since
    // isTabVisible and tabText take them directly.
    void onlyTheChosenPageShowsItsTab()
    {
        TChartsFrm f;
        f.SetPage(TChartsFrm::BarPage);
        QVERIFY(!f.Pages()->isTabVisible(TChartsFrm::ValuePage));
        QVERIFY(f.Pages()->isTabVisible(TChartsFrm::BarPage));
        QCOMPARE(f.Pages()->tabText(TChartsFrm::BarPage), S("柱形分析"));
        f.SetPage(TChartsFrm::ValuePage);
        QVERIFY(f.Pages()->isTabVisible(TChartsFrm::ValuePage));
        QVERIFY(!f.Pages()->isTabVisible(TChartsFrm::BarPage));
        QCOMPARE(f.Pages()->tabText(TChartsFrm::ValuePage), S("图表分析"));
    }

    // Indexes follow the entry order checked above: 1 is the month and 3 the amount. Each style
    // change below is followed by Analyse to redraw with it.
    void monthSeriesOfEachStyle()
    {
        TChartsFrm f;
        f.SetDataSet(months->DataSet());
        f.XField()->setCurrentIndex(1); // 月
        f.YField()->setCurrentIndex(3); // 金额
        f.Analyse();
        // Bars: one per month row, in month order, labelled by the month.
        QCOMPARE(f.Chart()->series().size(), 1);
        auto *bars = qobject_cast<QBarSeries *>(f.Chart()->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 1);
        QCOMPARE(bars->barSets().first()->label(), S("金额"));
        // One value per month row in row order: -10, 40 and 13. The negative amount is drawn as it
        // is.
        QCOMPARE(values(bars->barSets().first()), (QList<double>{-10, 40, 13}));
        // The same month of two years keeps both bars (the repeat is made
        // distinct by an invisible space).
        QStringList labels = categoryAxis(f.Chart())->categories();
        QCOMPARE(labels.size(), 3);
        // Stripping U+200B leaves the plain month numbers. So 11, 3, 11 shows two separate
        // November rows from different years.
        labels.replaceInStrings(QString(QChar(0x200B)), QString());
        QCOMPARE(labels, (QStringList{S("11"), S("3"), S("11")}));

        f.StyleBox()->setCurrentIndex(TChartsFrm::Lines);
        f.Analyse();
        QCOMPARE(f.Chart()->series().size(), 1);
        auto *line = qobject_cast<QLineSeries *>(f.Chart()->series().first());
        QVERIFY(line);
        // Lines use the month number itself as x, so both November points share x=11 and the line
        // runs back from 3 to 11.
        QCOMPARE(line->points(), (QList<QPointF>{{11, -10}, {3, 40}, {11, 13}}));

        f.StyleBox()->setCurrentIndex(TChartsFrm::Areas);
        f.Analyse();
        QCOMPARE(f.Chart()->series().size(), 1);
        auto *area = qobject_cast<QAreaSeries *>(f.Chart()->series().first());
        QVERIFY(area);
        // The area's upper line holds the same three points as the line series.
        QCOMPARE(area->upperSeries()->count(), 3);
    }

    // Day rows make a date column the default X field, and Analyse puts it on a date-time axis
    // whose x values are milliseconds since the epoch.
    void dayRowsOverADateAxis()
    {
        TBuysum4daySet days;
        days.Search(RBuyWhere());
        TChartsFrm f;
        f.SetDataSet(days.DataSet());
        QCOMPARE(f.XField()->currentText(), S("日期"));
        QCOMPARE(f.YField()->currentText(), S("数量"));
        f.StyleBox()->setCurrentIndex(TChartsFrm::Lines);
        f.Analyse();
        auto *line = qobject_cast<QLineSeries *>(f.Chart()->series().first());
        QVERIFY(line);
        QCOMPARE(line->count(), 4);
        // The second of four day rows is 2 March 2026 with quantity 10. A QDateTime built without
        // a time spec is local time, so the expected x is local midnight on the test machine.
        QCOMPARE(line->at(1).x(), double(QDateTime(QDate(2026, 3, 2), QTime(0, 0)).toMSecsSinceEpoch()));
        QCOMPARE(line->at(1).y(), 10.0);
        QVERIFY(qobject_cast<QDateTimeAxis *>(f.Chart()->axes(Qt::Horizontal).first()));
    }

    // With the compare box checked, Analyse draws one bar set per chosen year over twelve month
    // categories. The default Y field, quantity, is used, and months without rows get 0.
    void sameMonthsOfTwoYearsSideBySide()
    {
        TChartsFrm f;
        f.SetDataSet(months->DataSet());
        f.CompareBox()->setChecked(true);
        f.Analyse();
        auto *bars = qobject_cast<QBarSeries *>(f.Chart()->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 2);
        QCOMPARE(bars->barSets()[0]->label(), S("2025年"));
        QCOMPARE(bars->barSets()[1]->label(), S("2026年"));
        // Index 10 is November and index 2 is March. The expected quantities are -4 for November
        // 2025, and 5 and 7 for March and November 2026; every other month stays 0.
        QList<double> y2025(12, 0.0), y2026(12, 0.0);
        y2025[10] = -4;
        y2026[2] = 5;
        y2026[10] = 7;
        QCOMPARE(values(bars->barSets()[0]), y2025);
        QCOMPARE(values(bars->barSets()[1]), y2026);
        QCOMPARE(categoryAxis(f.Chart())->categories().first(), S("1月"));
        QCOMPARE(categoryAxis(f.Chart())->categories().size(), 12);
        // Lines: one per year.
        f.StyleBox()->setCurrentIndex(TChartsFrm::Lines);
        // In compare mode lines give one series per year. In the second series, index 10 (November
        // 2026) is expected to be 7.
        f.Analyse();
        QCOMPARE(f.Chart()->series().size(), 2);
        QCOMPARE(f.Chart()->series()[1]->name(), S("2026年"));
        QCOMPARE(qobject_cast<QLineSeries *>(f.Chart()->series()[1])->at(10).y(), 7.0);
    }

    // On the bar page over supplier summary rows, text columns fill the label list and numeric
    // columns fill the bar Y list.
    void barPageOneBarPerRow()
    {
        TBuysum4supplierSet suppliers;
        suppliers.Search(RBuyWhere());
        TChartsFrm f;
        f.SetDataSet(suppliers.DataSet());
        f.SetPage(TChartsFrm::BarPage);
        QCOMPARE(entries(f.LabelField()), (QStringList{S("供货商"), S("电话"), S("联系人")}));
        QCOMPARE(entries(f.BarYField()), (QStringList{S("数量"), S("金额")}));
        // Index 1 is the amount. The two supplier rows give bars of 40 and 3, with the supplier
        // names as categories in the same order.
        f.BarYField()->setCurrentIndex(1);
        f.AnalyseBars();
        auto *bars = qobject_cast<QBarSeries *>(f.BarChart()->series().first());
        QVERIFY(bars);
        QCOMPARE(values(bars->barSets().first()), (QList<double>{40, 3}));
        QCOMPARE(categoryAxis(f.BarChart())->categories(), (QStringList{S("东方钢材"), S("西部五金")}));
        // Again: the bars are replaced, not added.
        f.AnalyseBars();
        QCOMPARE(f.BarChart()->series().size(), 1);
    }

    // A data set holding only a string field offers no numeric field, so both X and Y lists stay
    // empty. Both Analyse calls are then expected to leave their charts without series.
    void withoutFiguresNothingIsDrawn()
    {
        TMemDataSet texts;
        texts.AddField(S("Name"), TFieldType::String, 20);
        texts.CreateDataSet();
        TChartsFrm f;
        f.SetDataSet(&texts);
        QCOMPARE(f.XField()->count(), 0);
        QCOMPARE(f.YField()->count(), 0);
        f.Analyse();
        f.AnalyseBars();
        QVERIFY(f.Chart()->series().isEmpty());
        QVERIFY(f.BarChart()->series().isEmpty());
    }

    // The window is shown and exposed before Analyse so the chart has a real size when saved.
    // processEvents lets pending layout and paint events run before the save.
    void monthChartSavedAsPngAndPdf()
    {
        QTemporaryDir dir;
        TChartsFrm f;
        f.SetDataSet(months->DataSet());
        f.CompareBox()->setChecked(true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Analyse();
        QApplication::processEvents();
        // XIANGBO_KEEP_CHART_PNG=file keeps the picture to look at.
        const QString keep = qEnvironmentVariable("XIANGBO_KEEP_CHART_PNG");
        const QString png = keep.isEmpty() ? dir.filePath(S("month.png")) : keep;
        QVERIFY(f.SaveChart(TChartsFrm::ValuePage, png));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 400 && image.height() > 250);
        // Bars in two colours and text: far more than a blank chart's colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        // The same page saved under a .pdf name is expected to give a PDF file: it starts with
        // %PDF and is larger than 2000 bytes.
        const QString pdf = dir.filePath(S("month.pdf"));
        QVERIFY(f.SaveChart(TChartsFrm::ValuePage, pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4) == "%PDF");
        QVERIFY(file.size() > 2000);
    }
};

XIANGBO_TEST(TestCharts);
#include "tst_charts.moc"
