/*
 * Tests the goods picker that the plan editor opens for adding lines. init seeds a department, one
 * catalogue node, three goods items and one arrival bill that bought ware 1 at 12.5. It also
 * installs a fresh global Options store. Each test opens a new plan through newPlanWithPicker,
 * then drives the picker's list by locating rows and calling PickCurrent. The tests cover appended
 * lines and prices, auto-hide and its stored setting, catalogue filtering, keyboard focus moves,
 * the grid menu, deleting goods and writing goods back into the rows.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"
#include "data/RecordSet.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataTree.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/plan/ui/PlanPickerFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqPopupMenu.h"
#include "session/Globals.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include "master/WareSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

namespace {

// Makes the row of a goods item current in the picker's grid.
void choose(TbuPlanPickerFrm *picker, int wareId)
{
    // Locate moves the current record to the row with this WareId. A failing QVERIFY returns only
    // from this helper, so the calling test goes on.
    TMemDataSet *ds = picker->List()->DataSet();
    QVERIFY(ds->Locate(QStringLiteral("WareId"), wareId));
}

// Returns ids in data set order without sorting, so comparisons also check the row order of the
// list.
QList<int> shownWares(TbuPlanPickerFrm *picker)
{
    QList<int> ids;
    TMemDataSet *ds = picker->List()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        ids << VariantToInt(ds->ValueAt(r, picker->List()->WareIdFld->Index()));
    return ids;
}

} // namespace

class TestPlanPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // A new plan in the editor with its picker open.
    TbuPlanPickerFrm *newPlanWithPicker(TbuPlanBillFrm &f)
    {
        // Opens the editor, starts a new plan and sets department index 0 before AddLines creates
        // and shows the picker that f.Picker() returns.
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->setCurrentIndex(0);
        f.AddLines();
        return f.Picker();
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Options is a global the picker reads and writes the auto-hide tick through; each test
        // gets its own, and cleanup deletes it.
        Options = new TKeyValue2;
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddCatalogue(QStringLiteral("1."), QStringLiteral("电子"), 1, 0, 1);
        master::AddWare(QStringLiteral("W1"), QStringLiteral("芯片"), 1, 1);
        master::AddWare(QStringLiteral("W2"), QStringLiteral("扳手"), 0, 2);
        master::AddWare(QStringLiteral("W3"), QStringLiteral("电阻"), 1, 3);
        // The arrival bill and its line buy ware 1 at quantity 2 and price 12.5, with fund 25 (2 ×
        // 12.5). This gives ware 1 a latest price and a reference that blocks its deletion.
        Database->ExecSql(QStringLiteral("insert into buy(Id, Code, BizDate, TypeId, Billman) values(1, 'AR1', "
                                         ":d, 1, 'sa')"),
                          {DBParam(QStringLiteral("d"), QDateTime(QDate(2026, 1, 5), QTime(0, 0)))});
        Database->ExecSql(QStringLiteral("insert into buydl(dlId, MastId, WareId, Qty, Price, Fund) values(1, 1, 1, "
                                         "2, 12.5, 25)"));
    }
    void cleanup()
    {
        delete Options;
        Options = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    void firstShowLoadsTheGoods()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择"));
        QCOMPARE(picker->SourceButton(0)->text(), QStringLiteral("货物资料"));
        QVERIFY(picker->SourceButton(0)->isChecked());
        QCOMPARE(shownWares(picker), (QList<int>{1, 2, 3}));
        QVERIFY(picker->HintLabel()->text().startsWith(QStringLiteral("提示:")));
        // A second 增加明细 keeps the same picker and its rows.
        picker->SearchEdit()->setText(QStringLiteral("芯"));
        f.AddLines();
        QCOMPARE(f.Picker(), picker);
        QCOMPARE(picker->SearchEdit()->text(), QStringLiteral("芯"));
        QCOMPARE(shownWares(picker), QList<int>{1});
    }

    void pickAppendsALineWithTheLatestPrice()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        // Picking wares 1 then 2 appends two lines and leaves the last one current. Ware 2 was
        // never bought, so its price stays null, and the grid cursor lands on row 1 in the Qty
        // column. The first line takes 12.5 from the arrival line and its name from the goods
        // item.
        choose(picker, 1);
        picker->PickCurrent();
        choose(picker, 2);
        picker->PickCurrent();
        TMemDataSet *lines = f.Lines()->DataSet();
        QCOMPARE(lines->RecordCount(), 2);
        QCOMPARE(f.Lines()->WareIdFld->AsInteger(), 2);
        QVERIFY(f.Lines()->PriceFld->IsNull()); // never bought
        QCOMPARE(f.Grid()->currentIndex().row(), 1);
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(QStringLiteral("Qty")));
        lines->First();
        QCOMPARE(f.Lines()->PriceFld->AsFloat(), 12.5);
        QCOMPARE(f.Lines()->WareSFld[1]->AsString(), QStringLiteral("芯片"));
    }

    // Hides after an accepted pick only, and only with "自动隐藏".
    void autoHide_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("audited");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("lines");
        // The refused row picks on an audited plan, which must add no line and leave the picker
        // shown.
        QTest::newRow("ticked, accepted") << true << false << true << 1;
        QTest::newRow("ticked, refused while audited") << true << true << false << 0;
        QTest::newRow("not ticked") << false << false << false << 1;
    }
    void autoHide()
    {
        QFETCH(bool, tick);
        QFETCH(bool, audited);
        QFETCH(bool, hidden);
        QFETCH(int, lines);
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        if (audited) {
            // Picks ware 3, gives it quantity 1, saves and audits the plan, so the pick below runs
            // against an audited bill.
            choose(picker, 3);
            picker->PickCurrent();
            f.Lines()->DataSet()->Edit();
            f.Lines()->QtyFld->SetValue(1);
            f.Lines()->DataSet()->Post();
            QVERIFY(f.SaveBill());
            f.AuditBill();
            QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        }
        // Counts the lines first so only lines added by the pick below are compared.
        const int before = f.Lines()->DataSet()->RecordCount();
        picker->AutoHideBox()->setChecked(tick);
        // Shown again so isHidden reflects only the result of this pick.
        picker->show();
        choose(picker, 1);
        picker->PickCurrent();
        QCOMPARE(picker->isHidden(), hidden);
        QCOMPARE(f.Lines()->DataSet()->RecordCount() - before, lines);
    }

    // The tick lives in setting 9: read at creation, written when the
    // picker goes with its editor.
    void autoHideIsStoredInSetting9()
    {
        {
            // Deleting the editor inside this block also removes its picker, which writes the
            // tick. The test then checks both the Options value and the stored key row, and that a
            // new editor's picker starts ticked.
            auto *f = new TbuPlanBillFrm;
            TbuPlanPickerFrm *picker = newPlanWithPicker(*f);
            QVERIFY(!picker->AutoHideBox()->isChecked());
            picker->AutoHideBox()->setChecked(true);
            delete f;
        }
        QVERIFY(Options->GetBool(SettingKey::PickerAutoHide));
        KeyData data;
        QVERIFY(TKeyValueSet::GetData(SettingKey::PickerAutoHide, data));
        QVERIFY(data.Vbool);
        TbuPlanBillFrm g;
        QVERIFY(newPlanWithPicker(g)->AutoHideBox()->isChecked());
    }

    void catalogueNodeFiltersAndEmptiesTheSearch()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        // Selecting node "1." empties the search text "W" and lists wares 1 and 3. The
        // "sys-nulled" node lists ware 2, which init seeded with catalogue argument 0. No current
        // item lists every goods item.
        picker->SearchEdit()->setText(QStringLiteral("W"));
        QVERIFY(picker->Tree()->SelectByCode(QStringLiteral("1.")));
        QVERIFY(picker->SearchEdit()->text().isEmpty());
        QCOMPARE(shownWares(picker), (QList<int>{1, 3}));
        QVERIFY(picker->Tree()->SelectByCode(QStringLiteral("sys-nulled")));
        QCOMPARE(shownWares(picker), QList<int>{2});
        picker->Tree()->setCurrentItem(nullptr);
        QCOMPARE(shownWares(picker), (QList<int>{1, 2, 3}));
    }

    // Down in the search box goes into the grid; Enter there picks; F3
    // returns to the search box.
    void keyboardPicking()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        // The picker window is activated so that focus changes and key clicks reach its widgets.
        picker->activateWindow();
        picker->SearchEdit()->setFocus();
        picker->SearchEdit()->setText(QStringLiteral("电阻"));
        QCOMPARE(shownWares(picker), QList<int>{3});
        // Down in the search box moves focus into the first source grid, and Return there picks
        // the current row, ware 3. F3 returns focus to the search box with its text selected.
        QTest::keyClick(picker->SearchEdit(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->SourceGrid(0)));
        QTest::keyClick(picker->SourceGrid(0), Qt::Key_Return);
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(f.Lines()->WareIdFld->AsInteger(), 3);
        QTest::keyClick(picker->SourceGrid(0), Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->SearchEdit()));
        QCOMPARE(picker->SearchEdit()->selectedText(), QStringLiteral("电阻"));
    }

    void gridMenuOrder()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        QStringList captions;
        // Separators are recorded as "-" so their positions are compared along with the captions.
        // Only the first six entries are checked.
        for (QAction *a : picker->SourceGrid(0)->PopupMenuZq()->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions.mid(0, 6), (QStringList{QStringLiteral("新增"), QStringLiteral("-"), QStringLiteral("修改"),
                                                  QStringLiteral("删除..."), QStringLiteral("-"),
                                                  QStringLiteral("排序")}));
    }

    // 删除... asks with the goods texts; a goods item used by a plan stays.
    void deleteGoodsFromThePicker()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        choose(picker, 2);
        sink->Clear();
        // A single true answer confirms the prompt, whose text must carry the code and name of
        // ware 2. Confirming removes ware 2 from the rows and from the ware table, leaving two.
        sink->Answers = {true};
        picker->DeleteWare();
        QCOMPARE(sink->Messages.value(0), QStringLiteral("\r\n确定需要删除吗?\t\t\r\n\tW2\r\n\t扳手\r\n\t\r\n\t"));
        QCOMPARE(shownWares(picker), (QList<int>{1, 3}));
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from ware")).toInt(), 2);

        // Ware 1 is still listed and the table still holds two rows after the delete is confirmed,
        // because the arrival line refers to it.
        choose(picker, 1); // bought: the arrival line refers to it
        sink->Answers = {true};
        picker->DeleteWare();
        QCOMPARE(shownWares(picker), (QList<int>{1, 3}));
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from ware")).toInt(), 2);
    }

    void writtenGoodsFollowIntoTheRows()
    {
        TbuPlanBillFrm f;
        TbuPlanPickerFrm *picker = newPlanWithPicker(f);
        TBuyAprice *list = picker->List();
        RWare ware;
        ware.Id = 1;
        ware.Code = QStringLiteral("W1");
        ware.Name = QStringLiteral("新芯片");
        // WriteWare with an id already in the list updates that row's name but keeps its last
        // price of 12.5. An id not in the list adds a fourth row whose last price is null, and
        // RemoveWare drops that row again.
        QVERIFY(list->WriteWare(ware));
        QCOMPARE(list->WareSFld[1]->AsString(), QStringLiteral("新芯片"));
        QCOMPARE(list->LpriceFld->AsFloat(), 12.5); // figures kept
        ware.Id = 9;
        QVERIFY(list->WriteWare(ware));
        QCOMPARE(list->DataSet()->RecordCount(), 4);
        QVERIFY(list->LpriceFld->IsNull());
        list->RemoveWare(9);
        QCOMPARE(shownWares(picker), (QList<int>{1, 2, 3}));
    }
};

XIANGBO_TEST(TestPlanPicker);
#include "tst_planpicker.moc"
