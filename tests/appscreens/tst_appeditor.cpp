// The purchase application screens: the editor with its picker's two
// sources, its required fields, generate menu, finder and print, the
// facade, and the plan's "生成申请单".
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/WareSet.h"
#include "master/ui/UisComboBox.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/application/AppSet.h"
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/application/ui/AppFinderFrm.h"
#include "purchasing/application/ui/AppPickerFrm.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace
{

// Runs the query on the one shared record set and returns the first column of its first row. Each
// call replaces what the previous call opened, so read the result before the next call.
QVariant scalar(const QString &sql)
{
    SharedRecordSet->OpenSql(sql);
    return SharedRecordSet->FirstValue();
}

// A plan of department 1: goods 1 (quantity 8, note) and goods 2
// (quantity 4); audited when asked.
RPlan savePlan(bool audited)
{
    // Both lines are priced at 2.0, and each carries the line note. Callers read the plan's Code,
    // its Id and each line's dlId from the returned copy. That copy is refreshed through LoadBill
    // after the save and the optional audit.
    RPlan plan;
    plan.DeptId = 1;
    plan.Note = QStringLiteral("计划备注");
    plan.BizDate = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    plan.Billman = CurOperator.LoginId;
    for (const auto &[ware, qty] : QList<QPair<int, double>>{{1, 8.0}, {2, 4.0}}) {
        RPlandl line;
        line.WareId = ware;
        line.Qty = qty;
        line.Price = 2.0;
        line.dlNote = QStringLiteral("行备注");
        plan.Lines.append(line);
    }
    QString message;
    // qFatal stops the whole run, because a missing plan would leave every later check in the
    // calling test meaningless.
    if (!TPlanBill2::SaveBill(plan, message))
        qFatal("plan not saved: %s", qPrintable(message));
    if (audited && !TPlanBill2::CheckBill(plan))
        qFatal("plan not audited");
    TPlanBill2::LoadBill(plan);
    return plan;
}

// Finds editors that a menu action or the facade opened on their own, where the test holds no
// pointer to them. It returns the first visible top-level widget of type Frm in topLevelWidgets
// order, or nullptr when there is none.
template <class Frm> Frm *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Frm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Reads one field from every row of the editor's line data set by row index through ValueAt, in
// row order, so comparisons against a list also check the order of the lines.
QVariantList column(TAppBillFrm &f, TField *field)
{
    QVariantList out;
    TMemDataSet *ds = f.Lines()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, field->Index());
    return out;
}

QStringList texts(TAppBillFrm &f, TField *field)
{
    QStringList out;
    for (const QVariant &v : column(f, field))
        out << v.toString();
    return out;
}

// Row is 0-based as the tests use it: newSavedApp sets row 0 of a one-line bill, and the
// end-to-end test sets row 1 of two. The value goes through the editor's QtyFld between Edit and
// Post, as an edited cell would.
void setQty(TAppBillFrm &f, int row, const QVariant &qty)
{
    TMemDataSet *ds = f.Lines()->DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    f.Lines()->QtyFld->SetValue(qty);
    ds->Post();
}

// Moves the data set to the first record whose field equals the value. The picker's PickCurrent
// then takes that current record.
bool locate(TMemDataSet *ds, const QString &field, const QVariant &value)
{
    return ds->Locate(field, value);
}

} // namespace

class TestAppEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Collects the messages the code shows the user. Tests Clear it right before the action under
    // check, so Messages then holds only that action's output.
    TRecordingSink *sink = nullptr;

    // A new application of department 1 by applicant 2 with one goods line.
    void newSavedApp(TAppBillFrm &f)
    {
        // OpenBill(0) opens the editor with no bill, and NewBill starts one. Afterwards the bill
        // is saved in browse state, with department 1 (采购部), applicant 2 (李四) and a single line of
        // goods 1, quantity 2. Later checks in the generate, facade, finder and print tests rely
        // on these values.
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(1);
        f.AppmanBox()->SelectId(2);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        QVERIFY(f.PickWare(ware));
        setQty(f, 0, 2);
        QVERIFY(f.SaveBill());
    }

  private slots:
    void init()
    {
        // The sink and the database are built fresh for each test function, so no messages or rows
        // carry over between tests.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // The login id is set after Clear, so bills saved during the test, such as savePlan's
        // billman, record "sa".
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        // Tests choose department 1 and employee 2, so saved applications read back as 采购部 and 李四,
        // while 张三 appears only as a catalogue buyer.
        Database->ExecSql(QStringLiteral("insert into departments(Id, Name) values(1, '采购部'), (2, '工程部')"));
        Database->ExecSql(QStringLiteral("insert into employee(Id, Name) values(1, '张三'), (2, '李四')"));
        // Goods 1 in catalogue 01 bought by 张三; goods 2 in its child 0101
        // without a buyer of its own; goods 3 unclassified.
        Database->ExecSql(QStringLiteral("insert into wareclass(Id, Code, Name, BuymanId) values(1, '01', '电子', 1), "
                                         "(2, '0101', '芯片类', null)"));
        // Goods 1 and 2 sit in catalogue nodes 1 and 2, the first with buyer 张三 and the second
        // with none; goods 3 has no node.
        Database->ExecSql(
            QStringLiteral("insert into ware(Id, ClassId, Code, Name, Unit) values(1, 1, 'W1', '电容', '个'), "
                           "(2, 2, 'W2', '芯片', '片'), (3, null, 'W3', '螺钉', '颗')"));
    }
    void cleanup()
    {
        // The finder hook is a static, so it is reset here to keep one test's callback from firing
        // in the next.
        TAppFinderFrm::OnCreated = nullptr;
        // Editors opened by generate, facade and finder actions are not owned by the test. They
        // are deleted here, and the deferred deletions are flushed at once so no window outlives
        // the database reset below.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TBillEditorFrm *>(w))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CurOperator.Clear();
        // The database goes last, after every window that could still read from it is gone.
        db.reset();
    }

    // New application, a plan line from "来自计划" and a goods row from
    // "其他申请", saved and read back in a new editor.
    void endToEndWithBothSources()
    {
        // Two plans exist: an audited one that the picker should offer, and an unaudited one that
        // only the "未审" refresh at the end brings up.
        const RPlan plan = savePlan(true);
        savePlan(false); // not offered while the list says "已审"
        TAppBillFrm f;
        // With no bill open, the title reads "关闭"; NewBill switches it to "新建".
        QVERIFY(f.OpenBill(0));
        QCOMPARE(f.windowTitle(), QStringLiteral("采购申请 - 关闭"));
        f.NewBill();
        QCOMPARE(f.windowTitle(), QStringLiteral("采购申请 - 新建"));
        f.DeptBox()->SelectId(1);
        f.AppmanBox()->SelectId(2);
        // A department is already chosen, so AddLines opens the picker here (compare
        // departmentBeforeLines).
        f.AddLines();
        TAppPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择货物"));
        QCOMPARE(picker->SourceButton(0)->text(), QStringLiteral("来自计划"));
        QCOMPARE(picker->SourceButton(1)->text(), QStringLiteral("其他申请"));
        QCOMPARE(picker->ActiveSource(), int(TAppPickerFrm::PlanSource));
        QCOMPARE(picker->AuditBox()->currentText(), QStringLiteral("已审"));
        QCOMPARE(picker->HintPanel()->text(), QString());
        TMemDataSet *plans = picker->Plans()->DataSet();
        // The audit box starts at "已审", so only the audited plan's two lines are listed.
        QCOMPARE(plans->RecordCount(), 2); // the audited plan's two lines
        QVERIFY(locate(plans, QStringLiteral("WareId"), 1));
        // Taking a plan line carries its quantity 8, the plan code and the plan line id into the
        // new application line.
        picker->PickCurrent();

        picker->SourceButton(1)->click();
        QCOMPARE(picker->ActiveSource(), int(TAppPickerFrm::WareSource));
        // A goods row taken from "其他申请" has no plan behind it, so its quantity stays null and its
        // plan code empty. Row 1 gets its quantity from setQty before the save.
        QVERIFY(locate(picker->Wares()->DataSet(), QStringLiteral("Id"), 2));
        picker->PickCurrent();

        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        QCOMPARE(column(f, f.Lines()->WareIdFld), (QVariantList{1, 2}));
        QCOMPARE(f.Lines()->DataSet()->ValueAt(0, f.Lines()->QtyFld->Index()).toDouble(), 8.0);
        QVERIFY(f.Lines()->DataSet()->ValueAt(1, f.Lines()->QtyFld->Index()).isNull());
        QCOMPARE(texts(f, f.Lines()->PlanCodeFld), (QStringList{plan.Code, QString()}));
        QCOMPARE(VariantToInt(f.Lines()->DataSet()->ValueAt(0, f.Lines()->PlandlIdFld->Index())), plan.Lines[0].dlId);
        // The buyer of the goods' own catalogue node only.
        QCOMPARE(texts(f, f.Lines()->BuymanNameFld), (QStringList{QStringLiteral("张三"), QString()}));
        // After a pick, the grid's current cell sits in the Qty column, ready for the quantity to
        // be typed.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(QStringLiteral("Qty")));
        setQty(f, 1, 3);
        QVERIFY(f.SaveBill());
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        // A look at the screens: XIANGBO_KEEP_APP_PNG=prefix keeps pictures.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_APP_PNG"); !keep.isEmpty()) {
            f.show();
            picker->SourceButton(0)->click();
            QTest::qWait(200);
            f.grab().save(keep + QStringLiteral("-editor.png"));
            picker->grab().save(keep + QStringLiteral("-picker.png"));
        }
        QVERIFY(f.Current().Code.startsWith(QStringLiteral("AP")));

        // A second editor opens the saved id, so these checks see what was written to the database
        // and not the first editor's memory.
        TAppBillFrm g;
        QVERIFY(g.OpenBill(f.Current().Id));
        QCOMPARE(g.DeptBox()->SelectedId(), 1);
        QCOMPARE(g.AppmanBox()->currentText(), QStringLiteral("李四"));
        QCOMPARE(column(g, g.Lines()->WareIdFld), (QVariantList{1, 2}));
        QCOMPARE(column(g, g.Lines()->QtyFld), (QVariantList{8.0, 3.0}));
        QCOMPARE(texts(g, g.Lines()->PlanCodeFld), (QStringList{plan.Code, QString()}));
        QCOMPARE(texts(g, g.Lines()->BuymanNameFld), (QStringList{QStringLiteral("张三"), QString()}));
        QCOMPARE(VariantToInt(scalar(QStringLiteral("select PlandlId from buappfrmdl where WareId=1"))),
                 plan.Lines[0].dlId);

        // "刷新" with "未审": the other plan's lines instead.
        picker->SourceButton(0)->click();
        // Setting the box to false and refreshing source 0 lists the unaudited plan. Both of its
        // lines show a null CheckTime and a BillId other than the audited plan's.
        picker->AuditBox()->SetValue(false);
        picker->RefreshButton(0)->click();
        QCOMPARE(plans->RecordCount(), 2);
        QVERIFY(plans->FieldByName(QStringLiteral("CheckTime"))->Value().isNull());
        QVERIFY(VariantToInt(plans->FieldByName(QStringLiteral("BillId"))->Value()) != plan.Id);
    }

    // An audited application takes no picked row.
    void auditedTakesNoLines()
    {
        // After the audit, PickWare refuses goods 3 and returns false. The line count stays at 1
        // and the state stays audited.
        TAppBillFrm f;
        newSavedApp(f);
        f.AuditBill();
        RWare ware;
        QVERIFY(TWareSet::LoadWare(3, ware));
        QVERIFY(!f.PickWare(ware));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
    }

    void requiredFields_data()
    {
        // 0 means no selection. The expected message names each missing item in department,
        // applicant order, and it starts with the CRLF that the sink records as shown.
        QTest::addColumn<int>("dept");
        QTest::addColumn<int>("appman");
        QTest::addColumn<QString>("message");
        QTest::newRow("both missing") << 0 << 0 << "\r\n必须填写以下项目: 部门, 申请人";
        QTest::newRow("applicant missing") << 1 << 0 << "\r\n必须填写以下项目: 申请人";
        QTest::newRow("department missing") << 0 << 2 << "\r\n必须填写以下项目: 部门";
    }
    void requiredFields()
    {
        QFETCH(int, dept);
        QFETCH(int, appman);
        QFETCH(QString, message);
        TAppBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(dept);
        f.AppmanBox()->SelectId(appman);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{message});
        // Only the caption of a missing field turns red. The comparison against dept == 0 and
        // appman == 0 checks both that the missing caption is red and that the filled one is not.
        const QColor red(Qt::red);
        QCOMPARE(f.DeptCaption()->palette().color(QPalette::WindowText) == red, dept == 0);
        QCOMPARE(f.AppmanCaption()->palette().color(QPalette::WindowText) == red, appman == 0);
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        // A failed save writes nothing: the state stays new and buappfrm has no rows.
        QCOMPARE(scalar(QStringLiteral("select count(*) from buappfrm")).toInt(), 0);
    }

    // "增加明细" before a department: the message, the focus in the
    // department box, no picker.
    void departmentBeforeLines()
    {
        // The window is shown, exposed and activated first, because keyboard focus goes only to
        // widgets of an active window, and the test checks where the focus lands.
        TAppBillFrm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        f.OpenBill(0);
        f.NewBill();
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n请先选择部门.\t")});
        QVERIFY(!f.Picker());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.DeptBox()));
        f.DeptBox()->SelectId(1);
        f.AddLines();
        QVERIFY(f.Picker());
    }

    void generateMenu_data()
    {
        // makesInquiry is true only for the inquiry row. The order row is told apart by its
        // caption in the test body.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("unaudited");
        QTest::addColumn<bool>("makesInquiry");
        QTest::newRow("inquiry") << "生成询价单"
                                 << "\r\n申请单必须审核后才能生成询价单\t" << true;
        QTest::newRow("order") << "生成采购订单"
                               << "\r\n申请单必须审核后才能生成采购订单\t" << false;
        QTest::newRow("arrival") << "生成采购收货单"
                                 << "\r\n申请单必须审核后才能生成采购收货单\t" << false;
    }
    void generateMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, unaudited);
        QFETCH(bool, makesInquiry);
        TAppBillFrm f;
        newSavedApp(f);
        QStringList captions;
        QAction *action = nullptr;
        for (QAction *a : f.GenerateMenu()->actions()) {
            captions << a->text();
            if (a->text() == item)
                action = a;
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("生成询价单"), QStringLiteral("生成采购订单"),
                                        QStringLiteral("生成采购收货单")}));
        // The button stays disabled until the audit. Triggering the action directly still runs,
        // and it answers with the "must be audited" message.
        QVERIFY(!f.GenerateButton()->isEnabled());
        sink->Clear();
        action->trigger();
        QCOMPARE(sink->Messages, QStringList{unaudited});
        f.AuditBill();
        QVERIFY(f.GenerateButton()->isEnabled());
        sink->Clear();
        action->trigger();
        // Each branch finds the editor the action opened through visibleWindow. That editor is new
        // and holds the application's one line, tagged with the application's code.
        if (item == QStringLiteral("生成采购订单")) {
            // A new order with the application's line.
            QCOMPARE(sink->Messages, QStringList());
            TbuOrderBillFrm *order = visibleWindow<TbuOrderBillFrm>();
            QVERIFY(order);
            QCOMPARE(order->State(), TBillEditorFrm::bsNew);
            QCOMPARE(order->Lines()->DataSet()->RecordCount(), 1);
            QCOMPARE(order->Lines()->AppCodeFld->AsString(), f.Current().Code);
            return;
        }
        if (!makesInquiry) {
            // A new arrival with the application's line.
            QCOMPARE(sink->Messages, QStringList());
            TBuyBillFrm *arrival = visibleWindow<TBuyBillFrm>();
            QVERIFY(arrival);
            QCOMPARE(arrival->State(), TBillEditorFrm::bsNew);
            QCOMPARE(arrival->Lines()->DataSet()->RecordCount(), 1);
            QCOMPARE(arrival->Lines()->AppCodeFld->AsString(), f.Current().Code);
            return;
        }
        // The inquiry opens in its editor with the application's line.
        QCOMPARE(sink->Messages, QStringList());
        TInquiryBillFrm *inquiry = visibleWindow<TInquiryBillFrm>();
        QVERIFY(inquiry);
        QCOMPARE(inquiry->State(), TBillEditorFrm::bsNew);
        QCOMPARE(inquiry->Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(inquiry->Lines()->AppCodeFld->AsString(), f.Current().Code);
    }

    // The plan's "生成申请单" (no audit needed): a new application from the
    // whole plan in its editor, 30 pixels right of and below the plan's.
    void planGeneratesAnApplication()
    {
        // The plan is left unaudited, since generating an application from a plan needs no audit.
        const RPlan plan = savePlan(false);
        TbuPlanBillFrm planEditor;
        QVERIFY(planEditor.OpenBill(plan.Id));
        // The plan editor is placed at a fixed spot and shown, so the new editor's frame position
        // can be compared at the +30, +30 offset.
        planEditor.move(120, 90);
        planEditor.show();
        QAction *generate = nullptr;
        for (QAction *a : planEditor.GenerateMenu()->actions())
            if (a->text() == QStringLiteral("生成申请单"))
                generate = a;
        QVERIFY(generate);
        generate->trigger();
        TAppBillFrm *app = visibleWindow<TAppBillFrm>();
        QVERIFY(app);
        QCOMPARE(app->State(), TBillEditorFrm::bsNew);
        QCOMPARE(app->windowTitle(), QStringLiteral("采购申请 - 新建"));
        QCOMPARE(app->frameGeometry().topLeft(), planEditor.frameGeometry().topLeft() + QPoint(30, 30));
        QCOMPARE(app->DeptBox()->SelectedId(), 1);
        // The applicant is left empty because a plan has none. requiredFields shows that a save
        // fails without one, so applicant 2 is chosen before saving.
        QVERIFY(!app->AppmanBox()->HasSelection());
        QCOMPARE(app->NoteEdit()->text(), QStringLiteral("计划备注"));
        QCOMPARE(column(*app, app->Lines()->QtyFld), (QVariantList{8.0, 4.0}));
        QCOMPARE(texts(*app, app->Lines()->PlanCodeFld), (QStringList{plan.Code, plan.Code}));
        QCOMPARE(VariantToInt(app->Lines()->DataSet()->ValueAt(1, app->Lines()->PlandlIdFld->Index())),
                 plan.Lines[1].dlId);
        // Saved with an applicant, it is an ordinary application.
        app->AppmanBox()->SelectId(2);
        QVERIFY(app->SaveBill());
        // Both generated lines keep their plan line ids after the save.
        QCOMPARE(scalar(QStringLiteral("select count(*) from buappfrmdl where PlandlId is not null")).toInt(), 2);
    }

    // The facade opens the application editor under the application's kind.
    void facadeOpensTheEditor()
    {
        TAppBillFrm f;
        newSavedApp(f);
        // The facade kind comes from the application's bill type. The editor is reachable through
        // the mall only after RegisterPurchasingScreens has filled it.
        const int kind = BillType(TBillKind::App).FacadeKind;
        Tmall mall;
        RegisterPurchasingScreens(mall);
        QVERIFY(mall.HasBillEditor(kind));
        mall.OpenBill(kind, nullptr, f.Current().Id);
        TAppBillFrm *opened = visibleWindow<TAppBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->Current().Id, f.Current().Id);
        // Opened on an existing id, the editor is in browse state, and its grid uses the layout id
        // the test expects.
        QCOMPARE(opened->windowTitle(), QStringLiteral("采购申请 - 浏览"));
        QCOMPARE(opened->Grid()->LayoutId(), 1280);
    }

    // The finder: its conditions into the list's search, the chosen
    // application in the editor.
    void finderOpensTheChosen()
    {
        // Only the first application gets the user code REQ-7, saved a second time. The finder's
        // "REQ" search under 单号 should therefore match it alone.
        TAppBillFrm a;
        newSavedApp(a);
        a.AppCodeEdit()->setText(QStringLiteral("REQ-7"));
        QVERIFY(a.SaveBill());
        const int wanted = a.Current().Id;
        TAppBillFrm b;
        newSavedApp(b);
        QStringList captions;
        // FindBill returns only when the finder is done, since the caption checks after it read
        // what this callback collected. The zero-delay timer defers the work until the finder is
        // showing. It then gathers label texts, checks the grid layout, queries for "REQ" and
        // clicks Open.
        TAppFinderFrm::OnCreated = [&captions](TAppFinderFrm *f) {
            QTimer::singleShot(0, f, [f, &captions] {
                for (QLabel *l : f->findChildren<QLabel *>())
                    captions << l->text();
                QCOMPARE(f->Grid()->LayoutId(), 1279);
                auto *code = qobject_cast<TzqEdit *>(f->Conds()->Control(QStringLiteral("单号")));
                code->setText(QStringLiteral("REQ"));
                f->QueryButton()->click();
                if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_APP_PNG"); !keep.isEmpty())
                    f->grab().save(keep + QStringLiteral("-finder.png"));
                f->OpenButton()->click();
            });
        };
        b.FindBill();
        for (const char *c : {"时间段", "至", "编号", "单号", "审核"})
            QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
        // Open loads the chosen application into editor b, and b's set then holds just that one
        // record.
        QCOMPARE(b.Current().Id, wanted);
        QCOMPARE(b.AppSet()->DataSet()->RecordCount(), 1);
    }

    // The default template of group 1065 prints the header values and lines.
    void defaultTemplatePrints()
    {
        TAppBillFrm f;
        newSavedApp(f);
        // The default template of group 1065 is created from TAppBillFrm::DefaultTemplate, and its
        // id, above 0, is returned.
        const int id = EnsureDefaultTemplate(1065, DefaultTemplateTitle, [] { return TAppBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        // PreparePrint hands the current bill to the report before the template is loaded and
        // rendered. The checks then look for the header values and the line's goods and buyer
        // names among the first page's texts.
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        QVERIFY2(texts.contains(QStringLiteral("采购申请")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("编号: %1").arg(f.Current().Code)), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("部门: 采购部")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("申请人: 李四")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("电容")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("张三")), qPrintable(all));
    }
};

XIANGBO_TEST(TestAppEditor);
#include "tst_appeditor.moc"
