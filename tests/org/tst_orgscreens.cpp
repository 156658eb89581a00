/*
 * Exercises the organisation master-data screens against a fresh test database: the general picker
 * dialog, the pick edit, the record-backed and fixed-value combo boxes, the name-checking editor
 * dialogs, the main window's list commands and the list screen. Each test seeds rows through the
 * helpers in the anonymous namespace, builds a widget, and drives it with clicks, keys or queued
 * answers to modal dialogs. It then checks what the widget shows, what callbacks received and what
 * the message sink recorded. Every modal dialog is answered by an AnswerModal object created
 * before the action that opens it.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "app/ui/OperatorEditorFrm.h"
#include "session/RightItems.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/BuyTypeSet.h"
#include "master/ui/BankList.h"
#include "master/ui/ShldoutItemList.h"
#include "master/ui/buOrderTypeList.h"
#include "master/ui/buPlanTypeList.h"
#include "master/ui/DeptEditorFrm.h"
#include "master/ui/EmployeeEditorFrm.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/EmployeePick.h"
#include "master/ui/FnItemEditorFrm.h"
#include "master/ui/HouseEditorFrm.h"
#include "master/ui/InfoListFrm.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/UnitEditorFrm.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/MasterFixtures.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Expected refusal text shared by the four editors that use it in blankNameIsRefused_data; the
// unit editor is checked against its own text. The surrounding line breaks and tab are part of the
// compared string, so the match must be exact.
const QString kBlankName = QStringLiteral("\r\n名称不能为空\t");

// Inserts a row that sets only Id and Name. The table name is spliced into the SQL with arg, so
// callers pass fixed table names, while the values go through bound parameters.
void addRow(const QString &table, int id, const QString &name)
{
    Database->ExecSql(QStringLiteral("insert into %1(Id, Name) values (:Id, :Name)").arg(table),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Name"), name)});
}

// Adds an employee through the master fixtures, always passing a Tel entry; when no telephone is
// given, that entry is a null QString.
void addEmployee(int id, const QString &name, const QString &tel = QString())
{
    master::AddEmployee(name, id, {{QStringLiteral("Tel"), tel}});
}

// Collects every item's text in index order so a whole list can be compared in one QCOMPARE; an
// empty box gives an empty list.
QStringList itemTexts(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

} // namespace

// Qt Test object whose private slots run as test functions; each slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestOrgScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set by TRecordingSink::Install in init; tests read its Messages, Icons and Last to see which
    // message boxes the screens raised.
    TRecordingSink *sink = nullptr;

private slots:
    // Runs before each test: a new sink and database, and an operator whose only field set is the
    // sa login, because Clear runs first.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
    }
    // Runs after each test, so rows and the operator set by one test never reach the next.
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // ---- general picker

    void pickerHandsTheChosenRowToThePickEvent()
    {
        addEmployee(1, QStringLiteral("张三"));
        addEmployee(2, QStringLiteral("李四"));
        TEmployeeList list;
        list.RefreshList();
        QList<int> picked;
        list.OnPick = [&](const REmployee &e) {
            picked << e.Id;
            return true;
        };
        // The picker wraps the list and its data set; 1214 ends up as the grid's layout id, as
        // pickerMenuWrapsTheGridsItems checks.
        TPickerFrm picker(&list, list.DataSet(), 1214);
        QCOMPARE(picker.windowTitle(), QStringLiteral("选择"));
        picker.show();
        // Moving the data set's cursor stands for the user choosing a row: OK hands the current
        // record, here Id 2, to OnPick.
        list.DataSet()->Locate(QStringLiteral("Id"), 2);
        picker.OkButton()->click();
        // OnPick answered true, so the dialog is accepted and hidden.
        QCOMPARE(picked, QList<int>{2});
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QVERIFY(!picker.isVisible());
    }

    void pickEventAnsweringFalseKeepsThePickerOpen()
    {
        addEmployee(1, QStringLiteral("张三"));
        addEmployee(2, QStringLiteral("李四"));
        TEmployeeList list;
        list.RefreshList();
        QStringList picked;
        list.OnPick = [&](const REmployee &e) {
            picked << e.Name;
            // Answering false refuses the choice.
            return false;
        };
        TPickerFrm picker(&list, list.DataSet(), 1214);
        picker.show();
        list.DataSet()->Locate(QStringLiteral("Id"), 1);
        picker.OkButton()->click();
        // After each refused OK the dialog stays open, yet each row still reached OnPick, so
        // picked holds both names in click order.
        QVERIFY(picker.isVisible());
        list.DataSet()->Locate(QStringLiteral("Id"), 2);
        picker.OkButton()->click();
        QVERIFY(picker.isVisible());
        QCOMPARE(picked, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
        picker.CancelButton()->click();
        QVERIFY(!picker.isVisible());
        // Only Cancel closes the picker here, and it gives Rejected.
        QCOMPARE(picker.result(), int(QDialog::Rejected));
    }

    void pickingOnAnEmptyListDoesNothing()
    {
        TEmployeeList list;
        list.RefreshList();
        int calls = 0;
        list.OnPick = [&](const REmployee &) {
            ++calls;
            return true;
        };
        TPickerFrm picker(&list, list.DataSet(), 1214);
        picker.show();
        // With no rows there is no current record, so OK neither calls OnPick nor closes the
        // dialog, and it raises no message.
        picker.OkButton()->click();
        QVERIFY(picker.isVisible());
        QCOMPARE(calls, 0);
        QVERIFY(sink->Messages.isEmpty());
    }

    void newAddsARowThroughTheListsEditor()
    {
        addEmployee(1, QStringLiteral("张三"));
        TEmployeeList list;
        list.RefreshList();
        TPickerFrm picker(&list, list.DataSet(), 1214);
        picker.show();
        // Set up before the click that opens the editor. It fills the name, chooses sex index 1
        // and confirms.
        auto modal1 = AnswerModal<TEmployeeEditorFrm>([](TEmployeeEditorFrm &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("职员"));
            editor.NameEdit()->setText(QStringLiteral("王五"));
            editor.SexBox()->setCurrentIndex(1);
            editor.OkButton()->click();
        });
        picker.NewButton()->click();
        // The new row joins the list's data set and becomes current; Id 2 follows the seeded Id 1.
        QCOMPARE(list.DataSet()->RecordCount(), 2);
        QCOMPARE(list.AsData().Name, QStringLiteral("王五"));
        QCOMPARE(list.AsData().Id, 2);
        TEmployeeSet stored;
        // Loading from the database confirms that the editor saved, and that the sex chosen by
        // index is stored as the expected text.
        QVERIFY(stored.LoadEmployee(2));
        QCOMPARE(stored.AsData().Sex, QStringLiteral("女"));
        // Adding a row does not close the picker.
        QVERIFY(picker.isVisible());
    }

    void employeeEditPicksAndShowsTheName()
    {
        addEmployee(1, QStringLiteral("张三"));
        addEmployee(2, QStringLiteral("李四"));
        TPickEdit edit;
        edit.SetKind(EmployeePickKind());
        QSignalSpy changed(&edit, &TPickEdit::Changed);
        // Before any pick, GetPicked hands out a default record with Id 0.
        QCOMPARE(edit.GetPicked<REmployee>().Id, 0);
        auto modal2 = AnswerModal<TPickerFrm>([](TPickerFrm &picker) {
            picker.Grid()->DataSet()->Locate(QStringLiteral("Id"), 2);
            picker.OkButton()->click();
        });
        QVERIFY(edit.Pick());
        QCOMPARE(edit.text(), QStringLiteral("李四"));
        QCOMPARE(edit.GetPicked<REmployee>().Id, 2);
        // The employee kind emits Changed, once per successful pick.
        QCOMPARE(changed.count(), 1);

        // Cancelling keeps what is held.
        auto modal3 = AnswerModal<TPickerFrm>([](TPickerFrm &picker) { picker.CancelButton()->click(); });
        // Cancel makes Pick return false and leaves the held record and text unchanged.
        QVERIFY(!edit.Pick());
        QCOMPARE(edit.GetPicked<REmployee>().Id, 2);

        // ClearPicked empties the text and the record alike.
        edit.ClearPicked();
        QVERIFY(!edit.HasPicked());
        QVERIFY(edit.text().isEmpty());
        QCOMPARE(edit.GetPicked<REmployee>().Id, 0);
    }

    void pickEditKindRules_data()
    {
        // Each row runs the same kind once with FiresChange on and once with it off.
        QTest::addColumn<bool>("firesChange");
        QTest::newRow("employee-like: fires") << true;
        QTest::newRow("district-like: silent") << false;
    }
    void pickEditKindRules()
    {
        QFETCH(bool, firesChange);
        TPickEdit edit;
        TPickEdit::TPickKind kind;
        kind.DisplayText = [](const std::any &rec) { return QStringLiteral("路径/") + std::any_cast<RDept>(rec).Name; };
        kind.FiresChange = firesChange;
        int picks = 0;
        // Each call starts from the held record. Before any pick GetPicked<RDept> gives Id 0, so
        // the first F4 yields Id 1 and the second Id 2, which DisplayText shows with the path
        // prefix.
        kind.Pick = [&picks](TPickEdit &e) -> std::optional<std::any> {
            ++picks;
            RDept d = e.GetPicked<RDept>();
            d.Id += 1;
            d.Name = QStringLiteral("第%1").arg(d.Id);
            return std::any(d);
        };
        edit.SetKind(kind);
        QSignalSpy changed(&edit, &TPickEdit::Changed);
        QVERIFY(edit.PickButton()->isEnabled());

        // F4 runs the pick action, starting from the held record.
        QTest::keyClick(&edit, Qt::Key_F4);
        QTest::keyClick(&edit, Qt::Key_F4);
        QCOMPARE(picks, 2);
        QCOMPARE(edit.text(), QStringLiteral("路径/第2"));
        QCOMPARE(edit.GetPicked<RDept>().Id, 2);
        // Changed is counted only when the kind has FiresChange set; otherwise picks stay silent.
        QCOMPARE(changed.count(), firesChange ? 2 : 0);

        // SetPicked replaces the record without touching the text.
        RDept other;
        other.Id = 9;
        edit.SetPicked(other);
        QCOMPARE(edit.GetPicked<RDept>().Id, 9);
        QCOMPARE(edit.text(), QStringLiteral("路径/第2"));
        // Another kind's record is not handed out as this one.
        QCOMPARE(edit.GetPicked<REmployee>().Id, 0);

        // Emptying the text by hand lets go of the record.
        edit.selectAll();
        // Backspace over the selected text empties the field, which drops the record; with
        // FiresChange this is the third Changed.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QVERIFY(!edit.HasPicked());
        QCOMPARE(edit.GetPicked<RDept>().Id, 0);
        QCOMPARE(changed.count(), firesChange ? 3 : 0);
    }

    // ---- combo boxes

    void comboFilledFromTheTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("kind");
        // The row index doubles as the index into the test's loaders array, so this order must
        // match that array.
        const QStringList tables{"employee", "departments", "fn_bank", "warehouse", "buplantype",
                                 "buordertype", "shouldout_item", "unit"};
        for (int i = 0; i < tables.size(); ++i)
            QTest::newRow(qPrintable(tables[i])) << tables[i] << i;
    }
    void comboFilledFromTheTable()
    {
        QFETCH(QString, table);
        QFETCH(int, kind);
        // Id 2 goes in before Id 1, so a load ordered by Id can be told apart from one in
        // insertion order.
        addRow(table, 2, QStringLiteral("乙"));
        addRow(table, 1, QStringLiteral("甲"));
        TComboBox box;
        // LoadDepts and LoadHouses also take a second argument elsewhere in this file, so they are
        // wrapped in lambdas to fit the one-argument signature.
        const std::function<void(TComboBox &)> loaders[] = {LoadEmployees, [](TComboBox &b) { LoadDepts(b); },
                                                            LoadBanks,     [](TComboBox &b) { LoadHouses(b); },
                                                            LoadPlanTypes, LoadOrderTypes,
                                                            LoadShldoutItems, LoadUnits};
        loaders[kind](box);
        // Units keep the table's order; the others are ordered by Id.
        if (table == QLatin1String("unit"))
            QCOMPARE(box.count(), 2);
        else
            QCOMPARE(itemTexts(box), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        // Loading leaves nothing selected.
        QCOMPARE(box.currentIndex(), -1);
        box.SelectId(2);
        QCOMPARE(box.currentText(), QStringLiteral("乙"));
        QCOMPARE(box.SelectedId(), 2);
        // An Id that is not in the box clears the selection instead of keeping the previous one.
        box.SelectId(9);
        QCOMPARE(box.currentIndex(), -1);

        // Every load reads the table afresh.
        addRow(table, 3, QStringLiteral("丙"));
        // The count of 3, not 2 + 3 = 5, shows that a reload replaces the items instead of
        // appending to them.
        loaders[kind](box);
        QCOMPARE(box.count(), 3);
    }

    void buyTypesAndPickList()
    {
        TComboBox box;
        // No rows are seeded, so the two buy types come from the code, not the database.
        LoadBuyTypes(box);
        QCOMPARE(itemTexts(box), (QStringList{QStringLiteral("采购进货"), QStringLiteral("采购退货")}));
        box.SelectId(2);
        QCOMPARE(box.SelectedRecord<RBuyType>().Name, QStringLiteral("采购退货"));
        QVERIFY(!box.PickRecord()); // no picker for arrival types

        // LoadPickList replaces the buy types with the four texts of pick list 2.
        LoadPickList(box, 2);
        QCOMPARE(itemTexts(box), (QStringList{"优", "良", "中", "差"}));
    }

    void allOptionHasIdMinusOne_data()
    {
        QTest::addColumn<bool>("houses");
        QTest::newRow("warehouses") << true;
        QTest::newRow("departments") << false;
    }
    void allOptionHasIdMinusOne()
    {
        QFETCH(bool, houses);
        // Seeds the table that matches the data row.
        addRow(houses ? QStringLiteral("warehouse") : QStringLiteral("departments"), 1, QStringLiteral("甲"));
        TComboBox box;
        if (houses)
            LoadHouses(box, true);
        else
            LoadDepts(box, true);
        // The all option is appended after the table's rows, and the first row is selected after
        // loading.
        QCOMPARE(itemTexts(box), (QStringList{QStringLiteral("甲"), QStringLiteral("(全部)")}));
        QCOMPARE(box.currentIndex(), 0);
        box.setCurrentIndex(1);
        // Choosing the all option reports Id -1 both through SelectedId and in the record.
        QCOMPARE(box.SelectedId(), -1);
        if (houses)
            QCOMPARE(box.SelectedRecord<RHouse>().Id, -1);
        else
            QCOMPARE(box.SelectedRecord<RDept>().Id, -1);
    }

    void clearedRecordWhenNothingIsSelected()
    {
        addRow(QStringLiteral("warehouse"), 1, QStringLiteral("甲"));
        addRow(QStringLiteral("employee"), 1, QStringLiteral("张"));
        TComboBox houses, employees;
        LoadHouses(houses);
        LoadEmployees(employees);
        // With nothing selected, the two kinds hand out different cleared records: a warehouse has
        // Id -1, while an employee has Id 0 and an empty name.
        QCOMPARE(houses.SelectedRecord<RHouse>().Id, -1);
        QCOMPARE(employees.SelectedRecord<REmployee>().Id, 0);
        QVERIFY(employees.SelectedRecord<REmployee>().Name.isEmpty());
    }

    // Delete fires the change also when nothing was selected.
    void deleteKeyClearsAndFiresChange_data()
    {
        // Covers a selected row, a loaded box with no selection, and a box loaded from an empty
        // table.
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<int>("selectedId");
        QTest::newRow("selected") << true << 1;
        QTest::newRow("nothing selected") << true << 0;
        QTest::newRow("empty list") << false << 0;
    }
    void deleteKeyClearsAndFiresChange()
    {
        QFETCH(bool, withRows);
        QFETCH(int, selectedId);
        if (withRows)
            addRow(QStringLiteral("fn_bank"), 1, QStringLiteral("工行"));
        TComboBox box;
        LoadBanks(box);
        // SelectId(0) matches no row, so the second and third data rows start at -1.
        box.SelectId(selectedId);
        QCOMPARE(box.currentIndex(), selectedId ? 0 : -1);
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.currentIndex(), -1);
        // Delete emits currentIndexChanged exactly once, even when the index was already -1, and
        // afterwards the bank record has Id 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.SelectedRecord<RBank>().Id, 0);
    }

    void selectRecordAppendsAMissingRecord()
    {
        addRow(QStringLiteral("departments"), 1, QStringLiteral("采购部"));
        TComboBox box;
        LoadDepts(box);
        RDept other;
        other.Id = 7;
        other.Name = QStringLiteral("新部门");
        other.Mgr = QStringLiteral("钱");
        // A record not in the box is appended and selected with all its fields, so Mgr comes back
        // although the box shows only the name.
        box.SelectRecord(other);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("新部门"));
        QCOMPARE(box.SelectedRecord<RDept>().Mgr, QStringLiteral("钱"));
        // Present already: selected, not added again.
        RDept first;
        first.Id = 1;
        first.Name = QStringLiteral("采购部");
        // A record already present is selected, and the count stays at 2.
        box.SelectRecord(first);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentIndex(), 0);
    }

    void pickRecordSelectsTheChoiceAndFiresChange()
    {
        addEmployee(1, QStringLiteral("张三"));
        TComboBox box;
        LoadEmployees(box);
        // Added elsewhere after the box was loaded.
        addEmployee(2, QStringLiteral("李四"));
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        // The picker opened by PickRecord reads the table again, so Id 2 can be chosen although
        // the box was loaded without it.
        auto modal4 = AnswerModal<TPickerFrm>([](TPickerFrm &picker) {
            picker.Grid()->DataSet()->Locate(QStringLiteral("Id"), 2);
            picker.OkButton()->click();
        });
        QVERIFY(box.PickRecord());
        // One loaded item plus the picked record appended: 2.
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.SelectedId(), 2);
        QCOMPARE(changed.count(), 1);

        // The same row again still fires the change.
        auto modal5 = AnswerModal<TPickerFrm>([](TPickerFrm &picker) { picker.OkButton()->click(); });
        QVERIFY(box.PickRecord());
        QCOMPARE(box.SelectedId(), 2);
        QCOMPARE(changed.count(), 2);
    }

    void fixedListsInTheirOrder_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariantList>("values");
        // The number picks the loader; values are what Value returns for each item, in item order.
        QTest::newRow("audit") << 0 << QStringList{"已审", "未审"} << QVariantList{true, false};
        QTest::newRow("invoice") << 1 << QStringList{"已开票", "未开票"} << QVariantList{0, 1};
        QTest::newRow("completion") << 2 << QStringList{"已完成", "未完成", "已中止"} << QVariantList{2, 1, 3};
        QTest::newRow("quality") << 3 << QStringList{"已质检", "未质检", "质检合格", "质检不合格"}
                                 << QVariantList{2, 3, 0, 1};
        QTest::newRow("sign") << 4 << QStringList{"增加", "减少"} << QVariantList{1, -1};
    }
    void fixedListsInTheirOrder()
    {
        QFETCH(int, list);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        const std::function<void(TComboBox &)> loaders[] = {LoadAuditStates, LoadInvoiceStates, LoadCompletionStates,
                                                            LoadQualityStates, LoadSigns};
        TComboBox box;
        loaders[list](box);
        QCOMPARE(itemTexts(box), texts);
        // A freshly loaded fixed list has no selection, so Value is null.
        QVERIFY(box.Value().isNull());
        for (int i = 0; i < values.size(); ++i) {
            box.setCurrentIndex(i);
            QCOMPARE(box.Value(), values[i]);
        }
        // Walking backwards means each SetValue must find its item by value; for quality, value 0
        // must land on index 2.
        for (int i = values.size() - 1; i >= 0; --i) {
            box.SetValue(values[i]);
            QCOMPARE(box.currentIndex(), i);
        }
        // A null value clears the selection.
        box.SetValue(QVariant());
        QCOMPARE(box.currentIndex(), -1);
    }

    // ---- editors

    void blankNameIsRefused_data()
    {
        // The number selects the switch case in the test; anything past 3 builds the unit editor.
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("message");
        QTest::newRow("name and remark") << 0 << kBlankName;
        QTest::newRow("department") << 1 << kBlankName;
        QTest::newRow("warehouse") << 2 << kBlankName;
        QTest::newRow("employee") << 3 << kBlankName;
        QTest::newRow("unit") << 4 << QStringLiteral("单位名称必须填写\t");
    }
    void blankNameIsRefused()
    {
        QFETCH(int, editor);
        QFETCH(QString, message);
        int saves = 0;
        // Held through the shared base class so one body drives all five editors; the name and
        // other fields are taken from the concrete type.
        std::unique_ptr<TOrgEditorFrm> dialog;
        TzqEdit *name = nullptr;
        TzqEdit *other = nullptr;
        switch (editor) {
        case 0: {
            // Each callback counts its calls and, because ++saves > 0 always holds, every save it
            // receives succeeds.
            auto *d = new TFnItemEditorFrm(0, QString(), QString(), [&](int, const QString &, const QString &) {
                return ++saves > 0;
            });
            name = d->NameEdit();
            other = d->NoteEdit();
            dialog.reset(d);
            break;
        }
        case 1: {
            auto *d = new TDeptEditorFrm(RDept{}, [&](RDept &) { return ++saves > 0; });
            name = d->NameEdit();
            other = d->TelEdit();
            dialog.reset(d);
            break;
        }
        case 2: {
            auto *d = new THouseEditorFrm(RHouse{}, [&](RHouse &) { return ++saves > 0; });
            name = d->NameEdit();
            other = d->TelEdit();
            dialog.reset(d);
            break;
        }
        case 3: {
            auto *d = new TEmployeeEditorFrm(REmployee{}, [&](REmployee &) { return ++saves > 0; });
            name = d->NameEdit();
            other = d->TelEdit();
            dialog.reset(d);
            break;
        }
        default: {
            auto *d = new TUnitEditorFrm(RUnit{}, [&](RUnit &) { return ++saves > 0; });
            name = d->NameEdit();
            other = d->NoteEdit();
            dialog.reset(d);
        }
        }
        dialog->show();
        // A name of only spaces counts as blank.
        name->setText(QStringLiteral("   "));
        // Focus is moved away first so the test can show that the refusal puts focus back on the
        // name field.
        other->setFocus();
        dialog->OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{message});
        // The unit dialog's message is a plain box, the others inform.
        QCOMPARE(sink->Icons, QList<TMessageSink::Icon>{editor == 4 ? TMessageSink::Icon::Plain
                                                                    : TMessageSink::Icon::Information});
        // A refused name never reaches the save callback and keeps the dialog open.
        QCOMPARE(saves, 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->focusWidget(), name);

        name->setText(QStringLiteral("甲"));
        dialog->OkButton()->click();
        // With a real name the callback runs exactly once and the dialog is accepted.
        QCOMPARE(saves, 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void newUnitOpensWithRateOne()
    {
        // A null save callback is enough, because the dialog is only inspected, never confirmed.
        TUnitEditorFrm editor(RUnit{}, nullptr);
        QCOMPARE(editor.RateEdit()->text(), QStringLiteral("1"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("包装单位"));
        QVERIFY(editor.RateEdit()->alignment() & Qt::AlignRight);
        QCOMPARE(editor.RateEdit()->EditType, TEditType::etNumber);
    }

    // The lists open the name-and-remark dialog with their columns'
    // lengths: typing past them adds nothing.
    void nameAndRemarkFieldsTakeTheColumnLength_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("noteLength");
        QTest::newRow("banks") << 0 << 30 << 50;
        QTest::newRow("plan types") << 1 << 30 << 250;
        QTest::newRow("order types") << 2 << 30 << 250;
        QTest::newRow("payables items") << 3 << 30 << 50;
    }
    void nameAndRemarkFieldsTakeTheColumnLength()
    {
        QFETCH(int, list);
        QFETCH(int, nameLength);
        QFETCH(int, noteLength);
        // Starting at -1 makes the comparisons fail if the dialog never opens.
        int seenName = -1, seenNote = -1;
        QString typed;
        auto answer = AnswerModal<TFnItemEditorFrm>([&](TFnItemEditorFrm &editor) {
            seenName = editor.NameEdit()->maxLength();
            seenNote = editor.NoteEdit()->maxLength();
            editor.NameEdit()->setFocus();
            // Types one character more than the limit. For banks that is 31 typed and 30 kept,
            // since maxLength drops the rest.
            QTest::keyClicks(editor.NameEdit(), QString(nameLength + 1, QLatin1Char('a')));
            typed = editor.NameEdit()->text();
            editor.CancelButton()->click();
        });
        // The array order matches the list numbers in the data rows.
        std::unique_ptr<IViewList> lists[] = {std::make_unique<TBankList>(), std::make_unique<TbuPlanTypeList>(),
                                              std::make_unique<TbuOrderTypeList>(),
                                              std::make_unique<TShldoutItemList>()};
        // AddItem opens the dialog, which the queued answer inspects and cancels.
        lists[list]->AddItem();
        QCOMPARE(seenName, nameLength);
        QCOMPARE(seenNote, noteLength);
        QCOMPARE(typed.size(), nameLength);
    }

    void nameAndRemarkCaptionFollowsTheId()
    {
        // Id 0 gives the add caption; any other Id, such as 3, gives the edit caption.
        TFnItemEditorFrm add(0, QString(), QString(), nullptr);
        QCOMPARE(add.windowTitle(), QStringLiteral("添加"));
        TFnItemEditorFrm edit(3, QStringLiteral("甲"), QString(), nullptr);
        QCOMPARE(edit.windowTitle(), QStringLiteral("修改"));
    }

    void failingSaveKeepsTheDialogOpen()
    {
        RHouse house;
        house.Id = 4;
        house.Name = QStringLiteral("总仓");
        house.Addr = QStringLiteral("不存");
        // Controls what the save callback returns, so the same dialog can see both a failed save
        // and a successful one.
        bool answer = false;
        QList<RHouse> received;
        THouseEditorFrm editor(house, [&](RHouse &rec) {
            received << rec;
            return answer;
        });
        editor.show();
        editor.NameEdit()->setText(QStringLiteral("东仓"));
        editor.MgrEdit()->setText(QStringLiteral("孙"));
        // The callback returns false, so the dialog stays open and keeps what was typed.
        editor.OkButton()->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.NameEdit()->text(), QStringLiteral("东仓"));
        QCOMPARE(editor.MgrEdit()->text(), QStringLiteral("孙"));
        answer = true;
        editor.OkButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Both OK clicks reached the callback.
        QCOMPARE(received.size(), 2);
        // Built on the record received: what the dialog does not show stays.
        QCOMPARE(received.last().Id, 4);
        QCOMPARE(received.last().Addr, QStringLiteral("不存"));
        QCOMPARE(received.last().Mgr, QStringLiteral("孙"));
    }

    void pickerMenuWrapsTheGridsItems()
    {
        TEmployeeList list;
        list.RefreshList();
        TPickerFrm picker(&list, list.DataSet(), 1214);
        QStringList captions;
        for (QAction *action : picker.Grid()->PopupMenuZq()->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The menu begins with add, edit and a separator, ends with a separator and delete, and
        // holds sort somewhere in between.
        QCOMPARE(captions.first(3), (QStringList{"添加", "修改", "-"}));
        QCOMPARE(captions.last(2), (QStringList{"-", "删除"}));
        QVERIFY(captions.contains(QStringLiteral("排序")));
        QVERIFY(picker.SearchEdit()->text().isEmpty());
        QCOMPARE(picker.Grid()->LayoutId(), 1214);
        QCOMPARE(picker.size(), QSize(639, 465));
    }

    void operatorEditorNamesAnEmployee()
    {
        addEmployee(1, QStringLiteral("张三"), QStringLiteral("0571-1"));
        addEmployee(2, QStringLiteral("李四"), QStringLiteral("0571-2"));
        ROperator op;
        op.LoginId = QStringLiteral("bob");
        op.EmployeeId = 1;
        // With EmployeeId 1 the name box opens on that employee.
        TOperatorEditorFrm editor(op, false, RightsList(), nullptr);
        QCOMPARE(editor.NameBox()->currentText(), QStringLiteral("张三"));
        QVERIFY(editor.NamePickButton()->isEnabled());
        QCOMPARE(editor.Operator().EmployeeId, QVariant(1));

        // Choosing another employee fills the contact with the telephone.
        editor.NameBox()->SelectId(2);
        QCOMPARE(editor.ContactEdit()->text(), QStringLiteral("0571-2"));
        QCOMPARE(editor.Operator().EmployeeId, QVariant(2));
        // No employee: null.
        QTest::keyClick(editor.NameBox(), Qt::Key_Delete);
        QVERIFY(editor.Operator().EmployeeId.isNull());
    }

    void mainWindowCommandsOpenTheListScreens_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("layoutId");
        QTest::newRow("plan types") << "PlanType" << "计划类别" << 1287;
        QTest::newRow("order types") << "OrderType" << "订单类别" << 1286;
        QTest::newRow("payables items") << "ShldoutItem" << "应付项目" << 1273;
        QTest::newRow("banks") << "Bank" << "账户设置" << 1248;
        QTest::newRow("departments command: warehouses") << "Dept" << "仓库" << 2201;
        QTest::newRow("employees") << "Employee" << "职员" << 1099;
    }
    void mainWindowCommandsOpenTheListScreens()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(int, layoutId);
        Tmall mall;
        // Registers the organisation screens on this mall before any Show call.
        RegisterOrgScreens(mall);
        const QHash<QString, std::function<void()>> commands{
            {"PlanType", [&] { mall.ShowPlanTypeList(nullptr); }},
            {"OrderType", [&] { mall.ShowOrderTypeList(nullptr); }},
            {"ShldoutItem", [&] { mall.ShowShldoutItemList(nullptr); }},
            {"Bank", [&] { mall.ShowBankList(nullptr); }},
            {"Dept", [&] { mall.ShowDeptList(nullptr); }},
            {"Employee", [&] { mall.ShowEmployeeList(nullptr); }}};
        // The data row's command runs the matching Show call with no parent.
        commands[command]();
        TInfoListFrm *screen = nullptr;
        // The shown screen is found among the top-level widgets; if several list screens were
        // visible, the last one would be taken.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TInfoListFrm *>(w); s && s->isVisible())
                screen = s;
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(screen->Grid()->LayoutId(), layoutId);
        QPointer<TInfoListFrm> guard(screen);
        screen->close();
        // Closing is expected to delete the screen, possibly later, so the guard is polled until
        // it becomes null.
        QTRY_VERIFY(guard.isNull());
    }

    // ---- list screen

    void listScreenEditsThroughTheList()
    {
        addRow(QStringLiteral("fn_bank"), 1, QStringLiteral("工行"));
        addRow(QStringLiteral("fn_bank"), 2, QStringLiteral("农行"));
        // Created with new and given the list; the guard at the end checks that closing destroys
        // it.
        auto *screen = new TInfoListFrm(std::make_unique<TBankList>(), QStringLiteral("账户设置"), 1248);
        QPointer<TInfoListFrm> guard(screen);
        screen->show();
        QCOMPARE(screen->windowTitle(), QStringLiteral("账户设置"));
        QCOMPARE(screen->Grid()->LayoutId(), 1248);
        QStringList captions;
        for (QAction *action : screen->ToolBar()->actions())
            captions << action->text();
        // Toolbar texts in order; the exit caption includes its surrounding spaces.
        QCOMPARE(captions, (QStringList{"添加", "修改", "删除", "刷新", "导入", "导出", "打印", "排序", "设置", " 退出 "}));

        // "修改" opens the current row in the name-and-remark dialog.
        screen->List()->ListDataSet()->Locate(QStringLiteral("Id"), 2);
        auto modal6 = AnswerModal<TFnItemEditorFrm>([](TFnItemEditorFrm &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("修改"));
            QCOMPARE(editor.NameEdit()->text(), QStringLiteral("农行"));
            editor.NameEdit()->setText(QStringLiteral("农业银行"));
            editor.OkButton()->click();
        });
        // Triggering runs the edit and the queued answer before returning, so the checks that
        // follow see the saved name.
        screen->Action(QStringLiteral("修改"))->trigger();
        QCOMPARE(screen->List()->ListDataSet()->FieldByName(QStringLiteral("Name"))->AsString(),
                 QStringLiteral("农业银行"));
        TBankSet stored;
        // A separate set reads the table anew, showing that the change reached the database and
        // not only the screen's data set.
        stored.OpenAll();
        stored.DataSet()->Locate(QStringLiteral("Id"), 2);
        QCOMPARE(stored.AsData().Name, QStringLiteral("农业银行"));

        // Importing is refused for banks and changes nothing.
        screen->Action(QStringLiteral("导入"))->trigger();
        QCOMPARE(sink->Last(), QStringLiteral("\r\n不支持导入功能,请手工录入\t"));
        // A refused import raises the message and leaves both rows in place.
        QCOMPARE(screen->List()->ListDataSet()->RecordCount(), 2);

        // The search box keeps the rows that contain the key word.
        screen->SearchText()->setText(QStringLiteral("工"));
        // Typing filters the data set to matching rows, and clearing the box brings all rows back.
        QCOMPARE(screen->List()->ListDataSet()->RecordCount(), 1);
        screen->SearchText()->clear();
        QCOMPARE(screen->List()->ListDataSet()->RecordCount(), 2);

        screen->close();
        QTRY_VERIFY(guard.isNull());
    }
};

XIANGBO_TEST(TestOrgScreens);
#include "tst_orgscreens.moc"
