/*
 * Tests the export wizard TDataExporterFrm over the goods dataset. It covers the field lists and
 * move buttons, the selected-fields text, the file extension that follows the format, the two-page
 * navigation, the validation messages and the files written. Each test gets a fresh dataset and a
 * recording message sink from init. The sink replies to the dialog's questions in the order given
 * in Answers. Desktop open requests land in opened instead of starting a program.
 */
#include "GridTestData.h"
#include "app/ui/Application.h"
#include "data/MemDataSet.h"
#include "print/ui/DataExporterFrm.h"
#include "screens/GridExport.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects the item texts in row order, so a whole list compares in one QCOMPARE.
QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Clicks the item's centre on the viewport so the selection changes as it would for a user; the
// item rectangles are only laid out once the dialog is shown.
void clickItem(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestDataExporter : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Held by pointer so that init can replace it with a freshly filled set before each test.
    std::unique_ptr<TMemDataSet> ds;
    // URLs the dialog asked the desktop to open; the test opener records them here.
    QList<QUrl> opened;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        ds = std::make_unique<TMemDataSet>();
        FillGoods(*ds);
        opened.clear();
        // The replacement opener only records the URL and returns true as success.
        SetDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    // The opener lambda captures this, so it is cleared after every test rather than left set past
    // the test object.
    void cleanup() { SetDesktopOpener(nullptr); }

    // Expects all five fields available in field order under their captions, nothing selected,
    // page 0, and no format (-1). The Prior button and all four move buttons start disabled.
    void startsWithEveryFieldOnPageOne()
    {
        TDataExporterFrm dlg(nullptr, ds.get());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("导出..."));
        // The hidden Id field is offered too, under its label.
        QCOMPARE(texts(dlg.AvailableList()), (QStringList{"序号", "编码", "名称", "数量", "单价"}));
        QCOMPARE(dlg.SelectedList()->count(), 0);
        QCOMPARE(dlg.Page(), 0);
        QCOMPARE(dlg.FormatIndex(), -1);
        QVERIFY(!dlg.PriorButton()->isEnabled());
        for (QPushButton *b : {dlg.AddButton(), dlg.RemoveButton(), dlg.UpButton(), dlg.DownButton()})
            QVERIFY(!b->isEnabled());
    }

    // Traces the list moves. Adding 单价, then 数量, then 编码 leaves 序号 and 名称 available. A
    // double-click on 序号 adds it too. Three Up presses lift 编码 from row 2 to the top, the third
    // doing nothing, and one Down puts it back at row 1.
    void movingEntriesAndOrder()
    {
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickItem(dlg.AvailableList(), 4);
        QVERIFY(dlg.AddButton()->isEnabled());
        dlg.AddButton()->click(); // 单价, the last one: selection goes to the new last
        // After the last row is moved out, the current row falls to the new last row, 3 (数量).
        QCOMPARE(dlg.AvailableList()->currentRow(), 3);
        dlg.AddButton()->click(); // 数量
        clickItem(dlg.AvailableList(), 1);
        dlg.AddButton()->click(); // 编码: selection stays at position 1 (名称)
        QCOMPARE(dlg.AvailableList()->currentItem()->text(), QStringLiteral("名称"));
        QCOMPARE(texts(dlg.SelectedList()), (QStringList{"单价", "数量", "编码"}));
        clickItem(dlg.AvailableList(), 0);
        // Double-clicking an available item adds it just as the Add button does.
        QTest::mouseDClick(dlg.AvailableList()->viewport(), Qt::LeftButton, {},
                           dlg.AvailableList()->visualItemRect(dlg.AvailableList()->item(0)).center());
        QCOMPARE(texts(dlg.AvailableList()), QStringList{"名称"});

        clickItem(dlg.SelectedList(), 2);
        QVERIFY(dlg.UpButton()->isEnabled());
        dlg.UpButton()->click();
        dlg.UpButton()->click();
        dlg.UpButton()->click(); // at the top: nothing
        QCOMPARE(texts(dlg.SelectedList()), (QStringList{"编码", "单价", "数量", "序号"}));
        QCOMPARE(dlg.SelectedList()->currentRow(), 0);
        dlg.DownButton()->click();
        QCOMPARE(texts(dlg.SelectedList()), (QStringList{"单价", "编码", "数量", "序号"}));
        QCOMPARE(dlg.SelectedFields(), QStringLiteral("单价\n编码\n数量\n序号"));
        // These are the fields' positions in the dataset, not list rows: 单价 is field 4, 编码 1, 数量 3
        // and 序号 0.
        QCOMPARE(dlg.SelectedFieldIndexes(), (QList<int>{4, 1, 3, 0}));
        dlg.RemoveButton()->click(); // 编码 back to the end of the available list
        QCOMPARE(texts(dlg.AvailableList()), (QStringList{"名称", "编码"}));
        // Removing row 1 lets 数量 move up into it, and it becomes current.
        QCOMPARE(dlg.SelectedList()->currentItem()->text(), QStringLiteral("数量"));
    }

    // Captions are separated by line breaks. An unknown caption (没有) is skipped, and the fields
    // left available keep their dataset order.
    void selectedFieldsProperty()
    {
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.SetSelectedFields(QStringLiteral("数量\n没有\n编码"));
        QCOMPARE(texts(dlg.SelectedList()), (QStringList{"数量", "编码"}));
        QCOMPARE(texts(dlg.AvailableList()), (QStringList{"序号", "名称", "单价"}));
        // An empty string leaves the current selection as it was, so two fields stay selected.
        dlg.SetSelectedFields(QString());
        QCOMPARE(dlg.SelectedList()->count(), 2);
    }

    // Format indexes map to extensions: 1 to xls, 2 to html, 3 to csv. A name with no extension
    // gains one, and an empty name stays empty.
    void formatChangesTheFileExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("txt to csv") << QStringLiteral("/tmp/goods.txt") << 3 << QStringLiteral("/tmp/goods.csv");
        QTest::newRow("to html") << QStringLiteral("/tmp/goods.txt") << 2 << QStringLiteral("/tmp/goods.html");
        QTest::newRow("to xls") << QStringLiteral("goods") << 1 << QStringLiteral("goods.xls");
        QTest::newRow("empty stays empty") << QString() << 0 << QString();
    }
    void formatChangesTheFileExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, expected);
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.FileEdit()->setText(typed);
        dlg.SetFormatIndex(format);
        QCOMPARE(dlg.FileEdit()->text(), expected);
    }

    // On page 1, Next becomes the OK button and Prior is enabled. Going back keeps the chosen
    // format and fields. Going forward again must show them unchanged.
    void wizardPagesKeepTheChoices()
    {
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        dlg.SetSelectedFields(QStringLiteral("编码"));
        dlg.NextButton()->click();
        QCOMPARE(dlg.Page(), 1);
        QCOMPARE(dlg.NextButton()->text(), QStringLiteral("确定(&N)"));
        QVERIFY(dlg.PriorButton()->isEnabled());
        dlg.SetFormatIndex(3);
        dlg.PriorButton()->click();
        QCOMPARE(dlg.Page(), 0);
        QCOMPARE(dlg.NextButton()->text(), QStringLiteral("下一步(&N)"));
        QVERIFY(!dlg.PriorButton()->isEnabled());
        // Prior only changes the page; it must not close the dialog.
        QVERIFY(dlg.isVisible());
        dlg.NextButton()->click();
        QCOMPARE(dlg.FormatIndex(), 3);
        QCOMPARE(dlg.SelectedFields(), QStringLiteral("编码"));
    }

    // Checks the validation order: no columns, then no format, then no file, each shown with the
    // plain icon while the dialog stays open. The blank-file check treats a name of spaces as
    // empty.
    void checksKeepTheDialogOpen()
    {
        QTemporaryDir dir;
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        // The first click only reaches page 1; the second tries to finish with nothing selected.
        dlg.NextButton()->click();
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        QCOMPARE(sink->Icons.last(), TMessageSink::Icon::Plain);
        dlg.SetSelectedFields(QStringLiteral("编码"));
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("必须指定要导出的格式."));
        QCOMPARE(sink->Icons.last(), TMessageSink::Icon::Plain);
        dlg.SetFormatIndex(0);
        dlg.FileEdit()->setText(QStringLiteral("   "));
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("必须指定要导出的文件位置."));
        QCOMPARE(sink->Icons.last(), TMessageSink::Icon::Plain);
        QVERIFY(dlg.isVisible());

        const QString file = dir.filePath(QStringLiteral("old.txt"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep");
        old.close();
        dlg.FileEdit()->setText(file);
        // Declining the overwrite question must keep the dialog, the typed file, the selection and
        // the old contents.
        sink->Answers = {false};
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.FileEdit()->text(), file);
        QCOMPARE(dlg.SelectedFields(), QStringLiteral("编码"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("keep"));
        old.close();

        // Yes overwrites; the open offer is declined.
        sink->Answers = {true, false};
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n数据导出成功,共 4条记录,是否现在就打开?    "));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(opened.isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The text format writes the caption row, then one line per record. Each field is followed
        // by a tab and each line ends with CR LF.
        QCOMPARE(old.readAll(), QByteArray("编码\t\r\nB02\t\r\nA01\t\r\nC03\t\r\nA01\t\r\n"));
    }

    // Gives the first record a name holding a comma, quotes and CR LF, then filters field 2 for
    // M8, which leaves only that record. The CSV must quote the field, double its quotes, write
    // Qty 5.0 as 5 and open the file once the user answers yes.
    void csvExportWithQuotingAndOpen()
    {
        QTemporaryDir dir;
        ds->SetRecNo(0);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("M8, \"粗\"\r\n牙"));
        ds->Post();
        // Field 2 is Name, so the filter keeps only the record just edited.
        ds->SetFilterExpr(TFilterExpr::Contains(2, QStringLiteral("M8")));
        ds->SetFiltered(true);
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        dlg.SetSelectedFields(QStringLiteral("名称\n数量"));
        dlg.NextButton()->click();
        dlg.SetFormatIndex(3);
        const QString file = dir.filePath(QStringLiteral("g.csv"));
        dlg.FileEdit()->setText(file);
        sink->Answers = {true};
        dlg.NextButton()->click();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n数据导出成功,共 1条记录,是否现在就打开?    "));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("名称,数量,\r\n\"M8, \"\"粗\"\"\r\n牙\",5,\r\n"));
    }

    // The name is typed as g.txt, but choosing format 2 renames it, so the page is written to
    // g.html.
    void htmlExportThroughTheDialog()
    {
        QTemporaryDir dir;
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        dlg.SetSelectedFields(QStringLiteral("编码"));
        dlg.NextButton()->click();
        dlg.FileEdit()->setText(dir.filePath(QStringLiteral("g.txt")));
        dlg.SetFormatIndex(2);
        dlg.NextButton()->click();
        QFile f(dir.filePath(QStringLiteral("g.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each cell of the HTML table ends with a non-breaking space, and each row sits on its own
        // CR LF lines.
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("<tr>\r\n<td nowrap>C03&nbsp;</td>\r\n</tr>")));
    }

    // Cancel on page 1 must reject the dialog without writing the chosen file.
    void cancelWritesNothing()
    {
        QTemporaryDir dir;
        TDataExporterFrm dlg(nullptr, ds.get());
        dlg.show();
        dlg.SetSelectedFields(QStringLiteral("编码"));
        dlg.NextButton()->click();
        dlg.SetFormatIndex(0);
        dlg.FileEdit()->setText(dir.filePath(QStringLiteral("x.txt")));
        dlg.CancelButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.txt"))));
    }
};

XIANGBO_TEST(TestDataExporter);
#include "tst_dataexporter.moc"
