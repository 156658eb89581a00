// The inquiry line list: reached from the main window's command (menu and
// desktop) and from plan tracking's "查看询价信息" preset to the row's plan
// and goods; its conditions, sums, the inquiry behind a row, printing under
// its own name and the export of what it shows.
#include "TrackingFixture.h"

#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/InquiryReportsFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/GridExport.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace trackfix;

namespace {

// Collects every top-level TInquiryReportsFrm, visible or not. Tests use it to find lists opened
// by commands that do not hand back the window.
QList<TInquiryReportsFrm *> openLists()
{
    QList<TInquiryReportsFrm *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TInquiryReportsFrm *>(w))
            out << f;
    return out;
}

// Builds one "bill code/first goods field" string per loaded row in data-set order, for example
// "IQ1/W1". This is the form the expected lists in the tests use.
QStringList codes(TInquiryReportsFrm &f)
{
    QStringList out;
    TMemDataSet *ds = f.Details()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, f.Details()->CodeFld->Index()).toString() + S("/")
                   + ds->ValueAt(r, f.Details()->WareSFld[0]->Index()).toString();
    return out;
}

} // namespace

class TestInquiryReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set by init; messages and answers to questions pass through it.
    TRecordingSink *sink = nullptr;
    // Ids created by MakeChain, looked up by name, for example chain.Line[S("L1")].
    TChain chain;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        chain = MakeChain();
        // A second inquiry, asked later, of goods no plan holds.
        AddDocument(S("buinquiryfrm"), S("buinquiryfrmdl"), 2, S("IQ2"), {{3, 4, 0, 0}, {2, 1, 0, 0}});
        // Mall is emptied and given only the tracking screens, so its commands reach them; cleanup
        // empties it again so the registrations do not leak into the next test.
        Mall.Clear();
        RegisterTrackingScreens(Mall);
    }
    void cleanup()
    {
        CloseTrackingWindows();
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
    }

    // The command of the menu and the desktop opens the list, never "该功能尚未提供.".
    void theMainWindowsCommandOpensTheList()
    {
        // The menu and desktop command, with no parent widget.
        Mall.ShowInquiryDetails(nullptr);
        QVERIFY(sink->Messages.isEmpty());
        const auto lists = openLists();
        QCOMPARE(lists.size(), 1);
        TInquiryReportsFrm &f = *lists.first();
        QCOMPARE(f.windowTitle(), S("询价单明细表"));
        QCOMPARE(f.TitleLabel()->text(), S("询价单报表"));
        // The list opens without searching; the data set is either not yet open or empty.
        QVERIFY(!f.Details()->DataSet()->Active() || f.Details()->DataSet()->IsEmpty()); // nothing before "查找"
        f.Query();
        // IQ2's two lines plus the fixture's own inquiry line give three lines, on wares 1, 2 and
        // 3.
        QCOMPARE(Sorted(Column(f.Details()->DataSet(), S("WareId"))), (QList<int>{1, 2, 3}));
        // The quantity footer is compared through QtyFld's own formatting, so the test does not
        // depend on the display format of the sum 15.
        QCOMPARE(f.Grid()->FooterText(f.Grid()->FindColumn(S("Qty"))), f.Details()->QtyFld->FormatValue(15.0));
        QCOMPARE(f.Grid()->FooterText(f.Grid()->FindColumn(S("Fund"))), S("0.00")); // the fixture stores no amounts
    }

    void conditionsNarrowTheLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("number") << S("编号") << S("IQ2") << QStringList{"IQ2/W3", "IQ2/W2"};
        QTest::newRow("plan number") << S("计划号") << S("PL") << QStringList{"IQ1/W1"};
        QTest::newRow("goods code") << S("WareS01") << S("W2") << QStringList{"IQ2/W2"};
        QTest::newRow("nothing matches") << S("编号") << S("IQ9") << QStringList{};
    }
    void conditionsNarrowTheLines()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        TInquiryReportsFrm f;
        f.Reset();
        // The goods code is entered through WareEdit(0); every other condition is found as a line
        // edit by its caption.
        if (caption == S("WareS01"))
            f.ConditionControls()->WareEdit(0)->setText(text);
        else
            static_cast<QLineEdit *>(f.ConditionControls()->Control(caption))->setText(text);
        f.Query();
        QStringList got = codes(f);
        got.sort();
        shown.sort();
        QCOMPARE(got, shown);
        // Reset clears the condition again, so a new search shows all three lines.
        f.Reset();
        f.Query();
        QCOMPARE(f.Details()->DataSet()->RecordCount(), 3);
    }

    // From a plan tracking row: the inquiry lines of that plan's goods, loaded.
    void planTrackingShowsTheRowsInquiries()
    {
        TbuPlanReportsFrm plans;
        plans.Reset();
        plans.Query();
        TPlanProgress *p = plans.Progress();
        // Locate makes L1's plan line the current row; the menu action acts on that row.
        QVERIFY(p->DataSet()->Locate(S("PlandlId"), chain.Line[S("L1")]));
        plans.MenuAction(S("查看询价信息"))->trigger();
        // On failure, QVERIFY2 prints every recorded message joined with '|'.
        QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(u'|')));
        const auto lists = openLists();
        QCOMPARE(lists.size(), 1);
        TInquiryReportsFrm &f = *lists.first();
        QCOMPARE(codes(f), QStringList{"IQ1/W1"});
        // The new list comes preset: the plan number condition holds the current row's plan code,
        // and the goods pick edit holds ware 1.
        QCOMPARE(static_cast<QLineEdit *>(f.ConditionControls()->Control(S("计划号")))->text(), p->CodeFld->AsString());
        QCOMPARE(f.WareEdit()->GetPicked<RWare>().Id, 1);
        // A plan line nobody asked about shows an empty list.
        QVERIFY(p->DataSet()->Locate(S("PlandlId"), chain.Line[S("L3")]));
        plans.MenuAction(S("查看询价信息"))->trigger();
        // Retries while processing events until a second list exists; the first list stays open,
        // so the action opens another window rather than reusing it.
        QTRY_COMPARE(openLists().size(), 2);
        for (TInquiryReportsFrm *g : openLists())
            if (g != &f)
                QVERIFY(g->Details()->DataSet()->IsEmpty());
    }

    void doubleClickOpensTheInquiry()
    {
        QList<int> opened;
        // The editor registered for this kind records the id it is asked to open instead of
        // opening a window.
        Mall.RegisterBillEditor(5, [&opened](QWidget *, int id) { opened << id; });
        TInquiryReportsFrm f;
        f.Query();
        QVERIFY(f.Details()->DataSet()->Locate(S("Code"), S("IQ2")));
        f.MenuAction(S("调出单据"))->trigger();
        // The current row's bill, IQ2, is handed to the editor with id 2.
        QCOMPARE(opened, QList<int>{2});
    }

    // Printed under the list's own name, with its rows; exported as shown.
    void printsAndExportsWhatItShows()
    {
        TInquiryReportsFrm f;
        f.Query();
        QStringList texts;
        int group = 0;
        {
            // The answer is kept alive in this block, across the print action that opens the
            // chooser; it loads the chooser's selected style and collects the text of every
            // rendered page.
            auto answer = AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
                group = chooser.GroupId();
                TRep *rep = chooser.Reper();
                rep->LoadTemplate(chooser.SelectedId());
                for (const auto &page : rep->Render())
                    texts << page.Texts();
            });
            f.MenuAction(S("打印..."))->trigger();
        }
        // The chooser is opened in the list's own print group, not a shared one.
        QCOMPARE(group, TInquiryReportsFrm::PrintGroup);
        QVERIFY2(texts.contains(S("询价单报表")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(S("IQ2")));
        QTemporaryDir dir;
        const QString file = dir.filePath(S("inquiry.xlsx"));
        // The sink answers the "open it now?" question with false, so no outside application is
        // started.
        sink->Answers = {false};
        f.Grid()->ExportToExcel(file);
        QCOMPARE(sink->Last(), S("\r\n导出成功,是否现在就打开?    "));
        QVERIFY(QFileInfo(file).size() > 0);
    }
};

XIANGBO_TEST(TestInquiryReports);
#include "tst_inquiryreports.moc"
