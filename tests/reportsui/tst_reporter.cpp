/*
 * Drives the report chooser frame and the preview frame with stored list templates. The tests
 * cover listing a group's templates, checking permissions, creating, renaming and deleting through
 * the toolbar, and placing the chooser near the pointer. They also cover previewing, printing and
 * exporting rendered pages. init replaces the frame's input box and preview shower with recorders,
 * so prompts are answered from the answers queue and previews are counted instead of shown.
 * Confirmations and messages go through the recording sink. The operator starts with rights 10002
 * and 10003, which the tests tie to printing and designing.
 */
#include "ListFixtures.h"

#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/ui/PreviewExport.h"
#include "print/ui/PreviewFrm.h"
#include "print/ui/Reporter.h"
#include "print/ui/ReporterFrm.h"
#include "session/Company.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// The message every template command shows when nothing is selected in the list.
const QString SelectFirst = QStringLiteral("\r\n请先从左框列表中选中您要操作的项目.\t");

// Reads the page count that pdfinfo reports; -1 when the process does not finish or prints no
// Pages line.
int PdfPageCount(const QString &fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fileName});
    if (!p.waitForFinished())
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One member of a zip file (xlsx, odt) as text; empty when unzip is missing.
QString ZipMember(const QString &zip, const QString &member)
{
    // unzip -p writes the member's bytes to standard output, which is read back as UTF-8 text.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished())
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Titles in the order the frame's list widget shows them.
QStringList ListTitles(const TReporterFrm &frm)
{
    QStringList out;
    for (int i = 0; i < frm.List()->count(); ++i)
        out << frm.List()->item(i)->text();
    return out;
}

// A stored list template of group 1041 over MakePurchaseList.
int StoreListTemplate(const QString &title, int groupId = 1041)
{
    auto ds = MakePurchaseList(1);
    TRep rep;
    // AddTemplate creates the row first so LoadTemplate has an id to open; SaveTemplate then
    // writes the built layout back under that id.
    const int id = TRep::AddTemplate(title, groupId);
    rep.LoadTemplate(id);
    BuildListTemplate(rep.Report(), *ds, title);
    rep.SaveTemplate();
    return id;
}

} // namespace

class TestReporter : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    QList<QStringList> inputs; // caption, prompt, prefilled text of each input box
    QStringList answers; // texts typed; an empty queue cancels
    // Number of preview calls and the page count of the latest one, both set by the preview hook.
    int previews = 0;
    int previewPages = 0;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->ExecSql(QStringLiteral("delete from report"));
        // Rights hold comma-separated codes; 10002 lets the operator print and 10003 lets them
        // design, as the permission tests show.
        CurOperator.LoginId = QStringLiteral("buyer");
        CurOperator.Rights = QStringLiteral(",10002,10003,");
        inputs.clear();
        answers.clear();
        previews = previewPages = 0;
        // Records every prompt and answers it from the queue; an empty queue returns false, which
        // the frame treats as cancel.
        TReporterFrm::InputBox = [this](QWidget *, const QString &caption, const QString &prompt, QString &text) {
            inputs.append({caption, prompt, text});
            if (answers.isEmpty())
                return false;
            text = answers.takeFirst();
            return true;
        };
        // Stands in for the preview window: counts calls and keeps the rendered page count instead
        // of opening anything.
        TReporterFrm::PreviewShower = [this](TRep &rep, QWidget *) {
            ++previews;
            previewPages = int(rep.Prepared().size());
        };
    }
    void cleanup()
    {
        Company.Clear();
        CurOperator.Clear();
        db.reset();
    }

    void listShowsTheGroupSortedByTitle()
    {
        // Ids follow the order of storing: 乙样式 gets 1, 甲样式 2, and the other group's template 3.
        // The list shows 乙样式 first and selects it.
        StoreListTemplate(QStringLiteral("乙样式"));
        StoreListTemplate(QStringLiteral("甲样式"));
        StoreListTemplate(QStringLiteral("别的组"), 1047);
        TReporterFrm frm;
        frm.SetGroupId(1041);
        QCOMPARE(ListTitles(frm), QStringList({QStringLiteral("乙样式"), QStringLiteral("甲样式")}));
        QCOMPARE(frm.SelectedId(), 1);
        // Switching the group reloads the list and selects that group's first item.
        frm.SetGroupId(1047);
        QCOMPARE(ListTitles(frm), QStringList({QStringLiteral("别的组")}));
        QCOMPARE(frm.SelectedId(), 3);
    }

    void withoutDesignRightToolbarIsOffButPreviewWorks()
    {
        // With print right only, the four template-changing commands are disabled, but preview
        // still works.
        CurOperator.Rights = QStringLiteral(",10002,");
        StoreListTemplate(QStringLiteral("到货列表"));
        auto ds = MakePurchaseList(3);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        TReporterFrm frm;
        frm.SetReper(&rep);
        frm.SetCanDesign(CurOperator.HasRight(10003));
        frm.SetGroupId(1041);
        for (QAction *a : {frm.NewAction(), frm.DeleteAction(), frm.RenameAction(), frm.DesignAction()})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        frm.show();
        // Preview renders the three-row list on one page, accepts the dialog and hides it.
        frm.PreviewButton()->click();
        QCOMPARE(previews, 1);
        QCOMPARE(previewPages, 1);
        QVERIFY(rep.Prepared().first().Texts().contains(QStringLiteral("螺丝钉P003")));
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QVERIFY(!frm.isVisible());

        // Granting design later enables the four commands without reloading the group.
        frm.SetCanDesign(true);
        for (QAction *a : {frm.NewAction(), frm.DeleteAction(), frm.RenameAction(), frm.DesignAction()})
            QVERIFY(a->isEnabled());
    }

    void doubleClickPreviews()
    {
        StoreListTemplate(QStringLiteral("到货列表"));
        auto ds = MakePurchaseList(2);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        TReporterFrm frm;
        frm.SetReper(&rep);
        frm.SetGroupId(1041);
        // Emitting the signal stands in for a real double click; it previews the clicked item and
        // sets that template on the reporter.
        emit frm.List()->itemDoubleClicked(frm.List()->item(0));
        QCOMPARE(previews, 1);
        QCOMPARE(rep.TemplateId(), 1);
    }

    void withoutPrintRightNothingOpens()
    {
        // With design right alone, ShowReporter shows the missing-right message naming 10002 and
        // aborts with EAbort, leaving no frame open.
        CurOperator.Rights = QStringLiteral(",10003,");
        TProjRep rep;
        bool aborted = false;
        try {
            ShowReporter(rep, 1041);
        } catch (const EAbort &) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(sink->Messages,
                 QStringList({QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t")}));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TReporterFrm *>(w));

        sink->Clear();
        aborted = false;
        auto ds = MakePurchaseList(1);
        try {
            // PrintDataSets also aborts with a single message and stores no default template.
            PrintDataSets({ds.get()}, 1041);
        } catch (const EAbort &) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(sink->Messages.size(), 1);
        QCOMPARE(Database->ExecSql(QStringLiteral("delete from report where GrpId=1041")), 0); // no default stored
    }

    void newTemplateThroughTheInputBox()
    {
        TReporterFrm frm;
        frm.SetCanDesign(true);
        frm.SetGroupId(1053);
        QCOMPARE(frm.List()->count(), 0);
        // One queued answer: New uses it, the prompt comes with an empty prefilled name, and the
        // new template becomes the only, selected item.
        answers << QStringLiteral("订单汇总");
        frm.NewAction()->trigger();
        QCOMPARE(inputs.size(), 1);
        QCOMPARE(inputs[0], QStringList({QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), QString()}));
        QCOMPARE(ListTitles(frm), QStringList({QStringLiteral("订单汇总")}));
        QCOMPARE(frm.SelectedId(), 1);

        // Cancel adds nothing.
        frm.NewAction()->trigger();
        // The queue is now empty, so the input box returns false and the count stays 1.
        QCOMPARE(frm.List()->count(), 1);
    }

    void deleteAsksAndDeletesOnlyOnOk()
    {
        StoreListTemplate(QStringLiteral("旧样式"));
        TReporterFrm frm;
        frm.SetCanDesign(true);
        frm.SetGroupId(1041);
        // A false answer to the confirmation keeps the template; only the later true answer
        // deletes it.
        sink->Answers << false;
        frm.DeleteAction()->trigger();
        QCOMPARE(sink->Messages, QStringList({QStringLiteral("\r\n确定要删除旧样式吗?\t")}));
        QCOMPARE(frm.List()->count(), 1);
        sink->Answers << true;
        frm.DeleteAction()->trigger();
        QCOMPARE(frm.List()->count(), 0);
        TRep rep;
        // Loading the deleted id yields an empty report.
        rep.LoadTemplate(1);
        QVERIFY(rep.Report().IsEmpty());
    }

    void renameIsPrefilled()
    {
        StoreListTemplate(QStringLiteral("旧名"));
        TReporterFrm frm;
        frm.SetCanDesign(true);
        frm.SetGroupId(1041);
        answers << QStringLiteral("新名");
        frm.RenameAction()->trigger();
        // The rename box is prefilled with the current title.
        QCOMPARE(inputs.value(0),
                 QStringList({QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), QStringLiteral("旧名")}));
        QCOMPARE(ListTitles(frm), QStringList({QStringLiteral("新名")}));
    }

    void commandsNeedASelection()
    {
        TProjRep rep;
        TReporterFrm frm;
        frm.SetReper(&rep);
        frm.SetCanDesign(true);
        frm.SetGroupId(1041);
        // With an empty group, preview and the three toolbar commands each show the select-first
        // message and do nothing else: four messages, no preview and no input box.
        frm.PreviewButton()->click();
        frm.DeleteAction()->trigger();
        frm.RenameAction()->trigger();
        frm.DesignAction()->trigger();
        QCOMPARE(sink->Messages, QStringList(4, SelectFirst));
        QCOMPARE(previews, 0);
        QVERIFY(inputs.isEmpty());
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1024, 768);
        const QSize size(400, 300);
        // The frame goes 200 left of and 75 above the pointer, so (500,300) gives (300,225). Its
        // top-left is kept at least 10 from the screen's left and top edges: x 100 − 200 and y 40
        // − 75 both become 10.
        QTest::newRow("fits near the pointer") << QPoint(500, 300) << size << screen << QPoint(300, 225);
        QTest::newRow("left of the screen") << QPoint(100, 300) << size << screen << QPoint(10, 225);
        QTest::newRow("top of the screen") << QPoint(500, 40) << size << screen << QPoint(300, 10);
        // When the frame would cross the bottom or right edge it is centred instead: (1024−400)/2
        // = 312 and (768−300)/2 = 234. At y 600 its bottom would reach 825; at x 900 its right
        // edge would reach 1100.
        QTest::newRow("too low: centred") << QPoint(500, 600) << size << screen << QPoint(312, 234);
        QTest::newRow("too far right: centred") << QPoint(900, 300) << size << screen << QPoint(312, 234);
        // A frame larger than the screen is expected at 1024−1100 = −76 and 768−800 = −32.
        QTest::newRow("larger than the screen") << QPoint(500, 300) << QSize(1100, 800) << screen << QPoint(-76, -32);
        // The same offsets apply on a screen starting at x 1024: 1524 − 200 = 1324.
        QTest::newRow("second screen") << QPoint(1524, 300) << size << QRect(1024, 0, 1024, 768) << QPoint(1324, 225);
        // A bottom exactly on the screen edge still fits: 543 − 75 = 468 and 468 + 300 = 768.
        QTest::newRow("exactly at the bottom") << QPoint(500, 543) << size << screen << QPoint(300, 468);
    }
    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QSize, size);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(TReporterFrm::Placement(cursor, size, screen), expected);
    }

    void printDataSetsOffersAGeneratedList()
    {
        auto ds = MakePurchaseList(4);
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("到货明细表"));
        QStringList seen;
        // With no stored template, the chooser offers only the generated one under the default
        // title; the handler records the list and clicks preview.
        auto first = AnswerModal<TReporterFrm>([&](TReporterFrm *frm) {
            seen = ListTitles(*frm);
            frm->PreviewButton()->click();
        });
        // The owner's window title becomes the list title, as the later preview of template 1
        // shows.
        PrintDataSets({ds.get()}, 1041, &owner);
        QCOMPARE(seen, QStringList({DefaultTemplateTitle}));
        QCOMPARE(previews, 1);
        QCOMPARE(previewPages, 1);

        // Stored once: the next print offers the same template.
        auto second = AnswerModal<TReporterFrm>([&](TReporterFrm *frm) { seen = ListTitles(*frm); });
        // The second print finds the stored template and offers it alone.
        PrintDataSets({ds.get()}, 1041, &owner);
        QCOMPARE(seen, QStringList({DefaultTemplateTitle}));
        TRep rep;
        rep.AddDataSets({ds.get()});
        rep.Preview(1);
        QVERIFY(rep.Prepared().first().Texts().contains(QStringLiteral("到货明细表")));
    }

    void previewNavigatesAndZooms()
    {
        auto ds = MakePurchaseList(150);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        rep.Render();
        TPreviewFrm frm(rep);
        frm.resize(800, 600);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const int n = frm.PageCount();
        // 150 rows give at least three pages, and the frame shows every rendered page.
        QVERIFY(n >= 3);
        QCOMPARE(n, int(rep.Prepared().size()));
        auto *box = frm.findChild<QSpinBox *>(QStringLiteral("PageBox"));
        QVERIFY(box);
        QCOMPARE(frm.PageIndex(), 0);
        // Navigation is clamped: Prior on the first page and Next on the last stay put, and
        // SetPageIndex(99) lands on the last page.
        frm.PriorPage();
        QCOMPARE(frm.PageIndex(), 0);
        frm.NextPage();
        QCOMPARE(frm.PageIndex(), 1);
        // The page box counts from 1 while PageIndex counts from 0; setting the box moves the
        // page.
        QCOMPARE(box->value(), 2);
        frm.LastPage();
        QCOMPARE(frm.PageIndex(), n - 1);
        frm.NextPage();
        QCOMPARE(frm.PageIndex(), n - 1);
        box->setValue(2);
        QCOMPARE(frm.PageIndex(), 1);
        frm.SetPageIndex(99);
        QCOMPARE(frm.PageIndex(), n - 1);
        frm.FirstPage();
        QCOMPARE(frm.PageIndex(), 0);
        QCOMPARE(box->value(), 1);

        frm.SetZoom(TPreviewFrm::ZoomMode::Percent, 150);
        // Percent zoom sets the scale directly: 150 gives 1.5.
        QCOMPARE(frm.Scale(), 1.5);
        frm.SetZoom(TPreviewFrm::ZoomMode::FitPage);
        const double fitPage = frm.Scale();
        frm.SetZoom(TPreviewFrm::ZoomMode::FitWidth);
        const double fitWidth = frm.Scale();
        // In an 800×600 window a portrait page needs a smaller scale to fit its height than to fit
        // its width, and the fitted width falls between 600 and 800.
        QVERIFY(fitWidth > fitPage); // a portrait page
        const QSizeF page = rep.Prepared().first().Size;
        QVERIFY(page.height() * fitPage <= 600);
        QVERIFY(page.width() * fitWidth <= 800);
        QVERIFY(page.width() * fitWidth > 600);
        // Fit modes follow the window.
        frm.resize(1000, 600);
        QCoreApplication::processEvents();
        // Widening the window recomputes the fit-width scale, which grows with it.
        QVERIFY(frm.Scale() > fitWidth);
        // The error label stays hidden when rendering reported nothing.
        QVERIFY(!frm.findChild<QLabel *>(QStringLiteral("Errors"))->isVisible());
    }

    void previewShowsEngineErrors()
    {
        auto ds = MakePurchaseList(2);
        TProjRep rep; // no data set registered: the template's d0 is missing
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        rep.Render();
        QVERIFY(!rep.RenderErrors().isEmpty());
        TPreviewFrm frm(rep);
        frm.show();
        auto *errors = frm.findChild<QLabel *>(QStringLiteral("Errors"));
        // The label is shown and lists the render errors one per line.
        QVERIFY(errors->isVisible());
        QCOMPARE(errors->text(), rep.RenderErrors().join(u'\n'));
    }

    void exportsWriteEveryPage()
    {
        auto ds = MakePurchaseList(100);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        rep.Render();
        TPreviewFrm frm(rep);
        QTemporaryDir dir;
        const int n = frm.PageCount();
        QVERIFY(n >= 2);

        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(frm.ExportPdf(pdf));
        QCOMPARE(PdfPageCount(pdf), n);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        // Pages 2 to n inclusive are printed, so the return value and the PDF both hold n − 1
        // pages.
        QCOMPARE(TPreviewExport::PrintPages(printer, rep.Prepared(), 2, n), n - 1);
        QCOMPARE(PdfPageCount(printed), n - 1);

        // One image file name comes back per page, and the last one loads as an image.
        const QStringList images = frm.ExportImages(dir.filePath(QStringLiteral("page.jpg")));
        QCOMPARE(images.size(), n);
        QCOMPARE(QImage(images.last()).isNull(), false);

        const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
        QVERIFY(frm.ExportXlsx(xlsx));
        QFile book(xlsx);
        QVERIFY(book.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, so it starts with the bytes PK.
        QCOMPARE(book.read(2), QByteArray("PK"));
        // What the pages show, one after the other: every record once under
        // the captions, the totals and the page footers; the hidden column stays out.
        const QString sheet = ZipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QStringLiteral("商品名称")));
        QVERIFY(sheet.contains(QStringLiteral("螺丝钉P100")));
        QVERIFY(!sheet.contains(QStringLiteral("内部")));
        // Exactly 100 name cells means each record is written once, with none repeated at page
        // breaks.
        QCOMPARE(int(sheet.count(QStringLiteral("螺丝钉P"))), 100);
        QVERIFY(sheet.contains(QStringLiteral("合计")));
        // The last page's footer, page n of n, is present.
        QVERIFY(sheet.contains(QStringLiteral("第%1页 共%1页").arg(n)));

        const QString odt = dir.filePath(QStringLiteral("list.odt"));
        QVERIFY(frm.ExportOdt(odt));
        const QString content = ZipMember(odt, QStringLiteral("content.xml"));
        QVERIFY(content.contains(QStringLiteral("螺丝钉P100")));
        for (int p = 1; p <= n; ++p) // every page's footer
            QVERIFY(content.contains(QStringLiteral("第%1页 共%2页").arg(p).arg(n)));
        QCOMPARE(int(content.count(QStringLiteral("螺丝钉P"))), 100);
        QVERIFY(content.contains(QStringLiteral("fo:break-before=\"page\""))); // pages stay pages
    }

    void pageLinesJoinARow()
    {
        auto ds = MakePurchaseList(2);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        rep.Render();
        // PageLines groups a page's texts into rows of cells: the caption row, a data row, and the
        // total row, where 1+2 = 3 and 3 × 10.25 = 30.75.
        const QList<QStringList> lines = TPreviewExport::PageLines(rep.Prepared().first());
        QVERIFY(lines.contains(QStringList({QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                            QStringLiteral("金额")})));
        QVERIFY(lines.contains(
            QStringList({QStringLiteral("P002"), QStringLiteral("螺丝钉P002"), QStringLiteral("2"), QStringLiteral("20.50")})));
        QVERIFY(lines.contains(QStringList({QStringLiteral("合计"), QStringLiteral("3"), QStringLiteral("30.75")})));
    }
};

XIANGBO_TEST(TestReporter);
#include "tst_reporter.moc"
