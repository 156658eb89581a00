/*
 * Tests the master-data list windows (employees, departments, banks, units, warehouses, plan and
 * order types, and the should-out items) against a fresh test database per test. openList builds
 * the list class for a table name and loads its rows. The data rows from addTables run each
 * scenario once per table, along with the right number its actions check. Scenarios cover
 * confirmed and cancelled deletes, refusal of referenced rows, rights checks, and import. Tests
 * drive the lists through their actions and check both the messages the recording sink captured
 * and the table's row count. Answers queued on the sink reply to the confirmation questions in
 * order.
 */
#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/ui/BankList.h"
#include "master/ui/DeptList.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/HouseList.h"
#include "master/ui/ShldoutItemList.h"
#include "master/ui/UnitList.h"
#include "master/ui/buOrderTypeList.h"
#include "master/ui/buPlanTypeList.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// Expected opening of the refusal message. The database driver's own text follows it, and the
// whole message ends in a tab.
const QString kIntegrity = QStringLiteral(
    "\r\n为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,除非先把相关的单据删除.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");
// %1 takes the right number the list's actions require.
const QString kNoRight = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");

// A new list of the table's class, opened.
std::unique_ptr<IViewList> openList(const QString &table)
{
    // Any table name not matched below, including "shouldout_item", gets TShldoutItemList.
    // RefreshList loads the table's current rows, so rows added before the call show in
    // ListDataSet.
    std::unique_ptr<IViewList> list;
    if (table == QLatin1String("employee"))
        list = std::make_unique<TEmployeeList>();
    else if (table == QLatin1String("departments"))
        list = std::make_unique<TDeptList>();
    else if (table == QLatin1String("fn_bank"))
        list = std::make_unique<TBankList>();
    else if (table == QLatin1String("unit"))
        list = std::make_unique<TUnitList>();
    else if (table == QLatin1String("warehouse"))
        list = std::make_unique<THouseList>();
    else if (table == QLatin1String("buplantype"))
        list = std::make_unique<TbuPlanTypeList>();
    else if (table == QLatin1String("buordertype"))
        list = std::make_unique<TbuOrderTypeList>();
    else
        list = std::make_unique<TShldoutItemList>();
    list->RefreshList();
    return list;
}

void addRow(const QString &table, int id, const QString &name)
{
    // The table name is spliced into the SQL, and only Id and Name are filled.
    Database->ExecSql(QStringLiteral("insert into %1(Id, Name) values (:Id, :Name)").arg(table),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Name"), name)});
}

int rowCount(const QString &table)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select count(*) from %1").arg(table));
    return VariantToInt(rs.FirstValue());
}

// A document table whose rows name a row of Table.
void addReferringDocument(const QString &table, int id)
{
    // Creating a table is done as the database owner. The foreign key lets the database itself
    // refuse deleting the referenced row. The table exists only in the per-test database.
    TTestDatabase::Current()->ExecAsOwner(
        QStringLiteral("create table docref (Id integer primary key, RefId integer references %1(Id))").arg(table));
    Database->ExecSql(QStringLiteral("insert into docref(Id, RefId) values (1, :RefId)"), {DBParam(QStringLiteral("RefId"), id)});
}

void addTables()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("right");
    // The plan-type and order-type lists share right 1008. actionsNeedTheListsRight expects this
    // number inside the refusal message.
    for (const auto &[table, right] : QList<QPair<const char *, int>>{{"employee", 1011},
                                                                       {"departments", 1012},
                                                                       {"fn_bank", 1052},
                                                                       {"unit", 62},
                                                                       {"warehouse", 2013},
                                                                       {"buplantype", 1008},
                                                                       {"buordertype", 1008},
                                                                       {"shouldout_item", 1062}})
        QTest::newRow(table) << QString::fromLatin1(table) << right;
}

} // namespace

class TestOrgLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // The operator is set to sa directly rather than through a login.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup()
    {
        CurOperator.Clear();
        // Clearing the importer matters for the next test: without it, the employee list answers
        // import with its "not provided" message.
        EmployeeImporter = nullptr;
        db.reset();
    }

    void deleteAsksByNameAndRemovesTheRow_data() { addTables(); }
    void deleteAsksByNameAndRemovesTheRow()
    {
        QFETCH(QString, table);
        addRow(table, 1, QStringLiteral("甲"));
        addRow(table, 2, QStringLiteral("乙"));
        auto list = openList(table);
        TMemDataSet *ds = list->ListDataSet();
        // Makes 乙 current, so the confirmation names it.
        QVERIFY(ds->Locate(QStringLiteral("Id"), 2));

        // "取消" keeps everything.
        sink->Answers = {false};
        list->DeleteItem();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r您确定要删除 乙 吗?\t\t")});
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(rowCount(table), 2);

        sink->Answers = {true};
        list->DeleteItem();
        // The confirmed delete asks again, which is the second message. It then removes 乙 from
        // both the list and the table and leaves 甲 current.
        QCOMPARE(sink->Messages.size(), 2);
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("甲"));
        QCOMPARE(rowCount(table), 1);
    }

    void referencedRowIsRefusedWithTheIntegrityMessage_data() { addTables(); }
    void referencedRowIsRefusedWithTheIntegrityMessage()
    {
        QFETCH(QString, table);
        addRow(table, 1, QStringLiteral("甲"));
        addReferringDocument(table, 1);
        auto list = openList(table);
        sink->Answers = {true};
        // Units let the database error escape as EDatabaseError after the question, so only that
        // one message is recorded. The other lists catch the error and add the integrity message
        // as a second one.
        if (table == QLatin1String("unit")) {
            // Units leave the refusal to the general error handling.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, list->DeleteItem());
            QCOMPARE(sink->Messages.size(), 1);
        } else {
            list->DeleteItem();
            QCOMPARE(sink->Messages.size(), 2);
            QVERIFY2(sink->Last().startsWith(kIntegrity), qPrintable(sink->Last()));
            QVERIFY(sink->Last().endsWith(QLatin1Char('\t')));
            // The driver's text follows the message.
            QVERIFY(sink->Last().size() > kIntegrity.size() + 1);
        }
        QCOMPARE(list->ListDataSet()->RecordCount(), 1);
        QCOMPARE(rowCount(table), 1);
        // No transaction is left open after the refused delete.
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    void rowsUsedByDocumentsAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("document");
        QTest::newRow("department of a plan") << QStringLiteral("departments")
                                              << QStringLiteral("insert into buplanfrm(Id, Code, DeptId) values (1, 'PL26120001', 1)");
        QTest::newRow("applicant of an application")
            << QStringLiteral("employee") << QStringLiteral("insert into buappfrm(Id, Code, AppmanId) values (1, 'AP26120001', 1)");
        QTest::newRow("plan type") << QStringLiteral("buplantype")
                                   << QStringLiteral("insert into buplanfrm(Id, Code, TypeId) values (1, 'PL26120001', 1)");
    }
    void rowsUsedByDocumentsAreRefused()
    {
        // The documents' own foreign keys refuse the delete, on both engines.
        QFETCH(QString, table);
        QFETCH(QString, document);
        // The document row refers to Id 1 through the document table's own foreign key.
        addRow(table, 1, QStringLiteral("甲"));
        Database->ExecSql(document);
        auto list = openList(table);
        sink->Answers = {true};
        list->DeleteItem();
        QCOMPARE(sink->Messages.size(), 2);
        QVERIFY2(sink->Last().startsWith(kIntegrity), qPrintable(sink->Last()));
        QCOMPARE(list->ListDataSet()->RecordCount(), 1);
        QCOMPARE(rowCount(table), 1);
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    void actionsNeedTheListsRight_data() { addTables(); }
    void actionsNeedTheListsRight()
    {
        QFETCH(QString, table);
        QFETCH(int, right);
        addRow(table, 1, QStringLiteral("甲"));
        auto list = openList(table);
        // Switches to an operator whose rights list lacks the list's right. Each of the four
        // actions throws EAbort after one refusal naming that right, so four identical messages
        // are recorded and nothing changes.
        CurOperator.LoginId = QStringLiteral("wang");
        CurOperator.Rights = QStringLiteral(",1,2,");
        sink->Answers = {true};
        QVERIFY_THROWS_EXCEPTION(EAbort, list->DeleteItem());
        QVERIFY_THROWS_EXCEPTION(EAbort, list->AddItem());
        QVERIFY_THROWS_EXCEPTION(EAbort, list->EditItem());
        QVERIFY_THROWS_EXCEPTION(EAbort, list->ImportItems());
        QCOMPARE(sink->Messages, QStringList(4, kNoRight.arg(right)));
        QCOMPARE(rowCount(table), 1);
        QCOMPARE(list->ListDataSet()->RecordCount(), 1);
    }

    void importIsRefusedExceptForEmployees_data() { addTables(); }
    void importIsRefusedExceptForEmployees()
    {
        QFETCH(QString, table);
        addRow(table, 1, QStringLiteral("甲"));
        auto list = openList(table);
        // Import returns false with a single message. The employee list gives its "not provided"
        // text because cleanup left no importer installed.
        QVERIFY(!list->ImportItems());
        QCOMPARE(sink->Messages.size(), 1);
        if (table == QLatin1String("employee"))
            QCOMPARE(sink->Last(), QStringLiteral("\r\n该功能尚未提供.\t")); // no importer installed yet
        else
            QCOMPARE(sink->Last(), QStringLiteral("\r\n不支持导入功能,请手工录入\t"));
        QCOMPARE(rowCount(table), 1);
    }

    void employeeImportRunsTheInstalledImporter()
    {
        int runs = 0;
        // The importer captures the counter by reference and adds employee 5. Its true return
        // becomes ImportItems' result, and no message is shown.
        EmployeeImporter = [&runs](QWidget *) {
            ++runs;
            addRow(QStringLiteral("employee"), 5, QStringLiteral("导入"));
            return true;
        };
        TEmployeeList list;
        list.RefreshList();
        QVERIFY(list.ImportItems());
        QCOMPARE(runs, 1);
        QVERIFY(sink->Messages.isEmpty());
    }

    void pickCurrentHandsTheRowToThePickEvent()
    {
        addRow(QStringLiteral("fn_bank"), 1, QStringLiteral("工行"));
        addRow(QStringLiteral("fn_bank"), 2, QStringLiteral("农行"));
        TBankList list;
        list.RefreshList();
        // Without a pick event nothing is picked.
        QVERIFY(!list.PickCurrent());

        QList<int> picked;
        bool answer = false;
        // The pick event receives the current row as an RBank, and its return value becomes
        // PickCurrent's result. The ids are recorded in call order, so the refused pick of 2 comes
        // before the accepted pick of 1.
        list.OnPick = [&](const RBank &bank) {
            picked << bank.Id;
            return answer;
        };
        list.DataSet()->Locate(QStringLiteral("Id"), 2);
        QVERIFY(!list.PickCurrent());
        answer = true;
        list.DataSet()->Locate(QStringLiteral("Id"), 1);
        QVERIFY(list.PickCurrent());
        QCOMPARE(picked, (QList<int>{2, 1}));
    }

    void saveRowStoresAndWritesTheListRow()
    {
        TShldoutItemList list;
        list.RefreshList();
        RShldoutItem item;
        item.Name = QStringLiteral("运费");
        // Saving the unsaved item into the empty table stores it as Id 1 and adds one list row.
        QVERIFY(list.SaveRow(item));
        QCOMPARE(item.Id, 1);
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.AsData().Name, QStringLiteral("运费"));

        item.Name = QStringLiteral("装卸费");
        // Saving again under Id 1 rewrites the same row, so the count stays at 1.
        QVERIFY(list.SaveRow(item));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.AsData().Name, QStringLiteral("装卸费"));

        // A save that stores no row leaves the list as it is.
        RShldoutItem gone;
        gone.Id = 40;
        gone.Name = QStringLiteral("无");
        // Id 40 is not in the table, so nothing is stored and the save returns false. No row for
        // 40 is added to the list.
        QVERIFY(!list.SaveRow(gone));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QVERIFY(!list.DataSet()->Locate(QStringLiteral("Id"), 40));
    }
};

XIANGBO_TEST(TestOrgLists);
#include "tst_orglists.moc"
