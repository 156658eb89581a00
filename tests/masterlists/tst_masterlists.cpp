/*
 * Drives each of the eleven master-list cores through deletion, rights checks and import, with no
 * window, against a fresh test database for every test. driverOf wraps one list type in a
 * TListDriver of type-erased steps. openList picks the maker by table name and opens the list. The
 * data-driven tests loop over allTables, so every list meets the same assertions. Message boxes go
 * to a recording sink installed in init: its Answers queue scripts the confirmations, and its
 * Messages list records each text shown. init and cleanup reset the current operator and the
 * static import hooks so no state carries from one row to the next.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/MasterLists.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <map>
#include <memory>

namespace {

// %1 is filled with the list's right number. actionsCheckTheListsRight expects one copy of this
// text per refused action, compared literally, including the leading line break and the trailing
// tab.
const QString kNoRight = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t");
// This is the fallback text that driverOf hands to RunImport. importHook expects it to arrive as
// "\r\nnot available\t", so the sink records it with that framing added.
const QString kNotAvailable = QStringLiteral("not available");

// One list of any record type, driven through its core steps.
struct TListDriver {
    // Owns the list object. The step lambdas hold only its raw pointer, so they stay valid only
    // while this driver, or a copy of it, keeps the shared_ptr alive.
    std::shared_ptr<QObject> list;
    // Copied from List::Right so the rights test can compare it with the expected number for the
    // table.
    int right = 0;
    std::function<void()> open;
    std::function<void()> add;
    std::function<void()> edit;
    // Returns true only when a row was actually deleted. Refusals and declined confirmations
    // return false, while rights failures and some database errors throw.
    std::function<bool()> remove;
    // Result of RunImport. It is false when no importer ran.
    std::function<bool()> import;
    // The list's data set, read after each step to check which rows the list still holds.
    std::function<TMemDataSet *()> rows;
};

// Builds the driver for one list type. Every lambda captures the raw pointer l, which the
// shared_ptr stored in d.list keeps alive.
template <class List>
TListDriver driverOf()
{
    auto list = std::make_shared<List>();
    List *l = list.get();
    TListDriver d;
    d.list = list;
    d.right = List::Right;
    d.open = [l] {
        // The requires-expression chooses at compile time. Lists with an OpenWhere member open
        // through it and the others through OpenAll, so a list lacking OpenWhere still compiles.
        if constexpr (requires(List &x) { x.OpenWhere(); })
            l->OpenWhere();
        else
            l->OpenAll();
    };
    d.add = [l] { l->RecordToAdd(); };
    d.edit = [l] { l->RecordToEdit(); };
    d.remove = [l] { return l->DeleteWithConfirm(); };
    // Passes no parent widget, plus a fallback that shows kNotAvailable. importHook_data shows
    // that the four lists offering import reach this fallback when no importer is installed.
    d.import = [l] { return l->RunImport(nullptr, [] { ShowMsg(kNotAvailable); }); };
    d.rows = [l] { return l->DataSet(); };
    return d;
}

// The lists by the table they show.
TListDriver openList(const QString &table)
{
    // Built once. at() throws std::out_of_range for a table with no entry, so a misspelt test row
    // fails instead of opening some other list.
    static const std::map<QString, TListDriver (*)()> makers = {
        {QStringLiteral("buplantype"), &driverOf<TbuPlanTypeListCore>},
        {QStringLiteral("buordertype"), &driverOf<TbuOrderTypeListCore>},
        {QStringLiteral("shouldout_item"), &driverOf<TShldoutItemListCore>},
        {QStringLiteral("fn_bank"), &driverOf<TBankListCore>},
        {QStringLiteral("departments"), &driverOf<TDeptListCore>},
        {QStringLiteral("warehouse"), &driverOf<THouseListCore>},
        {QStringLiteral("employee"), &driverOf<TEmployeeListCore>},
        {QStringLiteral("unit"), &driverOf<TUnitListCore>},
        {QStringLiteral("client"), &driverOf<TClientListCore>},
        {QStringLiteral("ware"), &driverOf<TWareListCore>},
        {QStringLiteral("supplier"), &driverOf<TSupplierListCore>},
    };
    // The maker returns a fresh list, and opening it straight away puts rows inserted earlier by
    // the test into its data set.
    TListDriver d = makers.at(table)();
    d.open();
    return d;
}

// Assumes every master table has Id and Name columns. The table name is spliced in with arg, while
// the values go through bound parameters.
void addRow(const QString &table, int id, const QString &name)
{
    Database->ExecSql(QStringLiteral("insert into %1(Id, Name) values (:Id, :Name)").arg(table),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Name"), name)});
}

// Counts rows straight from the table, not from the list's data set, so a test can tell whether a
// delete reached the database.
int rowCount(const QString &table)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select count(*) from %1").arg(table));
    return VariantToInt(rs.FirstValue());
}

// A document table whose row names row Id of Table.
void addReferringDocument(const QString &table, int id)
{
    // The table is created through ExecAsOwner and the row is inserted through the normal
    // connection. Its foreign key makes a later delete of row Id of Table fail, which the
    // integrity test relies on.
    TTestDatabase::Current()->ExecAsOwner(
        QStringLiteral("create table docref (Id integer primary key, RefId integer references %1(Id))").arg(table));
    Database->ExecSql(QStringLiteral("insert into docref(Id, RefId) values (1, :RefId)"),
                      {DBParam(QStringLiteral("RefId"), id)});
}

// Holds the same eleven tables as the makers map. actionsCheckTheListsRight_data pairs them by
// position with its rights list, so the order matters.
QStringList allTables()
{
    return {QStringLiteral("buplantype"), QStringLiteral("buordertype"), QStringLiteral("shouldout_item"),
            QStringLiteral("fn_bank"),    QStringLiteral("departments"), QStringLiteral("warehouse"),
            QStringLiteral("employee"),   QStringLiteral("unit"),        QStringLiteral("client"),
            QStringLiteral("ware"),       QStringLiteral("supplier")};
}

// Shared body of the _data functions: one row named after each table, with the table as the only
// column.
void addTables()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : allTables())
        QTest::newRow(qPrintable(table)) << table;
}

} // namespace

// The steps every master list shares, without a window, on both engines.
class TestMasterLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Replaced in each init by a freshly installed sink. Tests set Answers before an action that
    // asks, and read Messages afterwards.
    TRecordingSink *sink = nullptr;

private slots:
    // Each test starts as login sa with cleared rights. Under this setting the other tests' add,
    // edit and remove steps go through without a rights message.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
    }
    // The employee hook and the static supplier hook outlive any single test, so they are cleared
    // here. The database is dropped last.
    void cleanup()
    {
        CurOperator.Clear();
        EmployeeImporter = nullptr;
        TSupplierListCore::Importer = nullptr;
        db.reset();
    }

    void deleteAsksThenRemovesTheRow_data() { addTables(); }
    // Row 2 is made current first, so the question concerns it. A "no" leaves two rows in both the
    // data set and the table, and a "yes" drops exactly row 2 from both. Messages accumulates, so
    // after the second try it holds the question twice.
    void deleteAsksThenRemovesTheRow()
    {
        QFETCH(QString, table);
        addRow(table, 1, QStringLiteral("甲"));
        addRow(table, 2, QStringLiteral("乙"));
        TListDriver list = openList(table);
        QVERIFY(list.rows()->Locate(QStringLiteral("Id"), 2));
        // Goods ask about the current record, every other list names the row.
        const QString subject = table == QLatin1String("ware") ? QStringLiteral("当前记录") : QStringLiteral("乙");
        // For table ware with row 2 current, the subject is the fixed phrase rather than the row's
        // name 乙.
        const QString question = QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(subject);

        sink->Answers = {false};
        QVERIFY(!list.remove());
        QCOMPARE(sink->Messages, QStringList{question});
        QCOMPARE(list.rows()->RecordCount(), 2);
        QCOMPARE(rowCount(table), 2);

        sink->Answers = {true};
        QVERIFY(list.remove());
        QCOMPARE(sink->Messages, QStringList(2, question));
        QCOMPARE(list.rows()->RecordCount(), 1);
        QVERIFY(!list.rows()->Locate(QStringLiteral("Id"), 2));
        QCOMPARE(rowCount(table), 1);
    }

    void deleteOfAnEmptyListAsksNothing_data() { addTables(); }
    // With no rows nothing is current, so remove returns false before asking. The queued true
    // answer is never used.
    void deleteOfAnEmptyListAsksNothing()
    {
        QFETCH(QString, table);
        TListDriver list = openList(table);
        sink->Answers = {true};
        QVERIFY(!list.remove());
        QVERIFY(sink->Messages.isEmpty());
    }

    // Every list words a refusal of the database with the same message,
    // followed by the driver's text; units leave it to the general handling.
    void refusedDeleteShowsTheIntegrityMessage_data() { addTables(); }
    // The docref row makes the delete fail. The unit list lets EDatabaseError escape after a
    // single message, the confirmation. Every other list catches the error, returns false and adds
    // a second message. In all cases the row stays in both places and no transaction is left open.
    void refusedDeleteShowsTheIntegrityMessage()
    {
        QFETCH(QString, table);
        addRow(table, 1, QStringLiteral("甲"));
        addReferringDocument(table, 1);
        TListDriver list = openList(table);
        sink->Answers = {true};
        if (table == QLatin1String("unit")) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, list.remove());
            QCOMPARE(sink->Messages.size(), 1);
        } else {
            QVERIFY(!list.remove());
            QCOMPARE(sink->Messages.size(), 2);
            // IntegrityMessage with an empty detail gives the fixed prefix. The size check needs
            // at least prefix plus two characters: some driver text and the closing tab.
            const QString prefix = QStringLiteral("\r\n") + IntegrityMessage(QString());
            QVERIFY2(sink->Last().startsWith(prefix), qPrintable(sink->Last()));
            QVERIFY(sink->Last().endsWith(QLatin1Char('\t')));
            QVERIFY(sink->Last().size() > prefix.size() + 1);
        }
        QCOMPARE(list.rows()->RecordCount(), 1);
        QCOMPARE(rowCount(table), 1);
        QCOMPARE(Database->TransactionDepth(), 0);
    }

    void actionsCheckTheListsRight_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("right");
        // Expected right per table, in allTables order. Both lists must keep the same length and
        // order.
        const QList<int> rights = {1008, 1008, 1062, 1052, 1012, 2013, 1011, 62, 10, 1014, 1010};
        const QStringList tables = allTables();
        for (int i = 0; i < tables.size(); ++i)
            QTest::newRow(qPrintable(tables[i])) << tables[i] << rights[i];
    }
    void actionsCheckTheListsRight()
    {
        QFETCH(QString, table);
        QFETCH(int, right);
        addRow(table, 1, QStringLiteral("甲"));
        TListDriver list = openList(table);
        QCOMPARE(list.right, right);
        // Operator wang holds only rights 1 and 2, which match none of the expected list rights.
        // Each guarded step therefore throws EAbort after one message naming the list's right.
        CurOperator.LoginId = QStringLiteral("wang");
        CurOperator.Rights = QStringLiteral(",1,2,");
        // Four yes answers are queued, but the expected Messages show that no step asks a question
        // before its rights check refuses it.
        sink->Answers = {true, true, true, true};
        QVERIFY_THROWS_EXCEPTION(EAbort, list.remove());
        QVERIFY_THROWS_EXCEPTION(EAbort, list.add());
        QVERIFY_THROWS_EXCEPTION(EAbort, list.edit());
        QVERIFY_THROWS_EXCEPTION(EAbort, list.import());
        QCOMPARE(sink->Messages, QStringList(4, kNoRight.arg(right)));
        QCOMPARE(rowCount(table), 1);
        QCOMPARE(list.rows()->RecordCount(), 1);

        // With the right the same operator gets through.
        sink->Clear();
        // Granting exactly this list's right, written comma-wrapped like the rights string above,
        // lets add and edit pass silently.
        CurOperator.Rights = QStringLiteral(",%1,").arg(right);
        list.add();
        list.edit();
        QVERIFY(sink->Messages.isEmpty());
    }

    void importHook_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // Lists without an import feature refuse with this text. The four that offer one reach
        // driverOf's fallback and show the framed kNotAvailable instead.
        const QString refused = QStringLiteral("\r\n不支持导入功能,请手工录入\t");
        const QString missing = QStringLiteral("\r\nnot available\t");
        for (const QString &table : allTables()) {
            const bool offered = QStringList{QStringLiteral("employee"), QStringLiteral("client"), QStringLiteral("ware"),
                                             QStringLiteral("supplier")}
                                     .contains(table);
            QTest::newRow(qPrintable(table)) << table << (offered ? missing : refused);
        }
    }
    void importHook()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        TListDriver list = openList(table);
        // No importer is installed in this test, so every list's import returns false and shows
        // exactly one message.
        QVERIFY(!list.import());
        QCOMPARE(sink->Messages, QStringList{message});
    }

    // The importers: the global one of employees (taken when the list is
    // made), the one of all supplier lists, the list's own for goods and
    // clients.
    void installedImportersRun()
    {
        int runs = 0;
        // The importer counts its calls and always returns true, since ++runs > 0 holds from the
        // first call. Each RunImport therefore reports success, and runs ends at 4.
        auto importer = [&runs](QWidget *) { return ++runs > 0; };
        EmployeeImporter = importer;
        TEmployeeListCore employees;
        TSupplierListCore suppliers;
        // The supplier hook is static, so setting it after suppliers was constructed still takes
        // effect.
        TSupplierListCore::Importer = importer;
        TWareListCore goods;
        goods.Importer = importer;
        TClientListCore clients;
        clients.Importer = importer;
        // Any call to the fallback fails the test, which shows that each list used its installed
        // importer.
        const auto none = [] { QFAIL("no importer"); };
        QVERIFY(employees.RunImport(nullptr, none));
        QVERIFY(suppliers.RunImport(nullptr, none));
        QVERIFY(goods.RunImport(nullptr, none));
        QVERIFY(clients.RunImport(nullptr, none));
        QCOMPARE(runs, 4);
        QVERIFY(sink->Messages.isEmpty());

        // A list with no importer at all ignores one set on it.
        TBankListCore banks;
        banks.Importer = importer;
        // Returns false without calling the importer, so runs stays at 4, and without calling the
        // fallback, since none would fail the test.
        QVERIFY(!banks.RunImport(nullptr, none));
        QCOMPARE(runs, 4);
    }

    void saveRowStoresAndWritesTheRow()
    {
        TShldoutItemListCore list;
        list.OpenAll();
        RShldoutItem item;
        item.Name = QStringLiteral("运费");
        // The first save inserts and gives the item a positive Id. The second save, carrying that
        // Id, updates the same row in place, so the count stays 1 and the current row shows the
        // new name.
        QVERIFY(list.SaveRow(item));
        QVERIFY(item.Id > 0);
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        item.Name = QStringLiteral("装卸费");
        QVERIFY(list.SaveRow(item));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.Current().Name, QStringLiteral("装卸费"));

        // A save that stores no row leaves the rows alone.
        RShldoutItem gone;
        gone.Id = 40;
        gone.Name = QStringLiteral("无");
        // No row with Id 40 exists, so SaveRow stores nothing and returns false. DeleteRow below
        // succeeds once, then returns false for the Id that is already gone.
        QVERIFY(!list.SaveRow(gone));
        QCOMPARE(list.DataSet()->RecordCount(), 1);

        QVERIFY(list.DeleteRow(item.Id));
        QVERIFY(list.DataSet()->IsEmpty());
        QVERIFY(!list.DeleteRow(item.Id));
        QCOMPARE(rowCount(QStringLiteral("shouldout_item")), 0);
    }

    void pickHandsTheCurrentRowToTheEvent()
    {
        TBankListCore list;
        // Nothing can be picked while the list is closed. Once it is open, the list still needs an
        // OnPick handler.
        QVERIFY(!list.PickCurrent()); // closed
        addRow(QStringLiteral("fn_bank"), 1, QStringLiteral("工行"));
        addRow(QStringLiteral("fn_bank"), 2, QStringLiteral("农行"));
        list.OpenAll();
        QVERIFY(!list.PickCurrent()); // no event
        QList<int> picked;
        bool answer = false;
        // PickCurrent passes the current row to OnPick and returns its answer, so picks of rows 2
        // and then 1 are recorded in that order.
        list.OnPick = [&](const RBank &bank) {
            picked << bank.Id;
            return answer;
        };
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), 2));
        QVERIFY(!list.PickCurrent());
        answer = true;
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), 1));
        QVERIFY(list.PickCurrent());
        QCOMPARE(picked, (QList<int>{2, 1}));
    }

    void newGoodsStartInTheDefaultCatalogue()
    {
        TWareListCore list;
        // Without a default catalogue ClassId is a null QVariant. Once DefaultCata is filled, a
        // new record takes its Id, Code and Name, while CataPath takes the name instead of the
        // stored path.
        QCOMPARE(list.RecordToAdd().ClassId, QVariant());
        list.DefaultCata.Id = 4;
        list.DefaultCata.Code = QStringLiteral("1.");
        list.DefaultCata.Name = QStringLiteral("Tools");
        list.DefaultCata.Path = QStringLiteral("\\全部\\已分类\\Tools\\");
        const RWare ware = list.RecordToAdd();
        QCOMPARE(ware.Id, 0);
        QCOMPARE(VariantToInt(ware.ClassId), 4);
        QCOMPARE(ware.CataCode, QStringLiteral("1."));
        QCOMPARE(ware.CataName, QStringLiteral("Tools"));
        QCOMPARE(ware.CataPath, QStringLiteral("Tools")); // the name, as goods read back show it
    }

    void editOfASupplierReadsTheStoredRecord()
    {
        addRow(QStringLiteral("supplier"), 1, QStringLiteral("华东"));
        TSupplierListCore list;
        list.OpenAll();
        Database->ExecSql(QStringLiteral("update supplier set Tel='021' where Id=1"));
        // The record to edit is read from the table at edit time, not from the data set opened
        // earlier. The later Tel update therefore shows, and after the row is deleted an empty
        // optional comes back.
        std::optional<RSupplier> rec = list.RecordToEdit();
        QVERIFY(rec);
        QCOMPARE(rec->Tel, QStringLiteral("021"));
        // Gone from the table since the list was opened: nothing to edit.
        Database->ExecSql(QStringLiteral("delete from supplier where Id=1"));
        QVERIFY(!list.RecordToEdit());
    }
};

XIANGBO_TEST(TestMasterLists);
#include "tst_masterlists.moc"
