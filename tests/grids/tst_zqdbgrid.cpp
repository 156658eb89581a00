/*
 * Exercises TzqDBGrid and TzqBillGrid bound to a TMemDataSet of four goods. It covers stored
 * column layouts, rights checks, title-click sorting, searching and filtering, the sort, filter,
 * batch-update and column dialogs, the exports, footer sums, bill-grid cell editing, and the
 * grid's sizing and scrolling. init gives each test a recording sink that collects messages and
 * supplies answers to questions, shortest-form number formats, a fresh test database for layouts,
 * the operator sa and the goods rows. Modal dialogs are answered through AnswerModal callbacks.
 * cleanup removes the data set before the database and clears the desktop opener.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "data/DataSetModel.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "screens/GridExport.h"
#include "screens/GridLayout.h"
#include "screens/ui/BatchUpdateFrm.h"
#include "screens/ui/FltrDlgFrm.h"
#include "screens/ui/SortFrm.h"
#include "screens/ui/xVisibleFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/CellText.h"
#include "support/ModalDialog.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "GridTestData.h"
#include "XlsxReadBack.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Columns in visible order, each hidden one marked with a trailing "-", as in "Price-".
QStringList columnOrder(const TzqDBGrid &grid)
{
    QStringList names;
    for (int i = 0; i < grid.ColumnCount(); ++i)
        names << grid.Column(i).FieldName + (grid.isColumnHidden(i) ? QStringLiteral("-") : QString());
    return names;
}

// Records in the data set's current order, as column 1 "/" column 0, that is Code/Id such as
// "B02/1"; used to follow sorting and filtering.
QStringList codes(TMemDataSet &ds)
{
    QStringList list;
    for (int i = 0; i < ds.RecordCount(); ++i)
        list << ds.ValueAt(i, 1).toString() + QLatin1Char('/') + ds.ValueAt(i, 0).toString();
    return list;
}

// Shows protected parts of the bill grid to the test.
class BillProbe : public TzqBillGrid {
public:
    using TzqBillGrid::InitCellStyle;
};

} // namespace

class TestZqDBGrid : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;
    std::unique_ptr<TMemDataSet> ds;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        // Number columns without a format of their own take the format of
        // their kind: here the shortest form.
        QtyFormat = QStringLiteral("0.########");
        PriceFormat = QStringLiteral("0.########");
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        // Login sa with no Rights string: the other tests save layouts and export with it, while
        // the rights tests switch to another login with a Rights list.
        CurOperator.LoginId = QStringLiteral("sa");
        ds = std::make_unique<TMemDataSet>();
        FillGoods(*ds);
        // Tests that check opening install their own opener; the rest run with none.
        SetDesktopOpener(nullptr);
    }
    void cleanup()
    {
        // The data set is released before the database, the reverse of the order init created them
        // in.
        ds.reset();
        db.reset();
        // The openers installed in the tests capture test locals by reference, so they must not
        // outlive the test.
        SetDesktopOpener(nullptr);
    }

    void gridKeepsTheRowTheCallerLocated()
    {
        // Pickers locate the held record before the grid is bound; focusing
        // the grid must not move back to the first row.
        ds->SetRecNo(2);
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QCOMPARE(grid.currentIndex().row(), 2);
        QCOMPARE(ds->RecNo(), 2);
    }

    void neverSavedLayoutShowsTheVisibleFields()
    {
        // Layout id 31999 is never written, so the columns come straight from the visible fields
        // and their display widths; Id is not among them, which leaves four model columns.
        TzqDBGrid grid(nullptr, 31999);
        grid.SetDataSet(ds.get());
        QCOMPARE(columnOrder(grid), (QStringList{"Code", "Name", "Qty", "Price"}));
        QCOMPARE(grid.columnWidth(0), 75);
        QCOMPARE(grid.columnWidth(1), 120);
        QCOMPARE(grid.DataModel()->columnCount(), 4);
        QCOMPARE(grid.LayoutText(), QStringLiteral("Code=True75\r\nName=True120\r\nQty=True50\r\nPrice=True60\r\n"));
    }

    void savedLayoutReloadsHiddenAndInFront()
    {
        {
            TzqDBGrid grid(nullptr, 700);
            grid.SetDataSet(ds.get());
            // After the move the order is Price, Code, Name, Qty, so the column 0 hidden next is
            // Price and the column 1 widened to 99 is Code.
            grid.MoveColumn(3, 0); // Price to the front
            grid.SetColumnVisible(0, false);
            grid.setColumnWidth(1, 99); // as the user drags it
            grid.SaveLayout();
            // SaveLayout reports through the sink; the text is checked exactly, including the
            // leading CRLF and the trailing tab.
            QCOMPARE(sink->Last(), QStringLiteral("\r\n列样式保存成功.\t"));
        }
        // A field added to the data set later.
        TMemDataSet more;
        MakeGoods(more);
        more.Close();
        // Note is unknown to layout 700, so it is expected last, with its own width of 88.
        more.AddField(QStringLiteral("Note"), TFieldType::String, 40, true, QStringLiteral("备注"))->DisplayWidth = 88;
        more.CreateDataSet();
        AddRow(more, {1, QStringLiteral("X"), QStringLiteral("Y"), 1.0, 2.0, QStringLiteral("n")});
        TzqDBGrid grid(nullptr, 700);
        grid.SetDataSet(&more);
        QCOMPARE(columnOrder(grid), (QStringList{"Price-", "Code", "Name", "Qty", "Note"}));
        QCOMPARE(grid.columnWidth(1), 99);
        QCOMPARE(grid.columnWidth(4), 88);
        // The model follows the layout order: the header of its column 0 is Price's caption, and
        // its column 4 holds Note's value.
        QCOMPARE(grid.DataModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单价"));
        QCOMPARE(grid.DataModel()->data(grid.DataModel()->index(0, 4)).toString(), QStringLiteral("n"));
        // Sorting keeps the layout.
        grid.TitleClick(1);
        QCOMPARE(columnOrder(grid), (QStringList{"Price-", "Code", "Name", "Qty", "Note"}));
        QVERIFY(grid.isColumnHidden(0));
    }

    void layoutIsSavedUnderTheTagWithoutAnId()
    {
        TzqDBGrid grid;
        // With no layout id set, SaveLayout stores under Tag; the second grid finds that layout by
        // setting the id after binding, and the layout is applied at that point.
        grid.Tag = 812;
        grid.SetDataSet(ds.get());
        grid.SetColumnVisible(2, false);
        grid.SaveLayout();
        TzqDBGrid other;
        other.SetDataSet(ds.get());
        other.SetLayoutId(812);
        QCOMPARE(columnOrder(other), (QStringList{"Code", "Name", "Qty-", "Price"}));
    }

    void damagedLayoutNeverBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("order");
        // Each text is damaged or names no known field; the grid must still come up, in the
        // default order.
        QTest::newRow("bad width") << QStringLiteral("Name=TrueX\r\nCode=True5\r\n") << QStringList{"Code", "Name", "Qty", "Price"};
        QTest::newRow("garbage") << QStringLiteral("\x01\x02 ;; ==\r\n=\r\n") << QStringList{"Code", "Name", "Qty", "Price"};
        QTest::newRow("unknown fields only") << QStringLiteral("Zap=False1\r\n") << QStringList{"Code", "Name", "Qty", "Price"};
    }
    void damagedLayoutNeverBlocks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, order);
        // The text goes straight into syscols, the :Id parameter into F02 and the :S text into
        // F06, so text that TGridLayout::Write was never given still reaches the grid.
        Database->ExecSql(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                          {DBParam(QStringLiteral("Id"), 55), DBParam(QStringLiteral("S"), text)});
        TzqDBGrid grid(nullptr, 55);
        grid.SetDataSet(ds.get());
        QCOMPARE(columnOrder(grid), order);
    }

    void rebuiltFieldsGiveNewColumns()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnVisible(0, false);
        // Rebuilding the fields replaces the columns; Code's hidden state does not carry over to
        // the new field in column 0.
        ds->ClearFields();
        ds->AddField(QStringLiteral("Other"), TFieldType::String, 10, true, QStringLiteral("别的"));
        ds->CreateDataSet();
        QCOMPARE(columnOrder(grid), QStringList{"Other"});
        // Rebuilt while controls are off: the next column change starts over.
        ds->DisableControls();
        ds->ClearFields();
        ds->AddField(QStringLiteral("A"), TFieldType::String, 10);
        ds->AddField(QStringLiteral("B"), TFieldType::String, 10);
        ds->CreateDataSet();
        // This hides a column built from the old fields while controls are off; EnableControls
        // then builds the columns from A and B, and both are shown.
        grid.SetColumnVisible(0, false);
        ds->EnableControls();
        QCOMPARE(columnOrder(grid), (QStringList{"A", "B"}));
        QCOMPARE(grid.DataModel()->columnCount(), 2);
    }

    void saveLayoutNeedsItsRight()
    {
        CurOperator.LoginId = QStringLiteral("clerk");
        // Rights hold 10004 only. The refusals name 10006 for SaveLayout and 10008 for ColVisible,
        // neither of which is in the list, and each refusal throws EAbort after reporting.
        CurOperator.Rights = QStringLiteral(",10004,");
        TzqDBGrid grid(nullptr, 701);
        grid.SetDataSet(ds.get());
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.SaveLayout());
        QCOMPARE(sink->Last(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10006).\t"));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.ColVisible());
        QCOMPARE(sink->Last(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10008).\t"));
        // The refused save wrote nothing for id 701.
        QVERIFY(TGridLayout::Read(701).isEmpty());
    }

    void titleClicksCycleAndRestoreTheOrder()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        // Load order: B02/1, A01/2, C03/3, A01/4.
        const QStringList loaded = codes(*ds);
        // Clicking a title steps its key through ascending (MarkerDown), descending (MarkerUp) and
        // off; clicking another title adds that column as a further key.
        grid.TitleClick(0);
        QCOMPARE(grid.ColumnSortMarker(0), int(TzqDBGrid::MarkerDown));
        QCOMPARE(ds->Sort(), QStringLiteral("Code"));
        QCOMPARE(codes(*ds), (QStringList{"A01/2", "A01/4", "B02/1", "C03/3"}));
        grid.TitleClick(1); // a second key under the first
        QCOMPARE(ds->Sort(), QStringLiteral("Code, Name"));
        QCOMPARE(codes(*ds), (QStringList{"A01/2", "A01/4", "B02/1", "C03/3"}));
        grid.TitleClick(0);
        QCOMPARE(grid.ColumnSortMarker(0), int(TzqDBGrid::MarkerUp));
        // Only Code flips: Name stays ascending, and the string keeps the exact spacing " DESC ,
        // ".
        QCOMPARE(ds->Sort(), QStringLiteral("Code DESC , Name"));
        QCOMPARE(codes(*ds), (QStringList{"C03/3", "B02/1", "A01/2", "A01/4"}));
        grid.TitleClick(1); // Name descending under Code descending
        QCOMPARE(ds->Sort(), QStringLiteral("Code DESC , Name DESC "));
        // Descending names put A01/4 ahead of A01/2 within the two A01 records.
        QCOMPARE(codes(*ds), (QStringList{"C03/3", "B02/1", "A01/4", "A01/2"}));
        grid.TitleClick(1);
        QCOMPARE(grid.ColumnSortMarker(1), int(TzqDBGrid::NoMarker));
        // With both keys off, the sort string is empty and the rows return to their load order.
        grid.TitleClick(0);
        QCOMPARE(grid.ColumnSortMarker(0), int(TzqDBGrid::NoMarker));
        QCOMPARE(ds->Sort(), QString());
        QCOMPARE(codes(*ds), loaded);
    }

    void titleClickThroughTheHeader()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.horizontalHeader();
        // A click 5 pixels into header section 1 sorts by Name, the same as TitleClick(1).
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(ds->Sort(), QStringLiteral("Name"));
    }

    void sortAndFilterNeedAnOpenDataSet()
    {
        TzqDBGrid grid;
        // With no data set bound, SortDialog reports a system error instead of opening.
        grid.SortDialog();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!\t"));
        grid.SetDataSet(ds.get());
        ds->Close();
        sink->Clear();
        grid.FilterDialog();
        grid.TitleClick(0);
        // On a closed data set, FilterDialog and TitleClick each report once, which gives two
        // identical messages.
        QCOMPARE(sink->Messages, QStringList(2, QStringLiteral("\r\n系统提示: 请先打开数据再操作!\t")));
    }

    void incrementalSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("in the name") << QStringLiteral("垫圈") << QStringList{"A01/2", "A01/4"};
        // "c0" matches the code C03 regardless of case.
        QTest::newRow("in the code, any case") << QStringLiteral("c0") << QStringList{"C03/3"};
        // The quote is matched as a plain character, so the text finds no row, and neither does
        // "%" in the next row.
        QTest::newRow("quote is just text") << QStringLiteral("螺' or '1'='1") << QStringList{};
        QTest::newRow("percent is just text") << QStringLiteral("%") << QStringList{};
        QTest::newRow("empty shows all") << QString() << QStringList{"B02/1", "A01/2", "C03/3", "A01/4"};
    }
    void incrementalSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        // The second search replaces the first instead of narrowing it: "垫圈" after "螺" finds A01/2
        // and A01/4, which "螺" alone does not.
        grid.IncrementalSearch(QStringLiteral("螺"));
        grid.IncrementalSearch(text);
        QCOMPARE(codes(*ds), rows);
        // Any non-empty search leaves the data set filtered, an empty one clears the filter, and
        // the model's row count follows.
        QCOMPARE(ds->Filtered(), !text.isEmpty());
        QCOMPARE(grid.DataModel()->rowCount(), rows.size());
    }

    void filterDialogKeepsMatchingRows()
    {
        TzqDBGrid grid;
        ds->FieldByName(QStringLiteral("Code"))->Visible = false; // hidden text fields are not offered
        grid.SetDataSet(ds.get());
        TFltrDlgFrm dlg(ds.get());
        // Code is hidden and the number fields are not offered either, which leaves Name as the
        // only choice.
        QCOMPARE(dlg.Fields()->count(), 1);
        QCOMPARE(dlg.Fields()->item(0)->text(), QStringLiteral("名称"));
        // Next is enabled only once a field is selected, and it moves the dialog to step 2, where
        // the text is entered.
        QVERIFY(!dlg.NextButton()->isEnabled());
        dlg.Fields()->setCurrentRow(0);
        QVERIFY(dlg.NextButton()->isEnabled());
        dlg.NextButton()->click();
        QCOMPARE(dlg.Step(), 2);
        dlg.TextBox()->setText(QStringLiteral("螺"));
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(ds->Filtered());
        // The filter keeps the rows whose Name contains "螺".
        QCOMPARE(codes(*ds), (QStringList{"B02/1", "C03/3"}));

        // Through the grid, an empty text shows every row again.
        auto modal1 = AnswerModal<TFltrDlgFrm>([](TFltrDlgFrm *d) {
            d->Fields()->setCurrentRow(0);
            d->GoNext();
            // Return in the empty text box accepts the dialog.
            QTest::keyClick(d->TextBox(), Qt::Key_Return);
        });
        grid.FilterDialog();
        QCOMPARE(ds->RecordCount(), 4);
    }

    void sortDialogReadsAndWritesTheSort()
    {
        // The dialog lists the keys of the current sort first, in their order, then every other
        // data field.
        ds->SetSort(QStringLiteral("Qty DESC , Code"));
        TSortFrm dlg(ds.get());
        QCOMPARE(dlg.List()->item(0, 0)->text(), QStringLiteral("数量"));
        QCOMPARE(dlg.List()->item(0, 1)->text(), QStringLiteral("降序"));
        QCOMPARE(dlg.List()->item(1, 0)->text(), QStringLiteral("编码"));
        QCOMPARE(dlg.List()->item(1, 1)->text(), QStringLiteral("升序"));
        QCOMPARE(dlg.List()->rowCount(), 5); // Id included: every data field
        // The dialog writes keys without spaces and with an explicit ASC, unlike the title-click
        // sort string.
        QCOMPARE(dlg.SortString(), QStringLiteral("Qty DESC,Code ASC"));
        QCOMPARE(dlg.SortLabels(), QStringLiteral("数量 降序,编码 升序"));
        // CycleRow steps a row through none, ASC, DESC and back to none. MoveRow(2, -2) then lifts
        // Id to the top, which gives Id DESC ahead of Code ASC, with Qty dropped.
        dlg.CycleRow(0); // DESC -> none
        dlg.CycleRow(2); // 序号 none -> ASC
        dlg.CycleRow(2); // -> DESC
        dlg.MoveRow(2, -2);
        QCOMPARE(dlg.SortString(), QStringLiteral("Id DESC,Code ASC"));
        dlg.show();
        dlg.OkButton()->click();
        QCOMPARE(ds->Sort(), QStringLiteral("Id DESC,Code ASC"));
        // Highest Id first: record 4, code A01.
        QCOMPARE(codes(*ds).first(), QStringLiteral("A01/4"));
    }

    void batchUpdateChangesOnlySelectedRows()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        int calls = 0;
        QStringList seen;
        // BatchProc runs once per selected row, with that record current, so seen collects their
        // Ids.
        grid.BatchProc = [&] {
            ++calls;
            seen << ds->FieldByName(QStringLiteral("Id"))->AsString();
        };
        // The record that must be current again after the update.
        ds->SetRecNo(1);
        auto *sel = grid.selectionModel();
        sel->clearSelection();
        sel->select(grid.DataModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(grid.DataModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Rows come back in row order.
        QCOMPARE(grid.SelectedRows(), (QList<int>{0, 2}));
        grid.UpdateSelected(ds->FieldByName(QStringLiteral("Name")), QStringLiteral("新名"));
        QCOMPARE(calls, 2);
        QCOMPARE(seen, (QStringList{"1", "3"}));
        // Only rows 0 and 2 get the new name; rows 1 and 3 keep theirs.
        QCOMPARE(ds->ValueAt(0, 2).toString(), QStringLiteral("新名"));
        QCOMPARE(ds->ValueAt(1, 2).toString(), QStringLiteral("垫圈"));
        QCOMPARE(ds->ValueAt(2, 2).toString(), QStringLiteral("新名"));
        QCOMPARE(ds->ValueAt(3, 2).toString(), QStringLiteral("弹簧垫圈"));
        QCOMPARE(ds->RecNo(), 1);
        QVERIFY(!ds->ControlsDisabled());

        // A value the field cannot take stops the update cleanly.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, grid.UpdateSelected(ds->FieldByName(QStringLiteral("Qty")), QStringLiteral("abc")));
        QCOMPARE(ds->GetState(), TMemDataSet::State::Browse);
        QVERIFY(!ds->ControlsDisabled());
        QCOMPARE(ds->ValueAt(0, 3).toDouble(), 5.0);
    }

    void batchUpdateThroughItsDialog()
    {
        TzqDBGrid grid;
        grid.BatchUpdate();
        // Without a data set, and then without BatchProc, BatchUpdate only reports and stops.
        QCOMPARE(sink->Last(), QStringLiteral("\r\n没有指定数据集DataSet, 操作被取消.\t"));
        grid.SetDataSet(ds.get());
        grid.BatchUpdate();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n没有指定更新过程BatchProc, 操作被取消.\t"));
        int calls = 0;
        grid.BatchProc = [&] { ++calls; };
        // A read-only field is not offered, and neither is Id, so the choices are Code, Name and
        // Qty.
        ds->FieldByName(QStringLiteral("Price"))->ReadOnly = true;
        grid.selectRow(3);
        QStringList offered;
        auto modal2 = AnswerModal<TBatchUpdateFrm>([&offered](TBatchUpdateFrm *d) {
            for (int i = 0; i < d->FieldBox()->count(); ++i)
                offered << d->FieldBox()->itemText(i);
            // OK with no field chosen must leave the dialog open. If it closed, stayed is false
            // and "-1" is typed, which the Qty check after BatchUpdate would catch.
            d->OkButton()->click(); // no field chosen: stays open
            const bool stayed = d->isVisible();
            d->FieldBox()->setCurrentIndex(d->FieldBox()->findText(QStringLiteral("数量")));
            d->ValueBox()->setText(stayed ? QStringLiteral("9") : QStringLiteral("-1"));
            d->OkButton()->click();
        });
        grid.BatchUpdate();
        QCOMPARE(offered, (QStringList{"编码", "名称", "数量"}));
        QCOMPARE(calls, 1);
        // Only the selected row 3 changes, to 9; row 2 keeps 2.
        QCOMPARE(ds->ValueAt(3, 3).toDouble(), 9.0);
        QCOMPARE(ds->ValueAt(2, 3).toDouble(), 2.0);
    }

    void columnDialogTogglesVisibility()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        // Qty moves first, so the dialog lists Qty, Code, Name, Price, and its row 1 is Code.
        grid.MoveColumn(2, 0);
        RColItems shown;
        auto modal3 = AnswerModal<TxVisibleFrm>([&shown](TxVisibleFrm *d) {
            shown = d->Items();
            QCOMPARE(d->List()->item(1, 1)->text(), QStringLiteral("√"));
            // A click on a field's caption cell toggles its mark; Toggle(3) twice leaves Price
            // shown.
            QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, d->List()->visualItemRect(d->List()->item(1, 0)).center());
            QCOMPARE(d->List()->item(1, 1)->text(), QString());
            d->Toggle(3);
            d->Toggle(3);
            d->OkButton()->click();
        });
        grid.ColVisible();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].Caption, QStringLiteral("数量"));
        // Unchecking Code hides it without moving it.
        QCOMPARE(columnOrder(grid), (QStringList{"Qty", "Code-", "Name", "Price"}));
    }

    void arrowKeysSkipHiddenColumns()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnVisible(1, false);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.DataModel()->index(0, 0));
        // Column 1 is hidden, so Right goes from column 0 straight to column 2, and Left comes
        // back to 0.
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.currentIndex().column(), 2);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.currentIndex().column(), 0);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(ds->RecNo(), 1); // the data set follows the grid
        ds->SetRecNo(3);
        QCOMPARE(grid.currentIndex().row(), 3); // and the grid the data set
    }

    void fieldClickAndDrawEvents()
    {
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QStringList clicked;
        grid.OnFieldClick = [&clicked](TField *f) { clicked << f->FieldName; };
        // A click on the cell at row 1, column 2 reports Qty's field and makes record 1 current.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.DataModel()->index(1, 2)).center());
        QCOMPARE(clicked, QStringList{"Qty"});
        QCOMPARE(ds->RecNo(), 1);
        QSet<QString> drawn;
        grid.OnFieldDraw = [&drawn](QPainter *, const QRect &, int column, QStyleOptionViewItem &option, TField *f) {
            drawn << QStringLiteral("%1:%2").arg(column).arg(f->FieldName);
            // The handler may change the option, and the cell is then painted with that brush.
            option.backgroundBrush = QColor(Qt::red);
        };
        // grab() paints the whole grid, which runs OnFieldDraw for every visible cell.
        const QImage image = grid.grab().toImage();
        QVERIFY(drawn.contains(QStringLiteral("0:Code")));
        QVERIFY(drawn.contains(QStringLiteral("3:Price")));
        // The cell was drawn again with the option the event left.
        const QRect cell = grid.visualRect(grid.DataModel()->index(2, 0));
        // A point inside the cell near its right edge, mapped from viewport to grid coordinates to
        // match the grabbed image.
        const QPoint inCell = grid.viewport()->mapTo(&grid, cell.topLeft() + QPoint(cell.width() - 3, 2));
        QCOMPARE(image.pixelColor(inCell), QColor(Qt::red));
    }

    void gridMenuInOrder()
    {
        TzqDBGrid grid;
        QStringList texts;
        for (QAction *a : grid.PopupMenuZq()->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The exact texts and separators of the grid's popup menu, in order.
        QCOMPARE(texts, (QStringList{"排序", "-", "列选择", "保存表格样式", "-", "导出", "导出到Excel文档", "导出到Html网页文件"}));
        QCOMPARE(grid.ActionExport->text(), QStringLiteral("导出"));
    }

    void exportsNeedTheRight()
    {
        CurOperator.LoginId = QStringLiteral("clerk");
        // Rights lack 10004, the number each export refusal names; all three export paths refuse
        // alike, and no file is written.
        CurOperator.Rights = QStringLiteral(",10006,10008,");
        QTemporaryDir dir;
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        const QString html = dir.filePath(QStringLiteral("a.html"));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.ExportToHtml(html));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.ExportToExcel(dir.filePath(QStringLiteral("a.xlsx"))));
        QVERIFY_THROWS_EXCEPTION(EAbort, grid.Export());
        QCOMPARE(sink->Messages, QStringList(3, QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10004).\t")));
        QVERIFY(!QFile::exists(html));
    }

    void htmlExportAsksAndOpens()
    {
        QTemporaryDir dir;
        QList<QUrl> opened;
        // Records each URL instead of opening it; returning true reports success.
        SetDesktopOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        // Price is hidden and Name gets markup, to check what the page leaves out and how cell
        // text is escaped.
        grid.SetColumnVisible(3, false);
        ds->SetRecNo(0);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("</td><script>"));
        ds->Post();
        const QString file = dir.filePath(QStringLiteral("goods.html"));
        // The sink answers the question asked after the export with yes, so the file is opened
        // once.
        sink->Answers = {true};
        grid.ExportToHtml(file);
        QCOMPARE(sink->Last(), QStringLiteral("\r\n导出成功,是否现在就打开?    "));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(f.readAll());
        // Header cells carry the caption followed by a non-breaking space.
        QVERIFY(page.contains(QStringLiteral("<td nowrap>数量&nbsp;</td>")));
        QVERIFY(!page.contains(QStringLiteral("单价"))); // hidden column
        // Cell text is HTML-escaped, so no script tag appears in the page.
        QVERIFY(page.contains(QStringLiteral("&lt;/td&gt;&lt;script&gt;")));
        QVERIFY(!page.contains(QStringLiteral("<script>")));
        // Answered with no, the second export opens nothing.
        sink->Answers = {false};
        grid.ExportToHtml(file);
        QCOMPARE(opened.size(), 1);
    }

    // No spreadsheet program is needed: the workbook is written where the
    // user says, with what the grid shows, and offered to be opened.
    void excelExportWritesTheShownGridAndAsks()
    {
        QTemporaryDir dir;
        QList<QUrl> opened;
        SetDesktopOpener([&](const QUrl &url) {
            opened << url;
            return false; // nothing opens .xlsx on this machine
        });
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Qty")));
        grid.SetColumnVisible(grid.FindColumn(QStringLiteral("Price")), false);
        grid.MoveColumn(grid.FindColumn(QStringLiteral("Name")), 0);
        const QString file = dir.filePath(QStringLiteral("g.xlsx"));
        sink->Answers = {true};
        grid.ExportToExcel(file);
        // A failed open adds no message: the question is the only one.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n导出成功,是否现在就打开?    ")});
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        // XlsxRows reads the workbook back as one string per row, with the cells joined by "|".
        const QStringList rows = XlsxRows(file);
        // Captions and columns in the grid's order, the hidden price left out,
        // the footer's sum in a last row.
        QCOMPARE(rows.value(0), QStringLiteral("名称|编码|数量"));
        // The first record, code B02, with Name leading because it was moved to column 0.
        QCOMPARE(rows.value(1), QStringLiteral("螺栓|B02|5"));
        // One header row, four records and the sum row make six; 15 is the total Qty of the four
        // goods, and the sum row has no code.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.value(5), QStringLiteral("合计||15"));
        sink->Answers = {false};
        grid.ExportToExcel(file);
        QCOMPARE(opened.size(), 1);
    }

    void footerSumsFollowEdits()
    {
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Qty")));
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Price")));
        // The Qty sum shows as "15" under the shortest format, the Price sum 5.5 shows as "5.50",
        // and Code has no sum, so its footer is empty.
        QCOMPARE(grid.FooterText(2), QStringLiteral("15"));
        QCOMPARE(grid.FooterText(3), QStringLiteral("5.50"));
        QCOMPARE(grid.FooterText(0), QString());
        ds->SetRecNo(0);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(10.0); // not yet posted
        // Row 0's Qty goes from 5 to 10 before posting: 15 - 5 + 10 = 20. Cancel brings back 15.
        QCOMPARE(grid.FooterText(2), QStringLiteral("20"));
        ds->Cancel();
        QCOMPARE(grid.FooterText(2), QStringLiteral("15"));
        AddRow(*ds, {5, QStringLiteral("D"), QStringLiteral("新"), 0.5, 1.0});
        // The new row adds 0.5, giving 15.5.
        QCOMPARE(grid.FooterText(2), QStringLiteral("15.5"));
        ds->SetRecNo(0);
        ds->Delete();
        // Deleting row 0, with its Qty of 5, leaves 10.5.
        QCOMPARE(grid.FooterText(2), QStringLiteral("10.5"));
        grid.IncrementalSearch(QStringLiteral("垫"));
        // The search keeps A01/2 and A01/4, whose quantities make 8; the footer sums only the rows
        // shown.
        QCOMPARE(grid.FooterText(2), QStringLiteral("8"));
    }

    void billGridEnterWalksEditableCells()
    {
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        ds->FieldByName(QStringLiteral("Code"))->ReadOnly = true;
        // Code is read-only through its field and Price through its column; Enter must skip both.
        grid.SetColumnReadOnly(ds->FieldByName(QStringLiteral("Price")), true);
        int newLines = 0;
        grid.OnNewLine = [&newLines] { ++newLines; };
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.setCurrentIndex(grid.DataModel()->index(0, 0));
        QVERIFY(!grid.CellEditing()); // read-only cell
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), grid.DataModel()->index(0, 1));
        QVERIFY(grid.CellEditing());
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), grid.DataModel()->index(0, 2));
        // The next editable cell is Name, in column 1 of the next row, and the data set's record
        // follows.
        QTest::keyClick(&grid, Qt::Key_Return); // past Price (read-only) to the next row
        QCOMPARE(grid.currentIndex(), grid.DataModel()->index(1, 1));
        QCOMPARE(ds->RecNo(), 1);
        grid.setCurrentIndex(grid.DataModel()->index(3, 2));
        // Enter on the last editable cell of the last row calls OnNewLine; this handler adds no
        // row, so the cell stays current.
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(newLines, 1);
        QCOMPARE(grid.currentIndex(), grid.DataModel()->index(3, 2));
    }

    void billGridTypingEditsAndEnterPosts()
    {
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        grid.setCurrentIndex(grid.DataModel()->index(1, 1));
        // A typed character opens the editor with that character already in it, and Y is added in
        // the editor.
        QTest::keyClicks(&grid, QStringLiteral("X"));
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keyClicks(editor, QStringLiteral("Y"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter posts the edit and moves on, so the test waits for the current index to change.
        QTRY_COMPARE(grid.currentIndex(), grid.DataModel()->index(1, 2));
        QCOMPARE(ds->GetState(), TMemDataSet::State::Browse); // posted on leaving the cell
        QCOMPARE(ds->ValueAt(1, 2).toString(), QStringLiteral("XY"));
    }

    // Typed texts per field kind: what is stored, what is said, and whether
    // the cell stays in edit with the text kept for correcting.
    void billGridNumberCells_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QVariant>("stored"); // invalid: unchanged
        QTest::addColumn<QString>("message"); // empty: none
        const QVariant unchanged;
        const QString notNumber = QStringLiteral("%1: \"%2\" 不是有效的数字.");
        QTest::newRow("qty: decimal") << "Qty" << "13.5" << QList<bool>() << QVariant(13.5) << QString();
        QTest::newRow("qty: grouped") << "Qty" << "1,250" << QList<bool>() << QVariant(1250.0) << QString();
        QTest::newRow("qty: letters refused") << "Qty" << "abc" << QList<bool>() << unchanged
                                              << notNumber.arg(QStringLiteral("数量"), QStringLiteral("abc"));
        QTest::newRow("qty: ab13.5 is not 135") << "Qty" << "ab13.5" << QList<bool>() << unchanged
                                                << notNumber.arg(QStringLiteral("数量"), QStringLiteral("ab13.5"));
        QTest::newRow("qty: negative refused") << "Qty" << "-3" << QList<bool>() << unchanged
                                               << QStringLiteral("数量不能为负数.");
        // An emptied Qty is stored as a null double.
        QTest::newRow("qty: emptied") << "Qty" << "" << QList<bool>() << QVariant(QMetaType(QMetaType::Double)) << QString();
        // Price asks, and sink->Answers decides: yes stores -1.5, while no leaves the value
        // unchanged and the cell in edit.
        QTest::newRow("price: negative asked, yes") << "Price" << "-1.5" << QList<bool>{true} << QVariant(-1.5)
                                                    << QStringLiteral("单价为负数, 确实要这样输入吗?");
        QTest::newRow("price: negative asked, no") << "Price" << "-1.5" << QList<bool>{false} << unchanged
                                                   << QStringLiteral("单价为负数, 确实要这样输入吗?");
        QTest::newRow("price: two points") << "Price" << "1.2.5" << QList<bool>() << unchanged
                                           << notNumber.arg(QStringLiteral("单价"), QStringLiteral("1.2.5"));
        QTest::newRow("tax: whole") << "Tax" << "13" << QList<bool>() << QVariant(13) << QString();
        QTest::newRow("tax: 13.5 is no whole number") << "Tax" << "13.5" << QList<bool>() << unchanged
                                                      << QStringLiteral("税率: \"13.5\" 不是有效的整数.");
        // Tax has no sign rule, so negative values pass.
        QTest::newRow("tax: negative allowed") << "Tax" << "-1" << QList<bool>() << QVariant(-1) << QString();
    }
    void billGridNumberCells()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        // A data set of its own, with an integer Tax field and two rows.
        ds->ClearFields();
        ds->AddField(QStringLiteral("Id"), TFieldType::Integer, 0, false, QStringLiteral("序号"));
        ds->AddField(QStringLiteral("Code"), TFieldType::String, 20, true, QStringLiteral("编码"));
        ds->AddField(QStringLiteral("Name"), TFieldType::String, 40, true, QStringLiteral("名称"));
        ds->AddField(QStringLiteral("Qty"), TFieldType::Float, 0, true, QStringLiteral("数量"));
        ds->AddField(QStringLiteral("Price"), TFieldType::Currency, 0, true, QStringLiteral("单价"));
        ds->AddField(QStringLiteral("Tax"), TFieldType::Integer, 0, true, QStringLiteral("税率"));
        ds->CreateDataSet();
        AddRow(*ds, {1, QStringLiteral("B02"), QStringLiteral("螺栓"), 5.0, 1.5, 0});
        AddRow(*ds, {2, QStringLiteral("A01"), QStringLiteral("垫圈"), 7.0, 0.25, 0});
        ds->First();
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetFieldSignRule(QStringLiteral("Qty"), TSignRule::Refuse);
        grid.SetFieldSignRule(QStringLiteral("Price"), TSignRule::Ask);
        sink->Answers = answers;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        const int column = grid.FindColumn(field);
        const QVariant before = ds->ValueAt(0, ds->FieldByName(field)->Index());
        grid.setCurrentIndex(grid.DataModel()->index(0, column));
        // F2 opens the editor; its text is selected and deleted before the test types.
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets queued handling of the commit run before the checks.
        QTest::qWait(20);
        // The last message is empty when nothing was said.
        QCOMPARE(sink->Last(), message);
        const QVariant now = ds->ValueAt(0, ds->FieldByName(field)->Index());
        // Refused: the stored value is unchanged.
        if (!stored.isValid()) {
            QCOMPARE(now, before);
            // Still editing this cell, the typed text kept.
            QCOMPARE(grid.currentIndex(), grid.DataModel()->index(0, column));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
            QCOMPARE(editor->text(), typed);
            return;
        }
        // Accepted: null must match null, or the number must match, and Enter has moved to another
        // cell.
        QCOMPARE(now.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(now.toDouble(), stored.toDouble());
        QVERIFY(grid.currentIndex() != grid.DataModel()->index(0, column)); // Enter moved on
    }

    void refusedCellKeepsItsPlaceOnAClickElsewhere()
    {
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        const int qty = grid.FindColumn(QStringLiteral("Qty"));
        grid.setCurrentIndex(grid.DataModel()->index(0, qty));
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("x1"));
        const QRect other = grid.visualRect(grid.DataModel()->index(2, grid.FindColumn(QStringLiteral("Name"))));
        // A click on another row while the text is refused must not take the cell away.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, other.center());
        QTRY_COMPARE(grid.currentIndex(), grid.DataModel()->index(0, qty));
        QCOMPARE(sink->Last(), QStringLiteral("数量: \"x1\" 不是有效的数字."));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
        // Qty kept its old value of 5.
        QCOMPARE(ds->ValueAt(0, ds->FieldByName(QStringLiteral("Qty"))->Index()).toDouble(), 5.0);
        // The corrected text goes in through the same editor and is stored on Return.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("4"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(ds->ValueAt(0, ds->FieldByName(QStringLiteral("Qty"))->Index()).toDouble(), 4.0);
    }

    void billGridColoursReadOnlyCells()
    {
        BillProbe grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnReadOnly(ds->FieldByName(QStringLiteral("Code")), true);
        const auto colourOf = [&grid](int row, int column) {
            QStyleOptionViewItem option;
            // InitCellStyle fills the option as it would for painting, so the background brush can
            // be read without drawing.
            grid.InitCellStyle(option, grid.DataModel()->index(row, column));
            return option.backgroundBrush.color();
        };
        QCOMPARE(colourOf(0, 0), QColor(255, 251, 240)); // record 1
        QCOMPARE(colourOf(1, 0), QColor(192, 220, 192)); // record 2
        QCOMPARE(colourOf(2, 0), QColor(255, 251, 240));
        // An editable cell stays white.
        QCOMPARE(colourOf(1, 1), QColor(Qt::white));
    }

    void billGridShiftClickSelectsRows()
    {
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.DataModel()->index(1, 1)).center());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid.visualRect(grid.DataModel()->index(3, 0)).center());
        // Shift-click selects whole rows from the first clicked row, 1, down to 3.
        QCOMPARE(grid.SelectedRows(), (QList<int>{1, 2, 3}));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid.visualRect(grid.DataModel()->index(0, 0)).center());
        // The anchor stays at row 1, so a shift-click on row 0 gives rows 0 and 1.
        QCOMPARE(grid.SelectedRows(), (QList<int>{0, 1}));
    }
    // The last row lies wholly above the footer after Ctrl+End, after the
    // wheel and at the bottom of the scroll bar, with and without a
    // horizontal scroll bar; the current cell is always shown.
    void lastRowStaysAboveTheFooter_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::newRow("40 rows") << 40 << 500;
        QTest::newRow("30 rows, horizontal scroll bar") << 30 << 200;
        QTest::newRow("12 rows, just too many") << 12 << 500;
    }
    void lastRowStaysAboveTheFooter()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        // FillGoods gives four rows, so adding Ids 5 up to rows makes rows records in all.
        for (int i = 5; i <= rows; ++i)
            AddRow(*ds, {i, QStringLiteral("C%1").arg(i), QStringLiteral("货"), 1.0, 2.0});
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Qty")));
        grid.resize(width, 230);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget *footer = grid.findChild<QWidget *>(QStringLiteral("GridFooter"));
        QVERIFY(footer && footer->isVisible());
        const QModelIndex last = grid.DataModel()->index(rows - 1, 1);
        // The whole height of the last row lies in the viewport, above the footer.
        const auto lastShown = [&] {
            const QRect cell = grid.visualRect(last);
            const QRect inGrid = cell.translated(grid.viewport()->geometry().topLeft());
            // cell is in viewport coordinates; shifted by the viewport's offset, it is compared
            // with the footer in the grid's coordinates.
            return cell.top() >= 0 && cell.bottom() < grid.viewport()->height() && inGrid.bottom() < footer->geometry().top();
        };
        grid.setFocus();
        grid.setCurrentIndex(grid.DataModel()->index(0, 1));
        // Ctrl+End goes to the last row.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.currentIndex().row(), rows - 1);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
        QVERIFY(lastShown());
        grid.verticalScrollBar()->setValue(0);
        // At the top, the last row is out of view, so the later checks show real scrolling.
        QVERIFY(!lastShown());
        for (int i = 0; i < rows; ++i) {
            // One notch downward (-120) per event.
            QWheelEvent wheel(QPointF(20, 20), grid.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid.viewport(), &wheel);
        }
        QVERIFY(lastShown());
        grid.verticalScrollBar()->setValue(0);
        // The scroll bar's maximum must already leave the last row above the footer.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(lastShown());
        // A row made current by the data set is brought into view too.
        ds->SetRecNo(0);
        ds->SetRecNo(rows - 1);
        QVERIFY(lastShown());
    }

    // Without a saved layout the columns take the room their caption and
    // their rows need, at least the field's display width; a long text stops
    // at a bound (the rest shows on hover), a number never does.
    void defaultColumnsFitTheirContent_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short code keeps its width") << "Code" << QVariant(QStringLiteral("A1")) << true;
        QTest::newRow("long code") << "Code" << QVariant(QStringLiteral("WX-2026-000123-B")) << true;
        QTest::newRow("long name") << "Name" << QVariant(QStringLiteral("不锈钢六角头螺栓 M12x80 全牙 A2-70")) << true;
        QTest::newRow("name past the bound")
            << "Name" << QVariant(QStringLiteral("不锈钢六角头螺栓").repeated(8)) << false;
        QTest::newRow("large quantity") << "Qty" << QVariant(123456789.125) << true;
        QTest::newRow("large price") << "Price" << QVariant(1234567.89) << true;
    }
    void defaultColumnsFitTheirContent()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, whole);
        // Row 2 gets the test value before the grid is built, so the default sizing measures it.
        ds->SetRecNo(2);
        ds->Edit();
        ds->FieldByName(field)->SetValue(value);
        ds->Post();
        TzqDBGrid grid(nullptr, 31998); // never saved
        grid.SetDataSet(ds.get());
        const int column = grid.FindColumn(field);
        QCOMPARE(CellShownWhole(grid, 2, column), whole);
        // A column is never narrower than its display width, and a name cut short stays under 400.
        QVERIFY(grid.columnWidth(column) >= ds->FieldByName(field)->DisplayWidth);
        if (!whole)
            QVERIFY(grid.columnWidth(column) < 400);
        for (int c = 0; c < grid.ColumnCount(); ++c) // the caption too
            QVERIFY(grid.horizontalHeader()->fontMetrics().horizontalAdvance(grid.ColumnField(c)->Caption())
                    < grid.columnWidth(c));
    }

    // Sized once: rows that come later, searches and the user's own widths
    // are not sized over; a text cut short shows whole in its tool tip.
    void columnsAreSizedOnce()
    {
        TMemDataSet later;
        // Still, the Name column has only its display width.
        MakeGoods(later); // no rows yet, as a list read in the background
        TzqDBGrid grid(nullptr, 31997);
        grid.SetDataSet(&later);
        const int name = grid.FindColumn(QStringLiteral("Name"));
        QCOMPARE(grid.columnWidth(name), 120); // the display width: no rows to measure
        const QString longName = QStringLiteral("不锈钢六角头螺栓 M12x80 全牙");
        // The first rows arrive while controls are off; EnableControls then does the one sizing
        // that fits the long name.
        later.DisableControls();
        AddRow(later, {1, QStringLiteral("B02"), longName, 5.0, 1.5});
        later.EnableControls();
        QVERIFY(CellShownWhole(grid, 0, name));
        const int sized = grid.columnWidth(name);
        grid.setColumnWidth(name, 90); // the user's width
        // Filtering and unfiltering re-read the rows but leave the user's 90.
        later.SetFilterText(QStringLiteral("Code like '%B%'"));
        later.SetFiltered(true);
        QCOMPARE(grid.columnWidth(name), 90);
        later.SetFiltered(false);
        QCOMPARE(grid.columnWidth(name), 90);
        QVERIFY(sized > 90);
        // At 90 the long name no longer fits, so the sizing was not repeated.
        QVERIFY(!CellShownWhole(grid, 0, name));
    }

    // A saved layout is used as saved, except that a number column grows
    // until its figures show whole.
    void savedLayoutKeepsItsWidthsButNumbersShowWhole()
    {
        {
            TzqDBGrid grid(nullptr, 701);
            grid.SetDataSet(ds.get());
            // Layout 701 stores Name and Price at 30 pixels.
            grid.setColumnWidth(grid.FindColumn(QStringLiteral("Name")), 30);
            grid.setColumnWidth(grid.FindColumn(QStringLiteral("Price")), 30);
            grid.SaveLayout();
        }
        ds->SetRecNo(1);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Price"))->SetValue(1234567.89);
        ds->Post();
        TzqDBGrid grid(nullptr, 701);
        grid.SetDataSet(ds.get());
        QCOMPARE(grid.columnWidth(grid.FindColumn(QStringLiteral("Name"))), 30);
        const int price = grid.FindColumn(QStringLiteral("Price"));
        // 1,234,567.89 does not fit in 30 pixels, so Price grows until every row shows whole,
        // while Name keeps its 30.
        QVERIFY(grid.columnWidth(price) > 30);
        for (int row = 0; row < ds->RecordCount(); ++row)
            QVERIFY(CellShownWhole(grid, row, price));

        // A figure typed later widens the column too.
        const int qty = grid.FindColumn(QStringLiteral("Qty"));
        ds->SetRecNo(3);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(98765432.5);
        ds->Post();
        QVERIFY(CellShownWhole(grid, 3, qty));
    }

    // Reloading the rows (a save, a refresh) keeps the place the user
    // scrolled to in a grid wider than its window.
    void reloadKeepsTheHorizontalPosition()
    {
        TzqBillGrid grid(nullptr, 31996);
        grid.SetDataSet(ds.get());
        for (int c = 0; c < grid.ColumnCount(); ++c)
            grid.setColumnWidth(c, 200);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int price = grid.FindColumn(QStringLiteral("Price"));
        // Making a Price cell current scrolls the grid to the right.
        grid.setCurrentIndex(grid.model()->index(1, price));
        const int scrolled = grid.horizontalScrollBar()->value();
        QVERIFY(scrolled > 0);
        ds->SetSort(QStringLiteral("Id")); // the rows are read again: the model is reset
        // After the reset, both the horizontal scroll and the current column are unchanged.
        QCOMPARE(grid.horizontalScrollBar()->value(), scrolled);
        QCOMPARE(grid.currentIndex().column(), price);
    }

    // A footer figure wider than its column is drawn whole in a smaller
    // font, or the column grows; its left side is never cut off.
    void footerShowsWholeFigures_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << 1.5 << "5.50";
        // The other rows add 4, so the footer total equals the figure shown, as in 11561456 + 4 =
        // 11,561,460.00.
        QTest::newRow("eleven million") << 11561460.0 - 4.0 << "11,561,460.00";
        QTest::newRow("two hundred thousand") << 207281.42 - 4.0 << "207,281.42";
        QTest::newRow("far too wide") << 123456789012.0 - 4.0 << "123,456,789,012.00";
    }
    void footerShowsWholeFigures()
    {
        QFETCH(double, price);
        QFETCH(QString, shown);
        // The other rows add 4.00 (0.25 + 0.75 + 3.00).
        ds->SetRecNo(0);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Price"))->SetValue(price);
        ds->Post();
        TzqBillGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Price")));
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int column = grid.FindColumn(QStringLiteral("Price"));
        QCOMPARE(grid.FooterText(column), shown);
        // FooterTextRect is where the figure is drawn; it must hold the text in FooterFont and
        // stay within the column's header section.
        const QRect cell = grid.FooterTextRect(column);
        const QFontMetrics metrics(grid.FooterFont(column));
        QVERIFY2(metrics.horizontalAdvance(shown) <= cell.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(metrics.horizontalAdvance(shown)).arg(cell.width())));
        QVERIFY(cell.left() >= grid.horizontalHeader()->sectionViewportPosition(column));
        QVERIFY(cell.right() < grid.horizontalHeader()->sectionViewportPosition(column)
                                   + grid.horizontalHeader()->sectionSize(column));
        // In the grid's own font, however wide the figure.
        QCOMPARE(grid.FooterFont(column), grid.font());
    }

    // Rows that fill the room without the footer row but not with it once
    // made the scroll bar show and hide for good after a click on a row (the
    // window froze). Every height around that point settles.
    void footerRoomNeverMakesTheScrollBarFlicker()
    {
        // 33 more rows make 37.
        for (int i = 5; i <= 37; ++i)
            AddRow(*ds, {i, QStringLiteral("C%1").arg(i), QStringLiteral("货"), 1.0, 2.0});
        TzqDBGrid grid;
        grid.SetDataSet(ds.get());
        grid.SetColumnSum(ds->FieldByName(QStringLiteral("Qty")));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QScrollBar *bar = grid.verticalScrollBar();
        // Counts the scroll bar's shows and hides; a flickering grid is
        // hidden, which ends the loop so that the test fails instead of hanging.
        struct TToggles : QObject {
            QWidget *Grid = nullptr;
            int Count = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // More than 20 shows or hides at one height hide the grid, which the check below
                // then reports.
                if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && ++Count > 20)
                    Grid->hide();
                return false;
            }
        } toggles;
        toggles.Grid = &grid;
        bar->installEventFilter(&toggles);
        const int rowHeight = grid.verticalHeader()->defaultSectionSize();
        // The height of all 37 rows plus the header. The loop walks from 4 pixels short of that to
        // three rows beyond it.
        const int rowsHeight = 37 * rowHeight + grid.horizontalHeader()->height();
        for (int height = rowsHeight - 4; height <= rowsHeight + 3 * rowHeight; ++height) {
            toggles.Count = 0;
            // The frame is added on both sides, so height is the inner height.
            grid.resize(500, height + 2 * grid.frameWidth());
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            // A click on a row, here row 3, is what set off the flicker.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.DataModel()->index(3, 1)).center());
            for (int i = 0; i < 50; ++i)
                QCoreApplication::processEvents();
            // A few toggles while the grid settles are allowed; more than 4 at one height count as
            // flicker.
            QVERIFY2(grid.isVisible() && toggles.Count <= 4,
                     qPrintable(QStringLiteral("height %1: the scroll bar showed or hid %2 times")
                                    .arg(height)
                                    .arg(toggles.Count)));
        }
    }
};

XIANGBO_TEST(TestZqDBGrid);
#include "tst_zqdbgrid.moc"
