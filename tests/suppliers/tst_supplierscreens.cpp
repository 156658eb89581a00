/*
 * Drives the supplier screens through their widgets: the editor's states and buttons, its document
 * and goods-line dialogs, the goods picker and its remembered auto-hide setting, the list window's
 * in-memory search, the pick edit and combo box, and screen registration. Modal dialogs are
 * answered by callbacks set with AnswerModal before the call that opens them. Messages and
 * confirmation replies go through the recording sink. Each test starts on a fresh database as sa,
 * with one ware whose look id, part number, brand and package appear in the dialogs.
 */
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "screens/ui/Mall.h"
#include "master/ui/MasterScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeyValue.h"
#include "master/DocTempFile.h"
#include "master/WareSet.h"
#include "master/ui/SupDocsEditorFrm.h"
#include "master/ui/SupplierEditorFrm.h"
#include "master/ui/SupplierList.h"
#include "master/ui/SupplierListFrm.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WareList.h"
#include "master/ui/SuppwareEditFrm.h"
#include "master/ui/SuppwarePickFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/PickerFrm.h"
#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/MasterFixtures.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Receives the URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The URLs received, in call order. While the object is registered as the file URL handler,
    // QDesktopServices passes URLs to openUrl instead of opening them on the desktop.
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl &url) { urls << url; }
};

class TestSupplierScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Returned by Install in init and not owned by this class.
    TRecordingSink *sink = nullptr;
    // Holds source files the document tests write; it is removed with the test object.
    QTemporaryDir files;

    // An editor over a list, showing Data.
    struct Editor {
        // The list the editor saves into and deletes from. It lives in the same heap object so it
        // outlasts the editor's callbacks.
        TSupplierList list;
        // QPointer becomes null when the editor deletes itself on close, which the tests wait for
        // with QTRY_VERIFY.
        QPointer<TSupplierEditorFrm> frm;
        // Counts calls of the delete callback, so a cancelled delete can be shown not to reach the
        // list.
        int deletes = 0;
    };
    // The Editor is built on the heap so the raw pointer captured by the save and delete callbacks
    // stays valid when the unique_ptr is returned. The editor window is created with new and
    // shown; it either deletes itself on close or is deleted by the test.
    std::unique_ptr<Editor> editor(const RSupplier &data)
    {
        auto e = std::make_unique<Editor>();
        e->list.OpenAll();
        Editor *raw = e.get();
        e->frm = new TSupplierEditorFrm(
            data, [raw](RSupplier &r) { return raw->list.SaveRow(r); },
            [raw](int id) {
                ++raw->deletes;
                return raw->list.DeleteRow(id);
            });
        e->frm->show();
        return e;
    }

    RSupplier stored(const QString &name)
    {
        // Saves a supplier directly through TSupplierSet, with contact 李四 and tel 021-1, and
        // returns it with the Id set by the save. A failed save throws.
        RSupplier s;
        s.Name = name;
        s.Linkman = QStringLiteral("李四");
        s.Tel = QStringLiteral("021-1");
        if (!TSupplierSet::SaveSupplier(s))
            throw std::runtime_error("supplier not saved");
        return s;
    }

    static void checkState(TSupplierEditorFrm *frm, const QString &caption, bool stored)
    {
        // Tab 0 is expected to be visible in every state, while tabs 1 and 2 appear only for a
        // stored supplier.
        QCOMPARE(frm->windowTitle(), caption);
        QCOMPARE(frm->Tabs()->isTabVisible(0), true);
        QCOMPARE(frm->Tabs()->isTabVisible(1), stored);
        QCOMPARE(frm->Tabs()->isTabVisible(2), stored);
    }
    static void checkButtons(TSupplierEditorFrm *frm, bool newDelete, bool okCancel)
    {
        // New and Delete are expected to be enabled together, and OK and Cancel together.
        QCOMPARE(frm->NewButton()->isEnabled(), newDelete);
        QCOMPARE(frm->DeleteButton()->isEnabled(), newDelete);
        QCOMPARE(frm->OkButton()->isEnabled(), okCancel);
        QCOMPARE(frm->CancelButton()->isEnabled(), okCancel);
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        // The ware stored here gets Id 1, which the goods-line and picker tests load, show and
        // pick.
        master::AddWare(QStringLiteral("A1"), QStringLiteral("螺丝"), 0, 1,
                        {{QStringLiteral("LookId"), QStringLiteral("ls")}, {QStringLiteral("PartNo"), QStringLiteral("M6")},
                         {QStringLiteral("Brand"), QStringLiteral("牌子")}, {QStringLiteral("Package"), QStringLiteral("盒")}});
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    void editorStatesWalk()
    {
        // Walks an editor from New to Changed to Stored, then back to Changed, Stored by Cancel,
        // New, and Stored again by Cancel.
        auto e = editor(RSupplier());
        TSupplierEditorFrm *frm = e->frm;
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::New);
        checkState(frm, QStringLiteral("新建供应商"), false);
        checkButtons(frm, false, true);

        // Typing in a field moves a new editor to Changed, but the caption stays the new-supplier
        // text until the save.
        QTest::keyClicks(frm->Edit(QStringLiteral("Name")), QStringLiteral("Huadong Motors"));
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::Changed);
        checkState(frm, QStringLiteral("新建供应商"), false);
        checkButtons(frm, false, true);
        QTest::keyClicks(frm->Edit(QStringLiteral("Mobile")), QStringLiteral("139"));
        frm->CreditsBox()->setEditText(QStringLiteral("良好"));

        // OK saves through the list callback. The state becomes Stored, the caption becomes the
        // name, the file and goods tabs appear, New and Delete enable, and OK and Cancel disable.
        QTest::mouseClick(frm->OkButton(), Qt::LeftButton);
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::Stored);
        QVERIFY(frm->ShownId() > 0);
        checkState(frm, QStringLiteral("Huadong Motors"), true);
        checkButtons(frm, true, false);
        QCOMPARE(e->list.DataSet()->RecordCount(), 1);
        RSupplier back;
        QVERIFY(TSupplierSet::LoadSupplier(frm->ShownId(), back));
        QCOMPARE(back.Mobile, QStringLiteral("139"));
        QCOMPARE(back.Credits, QStringLiteral("良好"));

        // Changing a stored supplier keeps its caption and pages.
        QTest::keyClicks(frm->Edit(QStringLiteral("Tel")), QStringLiteral("555"));
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::Changed);
        checkState(frm, QStringLiteral("Huadong Motors"), true);
        checkButtons(frm, false, true);
        // "取消" shows the stored supplier again.
        QTest::mouseClick(frm->CancelButton(), Qt::LeftButton);
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::Stored);
        // The stored supplier had an empty Tel, so Cancel drops the typed 555.
        QCOMPARE(frm->Edit(QStringLiteral("Tel"))->text(), QString());

        QTest::mouseClick(frm->NewButton(), Qt::LeftButton);
        QCOMPARE(frm->CurrentState(), TSupplierEditorFrm::State::New);
        checkState(frm, QStringLiteral("新建供应商"), false);
        QCOMPARE(frm->Edit(QStringLiteral("Name"))->text(), QString());
        // The last stored supplier is remembered, so "取消" returns to it.
        QTest::mouseClick(frm->CancelButton(), Qt::LeftButton);
        // Cancel from New returns to the last stored supplier and keeps the editor open, unlike
        // Cancel on a supplier that was never stored.
        QVERIFY(frm->isVisible());
        QCOMPARE(frm->ShownId(), back.Id);
        checkState(frm, QStringLiteral("Huadong Motors"), true);
        QVERIFY(sink->Messages.isEmpty());
        delete frm;
    }

    void cancelOnNeverStoredSupplierCloses()
    {
        // Cancel on a supplier that was never stored closes the editor, which deletes itself, and
        // nothing reaches the list.
        auto e = editor(RSupplier());
        QTest::keyClicks(e->frm->Edit(QStringLiteral("Name")), QStringLiteral("x"));
        QTest::mouseClick(e->frm->CancelButton(), Qt::LeftButton);
        QTRY_VERIFY(e->frm.isNull()); // freed on close
        QVERIFY(e->list.DataSet()->IsEmpty());
    }

    void blankNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void blankNameIsRefused()
    {
        QFETCH(QString, name);
        // Tel is typed first so the editor is in Changed. An empty or blank name is refused with
        // one message, focus returns to the name edit, the state stays Changed, and the list gets
        // no row.
        auto e = editor(RSupplier());
        QTest::keyClicks(e->frm->Edit(QStringLiteral("Tel")), QStringLiteral("021"));
        e->frm->Edit(QStringLiteral("Name"))->setText(name);
        QTest::mouseClick(e->frm->OkButton(), Qt::LeftButton);
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n请输入单位名称.\t\t")});
        QCOMPARE(e->frm->focusWidget(), e->frm->Edit(QStringLiteral("Name")));
        QCOMPARE(e->frm->CurrentState(), TSupplierEditorFrm::State::Changed);
        QCOMPARE(e->list.DataSet()->RecordCount(), 0);
        delete e->frm;
    }

    void deleteFromEditor_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteFromEditor()
    {
        QFETCH(bool, confirm);
        // The delete button asks first, and only a yes calls the delete callback, after which the
        // editor closes. The supplier is the only one on a fresh database, so LoadSupplier(1)
        // finds it exactly when the delete was cancelled.
        auto e = editor(stored(QStringLiteral("华南")));
        sink->Answers = {confirm};
        QTest::mouseClick(e->frm->DeleteButton(), Qt::LeftButton);
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n确定要删除' 华南 '吗?\t")});
        QCOMPARE(e->deletes, confirm ? 1 : 0);
        if (confirm) {
            QTRY_VERIFY(e->frm.isNull());
        } else {
            QVERIFY(e->frm->isVisible());
            delete e->frm;
        }
        RSupplier back;
        QCOMPARE(TSupplierSet::LoadSupplier(1, back), !confirm);
    }

    void documentAddedEditedAndOpened()
    {
        const RSupplier s = stored(QStringLiteral("华东"));
        auto e = editor(s);
        const QString path = files.filePath(QStringLiteral("合同.pdf"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF first");
        }
        // AnswerModal is set before AddDoc opens the dialog modally, and the callback runs while
        // the dialog is open. For a new document the file choice is enabled, and both people
        // default to operator sa, with the bill maker read-only. SetDocFrom fills the name from
        // the file's name.
        auto modal1 = AnswerModal<TSupDocsEditorFrm>([&](TSupDocsEditorFrm *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("供应商文档"));
            QVERIFY(dlg->ChooseButton()->isEnabled());
            QCOMPARE(dlg->HandmanEdit()->text(), QStringLiteral("sa"));
            QCOMPARE(dlg->BillmanEdit()->text(), QStringLiteral("sa"));
            QVERIFY(dlg->BillmanEdit()->isReadOnly());
            dlg->SetDocFrom(path);
            QCOMPARE(dlg->NameEdit()->text(), QStringLiteral("合同.pdf"));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        e->frm->AddDoc();
        QCOMPARE(e->frm->Docs()->DataSet()->RecordCount(), 1);
        QCOMPARE(e->frm->Docs()->DocNameFld->AsString(), QStringLiteral("合同.pdf"));

        // An existing document offers no file choice; a name with folders is kept as typed.
        auto modal2 = AnswerModal<TSupDocsEditorFrm>([&](TSupDocsEditorFrm *dlg) {
            QVERIFY(!dlg->ChooseButton()->isEnabled());
            QVERIFY(!dlg->FromEdit()->isEnabled());
            dlg->NameEdit()->setText(QStringLiteral("..\\..\\x/evil.pdf"));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        e->frm->EditDoc();
        QCOMPARE(e->frm->Docs()->DataSet()->RecordCount(), 1);

        UrlRecorder recorder;
        // The opened URL is expected to point into TDocTempFile's folder, at a tmp_-prefixed file
        // named after the last part of the stored name. The file must hold the bytes stored at
        // first, and the handler is removed right after so other tests open nothing.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
        e->frm->OpenDoc();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.urls.size(), 1);
        const QFileInfo opened(recorder.urls[0].toLocalFile());
        QCOMPARE(opened.fileName(), QStringLiteral("tmp_evil.pdf"));
        QCOMPARE(opened.absolutePath(), TDocTempFile::Folder());
        QFile f(opened.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF first"));

        // The delete question shows the stored name exactly as typed, folders included.
        sink->Answers = {true};
        e->frm->DeleteDoc();
        QCOMPARE(sink->Messages.last(), QStringLiteral("\r您确定要删除 ..\\..\\x/evil.pdf 吗?\t\t"));
        QVERIFY(e->frm->Docs()->DataSet()->IsEmpty());
        delete e->frm;
    }

    void documentWithoutFileStaysOpen()
    {
        // The document has a name but no source file, so OK fails to read it and the dialog stays
        // open. The error is reported through the general handling to the sink, and nothing is
        // stored in memory or in the database.
        const RSupplier s = stored(QStringLiteral("华东"));
        auto e = editor(s);
        bool stillOpen = false;
        auto modal3 = AnswerModal<TSupDocsEditorFrm>([&](TSupDocsEditorFrm *dlg) {
            dlg->NameEdit()->setText(QStringLiteral("x.doc"));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton); // the read fails
            stillOpen = dlg->isVisible();
        });
        e->frm->AddDoc();
        QVERIFY(stillOpen);
        QVERIFY(!sink->Messages.isEmpty()); // the general error handling reported it
        QVERIFY(e->frm->Docs()->DataSet()->IsEmpty());
        RSupplierDocs docs;
        TSupplierDocsSet::ReadDocs(s.Id, docs);
        QVERIFY(docs.isEmpty());
        delete e->frm;
    }

    void goodsLineAddedEditedDeleted()
    {
        const RSupplier s = stored(QStringLiteral("华东"));
        auto e = editor(s);
        const RWare ware = [] {
            RWare w;
            TWareSet::LoadWare(1, w);
            return w;
        }();
        // PickedWare opens the add dialog, filled from the supplier and from ware 1. Ware edit 0
        // holds the code and edit 4 the brand, and the ware fields are read-only.
        auto modal4 = AnswerModal<TSuppwareEditFrm>([&](TSuppwareEditFrm *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("添加供货信息"));
            QCOMPARE(dlg->SupplierEdit()->text(), QStringLiteral("华东"));
            QCOMPARE(dlg->WareEdit(0)->text(), QStringLiteral("A1"));
            QCOMPARE(dlg->WareEdit(4)->text(), QStringLiteral("牌子"));
            QVERIFY(dlg->WareEdit(1)->isReadOnly());
            QTest::keyClicks(dlg->PriceEdit(), QStringLiteral("12.5"));
            dlg->NotesEdit()->setText(QStringLiteral("含运费"));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        QVERIFY(e->frm->PickedWare(ware));
        QCOMPARE(e->frm->Wares()->DataSet()->RecordCount(), 1);
        RSuppware line;
        e->frm->Wares()->ReadRow(line);
        // Only Price was typed, so TaxPrice stays null. WareS index 5 holds the package, and
        // SuppLinkman is taken from the supplier.
        QCOMPARE(line.Price.toDouble(), 12.5);
        QVERIFY(line.TaxPrice.isNull());
        QCOMPARE(line.WareS[5], QStringLiteral("盒"));
        QCOMPARE(line.SuppLinkman, QStringLiteral("李四"));

        // EditWare opens the change dialog on the current line. Clearing the price saves it as
        // null rather than zero, as the check set read back from the database shows.
        auto modal5 = AnswerModal<TSuppwareEditFrm>([&](TSuppwareEditFrm *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("修改供货信息"));
            QCOMPARE(dlg->PriceEdit()->text(), QStringLiteral("12.5"));
            dlg->PriceEdit()->clear();
            QTest::keyClicks(dlg->TaxPriceEdit(), QStringLiteral("14"));
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        e->frm->EditWare();
        TSuppwareSet check;
        check.Where()->SetValue(QStringLiteral("SupplierId"), s.Id);
        check.OpenWhere();
        QCOMPARE(check.DataSet()->RecordCount(), 1);
        QVERIFY(check.PriceFld->IsNull());
        QCOMPARE(check.TaxPriceFld->AsFloat(), 14.0);

        // Answers are used in turn: the first delete is refused and keeps the line, and the second
        // is confirmed. Both ask the same question.
        sink->Answers = {false, true};
        e->frm->DeleteWare();
        QCOMPARE(e->frm->Wares()->DataSet()->RecordCount(), 1);
        e->frm->DeleteWare();
        QCOMPARE(sink->Messages, QStringList(2, QStringLiteral("\r\n确定要删除此供货信息吗?\t")));
        QVERIFY(e->frm->Wares()->DataSet()->IsEmpty());
        check.OpenWhere();
        QVERIFY(check.DataSet()->IsEmpty());
        delete e->frm;
    }

    void goodsPickerHidesOnlyWhileAutoHide_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::newRow("auto hide") << true;
        QTest::newRow("stays") << false;
    }
    void goodsPickerHidesOnlyWhileAutoHide()
    {
        // The stored PickerAutoHide setting sets the picker's check box, and rows load only when
        // the picker is first shown. Return on the grid picks the current ware, and the picker
        // hides only when auto-hide is on.
        QFETCH(bool, autoHide);
        KeyData setting;
        setting.Vbool = autoHide;
        QVERIFY(TKeyValueSet::SetData(SettingKey::PickerAutoHide, setting));
        QList<int> picked;
        {
            TSuppwarePickFrm picker([&picked](const RWare &w) {
                picked << w.Id;
                return true;
            }, nullptr);
            QCOMPARE(picker.AutoHideBox()->isChecked(), autoHide);
            QVERIFY(!picker.Loaded());
            picker.show();
            QVERIFY(picker.Loaded());
            QCOMPARE(picker.windowTitle(), QStringLiteral("选择"));
            QCOMPARE(picker.Wares()->DataSet()->RecordCount(), 1);
            QTest::keyClick(picker.Grid(), Qt::Key_Return);
            QCOMPARE(picked, QList<int>{1});
            QCOMPARE(picker.isVisible(), !autoHide);
            // The check box is remembered for the next run.
            picker.AutoHideBox()->setChecked(!autoHide);
        }
        KeyData back;
        QVERIFY(TKeyValueSet::GetData(SettingKey::PickerAutoHide, back));
        QCOMPARE(back.Vbool, !autoHide);
    }

    void listSearchFiltersInMemory_data()
    {
        // The field column is the search field index, where -1 keeps the default look-id field.
        // The keyword is the text entered, and rows is the expected count among three suppliers. A
        // quote or filter syntax in the keyword is matched as plain text: O'B finds one row, and
        // the filter string finds none.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("rows");
        QTest::newRow("look id preselected") << -1 << QStringLiteral("hd") << 1;
        QTest::newRow("name") << 0 << QStringLiteral("华") << 2;
        QTest::newRow("tel") << 2 << QStringLiteral("021") << 1;
        QTest::newRow("quote is text") << 0 << QStringLiteral("O'B") << 1;
        QTest::newRow("filter syntax is text") << 0 << QStringLiteral("%' or '1'='1") << 0;
        QTest::newRow("empty keyword") << 0 << QString() << 3;
    }
    void listSearchFiltersInMemory()
    {
        QFETCH(int, field);
        QFETCH(QString, keyword);
        QFETCH(int, rows);
        const QList<QStringList> suppliers{{QStringLiteral("华东"), QStringLiteral("hd"), QStringLiteral("021-1")},
                                           {QStringLiteral("华南"), QStringLiteral("hn"), QStringLiteral("020-1")},
                                           {QStringLiteral("O'Brien"), QStringLiteral("ob"), QString()}};
        for (const QStringList &v : suppliers) {
            RSupplier s;
            s.Name = v[0];
            s.LookId = v[1];
            s.Tel = v[2];
            QVERIFY(TSupplierSet::SaveSupplier(s));
        }
        QPointer<TSupplierListFrm> frm = new TSupplierListFrm;
        frm->show();
        QCOMPARE(frm->windowTitle(), QStringLiteral("供应商资料"));
        QCOMPARE(frm->Grid()->LayoutId(), 1116);
        QCOMPARE(frm->SearchField()->currentText(), QStringLiteral("助查码"));
        QCOMPARE(frm->SearchField()->count(), 5);
        if (field >= 0)
            frm->SearchField()->setCurrentIndex(field);
        // Typing x before setting the keyword makes each row a change of text, including a change
        // back to empty, which shows all three suppliers.
        QTest::keyClicks(frm->KeywordEdit(), QStringLiteral("x"));
        frm->KeywordEdit()->setText(keyword);
        QCOMPARE(frm->List()->DataSet()->RecordCount(), rows);
        // Each caption must name an existing tool button, and " 退出 " keeps its spaces. Clicking it
        // closes the window, which is then deleted.
        for (const char *caption : {"添加", "导入", "修改", "删除", "刷新", "排序", "打印", "设置", " 退出 "})
            QVERIFY2(frm->ToolButton(QString::fromUtf8(caption)), caption);
        QTest::mouseClick(frm->ToolButton(QStringLiteral(" 退出 ")), Qt::LeftButton);
        QTRY_VERIFY(frm.isNull());
    }

    void newSupplierShowsNoFilesOrGoods()
    {
        // New clears the goods and files shown for the previous supplier. An editor opened on an
        // unsaved supplier shows none either.
        const RSupplier s = stored(QStringLiteral("华东"));
        RSuppware line;
        line.SupplierId = s.Id;
        line.WareId = 1;
        QVERIFY(TSuppwareSet::SaveSuppware(line));
        auto e = editor(s);
        QCOMPARE(e->frm->Wares()->DataSet()->RecordCount(), 1);
        QTest::mouseClick(e->frm->NewButton(), Qt::LeftButton);
        QVERIFY(e->frm->Wares()->DataSet()->IsEmpty());
        QVERIFY(e->frm->Docs()->DataSet()->IsEmpty());
        delete e->frm;
        auto fresh = editor(RSupplier());
        QVERIFY(fresh->frm->Wares()->DataSet()->IsEmpty());
        delete fresh->frm;
    }

    void supplierPickEditLocatesAndShowsTheChoice()
    {
        // The picker opens with the held supplier current, and QTRY waits until it is located.
        // Next moves to the third supplier and PickRow takes it: the edit shows its name, holds
        // the full record and emits Changed once. A rejected picker returns false and keeps the
        // earlier choice.
        stored(QStringLiteral("甲"));
        const RSupplier held = stored(QStringLiteral("乙"));
        stored(QStringLiteral("丙"));
        TPickEdit edit;
        edit.SetKind(SupplierPickKind());
        edit.SetPicked(held);
        int changes = 0;
        connect(&edit, &TPickEdit::Changed, this, [&changes] { ++changes; });
        auto modal6 = AnswerModal<TPickerFrm>([&](TPickerFrm *dlg) {
            QCOMPARE(dlg->Grid()->LayoutId(), 1295);
            TMemDataSet *ds = dlg->Grid()->DataSet();
            QCOMPARE(ds->RecordCount(), 3);
            QTRY_COMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), held.Id);
            QCOMPARE(dlg->Grid()->currentIndex().row(), ds->RecNo());
            ds->Next();
            dlg->PickRow();
        });
        QVERIFY(edit.Pick());
        QCOMPARE(edit.text(), QStringLiteral("丙"));
        QCOMPARE(edit.GetPicked<RSupplier>().Name, QStringLiteral("丙"));
        QCOMPARE(edit.GetPicked<RSupplier>().Linkman, QStringLiteral("李四"));
        QCOMPARE(changes, 1);

        auto modal7 = AnswerModal<TPickerFrm>([](TPickerFrm *dlg) { dlg->reject(); });
        QVERIFY(!edit.Pick());
        QCOMPARE(edit.text(), QStringLiteral("丙"));
    }

    void supplierComboPicksOneNotYetListed()
    {
        // LoadSuppliers fills the box with the suppliers present, and before any selection
        // SelectedRecord gives Id 0. A supplier stored after loading is found through the picker,
        // then added to the box and selected with its full record.
        const RSupplier first = stored(QStringLiteral("甲"));
        TComboBox box;
        LoadSuppliers(box);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.SelectedRecord<RSupplier>().Id, 0);
        box.SelectId(first.Id);
        QCOMPARE(box.SelectedRecord<RSupplier>().Name, QStringLiteral("甲"));
        // Added elsewhere after the box was loaded.
        const RSupplier later = stored(QStringLiteral("乙"));
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        auto modal8 = AnswerModal<TPickerFrm>([&](TPickerFrm *dlg) {
            TMemDataSet *ds = dlg->Grid()->DataSet();
            QTRY_COMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), first.Id);
            QVERIFY(ds->Locate(QStringLiteral("Id"), later.Id));
            dlg->PickRow();
        });
        QVERIFY(box.PickRecord());
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("乙"));
        QCOMPARE(box.SelectedRecord<RSupplier>().Id, later.Id);
        QCOMPARE(box.SelectedRecord<RSupplier>().Linkman, QStringLiteral("李四"));
        QVERIFY(changed.count() >= 1);
    }

    void goodsPickerPlacedAndSearched()
    {
        // The picker is expected to be 500 high, 150 pixels right of its owner's left frame edge,
        // with its bottom 30 pixels above the bottom of the screen's available area.
        QWidget owner;
        owner.setGeometry(300, 120, 400, 300);
        owner.show();
        TSuppwarePickFrm picker([](const RWare &) { return false; }, &owner);
        picker.show();
        const QRect area = picker.screen()->availableGeometry();
        QCOMPARE(picker.height(), 500);
        QCOMPARE(picker.frameGeometry().left(), owner.frameGeometry().left() + 150);
        QCOMPARE(picker.frameGeometry().bottom(), area.bottom() - 30);
        // Down in the search box moves to the grid while it has rows.
        picker.SearchEdit()->setFocus();
        QTest::keyClick(picker.SearchEdit(), Qt::Key_Down);
        QCOMPARE(picker.focusWidget(), picker.Grid());
        QTest::keyClicks(picker.SearchEdit(), QStringLiteral("zzz"));
        QVERIFY(picker.Wares()->DataSet()->IsEmpty());
        picker.SearchEdit()->setFocus();
        QTest::keyClick(picker.SearchEdit(), Qt::Key_Down);
        QCOMPARE(picker.focusWidget(), picker.SearchEdit());
        // A refused choice keeps the window.
        picker.AutoHideBox()->setChecked(true);
        picker.SearchEdit()->clear();
        QVERIFY(!picker.PickCurrent());
        QVERIFY(picker.isVisible());
    }

    void supplierListIsRegistered()
    {
        // RegisterSupplierScreens adds the SupplierList screen. Showing it creates a top-level
        // TSupplierListFrm, which is found by scanning the top-level widgets and deleted by the
        // test.
        Tmall mall;
        QVERIFY(!mall.HasScreen(QStringLiteral("SupplierList")));
        RegisterSupplierScreens(mall);
        QVERIFY(mall.HasScreen(QStringLiteral("SupplierList")));
        mall.ShowSupplierList(nullptr);
        TSupplierListFrm *frm = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TSupplierListFrm *>(w))
                frm = f;
        QVERIFY(frm);
        QVERIFY(frm->isVisible());
        delete frm;
    }
};

XIANGBO_TEST(TestSupplierScreens);
#include "tst_supplierscreens.moc"
