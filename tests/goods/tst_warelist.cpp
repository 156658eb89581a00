/*
 * Drives the goods list TWareList against a fresh TTestDatabase per test, covering deletion, the
 * rights check, the import and pick hooks, and the add and edit editor dialogs. Each test seeds
 * ware rows through the helpers below, opens the list with OpenWhere, moves the cursor with Locate
 * and then calls an action. The installed TRecordingSink records every message shown and hands out
 * the yes/no replies queued in Answers. Results are checked three ways: the recorded message text,
 * the row count of the list's data set, and a direct count in the ware table.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/ui/WareList.h"
#include "master/ui/buWareEditorFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqEdit.h"
#include "support/MasterFixtures.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Only the start of the refusal text is fixed, because the database's own error text is appended
// after it, so the tests compare with startsWith.
const QString kIntegrity = QStringLiteral(
    "\r\n为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,除非先把相关的单据删除.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");

// Saves through TWareSet::SaveWare and returns the Id the save wrote back into the record; a
// failed save throws, so a test cannot go on without its row. The fixed PartNo and Brand reappear
// in the confirmation text that deleteAskedNamesTheGoods expects, and a null classId leaves the
// item without a catalogue.
int addWare(const QString &code, const QString &name, const QVariant &classId = QVariant())
{
    RWare w;
    w.ClassId = classId;
    w.Code = code;
    w.Name = name;
    w.PartNo = QStringLiteral("6x100");
    w.Brand = QStringLiteral("B");
    if (!TWareSet::SaveWare(w))
        throw std::runtime_error("goods not saved");
    return w.Id;
}

// Goods item WareId in the goods list of a supplier.
void supplyWare(int wareId)
{
    // Fixed Id 1 is used for both the supplier and the suppwares link row; the link makes the
    // goods item referenced, which is what blocks its deletion.
    master::AddSupplier(QStringLiteral("华丰"), 1);
    Database->ExecSql(QStringLiteral("insert into suppwares(Id, SupplierId, WareId) values(1, 1, :WareId)"),
                      {DBParam(QStringLiteral("WareId"), wareId)});
}

int countWare(int id)
{
    // Counts in the table itself, not in the list's loaded rows, so it shows what is stored
    // whatever the list still displays.
    SharedRecordSet->OpenSql(QStringLiteral("select count(*) from ware where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    return VariantToInt(SharedRecordSet->FirstValue());
}

} // namespace

// The goods list's actions, on both engines.
class TestWareList : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set in init; tests queue replies in Answers and read what was shown from Messages.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Every test starts as the sa login with no other operator state; actionsNeedRight1014
        // alone switches to a limited login.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup()
    {
        // The operator is cleared before the database is dropped, so no test sees another's login.
        CurOperator.Clear();
        db.reset();
    }

    // A goods item a supplier supplies is refused with the integrity message
    // and stays, in the list and in the table.
    void deleteOfSuppliedGoodsIsRefused()
    {
        const int id = addWare(QStringLiteral("A1"), QStringLiteral("bolt"));
        addWare(QStringLiteral("A2"), QStringLiteral("nut"));
        supplyWare(id);
        TWareList list;
        list.OpenWhere();
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), id));
        // One yes answers the confirmation; the refusal that follows needs no reply.
        sink->Answers = {true};
        list.DeleteItem();
        QCOMPARE(sink->Messages.size(), 2);
        QCOMPARE(sink->Messages[0], QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"));
        QVERIFY2(sink->Messages[1].startsWith(kIntegrity), qPrintable(sink->Messages[1]));
        // At least two characters past the prefix, so text exists between the prefix and the
        // trailing tab.
        QVERIFY(sink->Messages[1].size() > kIntegrity.size() + 1); // the database's own words follow
        QVERIFY(sink->Messages[1].endsWith(QLatin1Char('\t')));
        QCOMPARE(countWare(id), 1);
        // The list keeps both rows and the cursor stays on the refused item.
        QCOMPARE(list.DataSet()->RecordCount(), 2);
        QCOMPARE(list.IdFld->AsInteger(), id);
    }

    // A yes to the confirmation deletes and a no keeps the row.
    void deleteConfirmedOrCancelled_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK deletes") << true;
        QTest::newRow("Cancel keeps") << false;
    }
    void deleteConfirmedOrCancelled()
    {
        QFETCH(bool, answer);
        addWare(QStringLiteral("A1"), QStringLiteral("bolt"));
        const int id = addWare(QStringLiteral("A2"), QStringLiteral("nut"));
        TWareList list;
        list.OpenWhere();
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), id));
        sink->Answers = {answer};
        list.DeleteItem();
        // Either way the confirmation is the only message shown.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r您确定要删除 当前记录 吗?\t\t")});
        QCOMPARE(countWare(id), answer ? 0 : 1);
        QCOMPARE(list.DataSet()->RecordCount(), answer ? 1 : 2);
        // A deleted row can no longer be located, so Locate returns the opposite of the answer.
        QCOMPARE(list.DataSet()->Locate(QStringLiteral("Id"), id), !answer);
    }

    // DeleteAsked asks with a prompt that lists the current row's code, name, PartNo and Brand on
    // tab-indented lines, and returns whether the row was removed.
    void deleteAskedNamesTheGoods()
    {
        const int id = addWare(QStringLiteral("A1"), QStringLiteral("bolt"));
        const int used = addWare(QStringLiteral("A2"), QStringLiteral("nut"));
        supplyWare(used);
        TWareList list;
        list.OpenWhere();
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), id));
        // A no keeps the row, and DeleteAsked returns false.
        sink->Answers = {false};
        QVERIFY(!list.DeleteAsked());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n确定需要删除吗?\t\t\r\n\tA1\r\n\tbolt\r\n\t6x100\r\n\tB")});
        QCOMPARE(countWare(id), 1);
        sink->Answers = {true};
        QVERIFY(list.DeleteAsked());
        QCOMPARE(countWare(id), 0);
        // Only the used item remains, so the next DeleteAsked acts on it.
        QCOMPARE(list.DataSet()->RecordCount(), 1);

        // A goods item in use stays, with the integrity message.
        sink->Clear();
        // After Clear the refusal is again the second message, following the confirmation.
        sink->Answers = {true};
        QVERIFY(!list.DeleteAsked());
        QCOMPARE(sink->Messages.size(), 2);
        QVERIFY(sink->Messages[1].startsWith(kIntegrity));
        QCOMPARE(countWare(used), 1);
    }

    // One row for each action that changes goods.
    void actionsNeedRight1014_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("add") << "add";
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
        QTest::newRow("delete asked") << "asked";
        QTest::newRow("import") << "import";
    }
    void actionsNeedRight1014()
    {
        QFETCH(QString, action);
        const int id = addWare(QStringLiteral("A1"), QStringLiteral("bolt"));
        CurOperator.LoginId = QStringLiteral("zhang");
        // The rights list holds 1010 and 1011 but not 1014, the code the refusal names.
        CurOperator.Rights = QStringLiteral(",1010,,1011,");
        TWareList list;
        list.OpenWhere();
        // Two yes answers are queued so a confirmation could not end an action early; the Messages
        // check below shows the rights refusal is the only message.
        sink->Answers = {true, true};
        const std::map<QString, std::function<void()>> actions = {
            {QStringLiteral("add"), [&] { list.AddItem(); }},
            {QStringLiteral("edit"), [&] { list.EditItem(); }},
            {QStringLiteral("delete"), [&] { list.DeleteItem(); }},
            {QStringLiteral("asked"), [&] { list.DeleteAsked(); }},
            {QStringLiteral("import"), [&] { list.ImportItems(); }},
        };
        // Each listed action throws EAbort after showing the refusal, and the row survives.
        QVERIFY_THROWS_EXCEPTION(EAbort, actions.at(action)());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1014).\t")});
        QCOMPARE(countWare(id), 1);

        // Printing and picking need no right.
        sink->Clear();
        // With the same limited operator, picking still hands the current row to OnPick and shows
        // nothing.
        int picked = 0;
        list.OnPick = [&picked](const RWare &w) {
            picked = w.Id;
            return true;
        };
        QVERIFY(list.PickCurrent());
        QCOMPARE(picked, id);
        QVERIFY(sink->Messages.isEmpty());
    }

    void importHook()
    {
        TWareList list;
        // Without an Importer, ImportItems shows the not-provided message and returns false.
        QVERIFY(!list.ImportItems());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n该功能尚未提供.\t")});
        sink->Clear();
        // Starts as a non-null pointer that is never dereferenced, so the comparison below proves
        // the importer received the widget given to SetOwnerWidget.
        QWidget *seenOwner = reinterpret_cast<QWidget *>(1);
        QWidget owner;
        list.SetOwnerWidget(&owner);
        list.Importer = [&seenOwner](QWidget *o) {
            seenOwner = o;
            return true;
        };
        // With an Importer, ImportItems returns its result, passes the owner widget and shows no
        // message.
        QVERIFY(list.ImportItems());
        QCOMPARE(seenOwner, &owner);
        QVERIFY(sink->Messages.isEmpty());
    }

    void pickPassesTheCurrentRecord()
    {
        addWare(QStringLiteral("A1"), QStringLiteral("bolt"));
        const int id = addWare(QStringLiteral("A2"), QStringLiteral("nut"));
        TWareList list;
        // PickCurrent returns false on a closed list, and on an open one while OnPick is unset.
        QVERIFY(!list.PickCurrent()); // closed list, no event
        list.OpenWhere();
        QVERIFY(!list.PickCurrent()); // no event
        QVERIFY(list.DataSet()->Locate(QStringLiteral("Id"), id));
        QList<QString> names;
        bool accept = false;
        list.OnPick = [&](const RWare &w) {
            names << w.Name;
            return accept;
        };
        // PickCurrent reads the current row into an RWare, calls OnPick and returns its result, so
        // a rejecting handler gives false.
        QVERIFY(!list.PickCurrent());
        accept = true;
        QVERIFY(list.PickCurrent());
        // Both calls received the located row, once rejected and once accepted.
        QCOMPARE(names, (QList<QString>{QStringLiteral("nut"), QStringLiteral("nut")}));
        // SearchFields gives the columns in this order.
        QCOMPARE(list.SearchFields(), (QStringList{QStringLiteral("LookId"), QStringLiteral("Code"), QStringLiteral("Name"),
                                                   QStringLiteral("PartNo"), QStringLiteral("Barcode")}));
    }

    // "添加" starts from the default catalogue; the stored goods item joins
    // the rows.
    void addUsesTheDefaultCatalogue()
    {
        // Creates the catalogue with Id 4 and code "1.", the catalogue that DefaultCata is set to
        // below.
        master::AddCatalogue(QStringLiteral("1."), QStringLiteral("Tools"), 1, 0, 4);
        TWareList list;
        list.OpenWhere();
        // DefaultCata is set after OpenWhere; AddItem opens its editor on this catalogue.
        list.DefaultCata.Id = 4;
        list.DefaultCata.Code = QStringLiteral("1.");
        list.DefaultCata.Name = QStringLiteral("Tools");
        list.DefaultCata.Path = QStringLiteral("\\全部\\已分类\\Tools\\");
        QString caption, path;
        // The callback runs when the editor opens modally: it records the caption and catalogue
        // text, fills Code and Name, then clicks OK. Its result is kept in adding for the rest of
        // the test.
        auto adding = AnswerModal<TbuWareEditorFrm>([&](TbuWareEditorFrm *editor) {
            caption = editor->windowTitle();
            path = editor->CataEdit()->text();
            editor->Edit(QStringLiteral("Code"))->setText(QStringLiteral("N1"));
            editor->Edit(QStringLiteral("Name"))->setText(QStringLiteral("new"));
            editor->OkButton()->click();
        });
        // AddItem waits in the modal editor until the callback clicks OK.
        list.AddItem();
        QCOMPARE(caption, QStringLiteral("添加"));
        // The catalogue's name, as the stored goods item shows it reopened.
        QCOMPARE(path, QStringLiteral("Tools"));
        // The list was empty; the saved item is now its only row, with catalogue fields taken from
        // DefaultCata.
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        const RWare row = list.ReadRow();
        QCOMPARE(row.CataPath, QStringLiteral("Tools"));
        QCOMPARE(row.Code, QStringLiteral("N1"));
        QCOMPARE(VariantToInt(row.ClassId), 4);
        QCOMPARE(row.CataCode, QStringLiteral("1."));
        QCOMPARE(countWare(row.Id), 1);
        // Filtering by the default catalogue's code keeps the new item.
        list.FilterByCata(QStringLiteral("1."));
        QCOMPARE(list.DataSet()->RecordCount(), 1);

        // "修改" opens the current row and changes it in place.
        auto editing = AnswerModal<TbuWareEditorFrm>([&](TbuWareEditorFrm *editor) {
            caption = editor->windowTitle();
            editor->Edit(QStringLiteral("Name"))->setText(QStringLiteral("renamed"));
            editor->OkButton()->click();
        });
        // EditItem opens the current row, and the second callback renames it.
        list.EditItem();
        QCOMPARE(caption, QStringLiteral("修改"));
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        // The row changes in place: the count stays 1, and the name matches the stored record.
        QCOMPARE(list.NameFld->AsString(), QStringLiteral("renamed"));
        RWare stored;
        QVERIFY(TWareSet::LoadWare(row.Id, stored));
        QCOMPARE(stored.Name, QStringLiteral("renamed"));
        // Neither the add nor the edit showed a message.
        QVERIFY(sink->Messages.isEmpty());
    }
};

XIANGBO_TEST(TestWareList);
#include "tst_warelist.moc"
