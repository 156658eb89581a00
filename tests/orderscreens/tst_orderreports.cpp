// The order reports (execution detail and order list) and the order
// summary by goods: "生成到货单" with its selection messages, "完成/取消",
// the completion filter, the list's "调出单据" with prior and next, the
// summary's footer sums and "查看订单明细".
#include "orderscreens/OrderScreenFixture.h"

#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "purchasing/tracking/ui/AppReportsFrm.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/tracking/ui/OrderSumReportFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QtTest>

using namespace ordui;

namespace
{

// Order A of supplier 1 (goods 1: 10 at 2, goods 2: 4 at 5, no discount)
// and order B of supplier 2 (goods 1: 6 at 3, discount 0.5), a day later.
struct TOrders {
    ROrder A;
    ROrder B;
};

TOrders twoOrders()
{
    TOrders o;
    o.A = SavedOrder(NewOrder({OrderLine(1, 10, 2), OrderLine(2, 4, 5)}, QDate(2026, 3, 8)));
    ROrder b = NewOrder({OrderLine(1, 6, 3, 0.5)}, QDate(2026, 3, 9));
    b.SupplierId = 2;
    o.B = SavedOrder(b);
    return o;
}

// Clears the grid's selection, then selects each listed row whole through its column-0 index. An
// empty list leaves nothing selected, and later indices add to the selection rather than replacing
// it.
void selectRows(TzqDBGrid *grid, const QList<int> &rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

double footer(TzqDBGrid *grid, const TField *field)
{
    return QString(grid->FooterText(grid->FindColumn(field))).remove(u',').toDouble();
}

} // namespace

class TestOrderReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Each init installs a fresh recording sink. It records the shown messages and hands the
    // queued Answers to the questions.
    TRecordingSink *sink = nullptr;

  private slots:
    // Every test starts from a new database, logged in as sa and holding the screen master rows.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertScreenMasterRows();
    }
    void cleanup()
    {
        // Windows a test left open are closed before the operator is cleared and the database
        // dropped.
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // Row indices refer to the detail report of twoOrders: 0 and 1 belong to supplier 1, and 2
    // belongs to supplier 2. A single selected row asks a question, and its answer decides whether
    // the one-line arrival opens. A false answer keeps the user selecting, so no arrival opens.
    // Two rows of the same supplier open an arrival of two lines without any message.
    void makeArrivalMessages_data()
    {
        const QString none = S("\r\n发现您没有选择任何记录, 请选择相关记录再操作.\t");
        const QString one =
            S("\r\n发现您只选择了一条记录, 系统支持多条记录合并生成到货\t\r\n\r\n确定,这张到货单只有一条"
              "货物记录\r\n取消,选择更多的记录,提示您按住Ctrl键再单击记录\r\n");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("arrivalLines"); // 0: no arrival opens
        QTest::newRow("none selected") << QList<int>{} << true << QStringList{none} << 0;
        QTest::newRow("one, more wanted") << QList<int>{1} << false << QStringList{one} << 0;
        QTest::newRow("one, accepted") << QList<int>{1} << true << QStringList{one} << 1;
        QTest::newRow("one supplier") << QList<int>{0, 1} << true << QStringList{} << 2;
        QTest::newRow("two suppliers") << QList<int>{1, 2} << true
                                       << QStringList{S("\r\n发现您选择的记录不是同一个供货商, 请重新选择\t")} << 0;
    }
    // The selection checks come first; then the arrival of the rows opens.
    void makeArrivalMessages()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, arrivalLines);
        twoOrders();
        TbuOrderReportsFrm f;
        f.show();
        f.Query();
        // A's two lines and B's one line make the three rows.
        QCOMPARE(f.Progress()->DataSet()->RecordCount(), 3);
        QCOMPARE(f.Grid()->LayoutId(), 1257);
        selectRows(f.Grid(), rows);
        sink->Clear();
        // The answer is queued before the action runs, so that the one-row question can take it.
        sink->Answers = {answer};
        f.MenuAction(S("生成到货单"))->trigger();
        QCOMPARE(sink->Messages, messages);
        // No arrival window open counts as 0 lines.
        TBuyBillFrm *arrival = VisibleWindow<TBuyBillFrm>();
        QCOMPARE(arrival ? arrival->Lines()->DataSet()->RecordCount() : 0, arrivalLines);
    }

    // "完成/取消" terminates the selected rows and back; a mark removed
    // meanwhile elsewhere is counted in the message.
    void toggleDone()
    {
        // Toggling rows 0 and 2 (A's first line and B's line) marks both as "中止" and writes one
        // buordercom row for each. Row 1 is left untouched.
        const TOrders o = twoOrders();
        TbuOrderReportsFrm f;
        f.show();
        f.Query();
        TOrderProgress *p = f.Progress();
        QAction *toggle = f.MenuAction(S("完成/取消"));
        selectRows(f.Grid(), {0, 2});
        sink->Clear();
        toggle->trigger();
        QCOMPARE(sink->Messages, QStringList());
        TMemDataSet *rows = p->DataSet();
        QCOMPARE(rows->ValueAt(0, p->ComFlagFld->Index()).toString(), S("中止"));
        QCOMPARE(rows->ValueAt(1, p->ComFlagFld->Index()).toString(), QString());
        QCOMPARE(rows->ValueAt(2, p->ComFlagFld->Index()).toString(), S("中止"));
        QCOMPARE(Count(S("select count(*) from buordercom")), 2);
        // Only saves screenshots when the variable is set; the assertions do not depend on it.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f.grab().save(keep + S("-tracking.png"));
            f.Grid()->scrollTo(f.Grid()->model()->index(0, f.Grid()->FindColumn(p->dlNoteFld)));
            QTest::qWait(100);
            f.grab().save(keep + S("-tracking2.png"));
        }

        // Removes A's first mark behind the grid's back. Row 0 still shows "中止" and the selection
        // stays on rows 0 and 2. The second toggle therefore cannot undo row 0 and counts it as 1
        // failure, while B's mark is removed and buordercom ends empty.
        Exec(S("delete from buordercom where OrdlId=:Id"), {DBParam(S("Id"), o.A.Lines[0].dlId)});
        QCOMPARE(f.Grid()->SelectedRows(), (QList<int>{0, 2}));
        toggle->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n至少有 1 条记录没有操作正确, 请检查")});
        QCOMPARE(rows->ValueAt(0, p->ComFlagFld->Index()).toString(), S("中止"));
        QCOMPARE(rows->ValueAt(2, p->ComFlagFld->Index()).toString(), QString());
        QCOMPARE(Count(S("select count(*) from buordercom")), 0);
    }

    // Each value goes to the completion box, and the expected wares follow the report's row order.
    // A null value filters nothing, so all three lines show.
    void completionFilter_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QList<int>>("wares");
        QTest::newRow("all") << QVariant() << QList<int>{1, 2, 1};
        QTest::newRow("已完成") << QVariant(2) << QList<int>{1};
        QTest::newRow("未完成") << QVariant(1) << QList<int>{2};
        QTest::newRow("已中止") << QVariant(3) << QList<int>{1};
    }
    void completionFilter()
    {
        QFETCH(QVariant, status);
        QFETCH(QList<int>, wares);
        const TOrders o = twoOrders();
        // A's first line arrives its full 10, A's second only 1 of 4, and B's line gets a
        // buordercom mark, so each line falls under exactly one of the three statuses.
        Arrive(o.A.Lines[0].dlId, 10); // A1 complete
        Arrive(o.A.Lines[1].dlId, 1);  // A2 open
        Exec(S("insert into buordercom(OrdlId) values(:Id)"), {DBParam(S("Id"), o.B.Lines[0].dlId)});
        TbuOrderReportsFrm f;
        f.show();
        // The box is set before Query, which reads it.
        f.CompletionBox()->SetValue(status);
        f.Query();
        QCOMPARE(Column(f.Progress()->DataSet(), S("WareId")), wares);
    }

    // The list: one row per order with its discounted amount; "调出单据"
    // opens an editor whose "上一单"/"下一单" walk the list.
    void listOpensAndWalks()
    {
        const TOrders o = twoOrders();
        // Dated 2025-01-01, this order falls before the begin date set below. The list leaves it
        // out, but the editor can still reach it from the table.
        const int unlisted = SavedOrder(NewOrder({OrderLine(3, 1, 1)}, QDate(2025, 1, 1))).Id;
        TbuOrderReportsFrm f;
        f.show();
        f.SetReport(TbuOrderReportsFrm::List);
        // The list hides the arrival action and shows the action that opens a bill.
        QCOMPARE(f.Grid()->LayoutId(), 1256);
        QVERIFY(!f.MenuAction(S("生成到货单"))->isVisible());
        QVERIFY(f.MenuAction(S("调出单据"))->isVisible());
        // The list reads neither the plan number nor the completion.
        QVERIFY(!f.CompletionBox()->isVisible());
        f.ConditionControls()->BeginDate()->SetAsDate(QDate(2026, 1, 1));
        f.Query();
        TOrderSet *list = f.OrderList();
        QCOMPARE(Column(list->DataSet(), S("Id")), (QList<int>{o.A.Id, o.B.Id}));
        // A's amount is 20 + 20 = 40. B's discounted amount is 18 * 0.5 = 9, while its total stays
        // at the undiscounted 18.
        QCOMPARE(VariantToDouble(list->DataSet()->ValueAt(0, list->FundFld->Index())), 40.0);
        QCOMPARE(VariantToDouble(list->DataSet()->ValueAt(1, list->FundFld->Index())), 9.0);
        QCOMPARE(VariantToDouble(list->DataSet()->ValueAt(1, list->TotalFundFld->Index())), 18.0);

        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f.grab().save(keep + S("-list.png"));
        }
        // Makes A the current row, which is the one "调出单据" opens.
        list->DataSet()->First();
        f.MenuAction(S("调出单据"))->trigger();
        auto *editor = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(editor);
        QCOMPARE(editor->Current().Id, o.A.Id);
        editor->NextBill();
        QCOMPARE(editor->Current().Id, o.B.Id);
        editor->NextBill(); // past the list's last row: the table's next order
        QCOMPARE(editor->Current().Id, unlisted);
        editor->PriorBill();
        QCOMPARE(editor->Current().Id, o.A.Id);
    }

    // Application tracking's "打开订单信息": the order lines serving the
    // current row's application line.
    void ordersOfAnApplicationLine()
    {
        // The order built from the application loses its last line before it is saved. Together
        // with twoOrders' three lines, the table then holds four order lines, and only one of them
        // serves the application's first line.
        const RApp app = SavedApp(true, 2);
        ROrder order;
        TOrderBill2::NewFromApp(app, order);
        order.SupplierId = 1;
        order.Lines.removeLast();
        SavedOrder(order);
        twoOrders();
        auto *tracking = new TAppReportsFrm;
        tracking->show();
        tracking->Query();
        // Makes the application's first line current, since the action reads the current row.
        QVERIFY(tracking->Progress()->DataSet()->Locate(S("AppdlId"), app.Lines[0].dlId));
        tracking->MenuAction(S("打开订单信息"))->trigger();
        auto *reports = VisibleWindow<TbuOrderReportsFrm>();
        QVERIFY(reports);
        // Only the single order line carrying that application line is listed.
        QCOMPARE(Column(reports->Progress()->DataSet(), S("AppdlId")), QList<int>{app.Lines[0].dlId});
        // "重置" drops the line: all order lines again.
        reports->Reset();
        reports->Query();
        QCOMPARE(reports->Progress()->DataSet()->RecordCount(), 4);
    }
};

class TestOrderSumReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertScreenMasterRows();
    }
    void cleanup()
    {
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // Ordered 10 + 4 + 6 for 20 + 20 + 9; arrived 4 of goods 1 at 2 and 5
    // of goods 2 at 5, one of them returned: 8 pieces for 28.
    void footerSums()
    {
        const TOrders o = twoOrders();
        // Goods 1 arrives 4 at 2, giving 8. Goods 2 arrives 5 at 5, giving 25, and one piece is
        // then returned for 5. The result is 4 + 5 - 1 = 8 pieces for 8 + 25 - 5 = 28.
        Arrive(o.A.Lines[0].dlId, 4);
        Arrive(o.A.Lines[1].dlId, 5);
        Arrive(o.A.Lines[1].dlId, 1, QDate(2026, 3, 13), 2);
        TbuOrderSumReportFrm f;
        f.show();
        QCOMPARE(f.windowTitle(), S("订单执行汇总表"));
        QCOMPARE(f.Grid()->LayoutId(), 1258);
        f.Query();
        TOrderWareSums *s = f.Sums();
        // One summary row for each of goods 1 and 2.
        QCOMPARE(s->DataSet()->RecordCount(), 2);
        QVERIFY(f.Grid()->FooterVisible());
        // Ordered quantity is 10 + 6 for goods 1 plus 4 for goods 2, which gives 20. Ordered
        // amount is 20 + 9 + 20 = 49, with B counted at its discounted amount.
        QCOMPARE(footer(f.Grid(), s->OrderQtyFld), 20.0);
        QCOMPARE(footer(f.Grid(), s->OrderFundFld), 49.0);
        QCOMPARE(footer(f.Grid(), s->BuyQtyFld), 8.0);
        QCOMPARE(footer(f.Grid(), s->BuyFundFld), 28.0);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f.grab().save(keep + S("-summary.png"));
            f.Grid()->scrollTo(f.Grid()->model()->index(0, f.Grid()->FindColumn(s->BuyFundFld)));
            QTest::qWait(100);
            f.grab().save(keep + S("-summary2.png"));
        }

        // "未完成": goods 1 has 6 of A and 6 of B open, goods 2 none left;
        // goods 1's ordered quantity counts its open lines only.
        f.UnfinishedBox()->setChecked(true);
        f.Query();
        QCOMPARE(Column(s->DataSet(), S("WareId")), QList<int>{1});
        // Goods 2 drops out: it ordered 4 and its net arrival is 5 - 1 = 4. Goods 1 keeps the full
        // quantities of its open lines, 10 + 6 = 16, not the 6 + 6 still open.
        QCOMPARE(footer(f.Grid(), s->OrderQtyFld), 16.0);
    }

    // "查看订单明细": the order lines of the row's goods, same supplier and
    // dates.
    void detailsOfARow()
    {
        twoOrders();
        TbuOrderSumReportFrm f;
        f.show();
        // Choosing supplier 1 restricts the summary to order A's two wares.
        static_cast<TComboBox *>(f.ConditionControls()->Control(S("供货商")))->SelectId(1);
        f.Query();
        TMemDataSet *rows = f.Sums()->DataSet();
        QCOMPARE(rows->RecordCount(), 2);
        // Makes goods 1 current, so the details open for that row.
        QVERIFY(rows->Locate(S("WareId"), 1));
        f.MenuAction(S("查看订单明细"))->trigger();
        auto *reports = VisibleWindow<TbuOrderReportsFrm>();
        QVERIFY(reports);
        // The goods condition of the opened report is filled with the row's ware, and the supplier
        // filter carries over.
        QVERIFY(reports->WareEdit()->text().startsWith(S("钢板1")));
        // Goods 1 of supplier 1: order A's first line only.
        QCOMPARE(Column(reports->Progress()->DataSet(), S("WareId")), QList<int>{1});
        QCOMPARE(Column(reports->Progress()->DataSet(), S("SupplierId")), QList<int>{1});
    }
};

XIANGBO_TEST(TestOrderReports);
XIANGBO_TEST(TestOrderSumReport);
#include "tst_orderreports.moc"
