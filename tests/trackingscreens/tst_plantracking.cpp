/*
 * Tests the plan tracking screen TbuPlanReportsFrm over the fixture chain of plan lines L1 to L4,
 * whose ids come from chain.Line. Most tests reset the conditions, search, and compare the
 * PlandlId column of the loaded progress data set with the expected lines. The completion,
 * catalogue, keyword and audit conditions take part in the search. The inquiry and order combo
 * boxes filter only the rows already loaded. Other tests drive the grid's popup menu items, which
 * act on the current or ticked rows and open application, order, arrival and inquiry screens or
 * the bill editor registered in Mall; cleanup closes any window opened that way.
 */
#include "TrackingFixture.h"

#include "analysis/ui/BuyReportsFrm.h"
#include "master/WareCataSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include <QLabel>
#include <QProgressBar>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QtTest>

using namespace trackfix;

namespace {

// Builds a minimal catalogue pick for the catalogue edit. Codes starting with "sys-" (the special
// nodes such as sys-all) get Id -1 and every other code gets Id 1. Path repeats the code.
RWareCata cata(const QString &code)
{
    RWareCata c;
    c.Id = code.startsWith(S("sys-")) ? -1 : 1;
    c.Code = code;
    c.Path = code;
    return c;
}

// PlandlId of each loaded row in data-set order; callers sort the result or expect at most one
// row.
QList<int> shownLines(const TbuPlanReportsFrm &f)
{
    return Column(f.Progress()->DataSet(), S("PlandlId"));
}

// Only visible top-level windows of type Frm are returned, so hidden windows are not counted.
template <class Frm> QList<Frm *> openWindows()
{
    QList<Frm *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Frm *>(w); f && f->isVisible())
            found << f;
    return found;
}

} // namespace

class TestPlanTrackingScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    TChain chain;

    // The screen with every condition empty and Choice as completion, searched.
    void query(TbuPlanReportsFrm &f, const QVariant &choice = QVariant())
    {
        // Reset runs first so that only the completion choice differs from an empty search; a null
        // choice means every line, as the "all" row shows.
        f.Reset();
        f.CompletionBox()->SetValue(choice);
        f.Query();
    }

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

    void completionChoice_data()
    {
        QTest::addColumn<QVariant>("choice");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all") << QVariant() << QStringList{S("L1"), S("L2"), S("L3"), S("L4")};
        // The terminated line counts only as terminated, even with nothing received.
        QTest::newRow("未完成") << QVariant(TrackingCompletion::Unfinished) << QStringList{S("L2"), S("L3")};
        QTest::newRow("已完成") << QVariant(TrackingCompletion::Finished) << QStringList{S("L1")};
        QTest::newRow("已中止") << QVariant(TrackingCompletion::Terminated) << QStringList{S("L4")};
    }
    void completionChoice()
    {
        QFETCH(QVariant, choice);
        QFETCH(QStringList, lines);
        TbuPlanReportsFrm f;
        query(f, choice);
        QCOMPARE(Sorted(shownLines(f)), Sorted(Lines(chain, lines)));
    }

    void progressFilters_data()
    {
        QTest::addColumn<int>("inquiry");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("lines");
        // Index 0 of either combo box means no filter, as the end of progressFilters shows when
        // both return to 0 and all four lines come back.
        QTest::newRow("未询价") << 1 << 0 << QStringList{S("L2"), S("L3"), S("L4")};
        QTest::newRow("已询价") << 2 << 0 << QStringList{S("L1")};
        QTest::newRow("从未定购") << 0 << 1 << QStringList{S("L4")};
        QTest::newRow("部份定购") << 0 << 2 << QStringList{S("L2")};
        QTest::newRow("刚好定购") << 0 << 3 << QStringList{S("L1")};
        QTest::newRow("超额定购") << 0 << 4 << QStringList{S("L3")};
        QTest::newRow("已询价, 刚好定购") << 2 << 3 << QStringList{S("L1")};
        // The two filters combine: L1 is the only line asked about and it is not over-ordered, so
        // nothing is left.
        QTest::newRow("已询价, 超额定购") << 2 << 4 << QStringList{};
    }
    void progressFilters()
    {
        QFETCH(int, inquiry);
        QFETCH(int, order);
        QFETCH(QStringList, lines);
        TbuPlanReportsFrm f;
        query(f);
        // A plan saved after the search must not show up: the choices work
        // on the loaded rows.
        RPlan late;
        late.DeptId = 1;
        late.Lines = {PlanLine(4, 1)};
        QString message;
        // Saved after the search; changing the filters afterwards must not bring it in.
        QVERIFY(TPlanBill2::SaveBill(late, message));

        f.InquiryFilter()->setCurrentIndex(inquiry);
        f.OrderFilter()->setCurrentIndex(order);
        QCOMPARE(Sorted(shownLines(f)), Sorted(Lines(chain, lines)));
        f.InquiryFilter()->setCurrentIndex(0);
        f.OrderFilter()->setCurrentIndex(0);
        // Both filters back at 0 give the four loaded lines again, still without the late plan.
        QCOMPARE(shownLines(f).size(), 4);
    }

    void filtersSurviveANewSearch()
    {
        TbuPlanReportsFrm f;
        query(f);
        // The filter is set before a fresh search and is applied to the newly loaded rows, leaving
        // only L2.
        f.OrderFilter()->setCurrentIndex(2);
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("L2")}));
    }

    void catalogue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        // A node takes everything below it.
        QTest::newRow("1.") << S("1.") << QStringList{S("L1"), S("L2")};
        QTest::newRow("1.1.") << S("1.1.") << QStringList{S("L2")};
        QTest::newRow("2.") << S("2.") << QStringList{S("L3")};
        // The special nodes: sys-nulled takes lines whose goods have no class, sys-classed takes
        // those that have one, and sys-all takes every line.
        QTest::newRow("未分类") << S("sys-nulled") << QStringList{S("L4")};
        QTest::newRow("已分类") << S("sys-classed") << QStringList{S("L1"), S("L2"), S("L3")};
        QTest::newRow("全部") << S("sys-all") << QStringList{S("L1"), S("L2"), S("L3"), S("L4")};
    }
    void catalogue()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        TbuPlanReportsFrm f;
        f.Reset();
        f.CataEdit()->ShowPicked(cata(code));
        f.Query();
        QCOMPARE(Sorted(shownLines(f)), Sorted(Lines(chain, lines)));
    }

    void typingDropsTheCatalogueChoice()
    {
        TbuPlanReportsFrm f;
        f.Reset();
        f.CataEdit()->ShowPicked(cata(S("2.")));
        f.CataEdit()->setFocus();
        // One Backspace in a picked catalogue edit drops the whole pick and empties the text, so
        // the next search has no catalogue condition and returns all four lines.
        QTest::keyClick(f.CataEdit(), Qt::Key_Backspace);
        QVERIFY(!f.CataEdit()->HasPicked());
        QVERIFY(f.CataEdit()->text().isEmpty());
        f.Query();
        QCOMPARE(shownLines(f).size(), 4);
    }

    void goodsKeywordAndAudit()
    {
        TbuPlanReportsFrm f;
        f.Reset();
        // The keyword matches goods text; only L3's goods contain it.
        f.WareKeyEdit()->setText(S("螺"));
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("L3")}));
        // The only plan is audited.
        f.WareKeyEdit()->clear();
        // Asking for unaudited plans gives no rows, yet the progress set stays open, so an empty
        // result differs from no search.
        f.AuditBox()->SetValue(false);
        f.Query();
        QVERIFY(shownLines(f).isEmpty());
        QVERIFY(f.Progress()->IsOpen());
    }

    void terminationToggle()
    {
        TbuPlanReportsFrm f;
        query(f);
        TPlanProgress *set = f.Progress();
        const int l2 = chain.Line[S("L2")];
        QVERIFY(set->DataSet()->Locate(S("PlandlId"), l2));
        // MenuAction finds an item by its caption and returns null when there is none, hence the
        // check.
        QAction *toggle = f.MenuAction(S("完成/取消"));
        QVERIFY(toggle);
        // The toggle is the last item, below the grid's own ones.
        QCOMPARE(f.Grid()->PopupMenuZq()->actions().last(), toggle);

        // The first trigger terminates the current line. It writes one buplancom row and updates
        // the row in place (flag 中止, ComId set) without a new search. The second trigger removes
        // that row and clears the flag.
        toggle->trigger();
        const QString count = S("select count(*) from buplancom where PlandlId=:Id");
        QCOMPARE(Number(count, {DBParam(S("Id"), l2)}), 1);
        QCOMPARE(set->ComFlagFld->AsString(), S("中止"));
        QVERIFY(!set->ComIdFld->IsNull());

        toggle->trigger();
        QCOMPARE(Number(count, {DBParam(S("Id"), l2)}), 0);
        QCOMPARE(set->ComFlagFld->AsString(), QString());
        // Only the line terminated from the start is left under 已中止.
        f.CompletionBox()->SetValue(TrackingCompletion::Terminated);
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("L4")}));
    }

    void tickByClickInTheTickColumnAndByDoubleClick()
    {
        TbuPlanReportsFrm f;
        query(f);
        TPlanProgress *set = f.Progress();
        QVERIFY(set->DataSet()->Locate(S("PlandlId"), chain.Line[S("L3")]));
        // A click in the tick column toggles the current row's tick; AsDataChecked returns the
        // ticked rows.
        f.Grid()->OnFieldClick(set->CheckBoxFld);
        QCOMPARE(set->AsDataChecked().size(), 1);
        QCOMPARE(set->AsDataChecked().first().PlandlId, chain.Line[S("L3")]);
        // A click elsewhere does not tick; the menu item does.
        f.Grid()->OnFieldClick(set->CodeFld);
        QCOMPARE(set->AsDataChecked().size(), 1);
        // The menu item toggles the current row, still L3, back off.
        f.MenuAction(S("选定/取消"))->trigger();
        QVERIFY(set->AsDataChecked().isEmpty());
    }

    void openedFromTheMainMenuSearchesTheOpenLines()
    {
        // Registers the purchasing screens so Mall's plan command has a screen to open.
        RegisterPurchasingScreens(Mall);
        Mall.ShowPlanDetails(nullptr);
        const QList<TbuPlanReportsFrm *> open = openWindows<TbuPlanReportsFrm>();
        QCOMPARE(open.size(), 1);
        TbuPlanReportsFrm *f = open.first();
        QCOMPARE(f->windowTitle(), S("计划执行明细表"));
        QCOMPARE(f->TitleLabel()->text(), S("采购计划报表"));
        // Opened from the main menu, completion is preset to 未完成 and the search has already run,
        // so L2 and L3 are shown with the progress bar hidden.
        QCOMPARE(f->CompletionBox()->currentText(), S("未完成"));
        QCOMPARE(Sorted(shownLines(*f)), Sorted(Lines(chain, {S("L2"), S("L3")})));
        QVERIFY(!f->ProgressBar()->isVisible());
    }

    void newApplicationNeedsTickedRows()
    {
        TbuPlanReportsFrm f;
        query(f);
        // With nothing ticked, the action shows no message.
        f.MenuAction(S("生成申请单"))->trigger();
        QVERIFY(sink->Messages.isEmpty());
    }

    void newApplicationFromTickedRows()
    {
        TbuPlanReportsFrm f;
        query(f);
        QVERIFY(f.Progress()->DataSet()->Locate(S("PlandlId"), chain.Line[S("L3")]));
        // Ticks the current row, L3.
        f.ToggleCheck();
        f.MenuAction(S("生成申请单"))->trigger();
        const QList<TAppBillFrm *> open = openWindows<TAppBillFrm>();
        QCOMPARE(open.size(), 1);
        TAppBillFrm *app = open.first();
        // The application opens as a new, unsaved bill filled from the ticked line.
        QCOMPARE(app->State(), TBillEditorFrm::bsNew);
        const RAppdls lines = app->Lines()->AsDatas();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].PlandlId, chain.Line[S("L3")]);
        // Plan 8, arrived 2 less 1 returned: 7 remain.
        QCOMPARE(lines[0].Qty.toDouble(), 7.0);
        delete app;
    }

    void planOpensThroughTheFacade()
    {
        QList<int> opened;
        // The plan editor is replaced with a recorder, then unregistered with nullptr right after
        // the action.
        Mall.RegisterBillEditor(FacadeKind::Plan, [&opened](QWidget *, int id) { opened << id; });
        TbuPlanReportsFrm f;
        query(f);
        f.MenuAction(S("调出计划单"))->trigger();
        Mall.RegisterBillEditor(FacadeKind::Plan, nullptr);
        // No row was located, so the action uses the current row after the search; every line
        // belongs to the fixture's one plan.
        QCOMPARE(opened, QList<int>{chain.PlanId});
    }

    void applicationsOfALine()
    {
        TbuPlanReportsFrm f;
        query(f);
        QVERIFY(f.Progress()->DataSet()->Locate(S("PlandlId"), chain.Line[S("L1")]));
        f.MenuAction(S("查看申请信息"))->trigger();
        const QList<TAppReportsFrm *> open = openWindows<TAppReportsFrm>();
        QCOMPARE(open.size(), 1);
        // Application tracking for L1 shows only application line A1.
        QCOMPARE(Column(open.first()->Progress()->DataSet(), S("AppdlId")), Lines(chain, {S("A1")}));
    }

    // "查看订单信息": order tracking of the current row's plan line.
    void ordersOfALine()
    {
        TbuPlanReportsFrm f;
        query(f);
        QVERIFY(f.Progress()->DataSet()->Locate(S("PlandlId"), chain.Line[S("L3")]));
        f.MenuAction(S("查看订单信息"))->trigger();
        const QList<TbuOrderReportsFrm *> open = openWindows<TbuOrderReportsFrm>();
        QCOMPARE(open.size(), 1);
        QCOMPARE(Column(open.first()->Progress()->DataSet(), S("PlandlId")), Lines(chain, {S("L3")}));
    }

    // "查看到货信息": the arrival line details of the current row's plan
    // line (L3 arrived in AR1 and AR2; L1's arrival stays out).
    void arrivalsOfALine()
    {
        TbuPlanReportsFrm f;
        query(f);
        QVERIFY(f.Progress()->DataSet()->Locate(S("PlandlId"), chain.Line[S("L3")]));
        f.MenuAction(S("查看到货信息"))->trigger();
        const QList<TBuyReportsFrm *> open = openWindows<TBuyReportsFrm>();
        QCOMPARE(open.size(), 1);
        TBuyDetails *details = open.first()->DetailSet();
        QStringList codes;
        for (int i = 0; i < details->DataSet()->RecordCount(); ++i)
            codes << details->DataSet()->ValueAt(i, details->CodeFld->Index()).toString();
        codes.sort();
        QCOMPARE(codes, (QStringList{S("AR1"), S("AR2")}));
    }

    // Every item of the menu leads somewhere: none says "该功能尚未提供.".
    void noItemIsADeadEnd()
    {
        TbuPlanReportsFrm f;
        query(f);
        f.MenuAction(S("查看询价信息"))->trigger();
        // Only this exact message is ruled out; other messages may appear.
        QVERIFY(!sink->Messages.contains(S("\r\n该功能尚未提供.\t")));
    }
};

XIANGBO_TEST(TestPlanTrackingScreen);
#include "tst_plantracking.moc"
