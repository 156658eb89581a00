/*
 * Tests the goods-catalogue and district tree editors, their pickers and the pick edit against a
 * test database in which the wareclass and districts tables are both seeded with the same
 * four-node coded tree. Each test starts from init with a fresh database, a recording message sink
 * and the operator logged in as "sa"; cleanup clears the operator and drops the database. The
 * helpers seed rows, read back stored "Name=Code" pairs in SlfId order, find tree nodes by caption
 * and simulate a double click. Editors are driven through their trees and buttons, modal dialogs
 * are answered through AnswerModal callbacks, and the tables are checked only after OK.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/RecordSet.h"
#include "master/ui/CatalogueEditFrm.h"
#include "master/ui/ClassWareDlgFrm.h"
#include "master/ui/DistPickerFrm.h"
#include "master/ui/DistTree.h"
#include "master/ui/DistrictEditFrm.h"
#include "master/ui/WarecataEditFrm.h"
#include "master/ui/WarecataPickerFrm.h"
#include "master/ui/WarecataTree.h"
#include "support/MasterFixtures.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Tools(11) holding Hand(12) holding Drill(13), then Paint(14).
void insertCodedExample(const QString &table)
{
    // Each row is Id, Name, Code, SlfId, PrtId. PrtId holds the parent's SlfId, with 0 for a top
    // node. Code chains the SlfIds from the root, each followed by a dot: Drill has SlfId 3 under
    // Hand (2) under Tools (1), so its code is "1.2.3.".
    const QList<std::tuple<int, QString, QString, int, int>> rows{
        {11, "Tools", "1.", 1, 0}, {12, "Hand", "1.2.", 2, 1}, {13, "Drill", "1.2.3.", 3, 2}, {14, "Paint", "4.", 4, 0}};
    // The table name is spliced in with arg because it cannot be a bound parameter; every value is
    // still bound through DBParam.
    for (const auto &[id, name, code, slf, prt] : rows)
        Database->ExecSql(QStringLiteral("insert into %1(Id, Code, Name, SlfId, PrtId)values(:Id, :Code, :Name, :SlfId, :PrtId)")
                              .arg(table),
                          {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name), DBParam("SlfId", slf),
                           DBParam("PrtId", prt)});
}

QStringList storedNames(const QString &table)
{
    // The expected lists in the tests are written in SlfId order, so this ordering must stay in
    // step with them.
    SharedRecordSet->OpenSql(QStringLiteral("select Name, Code from %1 order by SlfId").arg(table));
    QStringList result;
    TMemDataSet *ds = SharedRecordSet->DataSet();
    // Yields entries such as "Drill=1.2.3."; an empty table gives an empty list.
    for (ds->First(); !ds->Eof(); ds->Next())
        result << ds->CurrentValue(0).toString() + QLatin1Char('=') + ds->CurrentValue(1).toString();
    return result;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    // MatchRecursive searches every level, not only top nodes. The first exact caption match is
    // returned, and nullptr when there is none, which deleteAsks uses to check that a node left
    // the tree.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void doubleClickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    // After the scroll the node's rectangle lies inside the viewport, so its centre is a valid
    // point for the mouse events below.
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

class TestCatalogueEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Returned by Install; the tests read its Messages and queue confirmation replies in Answers.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        insertCodedExample(QStringLiteral("wareclass"));
        insertCodedExample(QStringLiteral("districts"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // The LastCatalogue setting of 13 makes the editor open on Drill, with its path built from the
    // captions. Clearing the selection disables Delete and the edit panel, and rejecting the
    // dialog still writes the last selected id, 14, back to the setting.
    void editorSelectsRememberedNode()
    {
        TKeyValue2 options;
        options.SetInt(SettingKey::LastCatalogue, 13);
        TWarecataEditFrm editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("分类"));
        QVERIFY(editor.Tree()->EditMode());
        QCOMPARE(editor.NameEdit()->text(), QStringLiteral("Drill"));
        QCOMPARE(editor.PathEdit()->text(), QStringLiteral("\\Tools\\Hand\\Drill"));
        QVERIFY(editor.DeleteButton()->isEnabled());
        QVERIFY(!editor.Modified());

        editor.Tree()->clearSelection();
        QVERIFY(!editor.DeleteButton()->isEnabled());
        QVERIFY(!editor.EditPanel()->isEnabled());

        // closing remembers the node selected last
        editor.Tree()->SelectById(14);
        editor.reject();
        TKeyValue2 after;
        QCOMPARE(after.GetInt(SettingKey::LastCatalogue), 14);
    }

    // Adding under Paint (SlfId 4) gets the code "4.5.": the new SlfId 5 is appended to the
    // parent's code. Typing replaces the selected default name and renames the tree node at once.
    void addRenameAndStore()
    {
        TWarecataEditFrm editor;
        editor.show();
        editor.Tree()->SelectById(14);
        editor.AddNode();
        QVERIFY(editor.Modified());
        QCOMPARE(editor.NameEdit()->selectedText(), QStringLiteral("新的分类"));
        QTest::keyClicks(editor.NameEdit(), QStringLiteral("Brush"));
        QCOMPARE(editor.Tree()->currentItem()->text(0), QStringLiteral("Brush"));
        QTest::keyClicks(editor.NoteEdit(), QStringLiteral("soft"));
        editor.OkButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(!editor.Modified());
        QCOMPARE(storedNames("wareclass"), (QStringList{"Tools=1.", "Hand=1.2.", "Drill=1.2.3.", "Paint=4.", "Brush=4.5."}));
        SharedRecordSet->OpenSql(QStringLiteral("select [Note] from wareclass where Name='Brush'"));
        QCOMPARE(SharedRecordSet->FirstValue().toString(), QStringLiteral("soft"));
    }

    // The expected codes are renumbered after a deletion. With Tools and its subtree gone, Paint
    // is stored as "1."; with only Drill gone, Paint becomes "3.".
    void deleteAsks_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("storedAfterOk");
        QTest::newRow("with children, yes") << "Tools" << true
                                            << QStringLiteral("\r\n确定要删除 Tools 及其以下所有子项吗?")
                                            << QStringList{"Paint=1."};
        QTest::newRow("leaf, yes") << "Drill" << true << QStringLiteral("\r\n确定要删除 Drill 吗?")
                                   << QStringList{"Tools=1.", "Hand=1.2.", "Paint=3."};
        QTest::newRow("leaf, no") << "Drill" << false << QStringLiteral("\r\n确定要删除 Drill 吗?")
                                  << QStringList{"Tools=1.", "Hand=1.2.", "Drill=1.2.3.", "Paint=4."};
    }
    // The queued answer replies to the confirmation question. The tree changes at once, but the
    // table keeps its four rows until OK. The goods row with Id 1 has its ClassId nulled exactly
    // when a deletion went through, which covers removing Tools because Drill lies beneath it.
    void deleteAsks()
    {
        QFETCH(QString, node);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, storedAfterOk);
        master::AddWare(QStringLiteral("w1"), QStringLiteral("drill bit"), 13, 1);
        TWarecataEditFrm editor;
        editor.show();
        editor.Tree()->setCurrentItem(findNode(editor.Tree(), node));
        sink->Answers = {answer};
        editor.DeleteNode();
        QCOMPARE(sink->Messages, QStringList{question});
        QCOMPARE(findNode(editor.Tree(), node) == nullptr, answer);
        QCOMPARE(editor.Modified(), answer);
        QCOMPARE(storedNames("wareclass").size(), 4); // nothing written before OK
        editor.OkButton()->click();
        QCOMPARE(storedNames("wareclass"), storedAfterOk);
        SharedRecordSet->OpenSql(QStringLiteral("select ClassId from ware where Id=1"));
        QCOMPARE(SharedRecordSet->FirstValue().isNull(), answer);
    }

    // OK without a change writes nothing; Cancel drops the edits.
    void okUnmodifiedAndCancel()
    {
        {
            // The outside rename happens after the editor has loaded. OK with no edits must write
            // nothing, so 'Elsewhere' survives instead of being overwritten by the editor's loaded
            // copy.
            TWarecataEditFrm editor;
            editor.show();
            Database->ExecSql(QStringLiteral("update wareclass set Name='Elsewhere' where Id=14"));
            editor.OkButton()->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        QCOMPARE(storedNames("wareclass").last(), QStringLiteral("Elsewhere=4."));
        {
            TWarecataEditFrm editor;
            editor.show();
            editor.Tree()->SelectById(11);
            editor.AddNode();
            editor.CancelButton()->click();
            QCOMPARE(editor.result(), int(QDialog::Rejected));
        }
        QCOMPARE(storedNames("wareclass").size(), 4);
    }

    // Moving Paint under Hand keeps its SlfId 4 and rebuilds its code from the new parent's chain,
    // giving "1.2.4.".
    void dragMovesAndMarksModified()
    {
        TDistrictEditFrm editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("区域"));
        editor.show();
        QVERIFY(editor.Tree()->MoveNode(findNode(editor.Tree(), "Paint"), findNode(editor.Tree(), "Hand")));
        QVERIFY(editor.Modified());
        editor.OkButton()->click();
        QCOMPARE(storedNames("districts"), (QStringList{"Tools=1.", "Hand=1.2.", "Drill=1.2.3.", "Paint=1.2.4."}));
    }

    // Emptying the name counts as a modification, but OK refuses it: the message is shown, the
    // dialog stays visible, nothing is stored and node 12 stays selected.
    void blankNameKeepsEditorOpen()
    {
        TDistrictEditFrm editor;
        editor.show();
        editor.Tree()->SelectById(12);
        editor.NameEdit()->selectAll();
        QTest::keyClick(editor.NameEdit(), Qt::Key_Delete);
        QVERIFY(editor.Modified());
        editor.OkButton()->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n区域名称不能是空白,必须填写.\t")});
        QCOMPARE(storedNames("districts").size(), 4);
        QCOMPARE(editor.Tree()->SelectedRow().Id, 12);
    }

    void editorNeedsRight_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::addColumn<QString>("message");
        QTest::newRow("catalogue") << false << QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1014).\t");
        QTest::newRow("districts") << true << QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10).\t");
    }
    // A non-"sa" operator whose rights string lacks the required entry gets the message and then
    // an EAbort, so no editor is shown.
    void editorNeedsRight()
    {
        QFETCH(bool, districts);
        QFETCH(QString, message);
        CurOperator.LoginId = QStringLiteral("clerk");
        CurOperator.Rights = QStringLiteral(",1,2,");
        QVERIFY_THROWS_EXCEPTION(EAbort, districts ? ShowDistrictEditor(nullptr) : ShowWarecataEditor(nullptr));
        QCOMPARE(sink->Messages, QStringList{message});
    }

    // The code "1.2." preselects Hand. OK hands the node's record to the callback, and the
    // callback's false result keeps the picker open.
    void pickerHandsSelectionToCallback()
    {
        QList<RWareCata> offered;
        bool accept = false;
        TWarecataPickerFrm picker(true, QStringLiteral("1.2."), [&](const RWareCata &c) {
            offered << c;
            return accept;
        });
        QCOMPARE(picker.windowTitle(), QStringLiteral("选择"));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.CataTree()->SelectedCata().Name, QStringLiteral("Hand"));

        picker.OkButton()->click(); // refused by the callback: stays open
        QCOMPARE(offered.size(), 1);
        QVERIFY(picker.isVisible());
        QCOMPARE(offered[0].Id, 12);
        QCOMPARE(offered[0].Path, QStringLiteral("Hand")); // the node's record, as stored

        // Emitted directly rather than clicked; a node with children is not offered.
        emit picker.Tree()->itemDoubleClicked(findNode(picker.Tree(), "Tools"), 0); // has children: nothing
        QCOMPARE(offered.size(), 1);
        accept = true;
        // The "未分类" node is offered with Id -1, and the callback's true result accepts the dialog.
        doubleClickNode(picker.Tree(), findNode(picker.Tree(), "未分类"));
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[1].Id, -1);
        QCOMPARE(offered[1].Code, QStringLiteral("sys-nulled"));
        QCOMPARE(picker.result(), int(QDialog::Accepted));
    }

    // With no selection, OK never calls the callback and the dialog stays open. Once node 13 is
    // selected, one call is made; it returns true and the dialog is accepted.
    void chooserNeedsSelection()
    {
        int calls = 0;
        TClassWareDlgFrm chooser(QString(), [&](const RWareCata &) { return ++calls > 0; });
        QCOMPARE(chooser.windowTitle(), QStringLiteral("分类"));
        chooser.show();
        QVERIFY(!chooser.CataTree()->EditMode());
        chooser.Tree()->clearSelection();
        chooser.OkButton()->click();
        QCOMPARE(calls, 0);
        QVERIFY(chooser.isVisible());
        chooser.CataTree()->SelectById(13);
        chooser.OkButton()->click();
        QCOMPARE(calls, 1);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
    }

    // "设置" opens the editor; what it stored shows in the picker at once.
    void setupRefreshesTree()
    {
        // The code "4." preselects Paint. Setup opens the district editor modally, where the
        // callback renames node 14 to Coast and presses OK. The picker then reloads its tree and
        // stays on the same node under its new name.
        TDistPickerFrm picker(QStringLiteral("4."), nullptr);
        picker.show();
        QVERIFY(picker.Tree()->EditMode());
        QCOMPARE(picker.DistTree()->SelectedDistrict().Name, QStringLiteral("Paint"));
        auto modal1 = AnswerModal<TDistrictEditFrm>([](TDistrictEditFrm *editor) {
            editor->Tree()->SelectById(14);
            editor->NameEdit()->setText(QString());
            QTest::keyClicks(editor->NameEdit(), QStringLiteral("Coast"));
            editor->OkButton()->click();
        });
        picker.Setup();
        QVERIFY(findNode(picker.Tree(), "Coast"));
        QCOMPARE(picker.DistTree()->SelectedDistrict().Name, QStringLiteral("Coast"));
    }

    // Dragging re-parents only in the editors, which store the tree; the
    // pickers' trees (edit mode included) cannot be dragged.
    void onlyEditorsDrag()
    {
        // Both pickers' trees are in edit mode yet accept neither drags nor drops.
        TDistPickerFrm districts(QString(), nullptr);
        TWarecataPickerFrm catalogue(false, QString(), nullptr);
        for (TCatalogueTree *tree : {districts.Tree(), catalogue.Tree()}) {
            QVERIFY(tree->EditMode());
            QVERIFY(!tree->dragEnabled());
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::NoDragDrop);
            QVERIFY(!tree->viewport()->acceptDrops());
        }
        TDistrictEditFrm districtEditor;
        TWarecataEditFrm catalogueEditor;
        for (TCatalogueTree *tree : {districtEditor.Tree(), catalogueEditor.Tree()}) {
            QVERIFY(tree->dragEnabled());
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::DragDrop);
            QVERIFY(tree->viewport()->acceptDrops());
        }
    }

    void pickEditShowsPath_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::newRow("catalogue") << false;
        QTest::newRow("district") << true;
    }
    // PickDistrict and PickCata each open a TCataloguePickFrm, which the queued callback answers
    // by choosing node 13. The edit then holds that record and shows "Drill", not a full path.
    // Picking does not emit Changed, so the spy stays at zero.
    void pickEditShowsPath()
    {
        QFETCH(bool, districts);
        TPickEdit edit;
        edit.show();
        QSignalSpy changed(&edit, &TPickEdit::Changed);
        auto modal2 = AnswerModal<TCataloguePickFrm>([](TCataloguePickFrm *picker) {
            picker->Tree()->SelectById(13);
            picker->OkButton()->click();
        });
        if (districts)
            PickDistrict(edit);
        else
            PickCata(edit);
        // The chosen node's record shows its Path as read: the name, as a
        // stored goods item or client shows it when opened again.
        if (districts)
            QCOMPARE(edit.GetPicked<RDistrict>().Id, 13);
        else
            QCOMPARE(edit.GetPicked<RWareCata>().Id, 13);
        QCOMPARE(edit.text(), QStringLiteral("Drill"));
        QCOMPARE(changed.count(), 0);

        // the held node is preselected next time; cancelling keeps it
        auto modal3 = AnswerModal<TCataloguePickFrm>([](TCataloguePickFrm *picker) {
            // The node already held is preselected, and Cancel leaves the held record unchanged.
            QCOMPARE(picker->Tree()->SelectedRow().Id, 13);
            picker->CancelButton()->click();
        });
        if (districts)
            PickDistrict(edit);
        else
            PickCata(edit);
        QCOMPARE(districts ? edit.GetPicked<RDistrict>().Id : edit.GetPicked<RWareCata>().Id, 13);
    }
};

XIANGBO_TEST(TestCatalogueEdit);
#include "tst_catalogueedit.moc"
