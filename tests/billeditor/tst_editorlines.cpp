/*
 * Checks that a plan editor's line grid, at its default window size, keeps the last line clear of
 * the sums footer after Ctrl+End and draws the amount total without clipping. Each test row gets a
 * fresh database in init and fills a new plan through fillPlan. It then reads the grid's geometry
 * and footer text. Only one line is priced, so the footer total equals that price, which is how
 * the loop below finds the amount column. cleanup drops the operator and the database so rows
 * share no state.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>
#include <memory>

// The line grid of a document editor in its default size: the last line is
// never hidden under the footer of sums, and the sums are shown whole.
class TestEditorLines : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // A new plan with Count lines: quantity 1, the first at Price, the rest at 0.
    static void fillPlan(TbuPlanBillFrm &f, int count, double price)
    {
        // NewBill comes first so the picks below land in a new document; department 1 is the one
        // init adds.
        f.NewBill();
        f.DeptBox()->SelectId(1);
        for (int i = 0; i < count; ++i) {
            RBuyAprice r;
            r.WareId = i + 1;
            r.WareS[0] = QStringLiteral("W%1").arg(i + 1);
            r.WareS[1] = QStringLiteral("货%1").arg(i + 1);
            QVERIFY(f.PickWare(r));
        }
        TMemDataSet *ds = f.Lines()->DataSet();
        for (int i = 0; i < count; ++i) {
            ds->SetRecNo(i);
            ds->Edit();
            f.Lines()->QtyFld->SetValue(1.0);
            f.Lines()->PriceFld->SetValue(i == 0 ? price : 0.0);
            ds->Post();
        }
    }

private slots:
    void init()
    {
        TRecordingSink::Install();
        // A fresh database per row; the master data gives department 1 and plan type 1, which
        // fillPlan relies on.
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddPlanType(QStringLiteral("常规"), 1);
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // Two line counts, so the check is made at more than one scroll depth.
    void ctrlEndShowsTheLastLineAboveTheFooter_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("40 lines") << 40;
        QTest::newRow("30 lines") << 30;
    }
    void ctrlEndShowsTheLastLineAboveTheFooter()
    {
        QFETCH(int, lines);
        TbuPlanBillFrm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        fillPlan(f, lines, 11561460.0);
        // A failed QVERIFY inside fillPlan only leaves fillPlan, so the test must stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        TzqBillGrid *grid = f.Grid();
        QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("GridFooter"));
        QVERIFY(footer && footer->isVisible());
        grid->setFocus();
        // Starts at row 0 in the current column, or column 1 if no cell is current, so Ctrl+End
        // has a valid index to move from.
        grid->setCurrentIndex(grid->model()->index(0, grid->currentIndex().isValid() ? grid->currentIndex().column() : 1));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const QModelIndex current = grid->currentIndex();
        QCOMPARE(current.row(), lines - 1);
        // visualRect is in viewport coordinates, so it can be compared with the viewport's own
        // rectangle.
        const QRect cell = grid->visualRect(current);
        QVERIFY2(grid->viewport()->rect().contains(cell),
                 qPrintable(QStringLiteral("cell %1,%2 %3x%4 in a viewport of height %5")
                                .arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height())
                                .arg(grid->viewport()->height())));
        // The footer's geometry is in the grid's coordinates, so the cell is shifted by the
        // viewport's offset before the overlap test.
        QVERIFY(!footer->geometry().intersects(cell.translated(grid->viewport()->geometry().topLeft())));

        // The amount total is drawn whole (with or without thousands separators,
        // as the amount format says).
        bool found = false;
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            // Commas are removed so the match holds whether or not the amount format groups
            // thousands.
            if (QString(grid->FooterText(c)).remove(QLatin1Char(',')) != QStringLiteral("11561460.00"))
                continue;
            found = true;
            // The text's pixel width in the footer font must fit the cell's text rectangle, or it
            // would be clipped.
            const int width = QFontMetrics(grid->FooterFont(c)).horizontalAdvance(grid->FooterText(c));
            QVERIFY2(width <= grid->FooterTextRect(c).width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(width).arg(grid->FooterTextRect(c).width())));
        }
        QVERIFY(found);
        // The new plan is left unsaved before the form goes out of scope.
        f.CancelEdit();
    }
};

XIANGBO_TEST(TestEditorLines);
#include "tst_editorlines.moc"
