/*
 * Tests printing from the tracking screens. Each test searches a screen over the MakeChain fixture
 * and triggers printing while capture answers the TReporterFrm chooser. capture records the
 * chooser's group and style names, loads the selected style, renders it, and keeps the page texts
 * and render errors in a TPrinted. Joining the texts with '|' lets a test check the order of
 * neighbouring cells, such as the rows of a two-row column title.
 */
#include "TrackingFixture.h"

#include "master/ui/UisComboBox.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace trackfix;

namespace {

// The chooser's group, its styles and the texts of the first style's pages.
struct TPrinted {
    // 0 until capture runs, so a chooser that never opened leaves it at 0.
    int Group = 0;
    QStringList Styles;
    QStringList Texts;
    // Render errors of the chosen style; every test expects none.
    QStringList Errors;
};

// Returns the answer object; the caller must keep it alive across the action that opens the
// chooser, as each test does inside a block.
TModalAnswer capture(TPrinted &out)
{
    return AnswerModal<TReporterFrm>([&out](TReporterFrm &chooser) {
        out.Group = chooser.GroupId();
        for (int i = 0; i < chooser.List()->count(); ++i)
            out.Styles << chooser.List()->item(i)->text();
        TRep *rep = chooser.Reper();
        rep->LoadTemplate(chooser.SelectedId());
        const TRenderedPages pages = rep->Render();
        for (const auto &page : pages)
            out.Texts << page.Texts();
        // XIANGBO_KEEP_TRACKING_PNG=file keeps the first page to look at.
        const QString keep = qEnvironmentVariable("XIANGBO_KEEP_TRACKING_PNG");
        // A page image at 96 is written only when the variable names a file and at least one page
        // rendered.
        if (!keep.isEmpty() && !pages.isEmpty())
            TReportPainter::PageImage(pages.first(), 96).save(keep);
        out.Errors = rep->RenderErrors();
    });
}

} // namespace

class TestTrackingPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    TChain chain;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        chain = MakeChain();
    }
    void cleanup()
    {
        CloseTrackingWindows();
        CurOperator.Clear();
        db.reset();
    }

    void planTrackingPrintsTheShownRowsAndConditions()
    {
        TbuPlanReportsFrm f;
        f.Reset();
        f.Query();
        f.OrderFilter()->setCurrentIndex(4); // 超额定购: L3 only
        TPrinted printed;
        {
            auto answer = capture(printed);
            f.MenuAction(S("打印..."))->trigger();
        }
        QCOMPARE(printed.Group, 1056);
        QCOMPARE(printed.Styles, QStringList{S("默认样式")});
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        const QString all = printed.Texts.join(u'|');
        QVERIFY2(printed.Texts.contains(S("采购计划报表")), qPrintable(all));
        // A two-row title prints in its rows, top first, as on the screen;
        // the application column, which no shown row fills, is left out.
        QVERIFY2(all.contains(S("|数量|计划|数量|订单|")), qPrintable(all));
        // No shown row fills the application column, so its title cells are absent.
        QVERIFY2(!all.contains(S("|数量|申请|")), qPrintable(all));
        // Printed conditions include the order filter as "caption: value".
        QVERIFY2(all.contains(S("订货: 超额定购")), qPrintable(all));
        QVERIFY2(printed.Texts.contains(S("螺钉")), qPrintable(all));
        // Rows hidden by the filter do not print.
        QVERIFY2(!printed.Texts.contains(S("主板")), qPrintable(all));
    }

    void missionPrintsInItsOwnGroup()
    {
        TAppMissionFrm f;
        f.Query();
        TPrinted printed;
        {
            auto answer = capture(printed);
            f.Print();
        }
        QCOMPARE(printed.Group, 1071);
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        QVERIFY(printed.Texts.contains(S("我的任务")));
        // Accepts the audit condition as a cell of its own or as part of a longer cell.
        QVERIFY(printed.Texts.contains(S("审核: 已审")) || printed.Texts.join(u'|').contains(S("审核: 已审")));
    }

    void emptyListPrintsNothing()
    {
        TbuPlanReportsFrm f;
        f.Reset();
        // 已完成 gives only L1, and order filter index 1 then removes it, so the list is empty.
        f.CompletionBox()->SetValue(TrackingCompletion::Finished);
        f.Query();
        f.OrderFilter()->setCurrentIndex(1);
        QVERIFY(f.Progress()->DataSet()->IsEmpty());
        // While in scope, fails the test if a chooser opens; printing an empty list must not offer
        // one.
        auto none = ExpectNoModal<TReporterFrm>();
        f.Print();
    }

    // A screen that offers several reports prints the one it shows under
    // that report's name (its heading says it too), never the prompt.
    void reportChoicePrintsUnderTheReportsName_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("name");
        QTest::newRow("order tracking") << int(TbuOrderReportsFrm::Tracking) << S("订单执行明细表");
        QTest::newRow("order list") << int(TbuOrderReportsFrm::List) << S("订单列表");
    }
    void reportChoicePrintsUnderTheReportsName()
    {
        QFETCH(int, report);
        QFETCH(QString, name);
        TbuOrderReportsFrm f;
        // SetReport switches the report before the search, and the heading follows it at once.
        f.SetReport(TbuOrderReportsFrm::TReport(report));
        QCOMPARE(f.TitleLabel()->text(), name);
        f.Reset();
        f.Query();
        TPrinted printed;
        {
            auto answer = capture(printed);
            f.Print();
        }
        const QString all = printed.Texts.join(u'|');
        QVERIFY2(printed.Texts.contains(name), qPrintable(all));
        // The prompt text of the report choice must never reach the page.
        QVERIFY2(!all.contains(S("请选择一个报表")), qPrintable(all));
    }
};

XIANGBO_TEST(TestTrackingPrint);
#include "tst_trackingprint.moc"
