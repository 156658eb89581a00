// The purchase application store: save/load, guards, the delete checks
// against inquiries, orders and arrivals, the documents made from plans,
// the buyer of a goods, the catalogue buyer assignment and the search.
#include "AppFixtures.h"

#include "data/Exceptions.h"
#include "master/EmployeeSet.h"
#include "master/WareSet.h"
#include "purchasing/application/AppSet.h"
#include "purchasing/application/AppdlSet.h"
#include "purchasing/shared/BillStore.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/CataAssign.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace appfix;

namespace {

// Reads a catalogue node's buyer; a NULL BuymanId reads as 0 through VariantToInt, which is what
// the checks on node 1.1. rely on.
int buyerOfNode(const QString &code)
{
    return VariantToInt(Scalar(S("select BuymanId from wareclass where Code=:Code"), {DBParam(S("Code"), code)}));
}

} // namespace

// Each test starts with a fresh database, a fixed clock, fixed quantity and price formats, the
// master rows, and a session holding rights 1056 and 1064; CheckBill needs 1064, as
// auditNeedsItsOwnRight shows.
class TestAppBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // SaveBill fills Id, Code and each line's dlId into the copy it is given, so the returned RApp
    // can be used for later lookups; a failed save stops the run, since no later step is
    // meaningful without it.
    RApp savedApp(int lines = 2)
    {
        RApp a = NewApp(lines);
        QString message;
        if (!TAppBill2::SaveBill(a, message))
            qFatal("application not saved: %s", qPrintable(message));
        return a;
    }

    // Same as savedApp for a plan, which is the upstream document of an application.
    RPlan savedPlan(int lines)
    {
        RPlan p = NewPlan(lines);
        QString message;
        if (!TPlanBill2::SaveBill(p, message))
            qFatal("plan not saved: %s", qPrintable(message));
        return p;
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // The fixed clock makes the generated code, BizDate and BillTime comparable with fixed
        // values.
        Database->SetClockOverride(kMarch);
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        InsertMasterRows();
        LogIn(S("zhang"), S(",1056,,1064,"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // First line: Qty 5 at Price 3, so the stored Fund is 5 × 3 = 15. The second line gets dlId 2
    // in the fresh table.
    void saveAndLoadRoundTrip()
    {
        const RPlan plan = savedPlan(1);
        RApp a = NewApp(2);
        a.Lines[0].PlandlId = plan.Lines[0].dlId;
        // A BuymanId of 0 is stored as NULL, and the missing PlandlId likewise, which the count of
        // NULL rows below confirms.
        a.Lines[1].BuymanId = 0; // no buyer: stored NULL
        QString message;
        QVERIFY(TAppBill2::SaveBill(a, message));
        QCOMPARE(a.Code, S("AP26030001"));
        QCOMPARE(a.Lines[1].dlId, 2);

        RApp loaded;
        loaded.Id = a.Id;
        QVERIFY(TAppBill2::LoadBill(loaded));
        QCOMPARE(loaded.AppName, S("维修申请"));
        QCOMPARE(loaded.AppCode, S("SQ-7"));
        QCOMPARE(loaded.DeptName, S("采购部"));
        QCOMPARE(loaded.AppmanId, 1);
        QCOMPARE(loaded.AppmanName, S("王采购"));
        QCOMPARE(loaded.TimeLimit.toDateTime().date(), QDate(2026, 4, 30));
        QCOMPARE(loaded.Billman, S("zhang"));
        QCOMPARE(loaded.Lines.size(), 2);
        const RAppdl &first = loaded.Lines[0];
        QCOMPARE(first.WareS[1], S("钢板1"));
        QCOMPARE(first.Fund.toDouble(), 15.0);
        QCOMPARE(first.PrePrice.toDouble(), 2.8);
        QCOMPARE(first.Purpose, S("维修"));
        QCOMPARE(first.Deadline.toDateTime().date(), QDate(2026, 4, 20));
        QCOMPARE(first.BuymanId, 1);
        QCOMPARE(first.BuymanName, S("王采购"));
        QCOMPARE(first.PlandlId, plan.Lines[0].dlId);
        QCOMPARE(first.PlanCode, plan.Code);
        QCOMPARE(loaded.Lines[1].BuymanId, 0);
        QVERIFY(loaded.Lines[1].BuymanName.isEmpty());
        QVERIFY(loaded.Lines[1].PlanCode.isEmpty());
        QCOMPARE(Count(S("select count(*) from buappfrmdl where BuymanId is null and PlandlId is null")), 1);

        // The editor's line set carries every field back.
        TAppdlSet set;
        // Loading lines into the editor's set and reading them back must keep the joined names and
        // the plan code too.
        set.SetAsDatas(loaded.Lines);
        const RAppdls back = set.AsDatas();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].PlanCode, plan.Code);
        QCOMPARE(back[0].BuymanName, S("王采购"));
        QCOMPARE(back[0].Deadline.toDateTime().date(), QDate(2026, 4, 20));
        // The joined buyer name and plan code are read-only and the raw buyer id is hidden.
        QVERIFY(set.BuymanNameFld->ReadOnly && set.PlanCodeFld->ReadOnly && !set.BuymanIdFld->Visible);
        QCOMPARE(set.PurposeFld->DisplayLabel, S("用途"));
    }

    void guardsOfTheApplication_data()
    {
        QTest::addColumn<bool>("audited");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("message");
        QTest::newRow("save by another operator") << false << "li" << false << S("操作员li不是单据的编制人zhang,不允许修改.");
        QTest::newRow("save of an audited one") << true << "zhang" << false
                                                << S("单据已经被用户zhang在2026-03-06 09:30:00时审核.");
        QTest::newRow("delete of an audited one") << true << "zhang" << true << S("单据已经被其他用户zhang审核,不允许删除.");
        QTest::newRow("delete by another operator") << false << "li" << true << S("操作员li不是单据的编制人zhang,不允许删除.");
    }
    // The bill is saved and optionally audited as its maker, and then the session switches to the
    // actor with only right 1064.
    void guardsOfTheApplication()
    {
        QFETCH(bool, audited);
        QFETCH(QString, actor);
        QFETCH(bool, deleting);
        QFETCH(QString, message);
        RApp a = savedApp(2);
        if (audited)
            QVERIFY(TAppBill2::CheckBill(a));
        LogIn(actor, S(",1064,"));
        // Clearing Checkman on the copy shows the guard reads the audit state from the database,
        // not from the copy passed in.
        RApp stale = a;
        stale.Checkman.clear();
        stale.AppName = S("覆盖");
        QString text;
        QVERIFY(!(deleting ? TAppBill2::DeleteBill(stale, text) : TAppBill2::SaveBill(stale, text)));
        QCOMPARE(text, message);
        // A refused save or delete leaves both lines and the original AppName in place.
        QCOMPARE(Count(S("select count(*) from buappfrmdl")), 2);
        QCOMPARE(Count(S("select count(*) from buappfrm where AppName=:n"), {DBParam(S("n"), S("维修申请"))}), 1);
    }

    // Right 1056 alone cannot audit; CheckBill throws after showing the message for 1064.
    void auditNeedsItsOwnRight()
    {
        RApp a = savedApp(1);
        LogIn(S("zhang"), S(",1056,"));
        QVERIFY_THROWS_EXCEPTION(EAbort, TAppBill2::CheckBill(a));
        QCOMPARE(sink->Last(), S("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1064).\t"));
    }

    // An inquiry blocks deleting its line but not the whole bill, so its billMessage is empty; an
    // order or an arrival blocks both.
    void deleteChecksAgainstDownstream_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lineMessage");
        QTest::addColumn<QString>("billMessage");
        QTest::newRow("inquiry") << "buinquiryfrm" << "buinquiryfrmdl" << "IQ1"
                                 << S("询价单IQ1已引用此记录，不能删除；除非先删除相应询价记录\r\n") << QString();
        QTest::newRow("order") << "buorderfrm" << "buorderfrmdl" << "OD1"
                               << S("订单OD1已引用此记录，不能删除；除非先删除订单上的记录\r\n")
                               << S("订单OD1已经引用本单明细,不允许删除,除非先删除相应的订单记录.\r\n");
        QTest::newRow("arrival") << "buy" << "buydl" << "AR1"
                                 << S("收货单AR1已引用此记录，不能删除； 除非先删除收货单上的记录\r\n")
                                 << S("收货单AR1已经引用本单明细,不允许删除,除非先删除相应的收货单记录.\r\n");
    }
    void deleteChecksAgainstDownstream()
    {
        QFETCH(QString, header);
        QFETCH(QString, detail);
        QFETCH(QString, code);
        QFETCH(QString, lineMessage);
        QFETCH(QString, billMessage);
        RApp a = savedApp(2);
        // One downstream row points at the first line through AppdlId.
        InsertDownstream(header, detail, 1, code, S("AppdlId"), a.Lines[0].dlId, 1.0);

        QString message;
        QVERIFY(!TAppBill2::CanDeleteLine(a.Lines[0].dlId, message));
        QCOMPARE(message, lineMessage);
        // The unreferenced second line may go, and the message is left empty on success.
        QVERIFY(TAppBill2::CanDeleteLine(a.Lines[1].dlId, message));
        QVERIFY(message.isEmpty());

        // The editor asks for its current row.
        TAppdlSet lines;
        lines.SetAsDatas(a.Lines);
        // The set overload checks the set's current row, which is the first line here, so it
        // reports the same message.
        QVERIFY(!TAppBill2::CanDeleteLine(lines, message));
        QCOMPARE(message, lineMessage);

        // CanDeleteBill succeeds exactly when no bill-level message is expected.
        QCOMPARE(TAppBill2::CanDeleteBill(a, message), billMessage.isEmpty());
        QCOMPARE(message, billMessage);
        if (billMessage.isEmpty()) { // used only by an inquiry: the whole application may go
            QVERIFY(TAppBill2::DeleteBill(a, message));
            QCOMPARE(Count(S("select count(*) from buappfrmdl")), 0);
        }
    }

    // NewFromPlan copies the full plan quantity; the tracking path takes what is still open. First
    // plan line: 10 planned, 4 arrived, 1 returned, so 7 remain, and Fund 7 × 2.5 = 17.5.
    void newFromPlanTakesTheFullQuantityProgressTheRemaining()
    {
        RPlan plan = savedPlan(2); // lines of 10 and 11 at 2.5
        QVERIFY(TPlanBill2::CheckBill(plan));
        const int first = plan.Lines[0].dlId;
        // TypeId 1 counts as an arrival and TypeId 2 as a return, which reduces the arrived
        // quantity.
        InsertDownstream(S("buy"), S("buydl"), 1, S("AR1"), S("PlandlId"), first, 4.0, 1);
        InsertDownstream(S("buy"), S("buydl"), 2, S("AR2"), S("PlandlId"), first, 1.0, 2); // a return

        RPlan loaded; // as the plan editor holds it, goods texts included
        loaded.Id = plan.Id;
        QVERIFY(TPlanBill2::LoadBill(loaded));
        RApp whole;
        whole.AppName = S("旧内容");
        // The target is reset: Id 0, old AppName cleared, AppmanId -1, Billman the session login,
        // dates from the fixed clock, and line price, fund, deadline and dlId left empty.
        TAppBill2::NewFromPlan(loaded, whole);
        QCOMPARE(whole.Id, 0);
        QVERIFY(whole.AppName.isEmpty());
        QCOMPARE(whole.DeptId, 1);
        QCOMPARE(whole.Note, S("急用"));
        QCOMPARE(whole.AppmanId, -1);
        QCOMPARE(whole.Billman, S("zhang"));
        QCOMPARE(whole.BizDate.toDateTime().date(), kMarch.date());
        QCOMPARE(whole.BillTime.toDateTime(), kMarch);
        QVERIFY(whole.CheckTime.isNull() && whole.TimeLimit.isNull());
        QCOMPARE(whole.Lines.size(), 2);
        QCOMPARE(whole.Lines[0].Qty.toDouble(), 10.0);
        QCOMPARE(whole.Lines[1].Qty.toDouble(), 11.0);
        QVERIFY(whole.Lines[0].Price.isNull() && whole.Lines[0].Fund.isNull() && whole.Lines[0].Deadline.isNull());
        QCOMPARE(whole.Lines[0].dlId, 0);
        QCOMPARE(whole.Lines[0].PlandlId, first);
        QCOMPARE(whole.Lines[0].PlanCode, plan.Code);
        QCOMPARE(whole.Lines[0].WareS[0], S("W001"));
        QCOMPARE(whole.Lines[0].WareColor, S("蓝"));
        QCOMPARE(whole.Lines[0].dlNote, S("行1"));
        QCOMPARE(whole.Lines[0].BuymanId, 0);

        TPlanProgress progress;
        progress.Query();
        // Both lines of the audited plan appear in tracking.
        QCOMPARE(progress.DataSet()->RecordCount(), 2);
        // The picker's line from a tracking row: the full plan quantity.
        QVERIFY(progress.DataSet()->Locate(S("PlandlId"), first));
        QCOMPARE(TAppBill2::LineFromPlanProgress(progress.AsData()).Qty.toDouble(), 10.0);
        // Each row is checked so AsDataChecked returns both.
        for (int i = 0; i < 2; ++i) {
            progress.DataSet()->SetRecNo(i);
            progress.ToggleCheck();
        }
        RApp rest;
        QVERIFY(TAppBill2::NewFromPlanProgress(progress.AsDataChecked(), rest));
        QCOMPARE(rest.Lines.size(), 2);
        if (rest.Lines[0].PlandlId != first) // the tracking rows come in the database's order
            std::swap(rest.Lines[0], rest.Lines[1]);
        QCOMPARE(rest.Lines[0].Qty.toDouble(), 7.0); // 10 - (4 - 1)
        QCOMPARE(rest.Lines[0].Price.toDouble(), 2.5);
        QCOMPARE(rest.Lines[0].Fund.toDouble(), 17.5);
        QCOMPARE(rest.Lines[1].Qty.toDouble(), 11.0);
        QCOMPARE(rest.Lines[0].PlandlId, first);
        QCOMPARE(rest.DeptId, 1);
        QCOMPARE(rest.Note, S("急用"));

        // Saved, the new application points at the plan lines.
        rest.AppmanId = 1;
        QString message;
        QVERIFY(TAppBill2::SaveBill(rest, message));
        QCOMPARE(Count(S("select count(*) from buappfrmdl where PlandlId=:Id"), {DBParam(S("Id"), first)}), 1);

        RApp untouched;
        untouched.AppName = S("不变");
        // An empty selection returns false and leaves the target untouched.
        QVERIFY(!TAppBill2::NewFromPlanProgress({}, untouched));
        QCOMPARE(untouched.AppName, S("不变"));
    }

    // The buyer comes only from the goods' own node: goods 5 sits under the child node, which has
    // no buyer, so it gets 0 although its parent has buyer 1; goods 1 has no node at all.
    void buyerByTheGoodsOwnCatalogueNode_data()
    {
        QTest::addColumn<int>("wareId");
        QTest::addColumn<int>("buyer");
        QTest::newRow("node with a buyer") << 4 << 1;
        QTest::newRow("child of that node") << 5 << 0;
        QTest::newRow("no catalogue") << 1 << 0;
    }
    void buyerByTheGoodsOwnCatalogueNode()
    {
        QFETCH(int, wareId);
        QFETCH(int, buyer);
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1, {{S("BuymanId"), 1}});
        master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
        master::AddWare(S("W004"), S("角钢"), 1, 4);
        master::AddWare(S("W005"), S("薄板"), 2, 5);
        REmployee employee;
        // The result is true only when a buyer is found; otherwise employee.Id stays 0.
        QCOMPARE(TCataAssignSet::BuyerOfWare(wareId, employee), buyer > 0);
        QCOMPARE(employee.Id, buyer);

        RWare ware;
        ware.Id = wareId;
        ware.Code = S("C");
        ware.Unit = S("根");
        // LineFromWare copies the unit into WareS[11], leaves Qty empty and fills the buyer from
        // the goods' node.
        const RAppdl line = TAppBill2::LineFromWare(ware);
        QCOMPARE(line.WareId, wareId);
        QCOMPARE(line.WareS[11], S("根"));
        QVERIFY(line.Qty.isNull());
        QCOMPARE(line.BuymanId, buyer);
        QCOMPARE(line.BuymanName, buyer ? S("王采购") : QString());
    }

    // Applications made from a plan, whole or from its tracking rows, give
    // each line the buyer of its goods' own catalogue node, as the picker
    // does; saved and audited, the line is in that buyer's task list.
    void applicationsFromAPlanTakeTheGoodsBuyer_data()
    {
        QTest::addColumn<bool>("fromTracking");
        QTest::newRow("whole plan") << false;
        QTest::newRow("plan tracking rows") << true;
    }
    void applicationsFromAPlanTakeTheGoodsBuyer()
    {
        QFETCH(bool, fromTracking);
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1, {{S("BuymanId"), 1}});
        master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
        Exec(S("update ware set ClassId=1 where Id=1"));
        Exec(S("update ware set ClassId=2 where Id=2")); // a child node without a buyer
        RPlan plan = savedPlan(3);                         // goods 1, 2 and 3 (no catalogue)
        QVERIFY(TPlanBill2::CheckBill(plan));
        RApp app;
        if (fromTracking) {
            TPlanProgress progress;
            progress.Query();
            QCOMPARE(progress.DataSet()->RecordCount(), 3);
            for (int i = 0; i < 3; ++i) {
                progress.DataSet()->SetRecNo(i);
                progress.ToggleCheck();
            }
            QVERIFY(TAppBill2::NewFromPlanProgress(progress.AsDataChecked(), app));
        } else {
            RPlan loaded;
            loaded.Id = plan.Id;
            QVERIFY(TPlanBill2::LoadBill(loaded));
            TAppBill2::NewFromPlan(loaded, app);
        }
        // The map makes the check independent of line order; a line with no buyer appears as "0 ".
        QMap<int, QString> buyers; // goods -> "buyer Id name"
        for (const RAppdl &l : std::as_const(app.Lines))
            buyers.insert(l.WareId, S("%1 %2").arg(l.BuymanId).arg(l.BuymanName));
        QCOMPARE(buyers, (QMap<int, QString>{{1, S("1 王采购")}, {2, S("0 ")}, {3, S("0 ")}}));

        app.AppmanId = 1;
        QString message;
        QVERIFY2(TAppBill2::SaveBill(app, message), qPrintable(message));
        QVERIFY(TAppBill2::CheckBill(app));
        // Audit after save puts the line with buyer 1 into that buyer's filtered, audited task
        // list.
        QCOMPARE(Count(S("select count(*) from buappfrmdl where BuymanId=1 and WareId=1")), 1);
        // "我的任务" of that buyer: the audited lines assigned to them.
        TAppProgress tasks;
        tasks.Where()->BuymanIdFld->SetValue(1);
        tasks.Where()->ChecksFld->SetValue(true);
        tasks.Query();
        QCOMPARE(tasks.DataSet()->RecordCount(), 1);
        QCOMPARE(tasks.WareIdFld->AsInteger(), 1);
        QCOMPARE(tasks.BuymanNameFld->AsString(), S("王采购"));
    }

    // "指定采购员..." on a line moves the application's version as a save
    // does: the maker's copy opened before is refused on save and delete
    // instead of writing the old buyer back; opened again it saves.
    void buyerChangeRefusesAStaleCopy_data()
    {
        QTest::addColumn<bool>("changeLines");
        QTest::newRow("header changed only") << false;
        QTest::newRow("the line changed too") << true;
    }
    void buyerChangeRefusesAStaleCopy()
    {
        QFETCH(bool, changeLines);
        master::AddEmployee(S("李采购"), 2);
        const RApp app = savedApp(2); // both lines bought by 王采购 (1)
        RApp open = app;              // the maker's editor keeps this copy
        const int line = app.Lines[1].dlId;
        // Reads the second line's buyer straight from the table, bypassing any copy.
        const auto storedBuyer = [line] {
            return VariantToInt(Scalar(S("select BuymanId from buappfrmdl where dlId=:Id"), {DBParam(S("Id"), line)}));
        };

        TAppProgress tracking;
        tracking.Query();
        QVERIFY(tracking.DataSet()->Locate(S("AppdlId"), line));
        REmployee li;
        li.Id = 2;
        li.Name = S("李采购");
        // SetBuyer writes the line's buyer and moves the header version, which makes the earlier
        // copy stale.
        QVERIFY(tracking.SetBuyer(li));
        QCOMPARE(storedBuyer(), 2);

        open.Note = S("改过");
        if (changeLines)
            open.Lines[1].Qty = 9;
        QString message;
        // The stale copy is refused whether only the header or also a line changed, so the old
        // buyer is never written back.
        QVERIFY(!TAppBill2::SaveBill(open, message));
        QCOMPARE(message, BillStore::StaleMessage());
        QCOMPARE(storedBuyer(), 2);
        // The header note is unchanged too: the refused save wrote nothing.
        QCOMPARE(Scalar(S("select [Note] from buappfrm where Id=:Id"), {DBParam(S("Id"), app.Id)}).toString(),
                 app.Note);
        QVERIFY(!TAppBill2::DeleteBill(open, message));
        QCOMPARE(message, BillStore::StaleMessage());

        // A fresh load takes the current version, so the same edit now saves and keeps buyer 2.
        RApp again;
        again.Id = app.Id;
        QVERIFY(TAppBill2::LoadBill(again));
        QCOMPARE(again.Lines[1].BuymanId, 2);
        QCOMPARE(again.Lines[1].BuymanName, S("李采购"));
        again.Note = S("改过");
        QVERIFY2(TAppBill2::SaveBill(again, message), qPrintable(message));
        QCOMPARE(storedBuyer(), 2);

        // A line that is gone changes nothing, the version included.
        const int version = VariantToInt(Scalar(S("select Version from buappfrm where Id=:Id"), {DBParam(S("Id"), app.Id)}));
        // A dlId with no row returns false and leaves the version where it was.
        QVERIFY(!TAppBill2::SetLineBuyer(line + 100, 1));
        QCOMPARE(VariantToInt(Scalar(S("select Version from buappfrm where Id=:Id"), {DBParam(S("Id"), app.Id)})),
                 version);
    }

    // SaveAssignments writes all nodes or none: one missing node makes the whole save fail,
    // reports that code in failed, and leaves the earlier nodes as they were.
    void assignmentsAreSavedInOneTransaction()
    {
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1, {{S("BuymanId"), 1}});
        master::AddCatalogue(S("1.1."), S("板材"), 2, 1, 2);
        master::AddEmployee(S("李采购"), 2);
        RCataAssigns assignments = TCataAssignSet::LoadAssignments();
        QCOMPARE(assignments.size(), 2);
        for (RCataAssign &a : assignments)
            a.BuymanId = a.Code == S("1.") ? 0 : 2;
        RCataAssigns withGone = assignments;
        withGone.append({S("9."), 1}); // a node removed meanwhile
        QString failed;
        QVERIFY(!TCataAssignSet::SaveAssignments(withGone, failed));
        QCOMPARE(failed, S("9."));
        QCOMPARE(buyerOfNode(S("1.")), 1);
        QCOMPARE(buyerOfNode(S("1.1.")), 0);

        QVERIFY(TCataAssignSet::SaveAssignments(assignments, failed));
        QVERIFY(failed.isEmpty());
        QVERIFY(Scalar(S("select BuymanId from wareclass where Code='1.'")).isNull());
        QCOMPARE(buyerOfNode(S("1.1.")), 2);
    }

    // EmployeeOfLogin fails both for a login with no EmployeeId and for a login with no row.
    void employeeOfALogin()
    {
        Exec(S("insert into [operator](LoginId, Name, EmployeeId) values ('zhang', 'Zhang', 1)"));
        Exec(S("insert into [operator](LoginId, Name) values ('li', 'Li')"));
        REmployee e;
        QVERIFY(TCataAssignSet::EmployeeOfLogin(S("zhang"), e));
        QCOMPARE(e.Name, S("王采购"));
        REmployee none;
        QVERIFY(!TCataAssignSet::EmployeeOfLogin(S("li"), none));
        QVERIFY(!TCataAssignSet::EmployeeOfLogin(S("nobody"), none));
    }

    void printValuesOfTheHeader()
    {
        RApp a = savedApp(1);
        RApp loaded;
        loaded.Id = a.Id;
        QVERIFY(TAppBill2::LoadBill(loaded));
        // PrintValues returns name and text pairs in a fixed order; Dept carries the department
        // name, and BizDate is formatted as text.
        const auto values = TAppBill2::PrintValues(loaded);
        QStringList names;
        for (const auto &v : values)
            names << v.first;
        QCOMPARE(names, (QStringList{S("Code"), S("AppName"), S("Dept"), S("BizDate"), S("TimeLimit"), S("AppCode"),
                                     S("AppmanName"), S("Billman"), S("BillTime"), S("Checkman"), S("CheckTime"),
                                     S("Note")}));
        QCOMPARE(values[2].second, S("采购部"));
        QCOMPARE(values[3].second, S("2026-03-06"));
        QCOMPARE(values[6].second, S("王采购"));
    }

    // Each row sets search fields by name. A typed % is matched as a literal character, an end
    // date alone drops the later bill, and Checks filters on audit state.
    void applicationSearch_data()
    {
        QTest::addColumn<QVariantMap>("conditions");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nothing set") << QVariantMap{} << QStringList{S("SQ-7"), S("10%off")};
        QTest::newRow("only an end date") << QVariantMap{{S("EndDate"), QDate(2026, 3, 10)}} << QStringList{S("SQ-7")};
        QTest::newRow("typed % is plain text") << QVariantMap{{S("AppCode"), S("%")}} << QStringList{S("10%off")};
        QTest::newRow("department") << QVariantMap{{S("DeptId"), 2}} << QStringList{S("10%off")};
        QTest::newRow("audited") << QVariantMap{{S("Checks"), true}} << QStringList{S("10%off")};
        QTest::newRow("not audited") << QVariantMap{{S("Checks"), false}} << QStringList{S("SQ-7")};
        QTest::newRow("goods code") << QVariantMap{{S("WareS01"), S("W002")}} << QStringList{S("SQ-7")};
        QTest::newRow("goods name and code") << QVariantMap{{S("WareS01"), S("W003")}, {S("WareS02"), S("钢板3")}}
                                             << QStringList{S("10%off")};
    }
    void applicationSearch()
    {
        QFETCH(QVariantMap, conditions);
        QFETCH(QStringList, found);
        // The first application holds goods 1 and 2 and stays unaudited; the second, in department
        // 2, holds goods 3 and is audited.
        savedApp(2); // goods 1 and 2
        RApp b = NewApp(0);
        b.AppCode = S("10%off");
        b.DeptId = 2;
        b.BizDate = QDate(2026, 3, 20);
        b.Lines.append(AppLine(3, 1));
        QString message;
        QVERIFY(TAppBill2::SaveBill(b, message));
        QVERIFY(TAppBill2::CheckBill(b));

        TAppSet set;
        for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it)
            set.Where()->SetValue(it.key(), it.value());
        set.OpenWhere();
        QStringList codes;
        for (int i = 0; i < set.DataSet()->RecordCount(); ++i)
            codes << set.DataSet()->ValueAt(i, set.AppCodeFld->Index()).toString();
        // Both lists are sorted because the search does not promise a row order.
        codes.sort();
        found.sort();
        QCOMPARE(codes, found);
        // With no filter, the joined applicant and department names must be filled on the rows
        // found.
        if (!codes.isEmpty() && conditions.isEmpty()) {
            set.DataSet()->First();
            QCOMPARE(set.AppmanNameFld->AsString(), S("王采购"));
            QVERIFY(!set.DeptNameFld->AsString().isEmpty());
        }
    }
};

XIANGBO_TEST(TestAppBill);
#include "tst_appbill.moc"
