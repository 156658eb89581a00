/*
 * Checks how the plan editor's line grid presents figures. Amounts and quantities must show whole
 * and in the configured decimals. The quantity, price and amount columns must be visible at the
 * opening size, and unnamed spare goods columns hidden. The horizontal scroll must survive a save,
 * and a read-only field must keep its background when focused. Each test gets a fresh database and
 * settings from init, and newPlan adds goods built by ware, filling each line through setLine.
 * Most tests then read the grid model's text or its geometry.
 */
#include "data/KeyValue.h"
#include "data/MemDataSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "support/CellText.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

// Goods as the demo data and a real catalogue have them: every text field
// filled, names of some length.
RBuyAprice ware(int id, const QString &name)
{
    // Codes are zero-padded to six digits, e.g. id 3 gives W000003, matching the codes AddWare
    // gets in init; the WareS slots not set here stay empty.
    RBuyAprice r;
    r.WareId = id;
    r.WareS[0] = QStringLiteral("W%1").arg(id, 6, 10, QLatin1Char('0'));
    r.WareS[1] = name;
    r.WareS[2] = QStringLiteral("BXGLS%1").arg(id);
    r.WareS[3] = QStringLiteral("M8x%1 GB/T 5783").arg(20 + id);
    r.WareS[4] = QStringLiteral("东明五金");
    r.WareS[5] = QStringLiteral("纸箱 500只");
    r.WareS[6] = QStringLiteral("6901234%1").arg(id, 6, 10, QLatin1Char('0'));
    r.WareS[11] = QStringLiteral("只");
    return r;
}

// Moves the lines dataset to Row, edits that record and posts Qty and Price in one edit.
void setLine(TbuPlanBillFrm &f, int row, const QVariant &qty, const QVariant &price)
{
    TMemDataSet *ds = f.Lines()->DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    f.Lines()->QtyFld->SetValue(qty);
    f.Lines()->PriceFld->SetValue(price);
    ds->Post();
}

} // namespace

// What a clerk sees of a document's lines: whole figures in their formats,
// the quantities and amounts on screen, the place kept after a save.
class TestEditorView : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Lines are picked and filled one at a time, so row i exists when setLine reaches it; a failed
    // pick returns from newPlan only, not from the test.
    void newPlan(TbuPlanBillFrm &f, const QList<QPair<double, double>> &lines)
    {
        f.NewBill();
        f.DeptBox()->SelectId(1);
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY(f.PickWare(ware(i + 1, QStringLiteral("不锈钢六角头螺栓 %1号").arg(i + 1))));
            setLine(f, i, lines[i].first, lines[i].second);
        }
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        // The options are read from the new database before any form is made.
        LoadCommonSettings();
        master::AddDepartment(QStringLiteral("采购部"), 1);
        // Goods 1 to 3 get the same padded codes that ware() produces.
        for (int id = 1; id <= 3; ++id)
            master::AddWare(QStringLiteral("W%1").arg(id, 6, 10, QLatin1Char('0')), QStringLiteral("螺栓%1").arg(id), 0, id);
    }
    void cleanup()
    {
        CurOperator.Clear();
        // Captions is cleared because unnamedSpareColumnsAreHidden inserts one, and the settings
        // object outlives each test.
        CommonSettings.Captions.clear();
        db.reset();
    }

    void amountsAreShownWhole_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("fund");
        // The amount is Qty times Price in two decimals: 99999 x 12.35 = 1234987.65, 3 x 8 =
        // 24.00.
        QTest::newRow("amount of a million") << 1.0 << 1234567.89 << "1234567.89";
        QTest::newRow("many at a small price") << 99999.0 << 12.35 << "1234987.65";
        QTest::newRow("ordinary") << 3.0 << 8.0 << "24.00";
    }
    void amountsAreShownWhole()
    {
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(QString, fund);
        TbuPlanBillFrm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The line under test sits at row 1, between two small lines, so neither first nor last
        // place decides the result.
        newPlan(f, {{2.0, 10.0}, {qty, price}, {1.0, 0.5}});
        // Saved first, so the text checked is what the grid shows after a save.
        QVERIFY(f.SaveBill());
        TzqBillGrid *grid = f.Grid();
        const int row = 1;
        const int fundColumn = grid->FindColumn(QStringLiteral("Fund"));
        QCOMPARE(grid->model()->index(row, fundColumn).data().toString(), fund);
        // CellShownWhole is asked about each of the three columns; the field name labels a
        // failure.
        for (const char *field : {"Qty", "Price", "Fund"})
            QVERIFY2(CellShownWhole(*grid, row, grid->FindColumn(QString::fromLatin1(field))), field);
    }

    // Quantities and prices in the decimals the options give them, amounts
    // in two: "12.50", not "12.5" beside "25.00".
    void quantitiesAndPricesUseTheirFormats_data()
    {
        QTest::addColumn<int>("qtyDecimals");
        QTest::addColumn<int>("priceDecimals");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::newRow("two and two") << 2 << 2 << "2.00" << "12.50";
        QTest::newRow("none and three") << 0 << 3 << "2" << "12.500";
        QTest::newRow("one and four") << 1 << 4 << "2.0" << "12.5000";
    }
    void quantitiesAndPricesUseTheirFormats()
    {
        QFETCH(int, qtyDecimals);
        QFETCH(int, priceDecimals);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        // The decimals are stored as settings and then reloaded, so the form made next picks them
        // up.
        TKeyValue::SetValue(SettingKey::QtyDecimals, qtyDecimals);
        TKeyValue::SetValue(SettingKey::PriceDecimals, priceDecimals);
        LoadCommonSettings();
        TbuPlanBillFrm f;
        // No show is needed because the model's display text is read; the amount keeps two
        // decimals whatever the options: 2 x 12.5 = 25.00.
        newPlan(f, {{2.0, 12.5}});
        const QAbstractItemModel *model = f.Grid()->model();
        QCOMPARE(model->index(0, f.Grid()->FindColumn(QStringLiteral("Qty"))).data().toString(), qty);
        QCOMPARE(model->index(0, f.Grid()->FindColumn(QStringLiteral("Price"))).data().toString(), price);
        QCOMPARE(model->index(0, f.Grid()->FindColumn(QStringLiteral("Fund"))).data().toString(), QStringLiteral("25.00"));
    }

    // At its opening size the editor fits a 1280x800 screen and shows the
    // lines up to their amounts without scrolling sideways.
    void opensShowingQuantityPriceAndAmount()
    {
        TbuPlanBillFrm f;
        newPlan(f, {{120.0, 12.5}, {8.0, 170.8}, {2500.0, 0.35}});
        // Saved before showing, so the editor opens at its own size with stored lines.
        QVERIFY(f.SaveBill());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The window must fit within 1280 wide and 760 high.
        QVERIFY2(f.width() <= 1280 && f.height() <= 760, qPrintable(QStringLiteral("%1x%2").arg(f.width()).arg(f.height())));
        TzqBillGrid *grid = f.Grid();
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        for (const char *field : {"WareS02", "Qty", "Price", "Fund"}) {
            const int column = grid->FindColumn(QString::fromLatin1(field));
            QVERIFY2(!grid->isColumnHidden(column), field);
            // Each column must start at or right of the viewport's left edge and end within its
            // width, so no part is scrolled off.
            const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
            QVERIFY2(grid->columnViewportPosition(column) >= 0 && right <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1 ends at %2 of %3").arg(QString::fromLatin1(field)).arg(right)
                                    .arg(grid->viewport()->width())));
        }
    }

    // Spare goods fields nobody named stay out of the way; a named one shows.
    void unnamedSpareColumnsAreHidden()
    {
        // Only WareS09 gets a caption; WareS08 and WareS11 have none and must be hidden.
        CommonSettings.Captions.insert(QStringLiteral("WareS09"), QStringLiteral("材质"));
        TbuPlanBillFrm f;
        TzqBillGrid *grid = f.Grid();
        QVERIFY(grid->isColumnHidden(grid->FindColumn(QStringLiteral("WareS08"))));
        QVERIFY(!grid->isColumnHidden(grid->FindColumn(QStringLiteral("WareS09"))));
        QVERIFY(grid->isColumnHidden(grid->FindColumn(QStringLiteral("WareS11"))));
    }

    // After a save the grid stays where the user had scrolled to.
    void saveKeepsTheHorizontalPosition()
    {
        TbuPlanBillFrm f;
        // A small window, so the grid has a horizontal scroll range to test.
        f.resize(640, 480);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        newPlan(f, {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}});
        TzqBillGrid *grid = f.Grid();
        QScrollBar *bar = grid->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Making a Qty cell current moves the scroll bar; the value reached is what the save must
        // keep.
        grid->setCurrentIndex(grid->model()->index(1, grid->FindColumn(QStringLiteral("Qty"))));
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        QVERIFY(f.SaveBill());
        // bsBrowse confirms the save finished before the scroll position is compared.
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(bar->value(), scrolled);
    }

    // An audited document's fields are read-only and look it, focused too.
    void readOnlyFieldKeepsItsLookWhenFocused()
    {
        TbuPlanBillFrm f;
        f.show();
        // The window is made active so setFocus can really give focus, which QTRY_COMPARE then
        // waits for.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        newPlan(f, {{1.0, 2.0}});
        QVERIFY(f.SaveBill());
        // Auditing the saved plan makes its header fields read-only.
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        TzqEdit *name = f.PlanNameEdit();
        QVERIFY(name->isReadOnly());
        const QColor before = name->palette().color(QPalette::Base);
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QCOMPARE(name->palette().color(QPalette::Base), before);
        // The unchanged colour must also differ from pure yellow.
        QVERIFY(before != QColor(255, 255, 0));
    }
};

XIANGBO_TEST(TestEditorView);
#include "tst_editorview.moc"
