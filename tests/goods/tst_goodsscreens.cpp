/*
 * Drives the goods screens through their widgets, each test on a fresh test database. It covers
 * the goods editor's blank checks, captions, number slots and kept columns, and catalogue choice.
 * It also covers the list window's search fields, keyword search, tree filter, move panel and
 * rights check, the mall command that opens the window, and the goods pick kind's text. Messages
 * go to the recording sink installed in init, so tests compare the exact text shown. Modal dialogs
 * are answered through AnswerModal, armed before the click that opens them and kept alive across
 * it.
 */
#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Labels.h"
#include "data/RecordSet.h"
#include "master/ui/WareList.h"
#include "master/ui/WareListFrm.h"
#include "master/ui/WarePick.h"
#include "master/ui/WarecataPickerFrm.h"
#include "master/ui/WarecataTree.h"
#include "master/ui/buWareEditorFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "GoodsFixture.h"
#include "maintenance/DemoData.h"
#include "support/CellText.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace goods_fixture;

namespace {

// The captions of the goods labels: stored ones, then loaded as at start-up.
void storeLabels(const QList<QPair<QString, QString>> &labels)
{
    // Each pair names a label such as WareS01 and gives the caption to store for it.
    TLabels stored;
    for (const auto &[name, caption] : labels)
        stored.SetLabel(name, caption);
    stored.Save();
    // Reloading the settings is what puts the stored captions in front of the screens built after
    // this call.
    LoadCommonSettings();
}

} // namespace

// Windows made on the heap are watched through QPointer, so a test can check that closing one
// frees it.
class TestGoodsScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set by Install in init; Messages holds the shown texts in order, and Clear empties them
    // between steps.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Cleared after the database opens and again in cleanup, so no caption from an earlier
        // test reaches the next one.
        CommonSettings.Captions.clear();
        CurOperator.Clear();
        // Each test starts logged in as sa with no rights string; moveNeedsRight1014 replaces
        // both.
        CurOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup()
    {
        CurOperator.Clear();
        CommonSettings.Captions.clear();
        db.reset();
    }

    // Each row gives an optional stored caption for WareS01, whether to reload labels, the typed
    // code and name, the exact message expected and the field that must get focus.
    void blankCodeOrName_data()
    {
        QTest::addColumn<QString>("labelS01");
        QTest::addColumn<bool>("loadLabels");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // With no stored caption, the built-in code caption 货号 goes into the message.
        QTest::newRow("code blank, built-in caption") << "" << false << "" << "bolt" << "\r\n请填写货号.\t\t" << "Code";
        // A code of spaces only counts as blank, the same as an empty one.
        QTest::newRow("code only spaces") << "" << false << "   " << "bolt" << "\r\n请填写货号.\t\t" << "Code";
        QTest::newRow("name blank") << "" << false << "A1" << " " << "\r\n请填写品名.\t\t" << "Name";
        // With both fields blank only the code message appears, so the check stops at the first
        // blank field.
        QTest::newRow("both blank: code first") << "" << false << "" << "" << "\r\n请填写货号.\t\t" << "Code";
        // A stored WareS01 caption replaces the built-in one in the message.
        QTest::newRow("user's caption") << "编号" << true << "" << "bolt" << "\r\n请填写编号.\t\t" << "Code";
        // Reloading labels with none stored still falls back to the built-in caption.
        QTest::newRow("labels loaded, none stored") << "" << true << "" << "bolt" << "\r\n请填写货号.\t\t" << "Code";
    }
    void blankCodeOrName()
    {
        QFETCH(QString, labelS01);
        QFETCH(bool, loadLabels);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        if (!labelS01.isEmpty())
            storeLabels({{QStringLiteral("WareS01"), labelS01}});
        else if (loadLabels) {
            Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId=37"));
            LoadCommonSettings();
        }
        RWare ware;
        int saves = 0;
        // The callback counts calls and would succeed; zero calls afterwards shows the blank check
        // runs before any save.
        TbuWareEditorFrm editor(ware, [&saves](RWare &) { return ++saves > 0; });
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.Edit(QStringLiteral("Code"))->setText(code);
        editor.Edit(QStringLiteral("Name"))->setText(name);
        editor.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{message});
        QCOMPARE(saves, 0);
        QVERIFY(editor.isVisible());
        // Focus lands on the blank field named in the row.
        QCOMPARE(QApplication::focusWidget(), editor.Edit(focus));
        QCOMPARE(editor.Edit(QStringLiteral("Name"))->text(), name); // typed values stay
    }

    // Without a stored caption a spare field shows its initial caption, never
    // its label name, in the editor and in the grid's columns.
    void slotCaptionWithoutStoredLabel()
    {
        Database->ExecSql(QStringLiteral("delete from keyvalue where KeyId=37"));
        // Only WareS09 gets a stored caption; S08 and F01 fall back to their initial captions.
        storeLabels({{QStringLiteral("WareS09"), QStringLiteral("颜色")}});
        RWare ware;
        TbuWareEditorFrm editor(ware, nullptr);
        QCOMPARE(editor.Caption(QStringLiteral("S08"))->text(), QStringLiteral("属性1"));
        QCOMPARE(editor.Caption(QStringLiteral("S09"))->text(), QStringLiteral("颜色"));
        QCOMPARE(editor.Caption(QStringLiteral("F01"))->text(), QStringLiteral("数值1"));
        TWareSet set;
        // The goods set's field labels follow the same captions as the editor's.
        QCOMPARE(set.S08Fld->DisplayLabel, QStringLiteral("属性1"));
        QCOMPARE(set.S09Fld->DisplayLabel, QStringLiteral("颜色"));
        QVERIFY(editor.findChild<QLabel *>(QStringLiteral("LabelHint")));
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("LabelHint"))->text(), QStringLiteral("标签可以在文件菜单下选项中设置!"));
    }

    // The columns the editor does not show keep their values; number slots
    // take numbers only and an empty one is null.
    void unshownColumnsKeepTheirValues()
    {
        // Fills columns the editor has no edit for, so the saved copy must carry them through
        // unchanged.
        RWare ware;
        ware.Id = 7;
        ware.Code = QStringLiteral("A1");
        ware.Name = QStringLiteral("bolt");
        ware.CostPrice = 1.25;
        ware.InnerPrice = 2.5;
        ware.SalePrice2 = 3.0;
        ware.ProfitRate = 4;
        ware.InPrice = 5.0;
        ware.OutPrice = 6.0;
        ware.MinQty = 7.0;
        ware.MaxQty = 8.0;
        ware.Location = QStringLiteral("A-01");
        ware.CostId = 2;
        ware.CostName = QStringLiteral("移动平均");
        ware.F02 = 9.5;
        RWare saved;
        // The callback copies the record it is handed, so the test sees exactly what a save would
        // write.
        TbuWareEditorFrm editor(ware, [&saved](RWare &w) {
            saved = w;
            return true;
        });
        // A record with an Id opens as 修改; saveTwiceThroughTheEditor shows a new one opening as
        // 添加.
        QCOMPARE(editor.windowTitle(), QStringLiteral("修改"));
        QCOMPARE(editor.Edit(QStringLiteral("F02"))->text(), QStringLiteral("9.5"));
        // Each of the five number slots is a number edit that refuses a letter and takes a digit.
        for (const char *slot : {"F01", "F02", "F03", "F04", "F05"}) {
            TzqEdit *edit = editor.Edit(QString::fromLatin1(slot));
            QCOMPARE(edit->EditType, TEditType::etNumber);
            QVERIFY(!edit->AcceptsChar(QLatin1Char('x')));
            QVERIFY(edit->AcceptsChar(QLatin1Char('7')));
        }
        editor.show();
        editor.Edit(QStringLiteral("F01"))->setText(QStringLiteral("12.5"));
        // The cleared F02 must be saved as null rather than zero; F03 was never set and stays
        // null.
        editor.Edit(QStringLiteral("F02"))->clear();
        editor.Edit(QStringLiteral("S10"))->setText(QStringLiteral("s10"));
        editor.Edit(QStringLiteral("Note"))->setText(QStringLiteral("备注"));
        editor.OkButton()->click();
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The Id and every unshown price, quantity, location and costing value come back as they
        // went in.
        QCOMPARE(saved.Id, 7);
        QCOMPARE(saved.F01.toDouble(), 12.5);
        QVERIFY(saved.F02.isNull());
        QVERIFY(saved.F03.isNull());
        QCOMPARE(saved.S10, QStringLiteral("s10"));
        QCOMPARE(saved.Note, QStringLiteral("备注"));
        QCOMPARE(saved.CostPrice.toDouble(), 1.25);
        QCOMPARE(saved.InnerPrice.toDouble(), 2.5);
        QCOMPARE(saved.SalePrice2.toDouble(), 3.0);
        QCOMPARE(saved.ProfitRate.toInt(), 4);
        QCOMPARE(saved.InPrice.toDouble(), 5.0);
        QCOMPARE(saved.OutPrice.toDouble(), 6.0);
        QCOMPARE(saved.MinQty.toDouble(), 7.0);
        QCOMPARE(saved.MaxQty.toDouble(), 8.0);
        QCOMPARE(saved.Location, QStringLiteral("A-01"));
        QCOMPARE(saved.CostId.toInt(), 2);
        // The record handed in is the one updated.
        QCOMPARE(ware.F01.toDouble(), 12.5);
    }

    // The catalogue is chosen, not typed; emptying it stores no catalogue.
    void catalogueIsChosenNotTyped()
    {
        // A single root catalogue with Id 4, so the goods item has a real ClassId to store.
        AddCata(4, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
        RWare ware;
        ware.Code = QStringLiteral("A1");
        ware.Name = QStringLiteral("bolt");
        ware.ClassId = 4;
        ware.CataCode = QStringLiteral("1.");
        ware.CataName = QStringLiteral("Tools");
        ware.CataPath = QStringLiteral("Tools");
        TbuWareEditorFrm editor(ware, [](RWare &w) { return TWareSet::SaveWare(w); });
        editor.show();
        QCOMPARE(editor.CataEdit()->text(), QStringLiteral("Tools"));
        editor.CataEdit()->setFocus();
        // With the cursor at the end, typed letters leave the text as it was, because the field
        // takes no typed catalogue.
        editor.CataEdit()->end(false);
        QTest::keyClicks(editor.CataEdit(), QStringLiteral("xyz"));
        QCOMPARE(editor.CataEdit()->text(), QStringLiteral("Tools"));
        // The record still holds ClassId 4 after the typing.
        QCOMPARE(VariantToInt(editor.Record().ClassId), 4);
        editor.OkButton()->click();
        QVERIFY(!editor.isVisible());
        RWare stored;
        // ware.Id was set by the save, because the record handed to the editor is the one updated.
        QVERIFY(TWareSet::LoadWare(ware.Id, stored));
        QCOMPARE(VariantToInt(stored.ClassId), 4);

        TbuWareEditorFrm again(stored, [](RWare &w) { return TWareSet::SaveWare(w); });
        again.show();
        again.CataEdit()->setFocus();
        again.CataEdit()->selectAll();
        // Selecting all and pressing Backspace empties the field; the save then stores a null
        // ClassId.
        QTest::keyClick(again.CataEdit(), Qt::Key_Backspace);
        QVERIFY(again.CataEdit()->text().isEmpty());
        again.OkButton()->click();
        QVERIFY(!again.isVisible());
        RWare loose;
        QVERIFY(TWareSet::LoadWare(ware.Id, loose));
        QVERIFY(loose.ClassId.isNull());
    }

    // A catalogue picked in the tree reads as the same goods item does
    // when it is opened again: the catalogue's name, in the editor, in the
    // list's row and in the move panel.
    void catalogueTextTheSameAfterPickingAndReopening()
    {
        // Drill is catalogue Id 3 with code 1.2.3., under Hand and Tools.
        AddBranches();
        // Arms an answer for the next catalogue picker: select Id 3 and confirm. The returned
        // object is held across the click that opens the picker.
        const auto pickDrill = [] {
            return AnswerModal<TWarecataPickerFrm>([](TWarecataPickerFrm &picker) {
                QVERIFY(picker.CataTree()->SelectById(3));
                picker.OkButton()->click();
            });
        };
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        // The all-goods node, so the new item shows in the list whatever its catalogue.
        QVERIFY(frm.Tree()->SelectByCode(QStringLiteral("sys-all")));
        QString picked, reopened;
        {
            // The editor's answer arms the picker's answer before clicking the pick button, so the
            // two modals are answered in turn.
            auto adding = AnswerModal<TbuWareEditorFrm>([&](TbuWareEditorFrm &editor) {
                auto picking = pickDrill();
                editor.CataEdit()->PickButton()->click();
                picked = editor.CataEdit()->text();
                editor.Edit(QStringLiteral("Code"))->setText(QStringLiteral("N1"));
                editor.Edit(QStringLiteral("Name"))->setText(QStringLiteral("nut"));
                editor.OkButton()->click();
            });
            // 添加 opens the editor on a new item; once it returns, the list's current row is the
            // one just saved.
            frm.ToolButton(QStringLiteral("添加"))->click();
        }
        QCOMPARE(picked, QStringLiteral("Drill"));
        TWareList *list = frm.List();
        QCOMPARE(list->ReadRow().Code, QStringLiteral("N1"));
        // The path written into the list row right after the save must read the same as the picked
        // text.
        const QString written = list->ReadRow().CataPath;
        {
            auto editing = AnswerModal<TbuWareEditorFrm>(
                [&](TbuWareEditorFrm &editor) { reopened = editor.CataEdit()->text(); });
            // 修改 reopens the current row in the editor; the answer only reads the catalogue text.
            frm.ToolButton(QStringLiteral("修改"))->click();
        }
        QCOMPARE(reopened, picked);
        QCOMPARE(written, picked);
        // After 刷新 the row, found again by its code, still shows the picked name.
        frm.ToolButton(QStringLiteral("刷新"))->click();
        QVERIFY(list->DataSet()->Locate(QStringLiteral("Code"), QStringLiteral("N1")));
        QCOMPARE(list->ReadRow().CataPath, picked);

        // The move panel's source field, picked through the same tree, must show the same text.
        frm.ToolButton(QStringLiteral("移动"))->click();
        {
            auto picking = pickDrill();
            PickCata(*frm.MoveFromEdit());
        }
        QCOMPARE(frm.MoveFromEdit()->text(), picked);
    }

    // When the save callback returns false, the editor stays shown and keeps what was typed.
    void failedSaveKeepsTheEditorOpen()
    {
        RWare ware;
        TbuWareEditorFrm editor(ware, [](RWare &) { return false; });
        editor.show();
        editor.Edit(QStringLiteral("Code"))->setText(QStringLiteral("A1"));
        editor.Edit(QStringLiteral("Name"))->setText(QStringLiteral("bolt"));
        editor.OkButton()->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Edit(QStringLiteral("Code"))->text(), QStringLiteral("A1"));
    }

    // An editor on a new record stores it; the record carries the new Id, so
    // the next save through an editor updates the same row.
    void saveTwiceThroughTheEditor()
    {
        // The list's SaveRow is the save callback, so both saves go through the same open list.
        TWareList list;
        list.OpenWhere();
        RWare ware;
        const auto save = [&list](RWare &w) { return list.SaveRow(w); };
        {
            TbuWareEditorFrm editor(ware, save);
            QCOMPARE(editor.windowTitle(), QStringLiteral("添加"));
            editor.show();
            editor.Edit(QStringLiteral("Code"))->setText(QStringLiteral("A1"));
            editor.Edit(QStringLiteral("Name"))->setText(QStringLiteral("bolt"));
            editor.OkButton()->click();
            QVERIFY(!editor.isVisible());
        }
        // The first save gave the handed-in record its new Id.
        QVERIFY(ware.Id > 0);
        const int id = ware.Id;
        {
            TbuWareEditorFrm editor(ware, save);
            // With that Id set, the second editor opens as 修改 and updates the same row, so the
            // table and the list each hold one row.
            QCOMPARE(editor.windowTitle(), QStringLiteral("修改"));
            editor.show();
            editor.Edit(QStringLiteral("Name"))->setText(QStringLiteral("bolt M8"));
            editor.OkButton()->click();
            QVERIFY(!editor.isVisible());
        }
        QCOMPARE(ware.Id, id);
        QCOMPARE(CountRows(QStringLiteral("select count(*) from ware")), 1);
        QCOMPARE(list.DataSet()->RecordCount(), 1);
        QCOMPARE(list.NameFld->AsString(), QStringLiteral("bolt M8"));
    }

    // A new database with demo goods, as a new user meets it: the columns
    // carry the goods captions, never a label name, and codes and names are
    // not cut short.
    void demoGoodsListShowsTheCaptions()
    {
        // Demo data at scale 1, then the settings loaded as at start-up.
        FillDemoData(*Database, 1);
        LoadCommonSettings();
        auto *frm = new TWareListFrm;
        QPointer<TWareListFrm> guard(frm);
        frm->resize(1280, 800);
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        TzqDBGrid *grid = frm->Grid();
        // The list may read in the background, so the test waits until the grid has rows.
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        for (const char *caption : {"货号", "品名", "规格", "基本单位"})
            QVERIFY2(titles.contains(QString::fromUtf8(caption)), qPrintable(titles.join(QLatin1Char(','))));
        // Label names such as WareS01, WareF05 or WareColorLabel must never appear as a column
        // title.
        static const QRegularExpression rawName(QStringLiteral("Ware[SF]\\d\\d|Ware(Color|Size|Prop)Label"));
        for (const QString &title : std::as_const(titles))
            QVERIFY2(!rawName.match(title).hasMatch(), qPrintable(title));
        // The Code and Name cells of the first 30 rows must be shown whole in their columns.
        for (const char *field : {"Code", "Name"}) {
            const int column = grid->FindColumn(QString::fromLatin1(field));
            for (int row = 0; row < 30; ++row)
                QVERIFY2(CellShownWhole(*grid, row, column),
                         qPrintable(grid->model()->index(row, column).data().toString()));
        }
        frm->close();
        QTRY_VERIFY(!guard);
    }

    void screenOpensAllGoodsWithItsSearchFields()
    {
        AddBranches();
        auto *frm = new TWareListFrm;
        QPointer<TWareListFrm> guard(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("货物资料"));
        QCOMPARE(frm->Grid()->LayoutId(), 1114);
        // Five goods are below the size at which the list reads in the background, so the rows are
        // there as soon as the window is built.
        QCOMPARE(frm->List()->DataSet()->RecordCount(), 5);
        QStringList captions;
        for (int i = 0; i < frm->SearchField()->count(); ++i)
            captions << frm->SearchField()->itemText(i);
        // keywordSearch and typedSearchWaitsForThePause rely on this order: index 1 is the code
        // and index 4 is the brand.
        QCOMPARE(captions, (QStringList{QStringLiteral("助查码"), QStringLiteral("货号"), QStringLiteral("品名"),
                                        QStringLiteral("规格"), QStringLiteral("品牌"), QStringLiteral("封装"),
                                        QStringLiteral("vWareS11"), QStringLiteral("vWareS08"), QStringLiteral("vWareS09"),
                                        QStringLiteral("vWareS10"), QStringLiteral("条码"), QStringLiteral("基本单位")}));
        // The code is the default search field.
        QCOMPARE(frm->SearchField()->currentText(), QStringLiteral("货号"));
        for (const char *tool : {"分类", "添加", "导入", "移动", "修改", "删除", "刷新", "排序", "打印", "设置", "  退出  ",
                                 "分类设置..."})
            QVERIFY2(frm->ToolButton(QString::fromUtf8(tool)), tool);
        frm->ToolButton(QStringLiteral("  退出  "))->click();
        QTRY_VERIFY(!guard); // frees itself
    }

    void keywordSearch_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("expected");
        // Code matching ignores case: d1 finds D1.
        QTest::newRow("code, any case") << 1 << "d1" << QStringList{"D1"};
        // The name matches as a substring: tool and loose both contain oo.
        QTest::newRow("name contains") << 2 << "oo" << QStringList{"T1", "U1"};
        // The quote in O'Neil must not break the query.
        QTest::newRow("brand with a quote") << 4 << "O'Ne" << QStringList{"H1"};
        // The percent sign matches itself rather than any text, so only "brush 50%" matches.
        QTest::newRow("percent is literal") << 4 << "50%" << QStringList{"P1"};
        // An empty keyword lifts the filter and shows every item.
        QTest::newRow("empty keyword: all") << 1 << "" << QStringList{"D1", "H1", "P1", "T1", "U1"};
    }
    void keywordSearch()
    {
        QFETCH(int, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, expected);
        AddBranches();
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.SearchField()->setCurrentIndex(field);
        frm.KeywordEdit()->setText(QStringLiteral("x")); // a search first, so the next one replaces it
        frm.KeywordEdit()->setText(keyword);
        QTRY_COMPARE(Codes(frm.List()->DataSet()), expected); // once typing pauses
        QVERIFY(sink->Messages.isEmpty());
    }

    // The tree's node filters the rows; a keyword then replaces that filter
    // and the next node replaces the keyword's.
    void treeAndSearchReplaceEachOther()
    {
        AddBranches();
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        TMemDataSet *ds = frm.List()->DataSet();
        // Hand, 1.2., shows its own goods and Drill's beneath it but not Paint, 1.21., whose code
        // starts with the same digits; new goods then default to Hand, Id 2.
        QVERIFY(frm.Tree()->SelectByCode(QStringLiteral("1.2.")));
        QCOMPARE(Codes(ds), (QStringList{QStringLiteral("D1"), QStringLiteral("H1")}));
        QCOMPARE(frm.List()->DefaultCata.Id, 2);
        // Keyword 1 on the default code field matches all five codes, so five rows show: the
        // tree's filter is gone.
        frm.KeywordEdit()->setText(QStringLiteral("1"));
        QTRY_COMPARE(ds->RecordCount(), 5);
        // sys-nulled shows the unclassified item only and clears the default catalogue;
        // sys-classed shows the four with a catalogue; sys-all shows all five.
        QVERIFY(frm.Tree()->SelectByCode(QStringLiteral("sys-nulled")));
        QCOMPARE(Codes(ds), QStringList{QStringLiteral("U1")});
        QVERIFY(frm.List()->DefaultCata.Id <= 0);
        QVERIFY(frm.Tree()->SelectByCode(QStringLiteral("sys-classed")));
        QCOMPARE(ds->RecordCount(), 4);
        QVERIFY(frm.Tree()->SelectByCode(QStringLiteral("sys-all")));
        QCOMPARE(ds->RecordCount(), 5);
    }

    void movePanel()
    {
        AddBranches();
        // A second unclassified item, so the move below counts two rows.
        AddWare(QVariant(), QStringLiteral("U2"), QStringLiteral("loose too"));
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.ToolButton(QStringLiteral("移动"))->click();
        QVERIFY(frm.MovePanelShown());
        QVERIFY(!frm.MoveFromEdit()->HasPicked());
        QStringList texts;
        for (const QLabel *l : frm.findChildren<QLabel *>())
            texts << l->text();
        for (const char *text : {"将某分类下的货品记录移动到另一个分类", "原分类", "移动到", "如果是未分类的货品则不用选择"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        // "原分类" empty: the unclassified goods move.
        RWareCata to;
        to.Id = 3;
        to.Code = QStringLiteral("1.2.3.");
        to.Name = QStringLiteral("Drill");
        to.Path = QStringLiteral("\\全部\\已分类\\Tools\\Hand\\Drill\\");
        // ShowPicked fills the target field as a pick would, without opening the picker.
        frm.MoveToEdit()->ShowPicked(to);
        frm.ConfirmMove();
        // The message counts the moved rows, U1 and U2, and the panel closes after the move.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n操作成功, 总共移动 2 条记录.\t")});
        QVERIFY(!frm.MovePanelShown());
        QCOMPARE(CountRows(QStringLiteral("select count(*) from ware where ClassId is null")), 0);
        // Filtering by 1.2.3. now shows D1 with the two moved items.
        frm.List()->FilterByCata(QStringLiteral("1.2.3."));
        QCOMPARE(Codes(frm.List()->DataSet()),
                 (QStringList{QStringLiteral("D1"), QStringLiteral("U1"), QStringLiteral("U2")}));

        // Opening the panel again empties both fields; nothing left to move.
        sink->Clear();
        // Reopening empties both fields, so confirming moves nothing; unlike a real move, that
        // leaves the panel open until it is cancelled.
        frm.ShowMovePanel();
        QVERIFY(!frm.MoveToEdit()->HasPicked());
        frm.ConfirmMove();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n操作完成, 但没有任何记录被改变.\t")});
        QVERIFY(frm.MovePanelShown());
        frm.CancelMove();
        QVERIFY(!frm.MovePanelShown());
    }

    void moveNeedsRight1014()
    {
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        // Rights are a comma-delimited list; this one holds 1010 but not 1014, so the panel is
        // refused with the numbered message and an EAbort.
        CurOperator.LoginId = QStringLiteral("zhang");
        CurOperator.Rights = QStringLiteral(",1010,");
        QVERIFY_THROWS_EXCEPTION(EAbort, frm.ShowMovePanel());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1014).\t")});
        QVERIFY(!frm.MovePanelShown());
    }

    void goodsCommandOpensTheScreen()
    {
        // A fresh mall knows no WareList screen until the goods screens are registered on it.
        Tmall mall;
        QVERIFY(!mall.HasScreen(QStringLiteral("WareList")));
        RegisterGoodsScreens(mall);
        QVERIFY(mall.HasScreen(QStringLiteral("WareList")));
        mall.ShowWareList(nullptr);
        // The opened window is found among the visible top-level widgets, and it must stay on top
        // of other windows.
        TWareListFrm *open = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TWareListFrm *>(w); f && f->isVisible())
                open = f;
        QVERIFY(open);
        QVERIFY(open->windowFlags() & Qt::WindowStaysOnTopHint);
        open->close();
    }

    void warePickKindShowsTheGoods()
    {
        TPickEdit edit;
        // The goods kind shows name, part number, code and brand joined by spaces, emits Changed
        // once, and keeps the record for GetPicked.
        edit.SetKind(WarePickKind());
        QSignalSpy changed(&edit, &TPickEdit::Changed);
        RWare w;
        w.Id = 3;
        w.Name = QStringLiteral("螺栓");
        w.PartNo = QStringLiteral("M8");
        w.Code = QStringLiteral("A1");
        w.Brand = QStringLiteral("恒达");
        edit.ShowPicked(w);
        QCOMPARE(edit.text(), QStringLiteral("螺栓 M8 A1 恒达"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edit.GetPicked<RWare>().Id, 3);
    }
};

XIANGBO_TEST(TestGoodsScreens);
#include "tst_goodsscreens.moc"
