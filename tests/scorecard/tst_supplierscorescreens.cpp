// The supplier scorecard screen: it opens from the main window's command
// on the last whole month, queries the period on screen, sorts by a title
// click, charts the chosen measure over the rows in their shown order, and
// prints through its template group; the supplier editor's "评估" page
// shows one supplier's figures of the last month, for operators with the
// scorecard's right.
#include "ScoreFixtures.h"

#include "analysis/ui/AnalysisScreens.h"
#include "analysis/ui/ChartsFrm.h"
#include "analysis/ui/SupplierScoreFrm.h"
#include "analysis/ui/SupplierScorePage.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/SupplierSet.h"
#include "master/ui/UisComboBox.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace scorefix;

namespace
{

// Returns one column's values as the grid shows them, formatted by its field and in the data set's
// current row order, so it reflects any sort made by a title click.
QStringList shown(TzqDBGrid *grid, const QString &field)
{
    QStringList out;
    TMemDataSet *ds = grid->DataSet();
    const TField *f = ds->FieldByName(field);
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << f->FormatValue(ds->ValueAt(r, f->Index()));
    return out;
}

// Returns the values of the chart's one bar set, or an empty list when the chart does not hold
// exactly one bar series with one set, so a wrongly shaped chart fails the comparison instead of
// crashing.
QList<double> barValues(const TChartsFrm &charts)
{
    QList<double> out;
    const auto series = charts.BarChart()->series();
    if (series.size() != 1)
        return out;
    const auto *bars = qobject_cast<QBarSeries *>(series.first());
    if (!bars || bars->barSets().size() != 1)
        return out;
    const QBarSet *set = bars->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// Queries March 2026 on screen, which lists 甲, 乙 and 丁; 丙 has nothing in March.
void showMarch(TSupplierScoreFrm &f)
{
    f.BeginEdit()->SetAsDate(QDate(2026, 3, 1));
    f.EndEdit()->SetAsDate(QDate(2026, 3, 31));
    f.Query();
}

} // namespace

class TestSupplierScoreScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    // Operator sa is logged in and the fixtures are inserted only once the test database exists.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = S("sa");
        InsertScoreData();
    }
    // Score screens opened through Mall are top-level windows the test does not own; they are held
    // as QPointers first, so one already destroyed along with another reads as null and deleting
    // null does nothing.
    void cleanup()
    {
        QList<QPointer<QWidget>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TSupplierScoreFrm"))
                open << w;
        for (const QPointer<QWidget> &w : open)
            delete w.data();
        CurOperator.Clear();
        db.reset();
    }

    void opensOnTheLastMonthFromTheMainWindowsCommand()
    {
        // Mall is emptied and given only the analysis screens, then emptied again at the end so
        // later tests start without them.
        Mall.Clear();
        RegisterAnalysisScreens(Mall);
        Mall.ShowSupplierScore(nullptr);
        TSupplierScoreFrm *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *frm = qobject_cast<TSupplierScoreFrm *>(w))
                opened = frm;
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->windowTitle(), S("供应商评估"));
        QCOMPARE(opened->TitleLabel()->text(), S("供应商评估"));
        // The expected period is worked out from today's date, as the screen does when it opens.
        const TScorePeriod last = TScorePeriod::LastMonth(QDate::currentDate());
        QCOMPARE(opened->Period().Begin, last.Begin);
        QCOMPARE(opened->Period().End, last.End);
        // Nothing is read before "查找".
        QVERIFY(!opened->Set()->DataSet()->Active() || opened->Set()->DataSet()->RecordCount() == 0);
        QVERIFY(opened->MenuAction(S("图表分析")));
        QVERIFY(opened->MenuAction(S("打印")));
        Mall.Clear();
    }

    void queriesAndSortsByATitleClick()
    {
        TSupplierScoreFrm f;
        showMarch(f);
        TzqDBGrid *grid = f.Grid();
        QCOMPARE(shown(grid, S("SupplierName")).size(), 3);
        // The footer of Orders is the column's total: 甲 2 + 乙 0 + 丁 1 = 3.
        QCOMPARE(grid->FooterText(grid->FindColumn(S("Orders"))).toDouble(), 3.0);
        const int orders = grid->FindColumn(S("Orders"));
        // The first click sorts ascending by orders: 乙 0, 丁 1, 甲 2; the second reverses it.
        grid->TitleClick(orders); // ascending
        QCOMPARE(shown(grid, S("SupplierName")), (QStringList{S("乙供应商"), S("丁供应商"), S("甲供应商")}));
        grid->TitleClick(orders); // descending
        QCOMPARE(shown(grid, S("SupplierName")), (QStringList{S("甲供应商"), S("丁供应商"), S("乙供应商")}));
        // 甲 comes first after the descending sort; its 66.67 on-time rate shows as 66.7 through
        // the field's format.
        QCOMPARE(shown(grid, S("OnTimeRate")).first(), S("66.7"));
    }

    void oneSupplierChosen()
    {
        TSupplierScoreFrm f;
        // Choosing 丁 in the supplier box before the query restricts the rows to that one supplier.
        f.SupplierBox()->setCurrentIndex(f.SupplierBox()->findText(S("丁供应商")));
        showMarch(f);
        QCOMPARE(shown(f.Grid(), S("SupplierName")), QStringList{S("丁供应商")});
        QCOMPARE(shown(f.Grid(), S("FillRate")), QStringList{S("100.0")});
    }

    // The chart draws the measure the grid is sorted by, in the grid's
    // order, or the one asked for.
    void chartsAMeasurePerSupplier()
    {
        TSupplierScoreFrm f;
        showMarch(f);
        TzqDBGrid *grid = f.Grid();
        grid->TitleClick(grid->FindColumn(S("Orders")));
        // Two clicks leave the grid descending by orders, so the chart's bars follow that order.
        grid->TitleClick(grid->FindColumn(S("Orders"))); // 甲 2, 丁 1, 乙 0
        TChartsFrm *charts = f.ShowCharts();
        QCOMPARE(charts->Page(), TChartsFrm::BarPage);
        QCOMPARE(charts->BarYField()->currentText(), S("订单数"));
        QCOMPARE(barValues(*charts), (QList<double>{2, 1, 0}));
        // Passing a field charts that measure instead of the sort column, still in the grid's row
        // order.
        TChartsFrm *prices = f.ShowCharts(f.Set()->FillFld);
        QCOMPARE(prices->BarYField()->currentText(), S("订单满足率(%)"));
        const QList<double> fill = barValues(*prices);
        QCOMPARE(fill.size(), 3);
        QCOMPARE(fill[1], 100.0);
        // 甲's fill rate is (100 + 75 + 0) / 3 = 175/3, about 58.33, compared unrounded within
        // 1e-9.
        QVERIFY(qAbs(fill[0] - 175.0 / 3) < 1e-9);
        // Every measure is offered.
        QStringList offered;
        for (int i = 0; i < prices->BarYField()->count(); ++i)
            offered << prices->BarYField()->itemText(i);
        for (const TField *m : f.Set()->Measures())
            QVERIFY2(offered.contains(m->Caption()), qPrintable(m->Caption()));
    }

    void printsThroughItsGroup()
    {
        TSupplierScoreFrm f;
        showMarch(f);
        int group = 0;
        QStringList texts;
        // The handler is registered before Print because Print waits in the modal chooser; the
        // handler runs while the chooser is open, records its group and renders the selected
        // template's pages to text.
        const TModalAnswer answer = AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
            group = chooser.GroupId();
            TRep *rep = chooser.Reper();
            rep->LoadTemplate(chooser.SelectedId());
            for (const auto &page : rep->Render())
                texts << page.Texts();
        });
        f.Print();
        QCOMPARE(group, TSupplierScoreSet::Group);
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(all.contains(S("甲供应商")), qPrintable(all));
        QVERIFY2(all.contains(S("准时交货率(%)")), qPrintable(all));
    }

    void theSupplierEditorShowsLastMonth()
    {
        // Giving 2026-04-15 as today makes the page's last month March 2026.
        TSupplierScorePage page(nullptr, QDate(2026, 4, 15));
        QCOMPARE(page.PeriodLabel()->text(), S("上月: 2026-03-01 至 2026-03-31"));
        page.ShowSupplier(1);
        // The figures are read only after Load, for the supplier set by ShowSupplier.
        page.Load();
        QCOMPARE(page.Figure(S("Orders")), S("2"));
        QCOMPARE(page.Figure(S("OnTimeRate")), S("66.7"));
        QCOMPARE(page.Figure(S("PriceChange")), S("-5.4"));
        QCOMPARE(page.Figure(S("PayDays")), S("30.0"));
        // 丙 had nothing in March.
        page.ShowSupplier(3);
        // A supplier with nothing in the period still gets figures: 0 orders and "-" for the
        // rates.
        page.Load();
        QCOMPARE(page.Figure(S("Orders")), S("0"));
        QCOMPARE(page.Figure(S("OnTimeRate")), S("-"));
    }

    void theEditorPageNeedsTheRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("page");
        // Both rights strings contain 1010; only the one with 1075 is expected to give the editor
        // the "评估" page.
        QTest::newRow("scorecard") << S(",1010,,1075,") << true;
        QTest::newRow("suppliers only") << S(",1010,,1037,") << false;
    }
    void theEditorPageNeedsTheRight()
    {
        QFETCH(QString, rights);
        QFETCH(bool, page);
        Mall.Clear();
        RegisterAnalysisScreens(Mall);
        CurOperator.LoginId = S("li");
        CurOperator.Rights = rights;
        RSupplier s;
        s.Id = 1;
        s.Name = S("甲供应商");
        TSupplierEditorFrm editor(s, [](RSupplier &) { return true; }, [](int) { return true; });
        QStringList tabs;
        for (int i = 0; i < editor.Tabs()->count(); ++i)
            tabs << editor.Tabs()->tabText(i);
        QCOMPARE(tabs.contains(S("评估")), page);
        // AddedPages holds the pages other screens added to the editor, so it has the one score
        // page exactly when the tab is there.
        QCOMPARE(editor.AddedPages().size(), page ? 1 : 0);
        if (page) {
            auto *scores = qobject_cast<TSupplierScorePage *>(editor.AddedPages().first());
            QVERIFY(scores);
            scores->Load();
            // The real last month: no documents there, so nothing ordered.
            QCOMPARE(scores->Figure(S("Orders")), S("0"));
        }
        Mall.Clear();
    }
};

XIANGBO_TEST(TestSupplierScoreScreens);
#include "tst_supplierscorescreens.moc"
