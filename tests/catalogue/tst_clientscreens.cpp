/*
 * Tests the client editor dialog, client list, client picker and client combo box. Each test gets
 * a fresh database, the operator is reset to login "sa", and two districts are inserted. Modal
 * dialogs are answered by AnswerModal callbacks that act on the dialog once it opens, and its
 * handle is kept alive while the modal call runs. Shown messages and yes/no replies go through the
 * recording sink.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/ui/ClientEditorFrm.h"
#include "master/ui/ClientList.h"
#include "master/ui/ClientPick.h"
#include "master/ui/DistPickerFrm.h"
#include "master/ui/DistTree.h"
#include "master/ui/UisComboBox.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqMemo.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

void insertDistricts()
{
    // District 1 is top level and district 2 sits under it; the tests pick and check these Ids and
    // names.
    Database->ExecSql(QStringLiteral("insert into districts(Id, Code, Name, SlfId, PrtId)values(1, '1.', '华南', 1, 0)"));
    Database->ExecSql(QStringLiteral("insert into districts(Id, Code, Name, SlfId, PrtId)values(2, '1.2.', '深圳', 2, 1)"));
}

// Saves through TClientSet with TaxId and LawMan filled in, which later checks expect to survive
// an edit; returns the new Id, or 0 if the save fails.
int insertClient(const QString &name, const QVariant &district)
{
    RClient c;
    c.Name = name;
    c.TaxId = QStringLiteral("TAX-") + name;
    c.LawMan = QStringLiteral("法人-") + name;
    // A null QVariant stores the client without a district.
    c.DistrictId = district;
    if (!TClientSet::SaveClient(c))
        return 0;
    return c.Id;
}

// The column name is placed into the SQL text; it reads one value from the client row with the
// given Id.
QVariant storedValue(const QString &column, int id)
{
    SharedRecordSet->OpenSql(QStringLiteral("select %1 from client where Id=:Id").arg(column), {DBParam("Id", id)});
    return SharedRecordSet->FirstValue();
}

} // namespace

class TestClientScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Each test starts as operator "sa"; rightsAndImport switches to an operator with a rights
        // list to check refusal.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        insertDistricts();
    }
    void cleanup()
    {
        // CurOperator is global, so it is reset here to keep one test's operator out of the next.
        CurOperator.Clear();
        db.reset();
    }

    void blankNameStaysOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
    }
    void blankNameStaysOpen()
    {
        QFETCH(QString, name);
        int saves = 0;
        // The save callback counts its calls; a blank name has to stop the dialog before the
        // callback runs.
        TClientEditorFrm editor(RClient{}, [&](RClient &) { return ++saves > 0; });
        QCOMPARE(editor.windowTitle(), QStringLiteral("客户"));
        editor.show();
        QTest::keyClicks(editor.NameEdit(), name);
        QTest::keyClicks(editor.TelEdit(), QStringLiteral("123"));
        editor.OkButton()->click();
        QCOMPARE(saves, 0);
        QVERIFY(editor.isVisible());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n名称不能为空\t")});
        // The field typed before OK keeps its text, so a refused OK leaves the dialog as it was.
        QCOMPARE(editor.TelEdit()->text(), QStringLiteral("123"));
    }

    // Editing through the list keeps the columns the dialog does not show
    // and writes the district picked in the district picker.
    void editKeepsHiddenColumnsAndPicksDistrict()
    {
        const int id = insertClient(QStringLiteral("甲"), QVariant());
        TClientList list;
        list.OpenAll();
        QVERIFY(list.DataSet()->Locate("Id", id));
        // This handle answers the editor opened by EditItem below; inside it, a second handle
        // answers the district picker opened by the pick button.
        auto modal1 = AnswerModal<TClientEditorFrm>([](TClientEditorFrm *editor) {
            QCOMPARE(editor->NameEdit()->text(), QStringLiteral("甲"));
            editor->LookIdEdit()->setText(QStringLiteral("jia"));
            editor->NoteEdit()->setPlainText(QStringLiteral("备注"));
            auto modal2 = AnswerModal<TDistPickerFrm>([](TDistPickerFrm *picker) {
                QVERIFY(picker->DistTree()->SelectById(2));
                picker->OkButton()->click();
            });
            editor->DistrictEdit()->PickButton()->click();
            QCOMPARE(editor->DistrictEdit()->text(), QStringLiteral("深圳"));
            editor->OkButton()->click();
        });
        // Edits the current row, which Locate set to the new client.
        list.EditItem();
        // Reopened, the district reads as it did when picked.
        QString reopened;
        {
            // The scope ends this handle before the stored values are checked.
            auto again = AnswerModal<TClientEditorFrm>(
                [&reopened](TClientEditorFrm *editor) { reopened = editor->DistrictEdit()->text(); });
            list.EditItem();
        }
        QCOMPARE(reopened, QStringLiteral("深圳"));
        QCOMPARE(storedValue("LookId", id).toString(), QStringLiteral("jia"));
        QCOMPARE(storedValue("Note", id).toString(), QStringLiteral("备注"));
        QCOMPARE(VariantToInt(storedValue("DistrictId", id)), 2);
        // TaxId and Lawman were set only by insertClient, and editing through the dialog keeps
        // them.
        QCOMPARE(storedValue("TaxId", id).toString(), QStringLiteral("TAX-甲"));
        QCOMPARE(storedValue("Lawman", id).toString(), QStringLiteral("法人-甲"));
        // the list row follows without reopening
        QCOMPARE(list.Current().DistName, QStringLiteral("深圳"));
        QCOMPARE(list.Current().LookId, QStringLiteral("jia"));
    }

    void addWithoutDistrictStoresNull()
    {
        TClientList list;
        list.OpenAll();
        auto modal3 = AnswerModal<TClientEditorFrm>([](TClientEditorFrm *editor) {
            editor->NameEdit()->setText(QStringLiteral("新客户"));
            editor->OkButton()->click();
        });
        list.AddItem();
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        const int id = list.Current().Id;
        // The database starts empty, so the first added client gets Id 1.
        QCOMPARE(id, 1);
        // With no district picked, the column is NULL rather than 0.
        QVERIFY(storedValue("DistrictId", id).isNull());
        QCOMPARE(storedValue("Name", id).toString(), QStringLiteral("新客户"));
    }

    void deleteAsksAndRemoves_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK") << true;
        QTest::newRow("cancel") << false;
    }
    void deleteAsksAndRemoves()
    {
        QFETCH(bool, answer);
        insertClient(QStringLiteral("甲"), 1);
        const int id = insertClient(QStringLiteral("乙"), QVariant());
        TClientList list;
        list.OpenAll();
        QVERIFY(list.DataSet()->Locate("Id", id));
        // Answers gives the reply to the delete confirmation; true confirms the delete and false
        // cancels it.
        sink->Answers = {answer};
        list.DeleteItem();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r您确定要删除 乙 吗?\t\t")});
        // Cancelling keeps both rows in the list and in the table.
        QCOMPARE(list.DataSet()->RecordCount(), answer ? 1 : 2);
        QCOMPARE(storedValue("Name", id).isNull(), answer);
    }

    void rightsAndImport()
    {
        TClientList list;
        list.OpenAll();
        // Import is not available; it returns false and shows a message.
        QVERIFY(!list.ImportItems());
        QCOMPARE(sink->Last(), QStringLiteral("\r\n该功能尚未提供.\t"));
        CurOperator.LoginId = QStringLiteral("clerk");
        // With this rights list, AddItem shows a refusal message and throws EAbort.
        CurOperator.Rights = QStringLiteral(",1,");
        sink->Clear();
        QVERIFY_THROWS_EXCEPTION(EAbort, list.AddItem());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10).\t")});
    }

    void pickClientLocatesHeld()
    {
        insertClient(QStringLiteral("甲"), QVariant());
        const int second = insertClient(QStringLiteral("乙"), 1);
        TPickEdit edit;
        edit.SetKind(ClientPickKind());
        RClient held;
        held.Id = second;
        // Only the Id is set; the picker opens with that client as its current row, and after OK
        // the edit holds the full record, including the district name.
        edit.SetPicked(held);
        QSignalSpy changed(&edit, &TPickEdit::Changed);
        auto modal4 = AnswerModal<TPickerFrm>([second](TPickerFrm *picker) {
            QCOMPARE(picker->windowTitle(), QStringLiteral("选择"));
            // the held client is the current row
            TMemDataSet *ds = picker->Grid()->DataSet();
            QCOMPARE(ds->FieldByName("Id")->AsInteger(), second);
            picker->OkButton()->click();
        });
        PickClient(edit);
        QCOMPARE(edit.text(), QStringLiteral("乙"));
        QCOMPARE(edit.GetPicked<RClient>().DistName, QStringLiteral("华南"));
        // Changed is emitted once, for the pick made through the picker.
        QCOMPARE(changed.count(), 1);
    }

    void clientCombo()
    {
        insertClient(QStringLiteral("甲"), QVariant());
        const int second = insertClient(QStringLiteral("乙"), 2);
        TComboBox box;
        LoadClients(box);
        QCOMPARE(box.count(), 2);
        box.SelectId(second);
        QCOMPARE(box.SelectedRecord<RClient>().DistName, QStringLiteral("深圳"));
        // An Id that is not in the list leaves a default record with Id 0.
        box.SelectId(99);
        QCOMPARE(box.SelectedRecord<RClient>().Id, 0);
    }
};

XIANGBO_TEST(TestClientScreens);
#include "tst_clientscreens.moc"
