/*
 * Tests the application tracking screen against the fixture chain. The tests cover the completion
 * choice, the extra conditions that count only while the More box shows them, and opening the
 * screen for one plan line. They also cover writing a new buyer through the picker, opening an
 * application through the editor registered with Mall, and toggling a line's termination. Menu
 * commands act on the data set's current row, so each test locates a line before triggering them.
 * Modal pickers are answered by callbacks that run while the triggering call waits.
 */
#include "TrackingFixture.h"

#include "master/ui/UisComboBox.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include <QLineEdit>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace trackfix;

namespace {

QList<int> shownLines(const TAppReportsFrm &f)
{
    return Column(f.Progress()->DataSet(), S("AppdlId"));
}

} // namespace

class TestAppTrackingScreen : public QObject {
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

    void completionChoice_data()
    {
        QTest::addColumn<QVariant>("choice");
        QTest::addColumn<QStringList>("lines");
        // No completion condition; unlike the task screen, this screen also lists A4 from the
        // application that is not audited.
        QTest::newRow("all") << QVariant() << QStringList{S("A1"), S("A2"), S("A3"), S("A4")};
        // A1 received more than applied for.
        QTest::newRow("已完成") << QVariant(TrackingCompletion::Finished) << QStringList{S("A1")};
        // A2 has 2 of 6 ordered, and A3 and A4 have nothing ordered.
        QTest::newRow("未完成") << QVariant(TrackingCompletion::Unfinished) << QStringList{S("A2"), S("A3"), S("A4")};
    }
    void completionChoice()
    {
        QFETCH(QVariant, choice);
        QFETCH(QStringList, lines);
        TAppReportsFrm f;
        // Reset comes before the choice is set, because Reset clears the completion box.
        f.Reset();
        f.CompletionBox()->SetValue(choice);
        f.Query();
        QCOMPARE(Sorted(shownLines(f)), Sorted(Lines(chain, lines)));
    }

    void moreConditionsApplyOnlyWhenShown()
    {
        TAppReportsFrm f;
        // The form is shown so that isVisible reflects the More box.
        f.show();
        f.Reset();
        QVERIFY(!f.ConditionControls()->WareEdit(1)->isVisible());
        f.ConditionControls()->WareEdit(1)->setText(S("螺钉"));
        f.Query();
        // The ware text typed while the edit is hidden does not filter, so all four lines stay;
        // once the edit is shown, 螺钉 (W3) leaves only A2.
        QCOMPARE(shownLines(f).size(), 4);
        f.MoreBox()->setChecked(true);
        QVERIFY(f.ConditionControls()->WareEdit(1)->isVisible());
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("A2")}));
    }

    void openedForAPlanLine()
    {
        // The plan line becomes a condition, and A1 is the only application line taken from L1.
        TAppReportsFrm *f = ShowAppReportsOfPlanLine(nullptr, chain.Line[S("L1")]);
        QCOMPARE(shownLines(*f), Lines(chain, {S("A1")}));
        // "重置" drops the plan line.
        f->Reset();
        f->Query();
        QCOMPARE(shownLines(*f).size(), 4);
    }

    void buyerChangeWritesTheLineAtOnce()
    {
        TAppReportsFrm f;
        f.Reset();
        f.Query();
        TAppProgress *set = f.Progress();
        const int a3 = chain.Line[S("A3")];
        // Makes A3, which has no buyer, the current row for the menu command.
        QVERIFY(set->DataSet()->Locate(S("AppdlId"), a3));
        {
            // The picker uses grid layout 1214; the callback selects employee 2 and expects OK to
            // close the picker.
            auto answer = AnswerModal<TPickerFrm>([](TPickerFrm &picker) {
                QCOMPARE(picker.Grid()->LayoutId(), 1214);
                QVERIFY(picker.Grid()->DataSet()->Locate(S("Id"), 2));
                picker.OkButton()->click();
                QVERIFY(!picker.isVisible());
            });
            f.MenuAction(S("指定采购员..."))->trigger();
        }
        // On an audited application, by an operator who did not make it.
        QCOMPARE(Number(S("select BuymanId from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), a3)}), 2);
        QCOMPARE(set->BuymanIdFld->AsInteger(), 2);
        QCOMPARE(set->BuymanNameFld->AsString(), S("李采购"));
        // The other lines keep their buyers.
        QCOMPARE(Number(S("select BuymanId from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), chain.Line[S("A1")])}),
                 1);
    }

    void pickerStaysOpenWhenTheLineIsGone()
    {
        TAppReportsFrm f;
        f.Reset();
        f.Query();
        const int a3 = chain.Line[S("A3")];
        QVERIFY(f.Progress()->DataSet()->Locate(S("AppdlId"), a3));
        // The line is deleted after the query, so the screen's row refers to a line no longer in
        // the database.
        Exec(S("delete from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), a3)});
        {
            auto answer = AnswerModal<TPickerFrm>([](TPickerFrm &picker) {
                QVERIFY(picker.Grid()->DataSet()->Locate(S("Id"), 2));
                picker.OkButton()->click();
                // OK leaves the picker open, and Cancel closes it, so the row's buyer stays 0.
                QVERIFY(picker.isVisible());
                picker.CancelButton()->click();
            });
            f.ChangeBuyer();
        }
        QCOMPARE(f.Progress()->BuymanIdFld->AsInteger(), 0);
    }

    void buyerChangeWithoutARowOpensNothing()
    {
        TAppReportsFrm f;
        f.Reset();
        qobject_cast<QLineEdit *>(f.ConditionControls()->Control(S("编号")))->setText(S("no such code"));
        f.Query();
        QVERIFY(f.Progress()->DataSet()->IsEmpty());
        // With no row, ChangeBuyer must not open any picker.
        auto none = ExpectNoModal<TPickerFrm>();
        f.ChangeBuyer();
    }

    void applicationOpensThroughTheFacade()
    {
        QList<int> opened;
        // The callback only records the id it receives; it is unregistered afterwards so that no
        // later test calls a lambda holding this test's local list.
        Mall.RegisterBillEditor(FacadeKind::App, [&opened](QWidget *, int id) { opened << id; });
        TAppReportsFrm f;
        f.Reset();
        f.Query();
        QVERIFY(f.Progress()->DataSet()->Locate(S("AppdlId"), chain.Line[S("A4")]));
        f.MenuAction(S("调出申请单"))->trigger();
        Mall.RegisterBillEditor(FacadeKind::App, nullptr);
        // The id passed is the application's id, OpenAppId, not the line's dlId.
        QCOMPARE(opened, QList<int>{chain.OpenAppId});
    }

    void terminationToggle()
    {
        TAppReportsFrm f;
        f.Reset();
        f.Query();
        TAppProgress *set = f.Progress();
        const int a2 = chain.Line[S("A2")];
        QVERIFY(set->DataSet()->Locate(S("AppdlId"), a2));
        // The first toggle adds one buappcom row and shows 中止 on the row, and the line then
        // appears under the terminated choice. The second toggle removes that row and clears the
        // flag.
        f.MenuAction(S("中止/取消"))->trigger();
        const QString count = S("select count(*) from buappcom where AppdlId=:Id");
        QCOMPARE(Number(count, {DBParam(S("Id"), a2)}), 1);
        QCOMPARE(set->ComFlagFld->AsString(), S("中止"));
        f.CompletionBox()->SetValue(TrackingCompletion::Terminated);
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("A2")}));
        f.MenuAction(S("中止/取消"))->trigger();
        QCOMPARE(Number(count, {DBParam(S("Id"), a2)}), 0);
        QCOMPARE(set->ComFlagFld->AsString(), QString());
    }
};

XIANGBO_TEST(TestAppTrackingScreen);
#include "tst_apptracking.moc"
