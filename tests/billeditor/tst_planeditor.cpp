/*
 * Exercises the purchase plan editor against a test database: its states and window titles, which
 * actions are enabled, and saving with its checks. It also covers audit, copy, delete, the cancel
 * and close prompts, walking between plans, generating other documents, and window placement. A
 * TRecordingSink installed in init captures each message and supplies the queued Answers or
 * Choices, so prompts are scripted rather than shown; tests clear it before the step they check.
 * Helpers build goods with a latest price, set quantities and read line ids, and newSavedPlan
 * combines them into a saved plan for department 1.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

// Lprice is the latest price; the lifecycle test expects PickWare to copy it into the line's
// price, or 0 when it is empty.
RBuyAprice goods(int id, const QString &name, const QVariant &lprice)
{
    RBuyAprice r;
    r.WareId = id;
    r.WareS[0] = QStringLiteral("W%1").arg(id);
    r.WareS[1] = name;
    r.Lprice = lprice;
    return r;
}

// The quantity goes in through an edit and post of the dataset, the same path as a user edit, so a
// saved plan turns bsModified.
void setQty(TbuPlanBillFrm &f, int row, const QVariant &qty)
{
    TMemDataSet *ds = f.Lines()->DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    f.Lines()->QtyFld->SetValue(qty);
    ds->Post();
}

// Reads each line's dlId in record order; an unsaved line gives 0, as the copy check shows.
QList<int> lineIds(TbuPlanBillFrm &f)
{
    QList<int> ids;
    TMemDataSet *ds = f.Lines()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        ids << VariantToInt(ds->ValueAt(r, f.Lines()->dlIdFld->Index()));
    return ids;
}

// Actions are looked up by their caption text.
bool enabled(TbuPlanBillFrm &f, const char *caption) { return f.Action(QString::fromUtf8(caption))->isEnabled(); }

} // namespace

class TestPlanEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Kept from Install so tests can script answers and read the messages raised.
    TRecordingSink *sink = nullptr;

    // A new plan of department 1 with the goods and quantities, saved.
    void newSavedPlan(TbuPlanBillFrm &f, const QList<double> &qtys)
    {
        // Goods i+1 get latest price 10+i, e.g. 11 for the second line; a failed check returns
        // from this helper only.
        f.NewBill();
        f.DeptBox()->SelectId(1);
        for (int i = 0; i < qtys.size(); ++i) {
            QVERIFY(f.PickWare(goods(i + 1, QStringLiteral("货%1").arg(i + 1), 10.0 + i)));
            setQty(f, i, qtys[i]);
        }
        QVERIFY(f.SaveBill());
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddDepartment(QStringLiteral("采购部"), 1);
        // Department 2 is the target of the header-edit test's department change.
        master::AddDepartment(QStringLiteral("工程部"), 2);
        master::AddPlanType(QStringLiteral("常规"), 1);
        master::AddWare(QStringLiteral("W1"), QStringLiteral("芯片"), 0, 1);
        master::AddWare(QStringLiteral("W2"), QStringLiteral("电阻"), 0, 2);
        master::AddWare(QStringLiteral("W3"), QStringLiteral("螺钉"), 0, 3);
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void emptyTableOpensClosed()
    {
        TbuPlanBillFrm f;
        // OpenBill(0) on an empty table still returns true but shows no plan, leaving the editor
        // closed with only new and find usable; a pick there is refused and adds no line.
        QVERIFY(f.OpenBill(0));
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
        QCOMPARE(f.windowTitle(), QStringLiteral("采购计划 - 关闭"));
        QVERIFY(enabled(f, "新建"));
        QVERIFY(enabled(f, "查找"));
        QVERIFY(!enabled(f, "添加"));
        QVERIFY(!enabled(f, "删除明细"));
        QVERIFY(!enabled(f, "保存"));
        QVERIFY(!f.GenerateButton()->isEnabled());
        QVERIFY(!f.PickWare(goods(1, QStringLiteral("芯片"), 1.0)));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 0);
    }

    // New, lines from the picker, save, edit and save again, audit,
    // un-audit, copy and delete, with the texts shown on the way.
    void lifecycle()
    {
        TbuPlanBillFrm f;
        // OpenBill(0) opens the latest plan; with none, the editor is closed and NewBill starts
        // from there.
        f.OpenBill(0);
        f.NewBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(f.windowTitle(), QStringLiteral("采购计划 - 新建"));
        QCOMPARE(f.StatusText(0), QStringLiteral("制单人: sa"));
        f.DeptBox()->SelectId(1);
        f.PlanNameEdit()->setText(QStringLiteral("一月计划"));
        QVERIFY(f.PickWare(goods(1, QStringLiteral("芯片"), 12.5)));
        QVERIFY(f.PickWare(goods(2, QStringLiteral("电阻"), QVariant())));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        QCOMPARE(f.Lines()->PriceFld->Value().toDouble(), 0.0); // no latest price
        f.Lines()->DataSet()->First();
        QCOMPARE(f.Lines()->PriceFld->Value().toDouble(), 12.5);
        QCOMPARE(f.Lines()->WareSFld[1]->AsString(), QStringLiteral("芯片"));
        // The cursor waits in the new line's quantity.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(QStringLiteral("Qty")));
        setQty(f, 0, 2);
        setQty(f, 1, 3);
        QVERIFY(f.SaveBill());
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QVERIFY(f.Current().Id > 0);
        // A saved plan gets a code beginning with PL, shown on the code label.
        QVERIFY(f.Current().Code.startsWith(QStringLiteral("PL")));
        QCOMPARE(f.CodeLabel()->text(), QStringLiteral("NO. %1").arg(f.Current().Code));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        // The grid shows the saved lines with their ids.
        const QList<int> ids = lineIds(f);
        // Line ids come out consecutive in pick order.
        QVERIFY(ids[0] > 0 && ids[1] == ids[0] + 1);
        QCOMPARE(f.Lines()->FundFld->Value().toDouble(), 25.0);

        // An edit turns it into 修改; saving again updates, never re-inserts.
        setQty(f, 1, 4);
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QVERIFY(enabled(f, "保存"));
        // While modified, new, find, prior and next are disabled until the change is saved or
        // cancelled.
        for (const char *c : {"新建", "查找", "上一单", "下一单"})
            QVERIFY2(!enabled(f, c), c);
        QVERIFY(f.SaveBill());
        QCOMPARE(lineIds(f), ids);
        // Still two rows in the lines table, and the maximum quantity is the new 4, so the save
        // updated in place.
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrmdl")).toInt(), 2);
        QCOMPARE(Database->QueryValue(QStringLiteral("select max(Qty) from buplanfrmdl")).toDouble(), 4.0);

        // Audit and un-audit.
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        QCOMPARE(f.windowTitle(), QStringLiteral("采购计划 - 审核"));
        // While audited, the audit action carries its undo caption.
        QCOMPARE(f.Action(QStringLiteral("审核"))->text(), QStringLiteral("反审"));
        // StatusText(2) carries the auditor and is emptied again by un-audit.
        QCOMPARE(f.StatusText(2), QStringLiteral("审核人: sa"));
        QVERIFY(f.GenerateButton()->isEnabled());
        QVERIFY(!enabled(f, "删除"));
        // An audited plan refuses new lines.
        QVERIFY(!f.PickWare(goods(3, QStringLiteral("螺钉"), 1.0)));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(f.Action(QStringLiteral("审核"))->text(), QStringLiteral("审核"));
        QCOMPARE(f.StatusText(2), QStringLiteral("审核人: "));

        // A copy of an audited plan is a new, unaudited one with new lines.
        f.AuditBill();
        const QString firstCode = f.Current().Code;
        f.CopyBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(f.CodeLabel()->text(), QStringLiteral("NO. "));
        QCOMPARE(f.StatusText(2), QStringLiteral("审核人: "));
        // Copied lines carry id 0 until saved, so the save inserts them: the lines table goes from
        // 2 to 4 rows.
        QCOMPARE(lineIds(f), (QList<int>{0, 0}));
        QVERIFY(f.SaveBill());
        QVERIFY(f.Current().Code != firstCode);
        // The copy is saved with no audit time.
        QVERIFY(f.Current().CheckTime.isNull());
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrmdl")).toInt(), 4);

        // Delete asks with the code, then shows nothing.
        sink->Clear();
        // One yes answer for the delete confirmation.
        sink->Answers = {true};
        const QString copyCode = f.Current().Code;
        f.DeleteBill();
        // The confirmation names the code of the plan being deleted.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(copyCode)});
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
        QCOMPARE(f.CodeLabel()->text(), QStringLiteral("NO. "));
        // Only the copy is removed, so the first plan's header row remains.
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrm")).toInt(), 1);
    }

    void deleteAnsweredNoKeepsThePlan()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1});
        // A no answer leaves the plan stored and the editor browsing.
        sink->Answers = {false};
        f.DeleteBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrm")).toInt(), 1);
    }

    void onlyTheMakerDeletes()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1});
        // Another operator holding 1057, the right NewBill asks for below, is still refused
        // because sa made the plan.
        CurOperator.LoginId = QStringLiteral("0002");
        CurOperator.Rights = QStringLiteral(",1057,");
        sink->Clear();
        f.DeleteBill();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起, 您不是该单据的编制人,不允许删除.\t")});
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
    }

    void entryRightGuardsNew()
    {
        TbuPlanBillFrm f;
        f.OpenBill(0);
        CurOperator.LoginId = QStringLiteral("0002");
        CurOperator.Rights = QStringLiteral(",1056,");
        // Without 1057, NewBill throws EAbort after a message naming that right, and the editor
        // stays closed.
        QVERIFY_THROWS_EXCEPTION(EAbort, f.NewBill());
        QCOMPARE(sink->Last(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1057).\t"));
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
    }

    void missingDepartmentIsNamed()
    {
        TbuPlanBillFrm f;
        f.show();
        f.OpenBill(0);
        f.NewBill();
        QVERIFY(f.PickWare(goods(1, QStringLiteral("芯片"), 1.0)));
        setQty(f, 0, 1);
        sink->Clear();
        // No department is chosen, so the save fails, names the missing field and turns its
        // caption red; nothing is written and the state stays new.
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n必须填写以下项目: 部门")});
        QCOMPARE(f.DeptCaption()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrm")).toInt(), 0);
        // Chosen, the caption turns back.
        f.DeptBox()->setCurrentIndex(0);
        QVERIFY(f.SaveBill());
        QVERIFY(f.DeptCaption()->palette().color(QPalette::WindowText) != QColor(Qt::red));
    }

    void linesWithoutQuantity_data()
    {
        QTest::addColumn<QVariantList>("qtys");
        QTest::addColumn<QString>("message");
        QTest::newRow("first") << QVariantList{QVariant(), 2} << "\r\n明细表第 1 数量不能为空\t";
        QTest::newRow("two of three") << QVariantList{QVariant(), 2, 0} << "\r\n明细表第 1, 3 数量不能为空\t";
        QTest::newRow("all there") << QVariantList{1, 2, 3} << QString();
    }
    void linesWithoutQuantity()
    {
        QFETCH(QVariantList, qtys);
        QFETCH(QString, message);
        TbuPlanBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->setCurrentIndex(0);
        for (int i = 0; i < qtys.size(); ++i) {
            // Goods ids cycle 1, 2, 3, so each line refers to goods added in init.
            QVERIFY(f.PickWare(goods(1 + i % 3, QStringLiteral("货"), 1.0)));
            setQty(f, i, qtys[i]);
        }
        sink->Clear();
        // An empty expected message means the save must succeed and raise nothing.
        QCOMPARE(f.SaveBill(), message.isEmpty());
        QCOMPARE(sink->Messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void cancelAfterNewReturnsToShownPlan()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1, 2});
        const QString code = f.Current().Code;
        // NewBill over a shown plan starts with no lines.
        f.NewBill();
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 0);
        sink->Clear();
        // Answering no to the cancel prompt keeps the new document.
        sink->Answers = {false};
        f.CancelEdit();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n确定要取消所做的修改吗?\t\t")});
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        sink->Answers = {true};
        // Answering yes goes back to the plan shown before NewBill, with its code and two lines.
        f.CancelEdit();
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(f.CodeLabel()->text(), QStringLiteral("NO. %1").arg(code));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
    }

    void cancelOfFirstNewShowsNothing()
    {
        TbuPlanBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        sink->Answers = {true};
        f.CancelEdit();
        // With no plan shown before, cancelling the first new document leaves the editor closed.
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
    }

    void closingAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("withDept");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("plans");
        // Yes saves first; without a department that save fails and the window stays open. No
        // closes without saving, and Cancel keeps the window.
        QTest::newRow("yes, save fails") << int(TMessageSink::Answer::Yes) << false << false << 0;
        QTest::newRow("yes, saved") << int(TMessageSink::Answer::Yes) << true << true << 1;
        QTest::newRow("no") << int(TMessageSink::Answer::No) << true << true << 0;
        QTest::newRow("cancel") << int(TMessageSink::Answer::Cancel) << true << false << 0;
    }
    void closingAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, withDept);
        QFETCH(bool, closes);
        QFETCH(int, plans);
        // Made on the heap behind a QPointer because a close that goes through deletes the form
        // later, and the pointer then turns null.
        QPointer<TbuPlanBillFrm> f = new TbuPlanBillFrm;
        f->show();
        f->OpenBill(0);
        f->NewBill();
        // Without a department the header is incomplete, so the Yes answer's save fails.
        if (withDept)
            f->DeptBox()->setCurrentIndex(0);
        sink->Clear();
        sink->Choices = {TMessageSink::Answer(answer)};
        f->close();
        QCOMPARE(sink->Messages.value(0), QStringLiteral("\r\n单据已修改,是否保存?\t\t"));
        // Runs the pending deferred deletes so a closed form is gone before isNull is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.isNull(), closes);
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrm")).toInt(), plans);
        // When the form was deleted, data() is null and delete does nothing; otherwise this frees
        // the form that stayed open.
        delete f.data();
    }

    void closingUnchangedAsksNothing()
    {
        QPointer<TbuPlanBillFrm> f = new TbuPlanBillFrm;
        f->show();
        newSavedPlan(*f, {1});
        sink->Clear();
        // A saved, unchanged plan closes without any prompt.
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(sink->Messages.isEmpty());
    }

    void priorAndNextWalkTheTable()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1});
        newSavedPlan(f, {2});
        newSavedPlan(f, {3});
        TbuPlanBillFrm g;
        // Ids 1, 2 and 3 follow save order in the fresh database, and OpenBill(0) opens id 3.
        QVERIFY(g.OpenBill(0)); // the latest
        QCOMPARE(g.Current().Id, 3);
        g.PriorBill();
        QCOMPARE(g.Current().Id, 2);
        g.PriorBill();
        // PriorBill at id 1 leaves the editor on id 1, still browsing.
        g.PriorBill(); // at the first it stays
        QCOMPARE(g.Current().Id, 1);
        QCOMPARE(g.State(), TBillEditorFrm::bsBrowse);
        g.NextBill();
        QCOMPARE(g.Current().Id, 2);
    }

    // An unknown Id: the editor is made, the message says so and the
    // window shows, empty.
    void unknownIdKeepsTheScreen()
    {
        TbuPlanBillFrm f;
        // This editor is never shown, so openEditors must find none before OpenPlanBill runs.
        QVERIFY(!f.OpenBill(42));
        // Lists the visible top-level plan editors.
        const auto openEditors = [] {
            QList<TbuPlanBillFrm *> shown;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *editor = qobject_cast<TbuPlanBillFrm *>(w); editor && editor->isVisible())
                    shown << editor;
            return shown;
        };
        QVERIFY(openEditors().isEmpty());
        // OpenPlanBill makes its own editor; for a missing id it returns false and reports the id,
        // yet that editor is shown closed and empty.
        QVERIFY(!OpenPlanBill(nullptr, 42));
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,找不到单据(42),请刷新检查.\t")});
        const QList<TbuPlanBillFrm *> shown = openEditors();
        QCOMPARE(shown.size(), 1);
        // Guarded so that the form's deletion after close can be awaited.
        QPointer<TbuPlanBillFrm> editor = shown.constFirst();
        QCOMPARE(editor->State(), TBillEditorFrm::bsClosed);
        QCOMPARE(editor->Current().Id, 0);
        editor->close();
        QTRY_VERIFY(editor.isNull()); // it frees itself when closed
    }

    // The generate commands check the audit state; then the inquiry opens
    // in its editor, the other targets say that they are not available.
    void generateCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("unaudited");
        QTest::addColumn<bool>("makesInquiry");
        // Each generate item has its own not-audited message; only the inquiry row sets
        // makesInquiry, and the order row is told apart by its item text.
        QTest::newRow("inquiry") << "生成询价单" << "\r\n计划单必须审核后才能生成询价单\t" << true;
        QTest::newRow("order") << "生成采购订单" << "\r\n计划单必须审核后才能生成采购订单\t" << false;
        QTest::newRow("arrival") << "生成采购收货单" << "\r\n计划单必须审核后才能生成采购收货单\t" << false;
    }
    void generateCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, unaudited);
        QFETCH(bool, makesInquiry);
        TbuPlanBillFrm f;
        newSavedPlan(f, {1});
        QStringList captions;
        QAction *action = nullptr;
        // Collects every menu caption in order and keeps the action whose text is the row's item.
        for (QAction *a : f.GenerateMenu()->actions()) {
            captions << a->text();
            if (a->text() == item)
                action = a;
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("生成申请单"), QStringLiteral("生成询价单"),
                                        QStringLiteral("生成采购订单"), QStringLiteral("生成采购收货单")}));
        // Before audit the generate button is off, yet the action still runs and reports that
        // audit is needed.
        QVERIFY(!f.GenerateButton()->isEnabled());
        sink->Clear();
        action->trigger();
        QCOMPARE(sink->Messages, QStringList{unaudited});
        f.AuditBill();
        sink->Clear();
        action->trigger();
        // After audit, the action opens a visible new editor of the target kind holding the plan's
        // one line and code.
        if (item == QStringLiteral("生成采购订单")) {
            // A new order with the plan's line.
            QCOMPARE(sink->Messages, QStringList());
            TbuOrderBillFrm *order = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *o = qobject_cast<TbuOrderBillFrm *>(w); o && o->isVisible())
                    order = o;
            QVERIFY(order);
            // The opened editor is taken over here so it is deleted when the row ends.
            const std::unique_ptr<TbuOrderBillFrm> owned(order);
            QCOMPARE(order->State(), TBillEditorFrm::bsNew);
            QCOMPARE(order->Lines()->DataSet()->RecordCount(), 1);
            QCOMPARE(order->Lines()->PlanCodeFld->AsString(), f.Current().Code);
            return;
        }
        // The order row returned above, so this branch is the arrival row.
        if (!makesInquiry) {
            // A new arrival with the plan's line.
            QCOMPARE(sink->Messages, QStringList());
            TBuyBillFrm *arrival = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *a = qobject_cast<TBuyBillFrm *>(w); a && a->isVisible())
                    arrival = a;
            QVERIFY(arrival);
            const std::unique_ptr<TBuyBillFrm> owned(arrival);
            QCOMPARE(arrival->State(), TBillEditorFrm::bsNew);
            QCOMPARE(arrival->Lines()->DataSet()->RecordCount(), 1);
            QCOMPARE(arrival->Lines()->PlanCodeFld->AsString(), f.Current().Code);
            return;
        }
        QCOMPARE(sink->Messages, QStringList());
        TInquiryBillFrm *inquiry = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *q = qobject_cast<TInquiryBillFrm *>(w); q && q->isVisible())
                inquiry = q;
        QVERIFY(inquiry);
        const std::unique_ptr<TInquiryBillFrm> owned(inquiry);
        QCOMPARE(inquiry->State(), TBillEditorFrm::bsNew);
        QCOMPARE(inquiry->Lines()->DataSet()->RecordCount(), 1);
        // The inquiry line carries the same goods as the plan's current line.
        QCOMPARE(inquiry->Lines()->WareIdFld->AsInteger(), f.Lines()->WareIdFld->AsInteger());
        QCOMPARE(inquiry->Lines()->PlanCodeFld->AsString(), f.Current().Code);
    }

    void removingALineModifiesAndIsSaved()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1, 2});
        f.Lines()->DataSet()->First();
        // Deleting the first line of a saved plan turns it modified; the save then leaves one
        // stored line.
        f.DeleteLine();
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QVERIFY(f.SaveBill());
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrmdl")).toInt(), 1);
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
    }

    void headerEditsModify_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << "name";
        QTest::newRow("department") << "dept";
        QTest::newRow("type") << "type";
        QTest::newRow("remark") << "note";
        QTest::newRow("time limit") << "limit";
    }
    void headerEditsModify()
    {
        QFETCH(QString, field);
        TbuPlanBillFrm f;
        newSavedPlan(f, {1});
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        // The name and remark rows only check the modified state and the save; department, type
        // and limit are also read back below.
        if (field == QStringLiteral("name"))
            f.PlanNameEdit()->setText(QStringLiteral("改名"));
        else if (field == QStringLiteral("dept"))
            f.DeptBox()->SelectId(2);
        else if (field == QStringLiteral("type"))
            f.TypeBox()->SelectId(1);
        else if (field == QStringLiteral("note"))
            f.NoteEdit()->setText(QStringLiteral("备注"));
        else
            f.TimeLimitEdit()->SetAsDate(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QVERIFY(f.SaveBill());
        RPlan stored;
        stored.Id = f.Current().Id;
        // LoadBill fills the plan record for the given Id from the database.
        QVERIFY(TPlanBill2::LoadBill(stored));
        if (field == QStringLiteral("dept"))
            QCOMPARE(stored.DeptId, 2);
        else if (field == QStringLiteral("type"))
            QCOMPARE(stored.TypeName, QStringLiteral("常规"));
        else if (field == QStringLiteral("limit"))
            QCOMPARE(stored.TimeLimit.toDateTime().date(), QDate(2026, 5, 1));
    }

    // A line an application points at stays, with the store's message.
    void referencedLineStays()
    {
        TbuPlanBillFrm f;
        newSavedPlan(f, {1, 2});
        const int dlId = lineIds(f).first();
        // An application header plus a line whose PlandlId is the plan's first line id makes that
        // line referenced.
        Database->ExecSql(QStringLiteral("insert into buappfrm(Id, Code, Billman) values(1, 'AP26010001', 'sa')"));
        Database->ExecSql(QStringLiteral("insert into buappfrmdl(dlId, MastId, WareId, Qty, PlandlId) values(1, 1, 1, "
                                         "1, :PlandlId)"),
                          {DBParam(QStringLiteral("PlandlId"), dlId)});
        f.Lines()->DataSet()->First();
        sink->Clear();
        f.DeleteLine();
        // Deleting the line gives one message naming the application's code, and the line and the
        // state stay.
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Messages.first().contains(QStringLiteral("申请单AP26010001已经引用些记录")));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        // The document itself cannot go either.
        sink->Clear();
        // Deleting the whole plan is refused with a message about the same application.
        f.DeleteBill();
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Messages.first().contains(QStringLiteral("申请单AP26010001已经引用本单明细")));
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
    }

    // Kind 4 of the facade opens the plan editor on the latest plan.
    void facadeOpensTheEditor()
    {
        {
            // Saved in an inner scope so this form is gone before the facade opens its own.
            TbuPlanBillFrm f;
            newSavedPlan(f, {1});
        }
        Tmall mall;
        // Kind 4 becomes available once the purchasing screens are registered.
        RegisterPurchasingScreens(mall);
        QVERIFY(mall.HasBillEditor(4));
        mall.OpenBill(4, nullptr, 0);
        TbuPlanBillFrm *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TbuPlanBillFrm *>(w); f && f->isVisible())
                opened = f;
        QVERIFY(opened);
        QCOMPARE(opened->Current().Id, 1);
        QCOMPARE(opened->windowTitle(), QStringLiteral("采购计划 - 浏览"));
        // An editor opened this way stays on top and deletes itself on close, which the guard
        // confirms.
        QVERIFY(opened->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
        QPointer<TbuPlanBillFrm> guard = opened;
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    // A database error inside the save reaches the error handler; the
    // editor stays as it was.
    void databaseErrorKeepsTheState()
    {
        TbuPlanBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(1);
        QVERIFY(f.PickWare(goods(1, QStringLiteral("芯片"), 1.0)));
        setQty(f, 0, 1);
        // The hook throws at the header step, so the save fails partway through.
        BillStore::SaveHook = [](const char *step, int) {
            if (QByteArray(step) == "header")
                throw EDatabaseError(QStringLiteral("disk full"));
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.SaveBill());
        // Cleared before the checks so the retry below saves normally.
        BillStore::SaveHook = nullptr;
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
        // No header row was written and the editor is still new with its line, so the retry can
        // succeed.
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from buplanfrm")).toInt(), 0);
        QVERIFY(f.SaveBill());
        // When XIANGBO_KEEP_EDITOR_PNG is set, the saved editor is drawn at 900x520 into the file
        // it names.
        if (!qEnvironmentVariableIsEmpty("XIANGBO_KEEP_EDITOR_PNG")) {
            f.resize(900, 520);
            f.show();
            f.grab().save(qEnvironmentVariable("XIANGBO_KEEP_EDITOR_PNG"));
        }
    }

    void showDocumentStates()
    {
        RPlan plan;
        plan.DeptId = 1;
        plan.PlanName = QStringLiteral("来自别处");
        TbuPlanBillFrm f;
        // A plan with no Id shows as new and can be saved; a stored plan given a CheckTime shows
        // as audited.
        f.ShowDocument(plan);
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(f.PlanNameEdit()->text(), QStringLiteral("来自别处"));
        QVERIFY(f.SaveBill());
        RPlan stored = f.Current();
        stored.CheckTime = QDateTime::currentDateTime();
        TbuPlanBillFrm g;
        g.ShowDocument(stored);
        QCOMPARE(g.State(), TBillEditorFrm::bsAudited);
    }

    // A chain of documents made one from another: each editor opens a step
    // right and down from the one before it, and the whole window (its
    // frame included) always lies on the screen; the cascade wraps back to
    // the top left.
    void chainedEditorsStayOnTheScreen()
    {
        // Editors are kept alive so each next one is placed beside the last.
        std::vector<std::unique_ptr<TBillEditorFrm>> editors;
        QWidget *owner = nullptr;
        QRect room;
        bool wrapped = false;
        for (int i = 0; i < 12; ++i) {
            std::unique_ptr<TBillEditorFrm> f;
            // Plan and arrival editors alternate, so placement is checked for both types.
            if (i % 2)
                f = std::make_unique<TBuyBillFrm>();
            else
                f = std::make_unique<TbuPlanBillFrm>();
            f->ShowBeside(owner);
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
            room = f->screen()->availableGeometry();
            const QRect frame = f->frameGeometry();
            QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("editor %1 at %2,%3 %4x%5 on %6x%7")
                                                          .arg(i)
                                                          .arg(frame.x())
                                                          .arg(frame.y())
                                                          .arg(frame.width())
                                                          .arg(frame.height())
                                                          .arg(room.width())
                                                          .arg(room.height())));
            // Each editor either wraps to the top left of the available area or sits 20 right and
            // 50 down from the one before.
            if (owner && frame.topLeft() == room.topLeft())
                wrapped = true;
            else if (owner)
                QCOMPARE(frame.topLeft(), owner->frameGeometry().topLeft() + QPoint(20, 50));
            owner = f.get();
            editors.push_back(std::move(f));
        }
        // Twelve steps must reach the wrap at least once.
        QVERIFY(wrapped);
    }

    void cascadeOnScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("placed");
        const QRect room(0, 0, 1280, 770);
        // Worked cases in a 1280x770 area: 500 + 900 = 1400 passes 1280 and 300 + 600 = 900 passes
        // 770, so both go to 0,0; a window larger than the area is cut down to it.
        QTest::newRow("fits") << QRect(100, 100, 900, 600) << QRect(100, 100, 900, 600);
        QTest::newRow("past the right edge: wraps") << QRect(500, 100, 900, 600) << QRect(0, 0, 900, 600);
        QTest::newRow("past the bottom: wraps") << QRect(100, 300, 900, 600) << QRect(0, 0, 900, 600);
        QTest::newRow("larger than the screen") << QRect(40, 40, 1400, 900) << QRect(0, 0, 1280, 770);
    }
    void cascadeOnScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, placed);
        // CascadeOnScreen takes the wanted rectangle and the area, so it is checked here without
        // any window.
        QCOMPARE(TaFrm::CascadeOnScreen(wanted, QRect(0, 0, 1280, 770)), placed);
    }
};

XIANGBO_TEST(TestPlanEditor);
#include "tst_planeditor.moc"
