/*
 * Tests that rendered report pages become grids of cells and xlsx workbooks, and that a template
 * group keeps its own default template. pageOf builds synthetic pages by placing each text at a
 * column's left edge on a row's baseline. PageGrid has to rebuild the rows and columns from those
 * positions alone. WriteXlsx writes either one sheet or one sheet per page, and zipText reads each
 * package member back through the external unzip tool. Every test starts on a fresh test database
 * whose report table has been emptied.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "print/PageSheets.h"
#include "print/Rep.h"
#include "print/TemplateDefaults.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace
{

// A page of texts: one row per baseline, each text at the left of its column.
TRenderedPage pageOf(const QList<QPair<double, QStringList>> &rows, const QList<double> &lefts)
{
    TRenderedPage page;
    for (const auto &row : rows)
        for (int i = 0; i < row.second.size(); ++i) {
            // An empty string adds no item at all, so the grid can only tell that a cell is empty
            // from where the other texts sit.
            if (row.second[i].isEmpty())
                continue;
            TDrawItem t;
            t.Text = row.second[i];
            // The rect reaches 10 above the baseline and 2 below it and is 40 wide. For example,
            // the row at 60 in the column at 100 gives rect (100, 50, 40, 12) with baseline (100,
            // 60).
            t.Rect = QRectF(lefts[i], row.first - 10, 40, 12);
            t.Baseline = QPointF(lefts[i], row.first);
            page.Items.append(t);
        }
    return page;
}

QString zipText(const QString &zip, const QString &member)
{
    QProcess p;
    // unzip -p writes the member to standard output, so a member that does not exist also yields
    // an empty string.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    return p.waitForFinished() ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

class TestPageSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Emptying the report table means the template tests start with no templates.
        Database->ExecSql(QStringLiteral("delete from report"));
    }
    void cleanup() { db.reset(); }

    // Texts fall into the columns of the table's lines: a missing value
    // leaves its cell empty, a total sits under its column, a title starts
    // its row.
    void pageGridKeepsColumns()
    {
        // The columns are 100 apart and each item is 40 wide, so no two texts overlap.
        const QList<double> lefts = {0, 100, 200, 300};
        const TRenderedPage page = pageOf({{20, {"采购计划"}},
                                           {40, {"编号", "名称", "数量", "金额"}},
                                           {60, {"W1", "", "3", "37.50"}},
                                           {80, {"W2", "精密电阻", "4", "8.00"}},
                                           {100, {"合计", "", "", "45.50"}}},
                                          lefts);
        const TPageSheets::TGrid grid = TPageSheets::PageGrid(page);
        // There is one grid row per baseline, and the title row keeps a single cell rather than
        // being padded.
        QCOMPARE(grid.size(), 5);
        QCOMPARE(grid[0], QStringList{"采购计划"});
        QCOMPARE(grid[1], (QStringList{"编号", "名称", "数量", "金额"}));
        // The skipped "" still shows as an empty second cell, because 3 and 37.50 keep their own
        // columns.
        QCOMPARE(grid[2], (QStringList{"W1", "", "3", "37.50"}));
        QCOMPARE(grid[4], (QStringList{"合计", "", "", "45.50"}));
    }

    void workbookOfPages()
    {
        const TRenderedPage first =
            pageOf({{20, {"采购计划"}}, {40, {"编号", "金额"}}, {60, {"0012", "1,037.50"}}}, {0, 100});
        const TRenderedPage second = pageOf({{20, {"合计", "2,045.50"}}}, {0, 100});
        QTemporaryDir dir;
        const QString one = dir.filePath(QStringLiteral("one.xlsx"));
        // With false, both pages go onto one sheet, so the second page's total lands in sheet1 and
        // sheet2 does not exist.
        TPageSheets::WriteXlsx(one, {first, second}, false);
        const QString sheet = zipText(one, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The thousands separator in "1,037.50" is dropped and the cell is stored as the number
        // 1037.5.
        QVERIFY2(sheet.contains(QStringLiteral("<v>1037.5</v>")), qPrintable(sheet)); // an amount is a number
        QVERIFY(sheet.contains(QStringLiteral("0012")));                              // a code keeps its zeros as text
        QVERIFY(sheet.contains(QStringLiteral("<v>2045.5</v>")));
        QVERIFY(zipText(one, QStringLiteral("xl/worksheets/sheet2.xml")).isEmpty());

        const QString two = dir.filePath(QStringLiteral("two.xlsx"));
        // With true, each page gets its own sheet, and the workbook names each sheet after its
        // page number.
        TPageSheets::WriteXlsx(two, {first, second}, true);
        QVERIFY(!zipText(two, QStringLiteral("xl/worksheets/sheet1.xml")).contains(QStringLiteral("2045.5")));
        QVERIFY(zipText(two, QStringLiteral("xl/worksheets/sheet2.xml")).contains(QStringLiteral("<v>2045.5</v>")));
        QVERIFY(zipText(two, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("第2页")));

        // A path whose directory does not exist makes WriteXlsx throw instead of returning
        // quietly.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            TPageSheets::WriteXlsx(dir.filePath(QStringLiteral("no/such/dir.xlsx")), {first}, false));
    }

    // The chooser's default: per group, forgotten for a template gone or moved.
    void defaultTemplatePerGroup()
    {
        const int plan = TRep::AddTemplate(QStringLiteral("计划"), 1054);
        const int order = TRep::AddTemplate(QStringLiteral("订单"), 1048);
        // A group without a default gives 0.
        QCOMPARE(TTemplateDefaults::Get(1054), 0);
        TTemplateDefaults::Set(1054, plan);
        TTemplateDefaults::Set(1048, order);
        QCOMPARE(TTemplateDefaults::Get(1054), plan);
        QCOMPARE(TTemplateDefaults::Get(1048), order);
        // Setting 0 clears the group's default and leaves the other group's default alone.
        TTemplateDefaults::Set(1054, 0);
        QCOMPARE(TTemplateDefaults::Get(1054), 0);
        QCOMPARE(TTemplateDefaults::Get(1048), order);
        // A template of another group is never a group's default.
        TTemplateDefaults::Set(1054, order);
        QCOMPARE(TTemplateDefaults::Get(1054), 0);
        // Deleting a template also drops it as its group's default.
        TRep::DeleteTemplate(order);
        QCOMPARE(TTemplateDefaults::Get(1048), 0);
    }
};

XIANGBO_TEST(TestPageSheets);
#include "tst_pagesheets.moc"
