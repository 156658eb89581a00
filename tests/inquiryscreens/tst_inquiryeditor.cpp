// The inquiry editor: the three picker sources end to end, the captions
// from the user's labels, required fields, "生成订单", finder, print, the
// facade and the commands of other screens that make a new inquiry.
#include "inquiryscreens/InquiryScreenFixture.h"

#include "data/Labels.h"
#include "master/WareSet.h"
#include "master/ui/UisComboBox.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/inquiry/ui/InquiryFinderFrm.h"
#include "purchasing/inquiry/ui/InquiryPickerFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/PlanWareSums.h"
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "purchasing/tracking/ui/PlanSumReportFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace inqui;

namespace
{

// Reads one field from every record of the editor's line dataset by row index, without moving the
// dataset's cursor.
QVariantList column(TInquiryBillFrm &f, TField *field)
{
    QVariantList out;
    TMemDataSet *ds = f.Lines()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, field->Index());
    return out;
}

// Null values become empty strings, so a line without a plan or application code compares as
// QString().
QStringList texts(TInquiryBillFrm &f, TField *field)
{
    QStringList out;
    for (const QVariant &v : column(f, field))
        out << v.toString();
    return out;
}

// Moves the cursor to row and edits the field through a full Edit, SetValue, Post cycle. The Post
// commits the value, so checks made afterwards, such as the total label, see it.
void setLine(TInquiryBillFrm &f, int row, TField *field, const QVariant &value)
{
    TMemDataSet *ds = f.Lines()->DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    field->SetValue(value);
    ds->Post();
}

// Matches the exact caption, including any accelerator text, and returns nullptr when no action
// has that caption.
QAction *menuAction(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// findChildren searches recursively, so labels inside nested group boxes are included.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestInquiryEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Tests call Clear on the sink right before the step under test, so Messages holds only that
    // step's output.
    TRecordingSink *sink = nullptr;

    // A new inquiry of supplier 1, department 1 and buyer 2 with one goods
    // line, saved.
    void newSavedInquiry(TInquiryBillFrm &f, int ware = 3)
    {
        // OpenBill(0) opens no bill, leaving the editor closed before NewBill.
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(2);
        RWare w;
        QVERIFY(TWareSet::LoadWare(ware, w));
        QVERIFY(f.PickWare(w));
        // A quantity of 2 is set so that generateOrder can expect an order line of 2.
        setLine(f, 0, f.Lines()->QtyFld, 2);
        QVERIFY(f.SaveBill());
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertScreenMasterRows();
    }
    // OnCreated is reset so a later finder is not driven by a lambda whose captured locals are
    // gone. Windows are freed before the database is destroyed.
    void cleanup()
    {
        TInquiryFinderFrm::OnCreated = nullptr;
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // A plan line, an application line and a goods row picked into a new
    // inquiry, saved, and read back in another editor.
    void threeSourcesEndToEnd()
    {
        const RPlan plan = SavedPlan(true);
        // This unaudited plan, and the unaudited application below, prove that the picker shows
        // only audited sources.
        SavedPlan(false); // not offered: not audited
        const RApp app = SavedApp(true);
        SavedApp(false); // not offered: not audited

        TInquiryBillFrm f;
        QVERIFY(f.OpenBill(0));
        // The title reflects the editor's state: "关闭" with no bill and "新建" after NewBill.
        QCOMPARE(f.windowTitle(), QStringLiteral("询价单 - 关闭"));
        f.NewBill();
        QCOMPARE(f.windowTitle(), QStringLiteral("询价单 - 新建"));
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(2);
        f.OldCodeEdit()->setText(S("XJ-88"));
        f.TaxRateEdit()->setText(S("13"));
        f.TimeLimitEdit()->SetAsDate(QDate(2026, 6, 30));
        // AddLines opens the picker only when a department is chosen, as departmentBeforeLines
        // checks.
        f.AddLines();

        TInquiryPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择"));
        QVERIFY(labelTexts(picker).contains(QStringLiteral("搜索(&F)")));
        QStringList sources;
        for (int i = 0; i < picker->SourceCount(); ++i)
            sources << picker->SourceButton(i)->text();
        QCOMPARE(sources, (QStringList{S("来自计划"), S("来自申请"), S("其他询价")}));
        for (int i = 0; i < picker->SourceCount(); ++i)
            QVERIFY(!picker->RefreshButton(i));
        QCOMPARE(picker->ActiveSource(), int(TInquiryPickerFrm::PlanSource));
        TMemDataSet *plans = picker->Plans()->DataSet();
        QCOMPARE(plans->RecordCount(), 1); // the audited plan's line
        QCOMPARE(picker->Plans()->BillIdFld->AsInteger(), plan.Id);
        // PickCurrent appends the current row of the active source as a new inquiry line.
        picker->PickCurrent();

        picker->SourceButton(TInquiryPickerFrm::AppSource)->click();
        TMemDataSet *apps = picker->Apps()->DataSet();
        QCOMPARE(apps->RecordCount(), 1); // the audited application's line
        QCOMPARE(picker->Apps()->BillIdFld->AsInteger(), app.Id);
        picker->PickCurrent();

        picker->SourceButton(TInquiryPickerFrm::WareSource)->click();
        QVERIFY(picker->Wares()->DataSet()->Locate(S("Id"), 3));
        picker->PickCurrent();

        TInquirydlSet *lines = f.Lines();
        // Lines are expected in pick order. Plan and application lines keep their quantities (10
        // and 5), while a bare goods row arrives without one.
        QCOMPARE(column(f, lines->WareIdFld), (QVariantList{plan.Lines[0].WareId, app.Lines[0].WareId, 3}));
        QCOMPARE(VariantToDouble(lines->DataSet()->ValueAt(0, lines->QtyFld->Index())), 10.0);
        QCOMPARE(VariantToDouble(lines->DataSet()->ValueAt(1, lines->QtyFld->Index())), 5.0);
        QVERIFY(lines->DataSet()->ValueAt(2, lines->QtyFld->Index()).isNull());
        QCOMPARE(texts(f, lines->PlanCodeFld), (QStringList{plan.Code, QString(), QString()}));
        QCOMPARE(texts(f, lines->AppCodeFld), (QStringList{QString(), app.Code, QString()}));
        // The cursor waits in the new line's quantity.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("Qty")));

        // Prices make the amounts and the total; a line without quantity
        // is saved as it is.
        setLine(f, 0, lines->PriceFld, 2.5);
        setLine(f, 1, lines->PriceFld, 4);
        QCOMPARE(f.TotalLabel()->text(), QStringLiteral("合计: 45.00"));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QVERIFY(f.Current().Code.startsWith(S("IQ")));
        // Screenshots of the editor and picker are saved only when XIANGBO_KEEP_INQUIRY_PNG names
        // a file prefix.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_INQUIRY_PNG"); !keep.isEmpty()) {
            f.show();
            picker->SourceButton(0)->click();
            QTest::qWait(200);
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }

        // A second editor reloads the saved bill from the database, so these checks prove what was
        // stored rather than the first editor's memory.
        TInquiryBillFrm g;
        QVERIFY(g.OpenBill(f.Current().Id));
        QCOMPARE(g.SupplierBox()->currentText(), S("东方钢材"));
        QCOMPARE(g.DeptBox()->SelectedId(), 1);
        QCOMPARE(g.BuymanBox()->currentText(), S("李询价"));
        QCOMPARE(g.OldCodeEdit()->text(), S("XJ-88"));
        QCOMPARE(g.TaxRateEdit()->text(), S("13"));
        QCOMPARE(g.TimeLimitEdit()->AsDate().toDate(), QDate(2026, 6, 30));
        QCOMPARE(g.TotalLabel()->text(), QStringLiteral("合计: 45.00"));
        QCOMPARE(column(g, g.Lines()->WareIdFld), (QVariantList{plan.Lines[0].WareId, app.Lines[0].WareId, 3}));
        QCOMPARE(texts(g, g.Lines()->PlanCodeFld), (QStringList{plan.Code, QString(), QString()}));
        QCOMPARE(texts(g, g.Lines()->AppCodeFld), (QStringList{QString(), app.Code, QString()}));
        const int id = f.Current().Id;
        const TDBParameters mast{DBParam(S("Id"), id)};
        // Count returns the first column of the first row, so here it reads the stored PlandlId.
        // That value must equal the plan line's dlId.
        QCOMPARE(
            Count(S("select PlandlId from buinquiryfrmdl where MastId=:Id and WareId=%1").arg(plan.Lines[0].WareId) +
                      S(" and PlandlId is not null"),
                  mast),
            plan.Lines[0].dlId);
        QCOMPARE(Count(S("select AppdlId from buinquiryfrmdl where MastId=:Id and AppdlId is not null"), mast),
                 app.Lines[0].dlId);
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buinquiryfrm where Id=:Id"), mast)), 45.0);
        QCOMPARE(VariantToInt(Scalar(S("select TaxRate from buinquiryfrm where Id=:Id"), mast)), 13);
    }

    // An audited inquiry takes no picked row.
    void auditedTakesNoLines()
    {
        // Once the bill is audited, PickWare returns false and the line count stays at the one
        // saved line.
        TInquiryBillFrm f;
        newSavedInquiry(f);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        QVERIFY(!f.PickWare(ware));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
    }

    // The expected message names the missing captions in field order, joined by ", ". The
    // department caption keeps its two inner spaces.
    void requiredFields_data()
    {
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("dept");
        QTest::addColumn<int>("buyman");
        QTest::addColumn<QString>("missing");
        QTest::newRow("all missing") << 0 << 0 << 0 << "供货商, 部  门, 采购员";
        QTest::newRow("supplier missing") << 0 << 1 << 2 << "供货商";
        QTest::newRow("department missing") << 1 << 0 << 2 << "部  门";
        QTest::newRow("buyer missing") << 1 << 1 << 0 << "采购员";
    }
    void requiredFields()
    {
        QFETCH(int, supplier);
        QFETCH(int, dept);
        QFETCH(int, buyman);
        QFETCH(QString, missing);
        TInquiryBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(supplier);
        f.DeptBox()->SelectId(dept);
        f.BuymanBox()->SelectId(buyman);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        // Every required-field message starts with "\r\n" before its text.
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: %1").arg(missing)});
        // Only the captions of the missing fields are expected to turn red.
        const QColor red(Qt::red);
        QCOMPARE(f.SupplierCaption()->palette().color(QPalette::WindowText) == red, supplier == 0);
        QCOMPARE(f.DeptCaption()->palette().color(QPalette::WindowText) == red, dept == 0);
        QCOMPARE(f.BuymanCaption()->palette().color(QPalette::WindowText) == red, buyman == 0);
        // A refused save must not write a header row.
        QCOMPARE(Count(S("select count(*) from buinquiryfrm")), 0);
    }

    // Lines without quantity are no reason to refuse a save.
    void linesNeedNoQuantity()
    {
        TInquiryBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(2);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(1);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(2, ware));
        QVERIFY(f.PickWare(ware));
        sink->Clear();
        QVERIFY(f.SaveBill());
        QCOMPARE(sink->Messages, QStringList());
        // The quantity is stored as null rather than zero, and the total is 0.
        QVERIFY(Scalar(S("select Qty from buinquiryfrmdl")).isNull());
        QVERIFY(Scalar(S("select TotalFund from buinquiryfrm")).toDouble() == 0.0);
    }

    // Captions and title follow the user's labels.
    void captionsFromLabels()
    {
        // The labels are saved before the editor is created, and the checks below expect the
        // editor's captions to use them.
        TLabels labels;
        labels.SetLabel(S("InquiryBillName"), S("报价单"));
        labels.SetLabel(S("InquiryDate"), S("报价日期"));
        labels.SetLabel(S("InquiryBillCode"), S("对方单号"));
        labels.SetLabel(S("InquiryBuyman"), S("经办人"));
        labels.SetLabel(S("InquiryNote"), S("说明"));
        QVERIFY(labels.Save());
        TInquiryBillFrm f;
        f.OpenBill(0);
        QCOMPARE(f.windowTitle(), QStringLiteral("报价单 - 关闭"));
        const QStringList captions = labelTexts(&f);
        for (const char *c :
             {"报价单", "报价日期", "对方单号", "经办人", "说明", "供货商", "部  门", "含税(%)", "期    限"})
            QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
        // The note caption is replaced by its label, so the default "备注" must not appear.
        QVERIFY(!captions.contains(S("备注")));
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        // The required-field message uses the buyer's label, not the default "采购员".
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: 经办人")});
    }

    // "增加明细" before a department: the message and no picker.
    void departmentBeforeLines()
    {
        TInquiryBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        sink->Clear();
        f.AddLines();
        // The message ends with a tab, and no picker window is created until a department is
        // chosen.
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择部门.\t")});
        QVERIFY(!f.Picker());
        f.DeptBox()->SelectId(1);
        f.AddLines();
        QVERIFY(f.Picker());
    }

    // "生成订单": refused until audited, then a new order.
    void generateOrder()
    {
        TInquiryBillFrm f;
        newSavedInquiry(f);
        QStringList captions;
        // The generate menu is expected to hold exactly one action.
        for (QAction *a : f.GenerateMenu()->actions())
            captions << a->text();
        QCOMPARE(captions, QStringList{S("生成订单")});
        QAction *order = menuAction(f.GenerateMenu(), S("生成订单"));
        sink->Clear();
        order->trigger();
        // Before audit, the action shows only the refusal and opens no order.
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须审核后才能生成订单\t")});
        f.AuditBill();
        QVERIFY(f.GenerateButton()->isEnabled());
        sink->Clear();
        order->trigger();
        QCOMPARE(sink->Messages, QStringList());
        // A new order to the inquiry's supplier with its line.
        auto *editor = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(editor);
        QCOMPARE(editor->State(), TBillEditorFrm::bsNew);
        QCOMPARE(editor->SupplierBox()->SelectedId(), 1);
        QCOMPARE(editor->DeptBox()->SelectedId(), 1);
        QCOMPARE(editor->BuymanBox()->SelectedId(), 2);
        QCOMPARE(editor->Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(VariantToDouble(editor->Lines()->DataSet()->ValueAt(0, editor->Lines()->QtyFld->Index())), 2.0);
    }

    // The finder: supplier and own number into the search; the chosen
    // inquiry in the editor.
    void finderOpensTheChosen()
    {
        // Three inquiries are set up: a (supplier 1, XJ_7), b (supplier 1, XJA7) and c (supplier
        // 2, XJ_7). Searching supplier 1 for "_7" must return a alone. b would match only if "_"
        // acted as a wildcard, and the supplier filter excludes c.
        TInquiryBillFrm a;
        newSavedInquiry(a);
        a.OldCodeEdit()->setText(S("XJ_7")); // "_" matches itself only
        QVERIFY(a.SaveBill());
        const int wanted = a.Current().Id;
        TInquiryBillFrm b;
        newSavedInquiry(b);
        b.OldCodeEdit()->setText(S("XJA7"));
        QVERIFY(b.SaveBill());
        TInquiryBillFrm c;
        newSavedInquiry(c);
        c.SupplierBox()->SelectId(2);
        c.OldCodeEdit()->setText(S("XJ_7"));
        QVERIFY(c.SaveBill());

        QStringList captions;
        // OnCreated is a hook that receives each finder as it is built. The single-shot timer
        // defers driving it to the next event-loop pass, after FindBill has shown it. The captured
        // captions variable outlives the call.
        TInquiryFinderFrm::OnCreated = [&captions](TInquiryFinderFrm *f) {
            QTimer::singleShot(0, f, [f, &captions] {
                captions = labelTexts(f);
                QCOMPARE(f->windowTitle(), S("打开"));
                // The finder's grid layout id is 1262, while the opened editor's grid uses 1263,
                // as checked in facadeOpensTheScreens.
                QCOMPARE(f->Grid()->LayoutId(), 1262);
                f->SupplierBox()->SelectId(1);
                f->OldCodeEdit()->setText(S("_7"));
                f->QueryButton()->click();
                if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_INQUIRY_PNG"); !keep.isEmpty())
                    f->grab().save(keep + S("-finder.png"));
                f->OpenButton()->click();
            });
        };
        c.FindBill();
        for (const char *cap : {"时间段", "至", "供货商", "部门", "审核", "单号", "编号"})
            QVERIFY2(captions.contains(QString::fromUtf8(cap)), cap);
        // After Open, the editor's inquiry set is expected to hold only the chosen bill.
        QCOMPARE(c.InquirySet()->DataSet()->RecordCount(), 1);
        QCOMPARE(c.Current().Id, wanted);
    }

    // The default template of 1055 prints the supplier's details.
    void defaultTemplatePrints()
    {
        TInquiryBillFrm f;
        newSavedInquiry(f);
        // EnsureDefaultTemplate receives form number 1055, a title and a factory for the template
        // content, and must return a positive template id.
        const int id =
            EnsureDefaultTemplate(1055, DefaultTemplateTitle, [] { return TInquiryBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        // The editor prepares the report's data before the template is loaded and rendered.
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        // Each expected text must be a whole text item on the first page. The supplier's details
        // come from InsertScreenMasterRows.
        for (const QString &t : {S("询价单"), S("编号: %1").arg(f.Current().Code), S("供应商: 东方钢材"),
                                 S("联系人: 赵经理"), S("电话: 010-1"), S("传真: 010-2"), S("开户银行: 工行"),
                                 S("账号: 6222"), S("地址: 北京路8号"), S("采购员: 李询价"), S("钢板3")})
            QVERIFY2(texts.contains(t), qPrintable(t + S(" in ") + all));
    }

    // The facade opens the inquiry editor under the inquiry's kind, and
    // price management under its name.
    void facadeOpensTheScreens()
    {
        TInquiryBillFrm f;
        newSavedInquiry(f);
        // The facade key is the inquiry bill type's FacadeKind, not a number fixed in the test.
        const int kind = BillType(TBillKind::Inquiry).FacadeKind;
        Tmall mall;
        RegisterPurchasingScreens(mall);
        QVERIFY(mall.HasBillEditor(kind));
        QVERIFY(mall.HasScreen(S("PriceManager")));
        mall.OpenBill(kind, nullptr, f.Current().Id);
        auto *opened = VisibleWindow<TInquiryBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->Current().Id, f.Current().Id);
        // A bill opened through the facade is expected to start in browse state.
        QCOMPARE(opened->windowTitle(), QStringLiteral("询价单 - 浏览"));
        QCOMPARE(opened->Grid()->LayoutId(), 1263);
    }

    // The application's "生成询价单" (audited) and plan tracking's (ticked
    // rows) open a new inquiry with the source's lines.
    void otherScreensMakeAnInquiry()
    {
        // The audited application has two lines, expected to carry quantities 5 and 6 into the
        // inquiry.
        const RApp app = SavedApp(true, 2);
        auto *appEditor = new TAppBillFrm;
        QVERIFY(appEditor->OpenBill(app.Id));
        appEditor->show();
        menuAction(appEditor->GenerateMenu(), S("生成询价单"))->trigger();
        auto *inquiry = VisibleWindow<TInquiryBillFrm>();
        QVERIFY(inquiry);
        QCOMPARE(inquiry->State(), TBillEditorFrm::bsNew);
        QCOMPARE(inquiry->DeptBox()->SelectedId(), 1);
        // An application supplies a department but no supplier.
        QVERIFY(!inquiry->SupplierBox()->HasSelection());
        QCOMPARE(column(*inquiry, inquiry->Lines()->QtyFld), (QVariantList{5.0, 6.0}));
        QCOMPARE(texts(*inquiry, inquiry->Lines()->AppCodeFld), (QStringList{app.Code, app.Code}));
        inquiry->close();
        CloseTopLevels();

        const RPlan plan = SavedPlan(true, 2);
        // Only the ticked second plan line is expected to become an inquiry line.
        auto *tracking = new TbuPlanReportsFrm;
        tracking->show();
        tracking->Query();
        TPlanProgress *rows = tracking->Progress();
        QVERIFY(rows->DataSet()->Locate(S("PlandlId"), plan.Lines[1].dlId));
        rows->ToggleCheck();
        tracking->MenuAction(S("生成询价单"))->trigger();
        inquiry = VisibleWindow<TInquiryBillFrm>();
        QVERIFY(inquiry);
        QCOMPARE(column(*inquiry, inquiry->Lines()->WareIdFld), QVariantList{plan.Lines[1].WareId});
        QCOMPARE(texts(*inquiry, inquiry->Lines()->PlanCodeFld), QStringList{plan.Code});
        // Saved with supplier and buyer, it is an ordinary inquiry.
        inquiry->SupplierBox()->SelectId(1);
        inquiry->BuymanBox()->SelectId(1);
        // The inquiry still needs a supplier and a buyer before SaveBill accepts it.
        QVERIFY(inquiry->SaveBill());
        // The saved line keeps the link to the ticked plan line.
        QCOMPARE(Count(S("select PlandlId from buinquiryfrmdl")), plan.Lines[1].dlId);
    }

    // "我的任务" (ticked application lines) and the plan goods summary
    // (ticked goods, summed, without plan links) make a new inquiry too.
    void taskAndSummaryMakeAnInquiry()
    {
        const RApp app = SavedApp(true, 2);
        auto *mission = new TAppMissionFrm;
        mission->show();
        mission->Query();
        TAppProgress *tasks = mission->Progress();
        QVERIFY(tasks->DataSet()->Locate(S("AppdlId"), app.Lines[1].dlId));
        // Only the ticked second application line is expected to be carried over, with its
        // quantity of 6.
        tasks->ToggleCheck();
        mission->MenuAction(S("生成询价单"))->trigger();
        auto *inquiry = VisibleWindow<TInquiryBillFrm>();
        QVERIFY(inquiry);
        QCOMPARE(column(*inquiry, inquiry->Lines()->WareIdFld), QVariantList{app.Lines[1].WareId});
        QCOMPARE(column(*inquiry, inquiry->Lines()->QtyFld), QVariantList{6.0});
        QCOMPARE(texts(*inquiry, inquiry->Lines()->AppCodeFld), QStringList{app.Code});
        CloseTopLevels();

        // Two plans of goods 1: one summary row of 20.
        SavedPlan(true, 1);
        SavedPlan(true, 1);
        auto *summary = new TbuPlanSumReportFrm;
        summary->show();
        summary->Query();
        TPlanWareSums *sums = summary->Sums();
        QVERIFY(sums->DataSet()->Locate(S("WareId"), 1));
        sums->ToggleCheck();
        summary->MenuAction(S("生成询价单"))->trigger();
        inquiry = VisibleWindow<TInquiryBillFrm>();
        QVERIFY(inquiry);
        // A summed row spans several plans, so no department is chosen and no plan code is kept on
        // the line.
        QVERIFY(!inquiry->DeptBox()->HasSelection());
        QCOMPARE(column(*inquiry, inquiry->Lines()->WareIdFld), QVariantList{1});
        QCOMPARE(column(*inquiry, inquiry->Lines()->QtyFld), QVariantList{20.0});
        QCOMPARE(texts(*inquiry, inquiry->Lines()->PlanCodeFld), QStringList{QString()});
    }
};

XIANGBO_TEST(TestInquiryEditor);
#include "tst_inquiryeditor.moc"
