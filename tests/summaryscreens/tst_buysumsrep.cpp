// The purchase summary screen: choosing an object shows that set's last
// result without querying and loads its saved layout; "查找" queries the
// chosen object with the conditions on screen; the footer sums; printing
// goes through the object's template group; the main window's command
// opens the screen.
#include "summary/SummaryFixtures.h"

#include "analysis/BuySumDateSets.h"
#include "analysis/BuySumPartySets.h"
#include "analysis/ui/AnalysisScreens.h"
#include "analysis/ui/BuySumsRepFrm.h"
#include "analysis/ui/ChartsFrm.h"
#include "master/WareCataSet.h"
#include "master/ui/UisComboBox.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/shared/TrackingSupport.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QtTest>
#include <memory>

using namespace sumfix;

namespace
{

using Obj = BuySumObjects::TObject;

// The texts of one column of the rows the grid shows, in order.
QStringList shown(TzqDBGrid *grid, const QString &field)
{
    // Empty when the grid has no dataset or it is not active, which is how an object not yet
    // queried looks.
    QStringList out;
    TMemDataSet *ds = grid->DataSet();
    if (!ds || !ds->Active())
        return out;
    const TField *f = ds->FieldByName(field);
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << f->FormatValue(ds->ValueAt(r, f->Index()));
    return out;
}

QString footer(TzqDBGrid *grid, const QString &field)
{
    // The footer text may hold thousands separators; the Fund checks strip commas before
    // converting.
    return grid->FooterText(grid->FindColumn(field));
}

// The chooser's group, its styles and the texts of the chosen style's pages.
struct TPrinted {
    int Group = 0;
    QStringList Styles;
    QStringList Texts;
    QStringList Errors;
};

TModalAnswer capture(TPrinted &out)
{
    // Answers the next TReporterFrm that opens modally. It records the chooser's group and style
    // names, then loads the selected template and renders it to collect the page texts and render
    // errors.
    return AnswerModal<TReporterFrm>([&out](TReporterFrm &chooser) {
        out.Group = chooser.GroupId();
        for (int i = 0; i < chooser.List()->count(); ++i)
            out.Styles << chooser.List()->item(i)->text();
        TRep *rep = chooser.Reper();
        rep->LoadTemplate(chooser.SelectedId());
        for (const auto &page : rep->Render())
            out.Texts << page.Texts();
        out.Errors = rep->RenderErrors();
    });
}

} // namespace

class TestBuySumsRep : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // The form runs with an operator logged in as "sa". The operator is cleared again in
        // cleanup.
        CurOperator.Clear();
        CurOperator.LoginId = S("sa");
        InsertArrivals();
    }
    void cleanup()
    {
        // Their chart windows and menus go with them.
        QList<QPointer<QWidget>> open;
        // Matching forms are gathered first, because deleting while iterating topLevelWidgets
        // would change that list. The QPointer goes null if a form is destroyed before its turn,
        // and deleting null does nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TBuysumsRepFrm"))
                open << w;
        for (const QPointer<QWidget> &w : open)
            delete w.data();
        CurOperator.Clear();
        db.reset();
    }

    void startsOnSuppliersWithoutQuerying()
    {
        TBuysumsRepFrm f;
        QCOMPARE(f.ObjectBox()->currentText(), S("供货商"));
        QCOMPARE(f.ObjectBox()->count(), 7);
        QCOMPARE(f.TitleLabel()->text(), S("采购收货汇总分析"));
        QCOMPARE(f.windowTitle(), S("报表"));
        // The grid is bound to the supplier set's own dataset, not to a copy.
        QCOMPARE(f.Grid()->DataSet(), f.Set(BuySumObjects::Supplier)->DataSet());
        QCOMPARE(f.Grid()->LayoutId(), 1217);
        // Building the form opens none of the sets.
        for (int o = 0; o < BuySumObjects::Count; ++o)
            QVERIFY(!f.Set(Obj(o))->IsOpen());
        f.Query();
        QCOMPARE(shown(f.Grid(), S("SupplierName")), (QStringList{S("东方钢材"), S("西部五金")}));
        // The footer sums the signed figures: 5 + 3 units, 40 + 3.
        QCOMPARE(footer(f.Grid(), S("Qty")).toDouble(), 8.0);
        // Commas are removed from the Fund footer before converting it.
        QCOMPARE(footer(f.Grid(), S("Fund")).remove(QLatin1Char(',')).toDouble(), 43.0);
    }

    void switchingShowsTheOtherSetsLastResult()
    {
        TBuysumsRepFrm f;
        f.Query(); // suppliers, no condition
        // Months: nothing yet, and choosing them queries nothing.
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Month);
        QCOMPARE(f.CurrentObject(), BuySumObjects::Month);
        QCOMPARE(f.Grid()->DataSet(), f.Set(BuySumObjects::Month)->DataSet());
        // This is the number under which eachObjectLoadsItsSavedLayout stores the month layout.
        QCOMPARE(f.Grid()->LayoutId(), 1243);
        QVERIFY(!f.Set(BuySumObjects::Month)->IsOpen());
        // Nothing shows for months until they are queried.
        QVERIFY(shown(f.Grid(), S("YearMonthX")).isEmpty());
        // With supplier 2 chosen, "查找" applies it to the months only.
        auto *supplier = static_cast<TComboBox *>(f.ConditionControls()->Control(S("供货商")));
        supplier->SelectId(2);
        f.Query();
        // Supplier 2's months are A4's 202511 and A3's 202611, netting 7 - 4 = 3 units.
        QCOMPARE(shown(f.Grid(), S("YearMonthX")), (QStringList{S("202511"), S("202611")}));
        QCOMPARE(footer(f.Grid(), S("Qty")).toDouble(), 3.0);
        // A new arrival meanwhile: back on suppliers, the earlier result
        // without supplier 2's condition and without the new arrival.
        AddArrival(5, QDate(2026, 12, 1), 1, 1, 1, 1, true, {{1, 100, 1}});
        // Switching back queries nothing. The footer stays at 8, not 108, because A5's 100 units
        // are absent.
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Supplier);
        QCOMPARE(f.Grid()->LayoutId(), 1217);
        QCOMPARE(shown(f.Grid(), S("SupplierName")), (QStringList{S("东方钢材"), S("西部五金")}));
        // 东方钢材 still shows A1 and A2's 5 units.
        QCOMPARE(shown(f.Grid(), S("Qty")).first().toDouble(), 5.0);
        QCOMPARE(footer(f.Grid(), S("Qty")).toDouble(), 8.0);
        // The months again: their last result, supplier 2's.
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Month);
        QCOMPARE(shown(f.Grid(), S("YearMonthX")), (QStringList{S("202511"), S("202611")}));
        // "查找" brings in the new arrival under the same conditions... of
        // supplier 1 now.
        supplier->SelectId(1);
        f.Query();
        // The new query sees A5: supplier 1 now has March 2026 (A1 and A2) and 202612 (A5).
        QCOMPARE(shown(f.Grid(), S("YearMonthX")), (QStringList{S("202603"), S("202612")}));
    }

    void eachObjectLoadsItsSavedLayout()
    {
        // The month layout hides the year and puts the month text first.
        Exec(S("insert into syscols(F02, F06) values (1243, :Text)"),
             {DBParam(S("Text"), S("YearMonthX=True80\r\nYearX=False40\r\nMonthX=True40\r\nQty=True70\r\n"
                                   "Fund=True80"))});
        // The saved layout row is inserted before the form is built.
        TBuysumsRepFrm f;
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Month);
        TzqDBGrid *g = f.Grid();
        // The first column follows the saved order, and YearX is hidden by its False.
        QCOMPARE(g->ColumnField(0)->FieldName, S("YearMonthX"));
        QVERIFY(!g->Column(g->FindColumn(S("YearX"))).Visible);
        // The sums follow the layout's columns.
        f.Query();
        // The footer still sums the whole query: 43 over all months.
        QCOMPARE(footer(g, S("Fund")).remove(QLatin1Char(',')).toDouble(), 43.0);
        // The day object has no saved layout: its fields in order.
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Day);
        // Without a saved row, the day set's fields appear in their own order, all visible.
        QCOMPARE(g->ColumnField(0)->FieldName, S("BizDate"));
        QVERIFY(g->Column(0).Visible);
    }

    void conditionsAndReset()
    {
        TBuysumsRepFrm f;
        TBillConditions *c = f.ConditionControls();
        static_cast<TzqDateTimePicker *>(c->Control(S("日期(始)")))->SetAsDate(QDate(2025, 11, 1));
        static_cast<TComboBox *>(c->Control(S("类型")))->SelectId(2);
        static_cast<TComboBox *>(c->Control(S("审核")))->setCurrentIndex(1); // "未审"
        RWareCata cata;
        cata.Id = 3;
        cata.Code = S("3.");
        cata.Name = S("五金");
        f.CataEdit()->ShowPicked(cata);
        // Conditions gathers the controls into an RBuyWhere. The audit box at index 1 becomes
        // Checked false, and the picked catalogue supplies only its code.
        RBuyWhere w = f.Conditions();
        QCOMPARE(w.TypeId, 2);
        QCOMPARE(w.Checked, QVariant(false));
        QCOMPARE(w.CataCode, S("3."));
        QCOMPARE(Tracking::DayOf(w.BeginDate), QDate(2025, 11, 1));
        // An untouched end date stays null and sets no limit.
        QVERIFY(w.EndDate.isNull());
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Ware);
        // Only A4 passes: a return, unaudited, dated after 2025-11-01, with W003 in catalogue 3.
        // A3 also has W003 but is a receipt.
        f.Query();
        // The unaudited return of W003 only.
        QCOMPARE(shown(f.Grid(), S("WareS01")), QStringList{S("W003")});
        QCOMPARE(shown(f.Grid(), S("Qty")).first().toDouble(), -4.0);
        // The reset clears every condition, including the catalogue edit's text.
        f.ResetButton()->click();
        w = f.Conditions();
        QCOMPARE(w.TypeId, 0);
        QVERIFY(w.Checked.isNull());
        QVERIFY(w.CataCode.isEmpty());
        QVERIFY(w.BeginDate.isNull() && w.EndDate.isNull());
        QVERIFY(f.CataEdit()->text().isEmpty());
    }

    void printsThroughTheObjectsGroup_data()
    {
        QTest::addColumn<int>("object");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("month") << int(BuySumObjects::Month) << 1062
                               << QStringList{S("年月"), S("202603"), S("202611"), S("金额")};
        QTest::newRow("supplier") << int(BuySumObjects::Supplier) << 1009
                                  << QStringList{S("供货商"), S("东方钢材"), S("西部五金"), S("0571-1")};
        QTest::newRow("goods") << int(BuySumObjects::Ware) << 1008 << QStringList{S("平均单价"), S("W001"), S("钢板")};
    }
    void printsThroughTheObjectsGroup()
    {
        QFETCH(int, object);
        QFETCH(int, group);
        QFETCH(QStringList, texts);
        TBuysumsRepFrm f;
        // The form queries and prints whichever object is chosen. Group and styles come from the
        // chooser capture records.
        f.ObjectBox()->setCurrentIndex(object);
        f.Query();
        TPrinted printed;
        {
            // The answer must stay alive while the print action runs, so it is scoped to this
            // block.
            auto answer = capture(printed);
            f.MenuAction(S("打印"))->trigger();
        }
        QCOMPARE(printed.Group, group);
        QCOMPARE(printed.Styles, QStringList{S("默认样式")});
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        const QString all = printed.Texts.join(u'|');
        QVERIFY2(printed.Texts.contains(S("采购收货汇总分析")), qPrintable(all));
        for (const QString &t : texts)
            QVERIFY2(all.contains(t), qPrintable(t + S(" missing in ") + all));
    }

    void printsNothingBeforeAQuery()
    {
        TBuysumsRepFrm f;
        // Printing before any query must not open the chooser. ExpectNoModal checks this while it
        // is alive.
        auto none = ExpectNoModal<TReporterFrm>();
        f.Print();
    }

    void chartWindowTakesTheShownRowsAndPage()
    {
        TBuysumsRepFrm f;
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Month);
        f.Query();
        QVERIFY(f.MenuAction(S("图表分析")));
        // The chart window is owned by the form and reads the current object's dataset. The month
        // object opens on the value page.
        TChartsFrm *charts = f.ShowCharts();
        QCOMPARE(charts->parent(), &f);
        QCOMPARE(charts->DataSet(), f.Set(BuySumObjects::Month)->DataSet());
        QCOMPARE(charts->Page(), TChartsFrm::ValuePage);
        f.ObjectBox()->setCurrentIndex(BuySumObjects::Buyman);
        // Choosing the buyer object opens the chart on the bar page, over that object's dataset.
        TChartsFrm *bars = f.ShowCharts();
        QCOMPARE(bars->Page(), TChartsFrm::BarPage);
        QCOMPARE(bars->DataSet(), f.Set(BuySumObjects::Buyman)->DataSet());
    }

    void mainWindowCommandOpensTheScreen()
    {
        Mall.Clear();
        // Mall is cleared and registered again, so only the purchase summary screens are present.
        RegisterBuySumScreens(Mall);
        QVERIFY(Mall.HasScreen(S("ArriveSum")));
        Mall.ShowArriveSum(nullptr);
        TBuysumsRepFrm *opened = nullptr;
        // The opened form is looked up among top-level widgets. cleanup deletes it afterwards.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *frm = qobject_cast<TBuysumsRepFrm *>(w))
                opened = frm;
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        QVERIFY(opened->windowState() & Qt::WindowMaximized);
        // The form is shown maximized and deletes itself when closed.
        QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
        Mall.Clear();
    }
};

XIANGBO_TEST(TestBuySumsRep);
#include "tst_buysumsrep.moc"
