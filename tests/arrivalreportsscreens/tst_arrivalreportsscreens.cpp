// The arrival reports screen and the average price screen: the condition
// lists, the three pages, "调出单据", the preset entry OpenDetails with its
// right, the order reports' "查看到货信息", the average price's "详情" and
// printing each report through its own template group; every report screen
// kind printing under its report's name.
#include "arrivalreports/ArrivalReportsFixture.h"
#include "inquiryscreens/InquiryScreenFixture.h"

#include "analysis/ui/AnalysisScreens.h"
#include "analysis/ui/BuyApriceReportFrm.h"
#include "analysis/ui/BuyReportsFrm.h"
#include "analysis/ui/BuySumsRepFrm.h"
#include "data/Exceptions.h"
#include "data/Field.h"
#include "master/ui/UisComboBox.h"
#include "payables/payment/BuyGathering.h"
#include "payables/statements/ui/ShldoutBookFrm.h"
#include "print/engine/RenderedPage.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/Title1Fra.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace arrrep;
using inqui::CloseTopLevels;
using inqui::VisibleWindow;

namespace
{

// The arrival lines of the detail rows, sorted.
QList<int> detailLines(TBuyReportsFrm &f)
{
    QList<int> out;
    TMemDataSet *ds = f.DetailSet()->DataSet();
    for (int i = 0; i < ds->RecordCount(); ++i)
        out << VariantToInt(ds->ValueAt(i, f.DetailSet()->dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

QStringList itemTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QVariantList itemValues(TComboBox *box)
{
    QVariantList out;
    const int keep = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        out << box->Value();
    }
    box->setCurrentIndex(keep);
    return out;
}

} // namespace

class TestArrivalReportsScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertReportRows();
        RegisterPurchasingScreens(Mall);
        RegisterAnalysisScreens(Mall);
    }
    void cleanup()
    {
        CloseTopLevels();
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
    }

    // The states offered with exactly the texts and values of the lists.
    void conditionListsAndTitle()
    {
        TBuyReportsFrm f;
        f.show();
        QCOMPARE(f.windowTitle(), S("采购到货报表"));
        auto *band = f.findChild<TTitle1Fra *>();
        QVERIFY(band);
        QCOMPARE(band->height(), 49);
        // The heading names the report shown, and follows the choice.
        QCOMPARE(band->Title(), S("收货明细表"));
        QVERIFY(band->LblTitle1->font().bold());
        QCOMPARE(itemTexts(f.ReportBox()), (QStringList{S("收货明细表"), S("收货单列表"), S("付款汇总表")}));
        QCOMPARE(itemTexts(f.InvoiceBox()), (QStringList{S("已开票"), S("未开票")}));
        QCOMPARE(itemValues(f.InvoiceBox()), (QVariantList{0, 1}));
        QCOMPARE(itemTexts(f.QualityBox()), (QStringList{S("已质检"), S("未质检"), S("质检合格"), S("质检不合格")}));
        QCOMPARE(itemValues(f.QualityBox()), (QVariantList{2, 3, 0, 1}));

        // A choice becomes the condition: "未开票" and "质检不合格" leave line 2.
        f.InvoiceBox()->SetValue(1);
        f.QualityBox()->SetValue(1);
        f.Query();
        QCOMPARE(detailLines(f), QList<int>{2});
        // The goods texts count only while "更多条件" shows them.
        f.Reset();
        f.ConditionControls()->WareEdit(1)->setText(S("钢板3"));
        f.Query();
        QCOMPARE(detailLines(f), (QList<int>{1, 1, 2, 2, 3, 4}));
        f.MoreBox()->setChecked(true);
        QVERIFY(f.ConditionControls()->WareEdit(1)->isVisible());
        f.Query();
        QCOMPARE(detailLines(f), QList<int>{3});
    }

    void switchingPages_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("lineConditions");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("sumField");
        QTest::addColumn<double>("sum");
        // Amounts: 10 + 3.75 + 14 arrived, 50 returned; line 1 and line 2
        // show twice in the details (two invoice or quality lines).
        QTest::newRow("收货明细表") << int(TBuyReportsFrm::Details) << 1215 << true << 6 << S("Fund") << -8.5;
        QTest::newRow("收货单列表") << int(TBuyReportsFrm::List) << 1244 << false << 3 << S("Fund") << -22.25;
        QTest::newRow("付款汇总表") << int(TBuyReportsFrm::Settlement) << 1252 << false << 3 << S("TotalFund")
                                    << -22.25;
    }
    // Each page its grid, layout and conditions; the invoice and quality
    // states stay out of the other pages' searches.
    void switchingPages()
    {
        QFETCH(int, report);
        QFETCH(int, layout);
        QFETCH(bool, lineConditions);
        QFETCH(int, rows);
        QFETCH(QString, sumField);
        QFETCH(double, sum);
        TBuyReportsFrm f;
        f.show();
        f.InvoiceBox()->SetValue(0);
        f.ReportBox()->setCurrentIndex(report);
        QCOMPARE(int(f.Report()), report);
        QCOMPARE(f.Grid()->LayoutId(), layout);
        QCOMPARE(f.InvoiceBox()->isVisible(), lineConditions);
        QCOMPARE(f.QualityBox()->isVisible(), lineConditions);
        f.InvoiceBox()->SetValue(QVariant());
        f.Query();
        QCOMPARE(f.Grid()->DataSet()->RecordCount(), rows);
        QVERIFY(f.Grid()->FooterVisible());
        const QString footer = f.Grid()->FooterText(f.Grid()->FindColumn(sumField));
        QCOMPARE(QString(footer).remove(u',').toDouble(), sum);
        // Back to the details: their last result, no search.
        f.SetReport(TBuyReportsFrm::Details);
        QCOMPARE(f.Grid()->DataSet(), f.DetailSet()->DataSet());
        QCOMPARE(f.Grid()->LayoutId(), 1215);
    }

    // "调出单据" and a double click open the row's arrival, on every page.
    void openArrival_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("doubleClick");
        for (int r : {int(TBuyReportsFrm::Details), int(TBuyReportsFrm::List), int(TBuyReportsFrm::Settlement)}) {
            QTest::addRow("page %d, menu", r) << r << false;
            QTest::addRow("page %d, double click", r) << r << true;
        }
    }
    void openArrival()
    {
        QFETCH(int, report);
        QFETCH(bool, doubleClick);
        TBuyReportsFrm f;
        f.show();
        f.SetReport(TBuyReportsFrm::TReport(report));
        f.Query();
        TMemDataSet *rows = f.Grid()->DataSet();
        QVERIFY(rows->Locate(rows->Fields(0)->FieldName, 2)); // the return AR2
        if (doubleClick)
            emit f.Grid()->doubleClicked(f.Grid()->model()->index(rows->RecNo(), 1));
        else
            f.MenuAction(S("调出单据"))->trigger();
        TBuyBillFrm *editor = VisibleWindow<TBuyBillFrm>();
        QVERIFY(editor);
        QCOMPARE(editor->Current().Id, 2);
    }

    // OpenDetails shows its conditions in the fields and loads; the order
    // line, which has no field, holds until "重置".
    void openDetailsPresets()
    {
        LogIn(S("li"), S(",1036,"));
        RBuyDetailsPreset p;
        p.BeginDate = Day(3, 1);
        p.EndDate = Day(3, 31);
        p.SupplierId = 1;
        p.DeptId = 1;
        p.BuymanId = 1;
        p.PlanCode = S("PL1");
        p.WareId = 1;
        p.OrdlId = 7;
        TBuyReportsFrm *f = OpenDetails(nullptr, p);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Report(), TBuyReportsFrm::Details);
        QCOMPARE(f->ConditionControls()->BeginDate()->AsDate().toDate(), QDate(2026, 3, 1));
        QCOMPARE(f->ConditionControls()->EndDate()->AsDate().toDate(), QDate(2026, 3, 31));
        QCOMPARE(f->SupplierBox()->SelectedId(), 1);
        QCOMPARE(f->DeptBox()->SelectedId(), 1);
        QCOMPARE(f->BuymanBox()->SelectedId(), 1);
        QCOMPARE(static_cast<QLineEdit *>(f->ConditionControls()->Control(S("计划号")))->text(), S("PL1"));
        QVERIFY2(f->WareEdit()->text().startsWith(S("钢板1")), qPrintable(f->WareEdit()->text()));
        QCOMPARE(f->PresetOrderLine(), 7);
        QCOMPARE(detailLines(*f), (QList<int>{1, 1}));
        // The order line is a condition the user sees.
        QVERIFY(f->PresetLabel()->isVisibleTo(f));
        QCOMPARE(f->PresetLabel()->text(), S("只查所选订单明细的到货"));

        // Without the order line and plan number, the unaudited AR3 of the
        // same goods joins.
        static_cast<QLineEdit *>(f->ConditionControls()->Control(S("计划号")))->clear();
        f->Reset();
        QCOMPARE(f->PresetOrderLine(), 0);
        QVERIFY(!f->PresetLabel()->isVisibleTo(f));
        f->Query();
        QCOMPARE(detailLines(*f), (QList<int>{1, 1, 2, 2, 3, 4}));
    }

    void openDetailsNeedsTheRight()
    {
        LogIn(S("li"), S(",1053,"));
        QVERIFY_THROWS_EXCEPTION(EAbort, OpenDetails(nullptr, RBuyDetailsPreset()));
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1036).\t")});
        QVERIFY(!VisibleWindow<TBuyReportsFrm>());
    }

    // The main menu's commands open both screens through the facade.
    void menuCommandsOpenTheScreens()
    {
        Mall.ShowArriveDetails(nullptr);
        QVERIFY(VisibleWindow<TBuyReportsFrm>());
        Mall.ShowArrivePrice(nullptr);
        auto *prices = VisibleWindow<TBuyApriceReportFrm>();
        QVERIFY(prices);
        QCOMPARE(prices->windowTitle(), S("采购收货报表"));
        QCOMPARE(prices->TitleLabel()->text(), S("收货价格平均表"));
        QCOMPARE(prices->Grid()->LayoutId(), 1282);
    }

    // The order tracking row's arrivals: its order line, goods and
    // department from the begin date.
    void orderReportsShowArrivals()
    {
        TbuOrderReportsFrm orders;
        orders.show();
        orders.ConditionControls()->BeginDate()->SetAsDate(QDate(2026, 2, 1));
        orders.Query();
        QVERIFY(orders.Progress()->DataSet()->Locate(S("OrderdlId"), 7));
        orders.MenuAction(S("查看到货信息"))->trigger();
        auto *f = VisibleWindow<TBuyReportsFrm>();
        QVERIFY(f);
        QCOMPARE(f->PresetOrderLine(), 7);
        QCOMPARE(f->ConditionControls()->BeginDate()->AsDate().toDate(), QDate(2026, 2, 1));
        QCOMPARE(f->DeptBox()->SelectedId(), 1);
        QCOMPARE(f->WareEdit()->GetPicked<RWare>().Id, 1);
        QCOMPARE(detailLines(*f), (QList<int>{1, 1}));
        // "清除" drops the order line alone and searches again: the other
        // arrival of the goods (AR3) joins, the goods stays chosen.
        QVERIFY(f->PresetClearButton()->isVisibleTo(f));
        f->PresetClearButton()->click();
        QCOMPARE(f->PresetOrderLine(), 0);
        QVERIFY(!f->PresetLabel()->isVisibleTo(f));
        QCOMPARE(f->WareEdit()->GetPicked<RWare>().Id, 1);
        QCOMPARE(detailLines(*f), (QList<int>{1, 1, 4}));
        // Every report of the screen honours the conditions shown.
        f->SetReport(TBuyReportsFrm::List);
        f->Query();
        QCOMPARE(f->ListSet()->DataSet()->RecordCount(), 2); // AR1 and AR3
    }

    // "详情": the current goods with the search's dates, supplier,
    // department and buyer; the search's hint is gone afterwards.
    void averagePriceDetails()
    {
        TBuyApriceReportFrm prices;
        prices.show();
        prices.ConditionControls()->BeginDate()->SetAsDate(QDate(2026, 3, 3));
        static_cast<TComboBox *>(prices.ConditionControls()->Control(S("供货商")))->SelectId(1);
        prices.Query();
        QVERIFY(prices.StatusLabel()->text().isEmpty());
        TBuyAprice *list = prices.Prices();
        QCOMPARE(list->DataSet()->RecordCount(), 1); // the goods supplier 1 delivered from 03-03
        QVERIFY(list->DataSet()->Locate(S("WareId"), 1));
        QCOMPARE(VariantToInt(list->TbillFld->Value()), 1); // AR3 only
        prices.MenuAction(S("详情"))->trigger();
        auto *f = VisibleWindow<TBuyReportsFrm>();
        QVERIFY(f);
        QCOMPARE(f->SupplierBox()->SelectedId(), 1);
        QCOMPARE(f->ConditionControls()->BeginDate()->AsDate().toDate(), QDate(2026, 3, 3));
        QVERIFY(f->ConditionControls()->EndDate()->AsDate().isNull());
        QCOMPARE(detailLines(*f), QList<int>{4});
    }
};

// The print chooser's group, the texts of the first style's pages and the
// printed title.
struct TArrivalPrinted {
    int Group = 0;
    QStringList Texts;
    QStringList Errors;
    QString Title;
};

class TestArrivalReportsPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    static TModalAnswer capture(TArrivalPrinted &out)
    {
        return AnswerModal<TReporterFrm>([&out](TReporterFrm &chooser) {
            out.Group = chooser.GroupId();
            TRep *rep = chooser.Reper();
            rep->LoadTemplate(chooser.SelectedId());
            const TRenderedPages pages = rep->Render();
            for (const auto &page : pages)
                out.Texts << page.Texts();
            if (!pages.isEmpty())
                for (const TDrawItem &item : pages.first().Items)
                    if (item.Source == QLatin1String("Title") && item.ItemKind == TDrawItem::Kind::Text)
                        out.Title = item.Text;
            out.Errors = rep->RenderErrors();
        });
    }

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"));
        InsertReportRows();
    }
    void cleanup()
    {
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void pagesPrintThroughTheirGroups_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("caption"); // a column the print shows
        QTest::newRow("收货明细表") << int(TBuyReportsFrm::Details) << 1007 << S("去税金额");
        QTest::newRow("收货单列表") << int(TBuyReportsFrm::List) << 1041 << S("种数");
        QTest::newRow("付款汇总表") << int(TBuyReportsFrm::Settlement) << 1047 << S("结余");
    }
    // The shown rows of the supplier chosen, with the conditions line.
    void pagesPrintThroughTheirGroups()
    {
        QFETCH(int, report);
        QFETCH(int, group);
        QFETCH(QString, caption);
        TBuyReportsFrm f;
        f.show();
        f.SetReport(TBuyReportsFrm::TReport(report));
        f.SupplierBox()->SelectId(2);
        f.Query();
        QCOMPARE(f.Grid()->DataSet()->RecordCount(), 1);
        TArrivalPrinted printed;
        {
            auto answer = capture(printed);
            f.MenuAction(S("打印..."))->trigger();
        }
        QCOMPARE(printed.Group, group);
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        const QString all = printed.Texts.join(u'|');
        QVERIFY2(printed.Texts.contains(caption), qPrintable(all));
        // Printed under the name of the report shown, never the prompt.
        QVERIFY2(printed.Texts.contains(f.ReportBox()->currentText()), qPrintable(all));
        QVERIFY2(!all.contains(S("请选择一个报表")), qPrintable(all));
        QVERIFY2(all.contains(S("供货商: 西部五金")), qPrintable(all));
        QVERIFY2(printed.Texts.contains(S("AR2")), qPrintable(all));
        QVERIFY2(!printed.Texts.contains(S("AR1")), qPrintable(all));
    }

    // Every report screen kind prints under the name of the report it
    // shows (the arrival reports' pages above, order tracking in the
    // tracking tests): the printed title is the screen's title, never the prompt.
    void reportScreensPrintUnderTheirNames_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        QTest::newRow("average price") << 0 << S("收货价格平均表");
        QTest::newRow("purchase summary") << 1 << S("采购收货汇总分析");
        QTest::newRow("payables statement") << 2 << S("应付对账单");
        QTest::newRow("payables ledger") << 3 << S("应付明细账");
    }
    void reportScreensPrintUnderTheirNames()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        std::unique_ptr<TTrackingFrm> f;
        std::function<void()> print;
        if (screen == 0) {
            auto *prices = new TBuyApriceReportFrm;
            print = [prices] { prices->Print(); };
            f.reset(prices);
        } else if (screen == 1) {
            auto *summary = new TBuysumsRepFrm;
            print = [summary] { summary->Print(); };
            f.reset(summary);
        } else {
            auto *book = new TShldoutBookFrm;
            book->SetReport(screen == 2 ? TShldoutBookFrm::Statement : TShldoutBookFrm::Ledger);
            book->SetConditions(1, QDate(2026, 1, 1), QDate(2026, 12, 31));
            print = [book] { book->Print(); };
            f.reset(book);
        }
        f->show();
        QCOMPARE(f->TitleLabel()->text(), name);
        f->Query();
        QVERIFY(!f->Grid()->DataSet()->IsEmpty());
        TArrivalPrinted printed;
        {
            auto answer = capture(printed);
            print();
        }
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        QCOMPARE(printed.Title, name);
        QVERIFY2(!printed.Texts.join(u'|').contains(S("请选择一个报表")), qPrintable(printed.Texts.join(u'|')));
    }

    void averagePricePrintsInGroup1067()
    {
        TBuyApriceReportFrm f;
        f.show();
        f.Query();
        TArrivalPrinted printed;
        {
            auto answer = capture(printed);
            f.MenuAction(S("打印..."))->trigger();
        }
        QCOMPARE(printed.Group, 1067);
        QVERIFY2(printed.Errors.isEmpty(), qPrintable(printed.Errors.join(u'\n')));
        const QString all = printed.Texts.join(u'|');
        QVERIFY2(printed.Texts.contains(S("收货价格平均表")), qPrintable(all));
        QVERIFY2(printed.Texts.contains(S("平均价")), qPrintable(all));
        QVERIFY2(printed.Texts.contains(S("扳手")), qPrintable(all)); // never bought, still listed
    }
};

XIANGBO_TEST(TestArrivalReportsScreens);
XIANGBO_TEST(TestArrivalReportsPrint);
#include "tst_arrivalreportsscreens.moc"
