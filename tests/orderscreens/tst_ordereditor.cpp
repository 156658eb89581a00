// The order editor: the four picker sources end to end, the inquiry source
// following the supplier, required fields, the guards before lines, "生成到
// 货", the last prices, the kept finder, print, the facade and a command of
// another screen that makes a new order.
#include "orderscreens/OrderScreenFixture.h"

#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/ui/UisComboBox.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/order/OrderSet.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/order/ui/OrderFinderFrm.h"
#include "purchasing/order/ui/OrderPickerFrm.h"
#include "purchasing/order/ui/OrderPricesFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/AppMissionFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqComboBox.h"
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

using namespace ordui;

namespace
{

// Gathers the text of every QLabel under the widget, including nested ones, so the finder's
// captions can be checked after it closes.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// An inquiry of Supplier with one line of goods Ware, saved (not audited).
RInquiry inquiryOf(int supplier, int ware, double qty, double price)
{
    RInquiry q = NewInquiry(QDate(2026, 3, 4), {InquiryLine(ware, qty, price)});
    q.SupplierId = supplier;
    q.Billman = CurOperator.LoginId;
    return SavedInquiry(q);
}

} // namespace

// Each test gets a fresh database, logs in as sa and adds the screen master rows. It then drives
// TbuOrderBillFrm and the screens it opens the way a user would, checking titles, lines, messages
// and stored rows.
class TestOrderEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Kept so tests can clear the recorded messages before an action and compare what that action
    // reported.
    TRecordingSink *sink = nullptr;

    // A new order of supplier 1, department 1 and buyer 2 with one line of
    // goods Ware, saved.
    void newSavedOrder(TbuOrderBillFrm &f, int ware = 3, const QString &oldCode = QString())
    {
        // OpenBill(0) opens the editor with no bill; NewBill then starts the order that the boxes
        // and the picked goods fill.
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(2);
        f.OldCodeEdit()->setText(oldCode);
        RWare w;
        QVERIFY(TWareSet::LoadWare(ware, w));
        QVERIFY(f.PickWare(w));
        // Quantity 2 at price 5 gives the order a total of 10, which the print test adds to.
        SetLine(*f.Lines(), 0, f.Lines()->QtyFld, 2);
        SetLine(*f.Lines(), 0, f.Lines()->PriceFld, 5);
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
    void cleanup()
    {
        // Windows opened during a test, such as an arrival editor or the mission screen, are
        // closed before the operator and database go away.
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // An inquiry line, a plan line, an application line and a goods row
    // picked into a new order, saved, and read back in another editor.
    void fourSourcesEndToEnd()
    {
        const RPlan plan = SavedPlan(true);
        // The unaudited plan, the unaudited application and supplier 2's inquiry are decoys: each
        // source list below must show exactly one row.
        SavedPlan(false); // not offered: not audited
        const RApp app = SavedApp(true);
        SavedApp(false); // not offered: not audited
        const RInquiry inquiry = inquiryOf(1, 2, 7, 12.5);
        inquiryOf(2, 3, 9, 1); // another supplier's: not offered

        TbuOrderBillFrm f;
        // With no bill open the title ends in "关闭"; it changes to "新建" after NewBill and to "浏览"
        // once a saved order is opened.
        QVERIFY(f.OpenBill(0));
        QCOMPARE(f.windowTitle(), QStringLiteral("采购订单 - 关闭"));
        QCOMPARE(f.Grid()->LayoutId(), 1254);
        f.NewBill();
        QCOMPARE(f.windowTitle(), QStringLiteral("采购订单 - 新建"));
        // A new order starts with type 1, tax rate 0 and no delivery date.
        QCOMPARE(f.TypeBox()->SelectedId(), 1); // a new order's type
        QCOMPARE(f.TaxRateEdit()->text(), S("0"));
        QVERIFY(f.TimeLimitEdit()->AsDate().isNull());
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(2);
        f.OldCodeEdit()->setText(S("HT-88"));
        f.TaxRateEdit()->setText(S("13"));
        f.PaymethodBox()->setEditText(S("货到付款"));
        f.TimeLimitEdit()->SetAsDate(QDate(2026, 6, 30));
        // Supplier and department are both chosen, so AddLines opens the picker instead of
        // refusing.
        f.AddLines();

        TbuOrderPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择"));
        QStringList sources;
        for (int i = 0; i < picker->SourceCount(); ++i)
            sources << picker->SourceButton(i)->text();
        QCOMPARE(sources, (QStringList{S("来自询价"), S("来自计划"), S("来自申请"), S("其他订货")}));
        QCOMPARE(picker->ActiveSource(), int(TbuOrderPickerFrm::InquirySource));
        QCOMPARE(picker->SupplierBox()->SelectedId(), 1);
        TMemDataSet *inquiries = picker->Inquiries()->DataSet();
        QCOMPARE(inquiries->RecordCount(), 1); // supplier 1's line only
        QCOMPARE(picker->Inquiries()->IdFld->AsInteger(), inquiry.Id);
        // Each PickCurrent appends the current row as a new line, so the lines follow the pick
        // order: inquiry, plan, application, goods.
        picker->PickCurrent();

        picker->SourceButton(TbuOrderPickerFrm::PlanSource)->click();
        // Unfinished lines of audited plans, and the user cannot widen it.
        QVERIFY(!picker->PlanCompletionBox()->isEnabled());
        QCOMPARE(picker->PlanCompletionBox()->currentText(), S("未完成"));
        QVERIFY(!picker->PlanAuditBox()->isEnabled());
        QCOMPARE(picker->PlanAuditBox()->currentText(), S("已审"));
        QCOMPARE(picker->Plans()->DataSet()->RecordCount(), 1);
        QCOMPARE(picker->Plans()->BillIdFld->AsInteger(), plan.Id);
        picker->PickCurrent();

        picker->SourceButton(TbuOrderPickerFrm::AppSource)->click();
        QVERIFY(!picker->AppCompletionBox()->isEnabled());
        QVERIFY(!picker->AppAuditBox()->isEnabled());
        QCOMPARE(picker->Apps()->DataSet()->RecordCount(), 1);
        QCOMPARE(picker->Apps()->BillIdFld->AsInteger(), app.Id);
        picker->PickCurrent();

        picker->SourceButton(TbuOrderPickerFrm::WareSource)->click();
        QVERIFY(picker->Wares()->DataSet()->Locate(S("Id"), 3));
        picker->PickCurrent();

        TOrderdlSet *lines = f.Lines();
        QCOMPARE(LineColumn(*lines, lines->WareIdFld), (QVariantList{2, plan.Lines[0].WareId, app.Lines[0].WareId, 3}));
        // -1: empty. The inquiry gives its price, the others none.
        QCOMPARE(LineNumbers(*lines, lines->QtyFld), (QList<double>{7, 10, 5, -1}));
        QCOMPARE(LineNumbers(*lines, lines->PriceFld), (QList<double>{12.5, -1, -1, -1}));
        QCOMPARE(LineNumbers(*lines, lines->DiscountFld), (QList<double>{-1, -1, -1, -1}));
        QCOMPARE(LineTexts(*lines, lines->PlanCodeFld), (QStringList{QString(), plan.Code, QString(), QString()}));
        QCOMPARE(LineTexts(*lines, lines->AppCodeFld), (QStringList{QString(), QString(), app.Code, QString()}));
        // The cursor waits in the new line's quantity.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("Qty")));

        // Every line needs a quantity.
        sink->Clear();
        QVERIFY(!f.SaveBill());
        // Rows are counted from 1 in the message, so "第 4" is the goods-row line, the only one
        // still missing a quantity.
        QCOMPARE(sink->Messages, QStringList{S("\r\n明细表第 4 数量不能为空\t")});

        SetLine(*lines, 1, lines->PriceFld, 2);
        SetLine(*lines, 2, lines->PriceFld, 4);
        SetLine(*lines, 3, lines->QtyFld, 1);
        SetLine(*lines, 3, lines->PriceFld, 3);
        SetLine(*lines, 3, lines->DiscountFld, 0.9);
        // 7 x 12.5 + 10 x 2 + 5 x 4 + 1 x 3; the discount enters no amount.
        QCOMPARE(f.TotalLabel()->text(), QStringLiteral("合计: 130.50"));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        // A saved order gets a code beginning "OD" and moves to the browse state.
        QVERIFY(f.Current().Code.startsWith(S("OD")));
        const int id = f.Current().Id;
        // Screenshots are written only when XIANGBO_KEEP_ORDER_PNG names a path prefix; when it is
        // unset this block is skipped.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty()) {
            f.show();
            f.Lines()->DataSet()->SetRecNo(0);
            picker->SourceButton(TbuOrderPickerFrm::InquirySource)->click();
            picker->show();
            QTest::qWait(200);
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }

        // A second editor reads the order back from the database, so every header field and line
        // link checked below must have been stored, not just shown.
        TbuOrderBillFrm g;
        QVERIFY(g.OpenBill(id));
        QCOMPARE(g.windowTitle(), QStringLiteral("采购订单 - 浏览"));
        QCOMPARE(g.SupplierBox()->currentText(), S("东方钢材"));
        QCOMPARE(g.DeptBox()->SelectedId(), 1);
        QCOMPARE(g.BuymanBox()->currentText(), S("李询价"));
        QCOMPARE(g.TypeBox()->SelectedId(), 1);
        QCOMPARE(g.OldCodeEdit()->text(), S("HT-88"));
        QCOMPARE(g.TaxRateEdit()->text(), S("13"));
        QCOMPARE(g.PaymethodBox()->currentText(), S("货到付款"));
        QCOMPARE(g.TimeLimitEdit()->AsDate().toDate(), QDate(2026, 6, 30));
        QCOMPARE(g.TotalLabel()->text(), QStringLiteral("合计: 130.50"));
        QCOMPARE(LineColumn(*g.Lines(), g.Lines()->WareIdFld),
                 (QVariantList{2, plan.Lines[0].WareId, app.Lines[0].WareId, 3}));
        QCOMPARE(LineTexts(*g.Lines(), g.Lines()->PlanCodeFld),
                 (QStringList{QString(), plan.Code, QString(), QString()}));
        QCOMPARE(LineTexts(*g.Lines(), g.Lines()->AppCodeFld),
                 (QStringList{QString(), QString(), app.Code, QString()}));
        // Only the fourth line was given a discount, and it comes back as 0.9.
        QCOMPARE(LineNumbers(*g.Lines(), g.Lines()->DiscountFld), (QList<double>{-1, -1, -1, 0.9}));
        const TDBParameters mast{DBParam(S("Id"), id)};
        // The stored TotalFund and TaxRate match what the editor showed and what was typed: 130.5
        // and 13.
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buorderfrm where Id=:Id"), mast)), 130.5);
        QCOMPARE(VariantToInt(Scalar(S("select TaxRate from buorderfrm where Id=:Id"), mast)), 13);
        // The saved lines keep the plan line and application line they were picked from.
        QCOMPARE(Count(S("select PlandlId from buorderfrmdl where MastId=:Id and PlandlId is not null"), mast),
                 plan.Lines[0].dlId);
        QCOMPARE(Count(S("select AppdlId from buorderfrmdl where MastId=:Id and AppdlId is not null"), mast),
                 app.Lines[0].dlId);
    }

    // The inquiry source reads the lines of the supplier in its box again
    // when that supplier changed, but only once the source is shown.
    void inquirySourceFollowsTheSupplier()
    {
        // Supplier 1 has two inquiry lines (goods 1 and 2), and supplier 2 has one (goods 3).
        inquiryOf(1, 1, 3, 10);
        inquiryOf(1, 2, 4, 11);
        inquiryOf(2, 3, 5, 12);
        TbuOrderBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.AddLines();
        TbuOrderPickerFrm *picker = f.Picker();
        // InquirySupplier is the supplier the inquiry list was last read for.
        QCOMPARE(picker->InquirySupplier(), 1);
        QCOMPARE(picker->Inquiries()->DataSet()->RecordCount(), 2);

        // Another source in front: the new supplier waits.
        picker->SourceButton(TbuOrderPickerFrm::PlanSource)->click();
        // With the plan source in front, AddLines passes supplier 2 to the picker's box but leaves
        // the inquiry list on supplier 1.
        f.SupplierBox()->SelectId(2);
        f.AddLines();
        QCOMPARE(picker->ActiveSource(), int(TbuOrderPickerFrm::PlanSource));
        QCOMPARE(picker->SupplierBox()->SelectedId(), 2);
        QCOMPARE(picker->InquirySupplier(), 1);
        // Showing the inquiry source again reads supplier 2's single line, goods 3.
        picker->SourceButton(TbuOrderPickerFrm::InquirySource)->click();
        QCOMPARE(picker->InquirySupplier(), 2);
        QCOMPARE(picker->Inquiries()->DataSet()->RecordCount(), 1);
        QCOMPARE(picker->Inquiries()->WareIdFld->AsInteger(), 3);

        // In front, a change of the editor's supplier is read at the next show.
        f.SupplierBox()->SelectId(1);
        // The inquiry source is now in front, so this AddLines re-reads at once, bringing back
        // supplier 1's two lines.
        f.AddLines();
        QCOMPARE(picker->InquirySupplier(), 1);
        QCOMPARE(picker->Inquiries()->DataSet()->RecordCount(), 2);
    }

    void requiredFields_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("dept");
        QTest::addColumn<int>("buyman");
        QTest::addColumn<QString>("missing");
        // A 0 means nothing is chosen. The message lists the missing captions in a fixed order,
        // joined by ", ".
        QTest::newRow("all missing") << 0 << 0 << 0 << 0 << "类别, 供货商, 部门, 经手人";
        QTest::newRow("type missing") << 0 << 1 << 1 << 2 << "类别";
        QTest::newRow("supplier missing") << 1 << 0 << 1 << 2 << "供货商";
        QTest::newRow("department and buyer missing") << 1 << 1 << 0 << 0 << "部门, 经手人";
    }
    void requiredFields()
    {
        QFETCH(int, type);
        QFETCH(int, supplier);
        QFETCH(int, dept);
        QFETCH(int, buyman);
        QFETCH(QString, missing);
        TbuOrderBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.TypeBox()->SelectId(type);
        f.SupplierBox()->SelectId(supplier);
        f.DeptBox()->SelectId(dept);
        f.BuymanBox()->SelectId(buyman);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: %1").arg(missing)});
        // A caption turns red exactly when its box was left empty.
        const QColor red(Qt::red);
        QCOMPARE(f.TypeCaption()->palette().color(QPalette::WindowText) == red, type == 0);
        QCOMPARE(f.SupplierCaption()->palette().color(QPalette::WindowText) == red, supplier == 0);
        QCOMPARE(f.DeptCaption()->palette().color(QPalette::WindowText) == red, dept == 0);
        QCOMPARE(f.BuymanCaption()->palette().color(QPalette::WindowText) == red, buyman == 0);
        // A refused save writes no order row.
        QCOMPARE(Count(S("select count(*) from buorderfrm")), 0);
    }

    // "增加明细" needs a supplier, then a department; no picker before.
    void supplierAndDepartmentBeforeLines()
    {
        TbuOrderBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        // The supplier is checked first, so the message asks for it even though a department is
        // chosen.
        f.DeptBox()->SelectId(1);
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择供货商.\t")});
        QVERIFY(!f.Picker());
        // The department is cleared so that the department check is seen on its own.
        f.DeptBox()->SelectId(0);
        f.SupplierBox()->SelectId(2);
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择部门.\t")});
        QVERIFY(!f.Picker());
        f.DeptBox()->SelectId(1);
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList());
        QVERIFY(f.Picker());
        // The picker opens with the editor's supplier, 2.
        QCOMPARE(f.Picker()->SupplierBox()->SelectedId(), 2);
    }

    // An audited order takes no picked row.
    void auditedTakesNoLines()
    {
        TbuOrderBillFrm f;
        newSavedOrder(f);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        // PickWare refuses the goods and the order keeps its single line.
        QVERIFY(!f.PickWare(ware));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
    }

    // "生成到货": refused until audited; then a new arrival of the order.
    void generateArrival()
    {
        TbuOrderBillFrm f;
        newSavedOrder(f);
        QStringList captions;
        for (QAction *a : f.GenerateMenu()->actions())
            captions << a->text();
        // The generate menu holds one action, and the same action serves both triggers below.
        QCOMPARE(captions, QStringList{S("生成到货")});
        QAction *arrive = f.GenerateMenu()->actions().first();
        sink->Clear();
        arrive->trigger();
        // Before the audit the action only reports this message and opens no arrival.
        QCOMPARE(sink->Messages, QStringList{S("\r\n订单必须审核后才能生成收货单\t")});
        f.AuditBill();
        QVERIFY(f.GenerateButton()->isEnabled());
        sink->Clear();
        arrive->trigger();
        QCOMPARE(sink->Messages, QStringList());
        TBuyBillFrm *arrival = VisibleWindow<TBuyBillFrm>();
        QVERIFY(arrival);
        QCOMPARE(arrival->State(), TBillEditorFrm::bsNew);
        // The new arrival's line carries the order's code, linking it back to the order.
        QCOMPARE(arrival->Lines()->OrderCodeFld->AsString(), f.Current().Code);
    }

    // The side panel and the picker show the newest three arrival prices of
    // the current line's goods, with supplier and date.
    void lastPricesOfTheCurrentGoods()
    {
        const auto arrive = [](const QDate &date, int supplier, int ware, double price) {
            DemoArrivals::RLine line;
            line.WareId = ware;
            line.Qty = 1;
            line.Price = price;
            DemoArrivals::Insert(date, supplier, 1, {line});
        };
        // Goods 1 is bought at 10, 11, 12.5 and 9 from January to April. The newest three, newest
        // first, are 9 (supplier 2, 04-05), 12.5 (supplier 1) and 11; the 10 from January is
        // dropped.
        arrive(QDate(2026, 1, 5), 1, 1, 10);
        arrive(QDate(2026, 2, 5), 2, 1, 11);
        arrive(QDate(2026, 3, 5), 1, 1, 12.5);
        arrive(QDate(2026, 4, 5), 2, 1, 9);
        // The 99 is for goods 2, so it must not show among goods 1's prices.
        arrive(QDate(2026, 5, 5), 1, 2, 99); // another goods

        TbuOrderBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        QVERIFY(f.PickWare(ware));
        QVERIFY(TWareSet::LoadWare(3, ware));
        QVERIFY(f.PickWare(ware));
        f.Lines()->DataSet()->SetRecNo(0);
        TOrderPricesFrm *panel = f.PricesPanel();
        QCOMPARE(panel->title(), S("最近进价"));
        QCOMPARE(panel->WareId(), 1);
        QCOMPARE(panel->Entries().size(), 3);
        // Each entry starts with the price, names the supplier and ends with the date.
        QVERIFY2(panel->Entries()[0].startsWith(S("9")), qPrintable(panel->Entries()[0]));
        QVERIFY(panel->Entries()[0].contains(S("南方五金")));
        QVERIFY(panel->Entries()[0].endsWith(S("2026-04-05")));
        QVERIFY(panel->Entries()[1].startsWith(S("12.5")));
        QVERIFY(panel->Entries()[1].contains(S("东方钢材")));
        QVERIFY(panel->Entries()[2].startsWith(S("11")));
        // Moving the current line makes the panel follow that line's goods.
        f.Lines()->DataSet()->SetRecNo(1); // goods 3: never bought
        QCOMPARE(panel->WareId(), 3);
        QVERIFY(panel->Entries().isEmpty());

        f.AddLines();
        TbuOrderPickerFrm *picker = f.Picker();
        picker->SourceButton(TbuOrderPickerFrm::WareSource)->click();
        QVERIFY(picker->Wares()->DataSet()->Locate(S("Id"), 1));
        QVERIFY2(picker->PricesLabel()->text().startsWith(S("最近进价: 9")), qPrintable(picker->PricesLabel()->text()));
        // The picker's label shows the same three prices separated by ";", so it holds two
        // semicolons.
        QCOMPARE(picker->PricesLabel()->text().count(u';'), 2);
        QVERIFY(picker->Wares()->DataSet()->Locate(S("Id"), 3));
        QCOMPARE(picker->PricesLabel()->text(), S("最近进价: 无"));
    }

    // The finder is made at the first "查找" and kept: its conditions stay,
    // "打开" loads the row, "上一单"/"下一单" walk its result.
    void finderIsKeptAndWalked()
    {
        TbuOrderBillFrm a;
        newSavedOrder(a, 1, S("HT_7"));
        const int first = a.Current().Id;
        TbuOrderBillFrm b;
        newSavedOrder(b, 2, S("HTA7")); // "_" matches itself only
        TbuOrderBillFrm c;
        newSavedOrder(c, 3, S("HT_7 乙"));
        const int third = c.Current().Id;

        TbuOrderBillFrm f;
        QVERIFY(f.OpenBill(0));
        // No finder exists until the first FindBill.
        QVERIFY(!f.Finder());
        QStringList captions;
        // Queued before FindBill so it runs from the event loop FindBill enters while the finder
        // is shown; the captions and row counts are checked after FindBill returns.
        QTimer::singleShot(0, &f, [&f, &captions] {
            TbuOrderFinderFrm *finder = f.Finder();
            captions = labelTexts(finder);
            QCOMPARE(finder->windowTitle(), S("打开"));
            QCOMPARE(finder->Grid()->LayoutId(), 1253);
            // "_7" finds "HT_7" and "HT_7 乙" but not "HTA7", giving two rows.
            finder->UserCodeEdit()->setText(S("_7"));
            finder->QueryButton()->click();
            if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty())
                finder->grab().save(keep + S("-finder.png"));
            // Opening loads the finder's current row, the first order, into the editor.
            finder->OpenButton()->click();
        });
        f.FindBill();
        for (const char *cap :
             {"时间段", "至", "单号", "供货商", "部门", "采购员", "货品类别", "货物", "交货期", "类别", "审核"})
            QVERIFY2(captions.contains(QString::fromUtf8(cap)), cap);
        TbuOrderFinderFrm *finder = f.Finder();
        QVERIFY(finder);
        QCOMPARE(finder->OrderSet()->DataSet()->RecordCount(), 2);
        QCOMPARE(f.Current().Id, first);
        // Next and prior walk the finder's result, which skips b because b did not match.
        f.NextBill();
        QCOMPARE(f.Current().Id, third);
        f.PriorBill();
        QCOMPARE(f.Current().Id, first);

        // The second "查找" shows the same finder with its conditions.
        QTimer::singleShot(0, &f, [&f, finder] {
            QCOMPARE(f.Finder(), finder);
            QCOMPARE(finder->UserCodeEdit()->text(), S("_7"));
            // All three orders belong to supplier 1, so adding supplier 2 leaves no rows.
            finder->SupplierBox()->SelectId(2);
            finder->QueryButton()->click();
            QCOMPARE(finder->OrderSet()->DataSet()->RecordCount(), 0);
            finder->OpenButton()->click(); // nothing to open: stays
            QVERIFY(finder->isVisible());
            // Cancel closes the finder and leaves the editor on the order it already showed.
            finder->CancelButton()->click();
        });
        f.FindBill();
        QCOMPARE(f.Current().Id, first);
    }

    void finderConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("found");
        const QStringList a{S("HT-A")}, b{S("HT-B")};
        QTest::newRow("none") << QString() << QVariant() << QStringList{S("HT-A"), S("HT-B")};
        // Starting 2026-03-09 leaves out a, dated 03-08; ending 03-08 keeps only a.
        QTest::newRow("时间段") << S("时间段") << QVariant(QDate(2026, 3, 9)) << b;
        QTest::newRow("至") << S("至") << QVariant(QDate(2026, 3, 8)) << a;
        QTest::newRow("单号") << S("单号") << QVariant(S("-B")) << b;
        QTest::newRow("供货商") << S("供货商") << QVariant(2) << b;
        QTest::newRow("部门") << S("部门") << QVariant(2) << b;
        QTest::newRow("采购员") << S("采购员") << QVariant(2) << b;
        QTest::newRow("货品类别") << S("货品类别") << QVariant(S("1.")) << b;
        QTest::newRow("货物") << S("货物") << QVariant(3) << b;
        QTest::newRow("货号") << S("货号") << QVariant(S("W003")) << b;
        QTest::newRow("品名") << S("品名") << QVariant(S("钢板3")) << b;
        QTest::newRow("助查码") << S("助查码") << QVariant(S("GB3")) << b;
        // b is due 2026-04-01, on or before 04-30. a has no delivery date and so is never counted
        // as due.
        QTest::newRow("交货期: none never due") << S("交货期") << QVariant(QDate(2026, 4, 30)) << b;
        QTest::newRow("类别") << S("类别") << QVariant(2) << b;
        // Only b is audited, below, so "已审" finds b and "未审" finds a.
        QTest::newRow("已审") << S("审核") << QVariant(true) << b;
        QTest::newRow("未审") << S("审核") << QVariant(false) << a;
    }
    // Every condition of the finder narrows the list.
    void finderConditions()
    {
        QFETCH(QString, condition);
        QFETCH(QVariant, value);
        QFETCH(QStringList, found);
        // Order type 2 exists only so b can carry it for the "类别" case.
        master::AddOrderType(S("紧急"), 2);
        master::AddCatalogue(S("1."), S("钢材"), 1, 0, 1);
        // Only goods 3, which only b holds, goes into catalogue "1.".
        Exec(S("update ware set ClassId=1 where Id=3"));
        // a uses the fixture's defaults for supplier, department, buyer and type, and differs from
        // b in every field the cases test.
        ROrder a = NewOrder({OrderLine(1, 1, 1), OrderLine(2, 1, 1)}, QDate(2026, 3, 8));
        a.OldCode = S("HT-A");
        SavedOrder(a);
        ROrder b = NewOrder({OrderLine(3, 1, 1)}, QDate(2026, 3, 9));
        b.OldCode = S("HT-B");
        b.SupplierId = 2;
        b.DeptId = 2;
        b.BuymanId = 2;
        b.TypeId = 2;
        b.TimeLimit = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        b = SavedOrder(b);
        QVERIFY(TOrderBill2::CheckBill(b));

        TbuOrderFinderFrm finder(nullptr);
        finder.Reset();
        TBillConditions *c = finder.Conds();
        // The catalogue and goods are set through their pick edits with a chosen row; every other
        // condition is found by its caption and set according to its control's kind.
        if (condition == S("货品类别")) {
            RWareCata cata;
            cata.Id = 1;
            cata.Code = value.toString();
            cata.Name = S("钢材");
            finder.CataEdit()->ShowPicked(cata);
        } else if (condition == S("货物")) {
            RWare ware;
            QVERIFY(TWareSet::LoadWare(value.toInt(), ware));
            finder.WareEdit()->ShowPicked(ware);
        } else if (auto *date = qobject_cast<TzqDateTimePicker *>(c->Control(condition))) {
            date->SetAsDate(value);
        } else if (auto *box = qobject_cast<TComboBox *>(c->Control(condition))) {
            // The audit box takes a true or false value, while the other boxes select an id.
            condition == S("审核") ? box->SetValue(value) : box->SelectId(value.toInt());
        } else if (auto *edit = qobject_cast<TzqEdit *>(c->Control(condition))) {
            edit->setText(value.toString());
        } else {
            // Only the "none" row may have no control to set.
            QVERIFY2(condition.isEmpty(), qPrintable(condition));
        }
        finder.QueryButton()->click();
        QStringList codes;
        TMemDataSet *rows = finder.OrderSet()->DataSet();
        // Each found Id is turned into its OldCode so the result can be compared by the readable
        // codes.
        for (int r = 0; r < rows->RecordCount(); ++r)
            codes << Scalar(S("select OldCode from buorderfrm where Id=:Id"),
                            {DBParam(S("Id"), rows->ValueAt(r, finder.OrderSet()->IdFld->Index()))})
                         .toString();
        QCOMPARE(codes, found);
    }

    // The default template of 1048 prints supplier, lines, total and the
    // Chinese captions.
    void defaultTemplatePrints()
    {
        TbuOrderBillFrm f;
        newSavedOrder(f, 3, S("HT-5"));
        RWare ware;
        QVERIFY(TWareSet::LoadWare(1, ware));
        QVERIFY(f.PickWare(ware));
        // The second line is 3 at 4 with a 0.95 discount. 2 × 5 + 3 × 4 = 22, matching "合计:
        // 22.00"; the discount again enters no amount.
        SetLine(*f.Lines(), 1, f.Lines()->QtyFld, 3);
        SetLine(*f.Lines(), 1, f.Lines()->PriceFld, 4);
        SetLine(*f.Lines(), 1, f.Lines()->DiscountFld, 0.95);
        QVERIFY(f.SaveBill());
        // Returns the id of the stored default template, built from the editor's DefaultTemplate,
        // and the id must be positive.
        const int id =
            EnsureDefaultTemplate(1048, DefaultTemplateTitle, [] { return TbuOrderBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        // The print data is prepared from the editor before the template is loaded and the pages
        // are rendered.
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ORDER_PNG"); !keep.isEmpty())
            QVERIFY(TReportPainter::SavePdf(pages, keep + S("-print.pdf")));
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        // The supplier's contact, bank and address lines come from the screen master rows for
        // supplier 1.
        for (const QString &t : {S("采购订单"),
                                 S("编号: %1").arg(f.Current().Code),
                                 S("单号: HT-5"),
                                 S("供应商: 东方钢材"),
                                 S("联系人: 赵经理"),
                                 S("电话: 010-1"),
                                 S("传真: 010-2"),
                                 S("开户银行: 工行"),
                                 S("账号: 6222"),
                                 S("户名: 东方钢材有限公司"),
                                 S("地址: 北京路8号"),
                                 S("采购员: 李询价"),
                                 S("类别: 常规"),
                                 S("合计: 22.00"),
                                 S("钢板3"),
                                 S("钢板1"),
                                 S("数量"),
                                 S("单价"),
                                 S("折扣"),
                                 S("金额")})
            QVERIFY2(texts.contains(t), qPrintable(t + S(" in ") + all));
    }

    // The facade opens the order editor under the order's kind and the two
    // report screens under their names.
    void facadeOpensTheScreens()
    {
        TbuOrderBillFrm f;
        newSavedOrder(f);
        Tmall mall;
        RegisterPurchasingScreens(mall);
        // Registering the purchasing screens must add the order editor and both report screens to
        // the facade.
        QVERIFY(mall.HasBillEditor(FacadeKind::Order));
        QVERIFY(mall.HasScreen(S("OrderDetails")));
        QVERIFY(mall.HasScreen(S("OrderSum")));
        mall.OpenBill(FacadeKind::Order, nullptr, f.Current().Id);
        auto *opened = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->Current().Id, f.Current().Id);
        QCOMPARE(opened->windowTitle(), QStringLiteral("采购订单 - 浏览"));
    }

    // "我的任务": the ticked application lines make a new order with their
    // quantities not yet ordered.
    void taskScreenMakesAnOrder()
    {
        const RApp app = SavedApp(true, 2);
        // Shown as a top-level window so that cleanup's CloseTopLevels closes it.
        auto *mission = new TAppMissionFrm;
        mission->show();
        mission->Query();
        TAppProgress *tasks = mission->Progress();
        QVERIFY(tasks->DataSet()->Locate(S("AppdlId"), app.Lines[1].dlId));
        // Only the ticked line, the application's second line, goes into the new order.
        tasks->ToggleCheck();
        mission->MenuAction(S("生成采购订单"))->trigger();
        auto *order = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(order);
        QCOMPARE(order->State(), TBillEditorFrm::bsNew);
        // The department comes from the application, while the supplier is left for the user to
        // choose.
        QCOMPARE(order->DeptBox()->SelectedId(), 1);
        QVERIFY(!order->SupplierBox()->HasSelection());
        QCOMPARE(LineColumn(*order->Lines(), order->Lines()->WareIdFld), QVariantList{app.Lines[1].WareId});
        QCOMPARE(LineNumbers(*order->Lines(), order->Lines()->QtyFld), QList<double>{6});
        QCOMPARE(LineTexts(*order->Lines(), order->Lines()->AppCodeFld), QStringList{app.Code});
        // Completed and saved, it is an ordinary order pointing at the line.
        order->SupplierBox()->SelectId(1);
        order->BuymanBox()->SelectId(1);
        SetLine(*order->Lines(), 0, order->Lines()->PriceFld, 3);
        QVERIFY(order->SaveBill());
        // The saved line keeps the application line's id.
        QCOMPARE(Count(S("select AppdlId from buorderfrmdl")), app.Lines[1].dlId);
    }
};

XIANGBO_TEST(TestOrderEditor);
#include "tst_ordereditor.moc"
