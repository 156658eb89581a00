/*
 * Tests the buyer's task screen, which Mall opens under right 1065 and which lists application
 * lines by buyer and audit state. Each test builds the fixture chain and adds two operators: li,
 * linked to employee 2 (李采购), and zhang, with no employee. The tests check which lines each of
 * them sees, the refusal without the right, what Reset keeps, and the order of the grid's own menu
 * items. Cleanup closes the tracking windows left open, clears the current operator and drops the
 * database, in that order.
 */
#include "TrackingFixture.h"

#include "data/Exceptions.h"
#include "master/WareCataSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include <QLabel>

#include <QAction>
#include <QApplication>
#include <QtTest>

using namespace trackfix;

namespace {

QList<int> shownLines(const TAppMissionFrm &f)
{
    return Column(f.Progress()->DataSet(), S("AppdlId"));
}

// The window is not taken from the call; it is found as the first visible TAppMissionFrm among the
// top-level widgets, and the result is null when none opened.
TAppMissionFrm *openMission()
{
    Mall.ShowAppMission(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TAppMissionFrm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

class TestAppMissionScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    TChain chain;

private slots:
    // Runs once, before any test asks Mall to show the screen.
    void initTestCase() { RegisterPurchasingScreens(Mall); }
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        chain = MakeChain();
        Exec(S("insert into [operator](LoginId, Name, EmployeeId) values(:L, :N, :E)"),
             {DBParam(S("L"), S("li")), DBParam(S("N"), S("李")), DBParam(S("E"), 2)});
        Exec(S("insert into [operator](LoginId, Name) values(:L, :N)"),
             {DBParam(S("L"), S("zhang")), DBParam(S("N"), S("张"))});
    }
    void cleanup()
    {
        CloseTrackingWindows();
        CurOperator.Clear();
        db.reset();
    }

    void operatorWithoutEmployeeSeesEveryBuyersLines()
    {
        CurOperator.Clear();
        CurOperator.LoginId = S("zhang");
        // Rights are held as a comma-delimited list; this one holds only 1065.
        CurOperator.Rights = S(",1065,");
        TAppMissionFrm *f = openMission();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), S("采购任务"));
        QCOMPARE(f->TitleLabel()->text(), S("我的任务"));
        // No buyer is chosen, so the lines are not filtered by buyer.
        QCOMPARE(f->BuyerBox()->currentIndex(), -1);
        QCOMPARE(f->AuditBox()->currentText(), S("已审"));
        // Both buyers' lines and the line without a buyer; not the
        // application that is not audited.
        QCOMPARE(Sorted(shownLines(*f)), Sorted(Lines(chain, {S("A1"), S("A2"), S("A3")})));
    }

    void operatorWithEmployeeSeesOwnLines()
    {
        CurOperator.Clear();
        CurOperator.LoginId = S("li");
        CurOperator.Rights = S(",1065,");
        TAppMissionFrm *f = openMission();
        QVERIFY(f);
        QCOMPARE(f->BuyerBox()->currentText(), S("李采购"));
        QCOMPARE(shownLines(*f), Lines(chain, {S("A2")}));
    }

    void rightIsChecked()
    {
        CurOperator.Clear();
        CurOperator.LoginId = S("zhang");
        // Without the right, the call throws EAbort and the refusal text with the right's number
        // reaches the sink.
        QVERIFY_THROWS_EXCEPTION(EAbort, Mall.ShowAppMission(nullptr));
        QCOMPARE(sink->Last(), S("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1065).\t"));
    }

    void resetKeepsAuditAndBuyer()
    {
        // The form is built directly, which skips Mall's right check. Reset clears the completion
        // and the catalogue, but the audit choice keeps its value and the buyer returns to li's
        // employee, 2.
        CurOperator.LoginId = S("li");
        TAppMissionFrm f;
        f.CompletionBox()->SetValue(TrackingCompletion::Finished);
        RWareCata c;
        c.Id = 1;
        c.Code = S("1.");
        c.Path = S("\\电子\\");
        f.CataEdit()->ShowPicked(c);
        f.AuditBox()->SetValue(false);
        f.Reset();
        QCOMPARE(f.CompletionBox()->currentIndex(), -1);
        QVERIFY(f.CataEdit()->text().isEmpty());
        QCOMPARE(f.AuditBox()->currentText(), S("未审"));
        QCOMPARE(f.BuyerBox()->SelectedId(), 2);
        // 未审 of the buyer 王采购 is the one open application.
        f.BuyerBox()->SelectId(1);
        f.Query();
        QCOMPARE(shownLines(f), Lines(chain, {S("A4")}));
    }

    void menuItemsTopFirst()
    {
        TAppMissionFrm f;
        QStringList own;
        // Only the items before the first separator are collected.
        for (QAction *a : f.Grid()->PopupMenuZq()->actions()) {
            if (a->isSeparator())
                break;
            own << a->text();
        }
        QCOMPARE(own, (QStringList{S("选定/取消"), S("生成询价单"), S("生成采购订单"), S("生成采购到货单"),
                                   S("打开订单信息"), S("调出申请单"), S("打印...")}));
    }
};

XIANGBO_TEST(TestAppMissionScreen);
#include "tst_appmission.moc"
