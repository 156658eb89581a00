// The arrival editor: made from an order through "生成到货" and through the
// picker's "订单到货" (what the order line still awaits), the other sources,
// the tax rate typed after picking, the over-delivery warning beside the
// lines (a return's lines counted back), the required items, "生成检验"
// before and after the audit and on an inspected arrival, and the finder.
#include "arrivalscreens/ArrivalScreenFixture.h"

#include "master/WareSet.h"
#include "master/ui/UisComboBox.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/arrival/ui/BuyFinderFrm.h"
#include "purchasing/arrival/ui/BuyPickerFrm.h"
#include "purchasing/arrival/ui/BuyRemainFrm.h"
#include "purchasing/inspection/QuaBill.h"
#include "purchasing/inspection/ui/QuaBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace arrui;

namespace
{

const QString kOverWarning = QStringLiteral("第 %1 行的数量超出订单未到数量");

RWare ware(int id)
{
    RWare w;
    if (!TWareSet::LoadWare(id, w))
        qFatal("no goods %d", id);
    return w;
}

// The open order lines of supplier 1 as the picker reads them, by order
// line.
ROrderProgress openLine(int ordlId)
{
    TOrderProgress p;
    p.OpenOpenLines(1);
    if (!p.DataSet()->Locate(QStringLiteral("OrderdlId"), ordlId))
        qFatal("order line %d not open", ordlId);
    return p.AsData();
}

} // namespace

class TestArrivalEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // A new arrival of supplier 1, department 1 and buyer 2.
    void newArrival(TBuyBillFrm &f)
    {
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.DeptBox()->SelectId(1);
        f.BuymanBox()->SelectId(2);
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
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // An audited order of 10 at 5 and 4 at 2.5 (tax 13) of which 3 of the
    // first line arrived: "生成到货" proposes the whole ordered quantities,
    // and the side panel shows that the first line now exceeds the order.
    // Cut to 7, saved, and read back in another editor.
    void fromOrderThroughGenerate()
    {
        const ROrder order = OrderOf({OrderLine(1, 10, 5), OrderLine(2, 4, 2.5)}, true, 1, 13);
        ArrivalOf(order, {{0, 3}});
        TbuOrderBillFrm of;
        QVERIFY(of.OpenBill(order.Id));
        QCOMPARE(of.State(), TBillEditorFrm::bsAudited);
        of.GenerateArrival();
        QCOMPARE(sink->Messages, QStringList());
        TBuyBillFrm *f = VisibleWindow<TBuyBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("采购收货 - 新建"));
        QCOMPARE(f->Grid()->LayoutId(), 1002);
        QCOMPARE(f->SupplierBox()->SelectedId(), 1);
        QCOMPARE(f->DeptBox()->SelectedId(), 1);
        QCOMPARE(f->BuymanBox()->SelectedId(), 1);
        QCOMPARE(f->TypeBox()->SelectedId(), 1);
        QCOMPARE(f->TaxRateEdit()->text(), S("13"));
        TBuydlSet *lines = f->Lines();
        QCOMPARE(Numbers(*lines, lines->QtyFld), (QList<double>{10, 4}));
        QCOMPARE(Numbers(*lines, lines->PriceFld), (QList<double>{5, 2.5}));
        QCOMPARE(Texts(*lines, lines->OrderCodeFld), (QStringList{order.Code, order.Code}));
        // The header's rate is every line's: 5 / 1.13, 2.5 / 1.13.
        QCOMPARE(Numbers(*lines, lines->TaxFld), (QList<double>{13, 13}));
        QCOMPARE(Numbers(*lines, lines->PurePriceFld), (QList<double>{4.42477876, 2.21238938}));
        QCOMPARE(Numbers(*lines, lines->PureFundFld), (QList<double>{44.25, 8.85}));

        lines->DataSet()->SetRecNo(0);
        QCOMPARE(f->RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 7"), S("本单: 10"), S("超出: 3")}));
        QVERIFY(f->RemainPanel()->ShowsExcess());
        QCOMPARE(f->WarningLabel()->text(), kOverWarning.arg(1));
        QCOMPARE(f->OverDeliveredLines(), QList<int>{0});

        SetLine(*lines, 0, lines->QtyFld, 7);
        QCOMPARE(f->RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 7"), S("本单: 7"), S("剩余: 0")}));
        QCOMPARE(f->WarningLabel()->text(), QString());
        QCOMPARE(f->TotalLabel()->text(), S("合计: 45.00"));
        QVERIFY(f->SaveBill());
        QCOMPARE(f->State(), TBillEditorFrm::bsBrowse);
        QVERIFY(f->Current().Code.startsWith(S("AR")));
        const int id = f->Current().Id;
        const TDBParameters mast{DBParam(S("Id"), id)};
        QCOMPARE(VariantToDouble(Scalar(S("select TotalFund from buy where Id=:Id"), mast)), 45.0);
        QCOMPARE(VariantToInt(Scalar(S("select TaxRate from buy where Id=:Id"), mast)), 13);
        QCOMPARE(Count(S("select count(*) from buydl where MastId=:Id and OrdlId is not null"), mast), 2);

        TBuyBillFrm g;
        QVERIFY(g.OpenBill(id));
        QCOMPARE(g.windowTitle(), QStringLiteral("采购收货 - 浏览"));
        QCOMPARE(g.SupplierBox()->currentText(), S("东方钢材"));
        QCOMPARE(g.TaxRateEdit()->text(), S("13"));
        QCOMPARE(Numbers(*g.Lines(), g.Lines()->QtyFld), (QList<double>{7, 4}));
        QCOMPARE(Texts(*g.Lines(), g.Lines()->OrderCodeFld), (QStringList{order.Code, order.Code}));
        QCOMPARE(Numbers(*g.Lines(), g.Lines()->PurePriceFld), (QList<double>{4.42477876, 2.21238938}));
        QCOMPARE(g.TotalLabel()->text(), S("合计: 45.00"));
        // Its own lines are not other arrivals: the order line still
        // awaited 7 before it.
        g.Lines()->DataSet()->SetRecNo(0);
        QCOMPARE(g.RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 7"), S("本单: 7"), S("剩余: 0")}));
        QCOMPARE(g.State(), TBillEditorFrm::bsBrowse);
    }

    // "订单到货": the open lines of the arrival's supplier, audited orders or
    // not, with what each still awaits; a changed supplier is read by
    // "刷新"; every show comes back to the arrival's supplier and to this
    // source. "计划到货" and "其他到货" give their own lines.
    void pickerSources()
    {
        const ROrder a = OrderOf({OrderLine(1, 10, 2), OrderLine(2, 5, 3)}, false);
        ArrivalOf(a, {{0, 4}, {1, 5}}); // the second line is complete
        const ROrder b = OrderOf({OrderLine(3, 6, 1.5)}, true, 2);
        const RPlan plan = SavedPlan(true);
        SavedPlan(false); // not offered: not audited

        TBuyBillFrm f;
        newArrival(f);
        f.AddLines();
        TBuyPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择"));
        QStringList sources;
        for (int i = 0; i < picker->SourceCount(); ++i)
            sources << picker->SourceButton(i)->text();
        QCOMPARE(sources, (QStringList{S("订单到货"), S("计划到货"), S("其他到货")}));
        QCOMPARE(picker->ActiveSource(), int(TBuyPickerFrm::OrderSource));
        QCOMPARE(picker->SourceGrid(TBuyPickerFrm::OrderSource)->LayoutId(), 1255);
        QCOMPARE(picker->SupplierBox()->SelectedId(), 1);
        QVERIFY(!picker->StatusBox()->isEnabled());
        QCOMPARE(picker->StatusBox()->currentText(), S("未完成"));
        TMemDataSet *orders = picker->Orders()->DataSet();
        QCOMPARE(Column(orders, S("OrderdlId")), QList<int>{a.Lines[0].dlId});
        picker->PickCurrent();
        TBuydlSet *lines = f.Lines();
        QCOMPARE(Numbers(*lines, lines->QtyFld), QList<double>{6});
        QCOMPARE(Numbers(*lines, lines->PriceFld), QList<double>{2});
        QCOMPARE(Texts(*lines, lines->OrderCodeFld), QStringList{a.Code});
        QCOMPARE(lines->OrdlIdFld->AsInteger(), a.Lines[0].dlId);
        QCOMPARE(f.RemainPanel()->Entries(), (QStringList{a.Code, S("未到: 6"), S("本单: 6"), S("剩余: 0")}));
        QCOMPARE(f.WarningLabel()->text(), QString());

        // Another supplier in the picker: read by "刷新".
        picker->SupplierBox()->SelectId(2);
        QCOMPARE(picker->OrderSupplier(), 1);
        picker->RefreshButton(TBuyPickerFrm::OrderSource)->click();
        QCOMPARE(picker->OrderSupplier(), 2);
        QCOMPARE(Column(orders, S("OrderdlId")), QList<int>{b.Lines[0].dlId});

        picker->SourceButton(TBuyPickerFrm::PlanSource)->click();
        QCOMPARE(picker->PlanDept(), 1);
        QVERIFY(!picker->PlanAuditBox()->isEnabled());
        QCOMPARE(Column(picker->Plans()->DataSet(), S("BillId")), QList<int>{plan.Id});
        picker->PickCurrent();
        picker->SourceButton(TBuyPickerFrm::WareSource)->click();
        QVERIFY(picker->Wares()->DataSet()->Locate(S("Id"), 3));
        picker->PickCurrent();
        QCOMPARE(Column(lines->DataSet(), S("WareId")), (QList<int>{1, plan.Lines[0].WareId, 3}));
        // The plan gives its planned quantity and no price; the goods list
        // the goods only.
        QCOMPARE(Numbers(*lines, lines->QtyFld), (QList<double>{6, 10, -1}));
        QCOMPARE(Numbers(*lines, lines->PriceFld), (QList<double>{2, -1, -1}));
        QCOMPARE(Texts(*lines, lines->PlanCodeFld), (QStringList{QString(), plan.Code, QString()}));
        QCOMPARE(Texts(*lines, lines->OrderCodeFld), (QStringList{a.Code, QString(), QString()}));
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("Qty")));
        QCOMPARE(f.RemainPanel()->Entries(), QStringList{S("无订单")});

        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ARRIVAL_PNG"); !keep.isEmpty()) {
            f.show();
            lines->DataSet()->SetRecNo(0);
            picker->SourceButton(TBuyPickerFrm::OrderSource)->click();
            QTest::qWait(200);
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }

        // Shown again: the arrival's supplier, on "订单到货".
        picker->hide();
        f.AddLines();
        QCOMPARE(picker->ActiveSource(), int(TBuyPickerFrm::OrderSource));
        QCOMPARE(picker->SupplierBox()->SelectedId(), 1);
        QCOMPARE(picker->OrderSupplier(), 1);
        QCOMPARE(Column(orders, S("OrderdlId")), QList<int>{a.Lines[0].dlId});
    }

    // Three lines picked, then the rate 17 typed: each line shows Price /
    // 1.17 and Fund / 1.17. A line picked afterwards gets the rate at once,
    // and the saved arrival shows the same values again.
    void taxRateTypedAfterPicking()
    {
        TBuyBillFrm f;
        newArrival(f);
        TBuydlSet *lines = f.Lines();
        const QList<QPair<double, double>> typed{{2, 10}, {3, 3.5}, {1, 117}};
        for (int i = 0; i < typed.size(); ++i) {
            QVERIFY(f.PickWare(ware(i + 1)));
            SetLine(*lines, i, lines->QtyFld, typed[i].first);
            SetLine(*lines, i, lines->PriceFld, typed[i].second);
        }
        QCOMPARE(Numbers(*lines, lines->PurePriceFld), (QList<double>{10, 3.5, 117}));
        f.TaxRateEdit()->setText(S("17"));
        QCOMPARE(Numbers(*lines, lines->TaxFld), (QList<double>{17, 17, 17}));
        // 10 / 1.17, 3.5 / 1.17, 117 / 1.17 in the price format (eight
        // places); the amounts 20, 10.5, 117 likewise in "0.00".
        QCOMPARE(Numbers(*lines, lines->PurePriceFld), (QList<double>{8.54700855, 2.99145299, 100}));
        QCOMPARE(Numbers(*lines, lines->PureFundFld), (QList<double>{17.09, 8.97, 100}));

        QVERIFY(f.PickWare(ware(2)));
        QCOMPARE(lines->TaxFld->AsInteger(), 17);
        SetLine(*lines, 3, lines->QtyFld, 2);
        SetLine(*lines, 3, lines->PriceFld, 11.7);
        QCOMPARE(Numbers(*lines, lines->PurePriceFld).last(), 10.0);
        QCOMPARE(Numbers(*lines, lines->PureFundFld).last(), 20.0);
        QVERIFY(f.SaveBill());

        TBuyBillFrm g;
        QVERIFY(g.OpenBill(f.Current().Id));
        QCOMPARE(g.TaxRateEdit()->text(), S("17"));
        QCOMPARE(Numbers(*g.Lines(), g.Lines()->PureFundFld), (QList<double>{17.09, 8.97, 100, 20}));
        QCOMPARE(g.State(), TBillEditorFrm::bsBrowse);
        // A rate typed in a stored arrival is a change of it.
        g.TaxRateEdit()->setText(S("0"));
        QCOMPARE(g.State(), TBillEditorFrm::bsModified);
        QCOMPARE(Numbers(*g.Lines(), g.Lines()->PureFundFld), (QList<double>{20, 10.5, 117, 23.4}));
    }

    // An order line of 10 of which 8 arrived elsewhere: lines of this
    // arrival on it beyond 2 in all are marked, and the arrival is still
    // saved (more than ordered may arrive). Reopened, the marks stay.
    void overDeliveryWarning_data()
    {
        QTest::addColumn<QList<double>>("qtys");
        QTest::addColumn<QList<int>>("over");
        QTest::addColumn<QString>("last");
        QTest::newRow("the rest") << QList<double>{2} << QList<int>{} << S("剩余: 0");
        QTest::newRow("one more") << QList<double>{3} << QList<int>{0} << S("超出: 1");
        QTest::newRow("two lines, the rest") << QList<double>{1.5, 0.5} << QList<int>{} << S("剩余: 0");
        QTest::newRow("two lines, more") << QList<double>{2, 1} << QList<int>{0, 1} << S("超出: 1");
    }
    void overDeliveryWarning()
    {
        QFETCH(QList<double>, qtys);
        QFETCH(QList<int>, over);
        QFETCH(QString, last);
        const ROrder order = OrderOf({OrderLine(1, 10, 2)}, true);
        ArrivalOf(order, {{0, 8}});
        TBuyBillFrm f;
        newArrival(f);
        TBuydlSet *lines = f.Lines();
        for (int i = 0; i < qtys.size(); ++i) {
            QVERIFY(f.PickOrder(openLine(order.Lines[0].dlId)));
            QCOMPARE(lines->QtyFld->AsFloat(), 2.0); // what the order line awaits
            SetLine(*lines, i, lines->QtyFld, qtys[i]);
        }
        QStringList rows;
        for (int r : over)
            rows << QString::number(r + 1);
        const QString warning = over.isEmpty() ? QString() : kOverWarning.arg(rows.join(S(", ")));
        QCOMPARE(f.OverDeliveredLines(), over);
        QCOMPARE(f.WarningLabel()->text(), warning);
        QCOMPARE(f.RemainPanel()->Entries().last(), last);
        QCOMPARE(f.RemainPanel()->Entries().at(1), S("未到: 2"));

        sink->Clear();
        QVERIFY(f.SaveBill());
        QCOMPARE(sink->Messages, QStringList());
        TBuyBillFrm g;
        QVERIFY(g.OpenBill(f.Current().Id));
        QCOMPARE(g.OverDeliveredLines(), over);
        QCOMPARE(g.WarningLabel()->text(), warning);
        QCOMPARE(g.RemainPanel()->Entries().at(1), S("未到: 2"));
    }

    // Audited at another workstation while changed here: the save is
    // refused with the store's reason and the typed lines stay to be kept.
    void failedSaveKeepsTheLines()
    {
        const RBuy arrival = SavedArrival(NewArrival({ArrivalLine(1, 2, 5), ArrivalLine(2, 1, 4)}));
        TBuyBillFrm f;
        QVERIFY(f.OpenBill(arrival.Id));
        SetLine(*f.Lines(), 1, f.Lines()->QtyFld, 9);
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        Exec(S("update buy set Checkman='li', CheckTime=BillTime where Id=:Id"), {DBParam(S("Id"), arrival.Id)});
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY2(sink->Messages.first().startsWith(S("\r\n对不起,保存操作失败,返回的提示如下:\r\n\r\n")),
                 qPrintable(sink->Messages.first()));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QCOMPARE(Numbers(*f.Lines(), f.Lines()->QtyFld), (QList<double>{2, 9}));
        QCOMPARE(f.TotalLabel()->text(), S("合计: 46.00"));
        QCOMPARE(
            VariantToDouble(Scalar(S("select sum(Qty) from buydl where MastId=:Id"), {DBParam(S("Id"), arrival.Id)})),
            3.0);
    }

    // "增加明细" needs a department; saving needs type, supplier,
    // department and buyer (captions red) and a quantity on every line.
    void requiredItems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("dept");
        QTest::addColumn<int>("buyman");
        QTest::addColumn<QString>("missing");
        QTest::newRow("all missing") << 0 << 0 << 0 << 0 << "类型, 供货, 部门, 采购";
        QTest::newRow("supplier missing") << 1 << 0 << 1 << 2 << "供货";
        QTest::newRow("department and buyer missing") << 1 << 1 << 0 << 0 << "部门, 采购";
    }
    void requiredItems()
    {
        QFETCH(int, type);
        QFETCH(int, supplier);
        QFETCH(int, dept);
        QFETCH(int, buyman);
        QFETCH(QString, missing);
        TBuyBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        QCOMPARE(f.TypeBox()->SelectedId(), 1); // a new arrival's type
        f.TypeBox()->SelectId(type);
        f.SupplierBox()->SelectId(supplier);
        f.DeptBox()->SelectId(dept);
        f.BuymanBox()->SelectId(buyman);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: %1").arg(missing)});
        const QColor red(Qt::red);
        QCOMPARE(f.TypeCaption()->palette().color(QPalette::WindowText) == red, type == 0);
        QCOMPARE(f.SupplierCaption()->palette().color(QPalette::WindowText) == red, supplier == 0);
        QCOMPARE(f.DeptCaption()->palette().color(QPalette::WindowText) == red, dept == 0);
        QCOMPARE(f.BuymanCaption()->palette().color(QPalette::WindowText) == red, buyman == 0);
        QCOMPARE(Count(S("select count(*) from buy")), 0);
    }

    void departmentBeforeLinesAndQuantities()
    {
        TBuyBillFrm f;
        newArrival(f);
        f.DeptBox()->SelectId(0);
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择部门.\t")});
        QVERIFY(!f.Picker());
        f.DeptBox()->SelectId(1);
        QVERIFY(f.PickWare(ware(1)));
        QVERIFY(f.PickWare(ware(2)));
        QVERIFY(f.PickWare(ware(3)));
        SetLine(*f.Lines(), 1, f.Lines()->QtyFld, 1);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n明细表第 1, 3 数量不能为空\t")});
        QCOMPARE(Count(S("select count(*) from buy")), 0);
    }

    // "生成检验" (btnQua1) is refused until the arrival is audited; then the
    // inspection of its lines opens beside it.
    void inspectionNeedsTheAudit()
    {
        const RBuy arrival = SavedArrival(NewArrival({ArrivalLine(1, 2, 5)}));
        TBuyBillFrm f;
        QVERIFY(f.OpenBill(arrival.Id));
        QStringList captions;
        for (QAction *a : f.GenerateMenu()->actions())
            captions << a->text();
        QCOMPARE(captions, QStringList{S("生成检验")});
        QCOMPARE(f.InspectionAction()->objectName(), S("btnQua1"));
        QVERIFY(!f.GenerateButton()->isEnabled());
        sink->Clear();
        f.InspectionAction()->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须审核后才能生成质检单\t")});
        QVERIFY(!VisibleWindow<TbuQualiBillFrm>());

        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        QVERIFY(f.GenerateButton()->isEnabled());
        sink->Clear();
        f.InspectionAction()->trigger();
        QCOMPARE(sink->Messages, QStringList());
        TbuQualiBillFrm *inspection = VisibleWindow<TbuQualiBillFrm>();
        QVERIFY(inspection);
        QCOMPARE(inspection->State(), TBillEditorFrm::bsNew);
    }

    // "生成检验" on an arrival inspected in part leaves the inspected line
    // out and says so; once every line is inspected it opens nothing.
    void inspectionOfAnInspectedArrival()
    {
        RBuy arrival = SavedArrival(NewArrival({ArrivalLine(1, 2, 5), ArrivalLine(2, 3, 4)}));
        QVERIFY(TBuyBill2::CheckBill(arrival));
        RQua first;
        QVERIFY(TQuaBill2::NewFromArrival(arrival, first));
        first.Lines.removeLast();
        QString message;
        QVERIFY2(TQuaBill2::SaveBill(first, message), qPrintable(message));

        TBuyBillFrm f;
        QVERIFY(f.OpenBill(arrival.Id));
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        sink->Clear();
        f.InspectionAction()->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现有 1 条记录已经检验, 我们已将其消除\t")});
        TbuQualiBillFrm *inspection = VisibleWindow<TbuQualiBillFrm>();
        QVERIFY(inspection);
        QCOMPARE(inspection->Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(inspection->Lines()->AsDatas()[0].BuydlId, arrival.Lines[1].dlId);
        QVERIFY(inspection->SaveBill());
        inspection->close();
        inspection->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        sink->Clear();
        f.InspectionAction()->trigger();
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现本单全部的2条记录均已检验, 不需要再生成质检单\t")});
        QVERIFY(!VisibleWindow<TbuQualiBillFrm>());
        QCOMPARE(Count(S("select count(*) from buqualifrmdl")), 2);
    }

    // "订单未到" of a return: its lines go back onto the order line, as order
    // tracking counts them (10 awaited, a return of 5: 15 left).
    void remainPanelOfAReturn()
    {
        const ROrder order = OrderOf({OrderLine(1, 10, 2)}, true);
        TBuyBillFrm f;
        newArrival(f);
        TBuydlSet *lines = f.Lines();
        QVERIFY(f.PickOrder(openLine(order.Lines[0].dlId)));
        SetLine(*lines, 0, lines->QtyFld, 5);
        QCOMPARE(f.RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 10"), S("本单: 5"), S("剩余: 5")}));
        f.TypeBox()->SelectId(2);
        QCOMPARE(f.RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 10"), S("本单: -5"), S("剩余: 15")}));
        QCOMPARE(f.OrderLinesLeft().value(order.Lines[0].dlId), 15.0);
        SetLine(*lines, 0, lines->QtyFld, 12);
        QCOMPARE(f.OverDeliveredLines(), QList<int>{}); // a return never exceeds the order
        QVERIFY(f.SaveBill());

        // Stored and opened again: the same figures; tracking agrees.
        TBuyBillFrm g;
        QVERIFY(g.OpenBill(f.Current().Id));
        g.Lines()->DataSet()->SetRecNo(0);
        QCOMPARE(g.RemainPanel()->Entries(), (QStringList{order.Code, S("未到: 10"), S("本单: -12"), S("剩余: 22")}));
        TOrderProgress tracking;
        QCOMPARE(tracking.OpenWhere(), 1);
        QCOMPARE(VariantToDouble(tracking.AsData().ResidualQty), 22.0);
    }

    // The default template of 1001 prints the supplier's details, the lines
    // with and without tax, and the total.
    void defaultTemplatePrints()
    {
        RBuy b = NewArrival({ArrivalLine(1, 2, 11.3), ArrivalLine(3, 1, 5.65)});
        b.BuymanId = 2;
        const RBuy arrival = SavedArrival(b);
        TBuyBillFrm f;
        QVERIFY(f.OpenBill(arrival.Id));
        const int id = EnsureDefaultTemplate(1001, DefaultTemplateTitle, [] { return TBuyBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        // 2 x 11.3 + 1 x 5.65; without the 13% tax 20.00 and 5.00.
        for (const QString &t : {S("采购收货"),        S("编号: %1").arg(arrival.Code),
                                 S("单号: SH-1"),      S("供应商: 东方钢材"),
                                 S("联系人: 赵经理"),  S("电话: 010-1"),
                                 S("传真: 010-2"),     S("开户银行: 工行"),
                                 S("账号: 6222"),      S("户名: 东方钢材有限公司"),
                                 S("地址: 北京路8号"), S("采购员: 李询价"),
                                 S("类别: 采购进货"),  S("合计: 28.25"),
                                 S("钢板1"),           S("钢板3"),
                                 S("去税单价"),        S("去税金额"),
                                 S("20.00"),           S("5.00")})
            QVERIFY2(texts.contains(t), qPrintable(t + S(" in ") + all));
    }

    // The finder: the conditions shown, a search by supplier, "打开" loads
    // the chosen arrival; a return shows negative totals in the list.
    void finderOpensTheChosenArrival()
    {
        const RBuy first = SavedArrival(NewArrival({ArrivalLine(1, 2, 5)}));
        RBuy b = NewArrival({ArrivalLine(2, 3, 4)}, 2);
        b.SupplierId = 2;
        const RBuy back = SavedArrival(b);
        TBuyBillFrm f;
        QVERIFY(f.OpenBill(first.Id));
        {
            auto finder = AnswerModal<TBuyFinderFrm>([&](TBuyFinderFrm *frm) {
                QCOMPARE(frm->windowTitle(), S("打开"));
                QCOMPARE(frm->Grid()->LayoutId(), 1212);
                for (const char *caption : {"日期(始)", "日期(止)", "供货商", "部门", "类型", "采购员", "审核"})
                    QVERIFY2(frm->Conds()->Control(QString::fromUtf8(caption)), caption);
                frm->SupplierBox()->SelectId(2);
                frm->Query();
                TBuyBillSums *list = f.ListSet();
                QCOMPARE(Column(list->DataSet(), S("Id")), QList<int>{back.Id});
                // 3 x 4 returned.
                QCOMPARE(list->TotalFundFld->AsFloat(), -12.0);
                QCOMPARE(list->QtyFld->AsFloat(), -3.0);
                if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_ARRIVAL_PNG"); !keep.isEmpty())
                    frm->grab().save(keep + S("-finder.png"));
                frm->OpenChosen();
            });
            f.FindBill();
            QVERIFY(finder.Seen());
        }
        QCOMPARE(f.Current().Id, back.Id);
        QCOMPARE(f.SupplierBox()->SelectedId(), 2);
        QCOMPARE(f.TypeBox()->SelectedId(), 2);
    }
};

XIANGBO_TEST(TestArrivalEditor);
#include "tst_arrivaleditor.moc"
