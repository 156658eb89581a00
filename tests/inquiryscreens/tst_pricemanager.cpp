// Price management: walking three inquiries in date order with the
// previous inquiry's prices and trend signs, writing changed prices, the
// tick commands and the order's lines at executed prices.
#include "inquiryscreens/InquiryScreenFixture.h"

#include "master/ui/UisComboBox.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/inquiry/InquiryPriceMgr.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/inquiry/ui/PriceCurveFrm.h"
#include "purchasing/inquiry/ui/PriceManageFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/ModalDialog.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDateEdit>
#include <QLineSeries>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QtTest>

using namespace inqui;

namespace
{

// Three inquiries of goods 1-3: A (2025-03-01), B (2025-04-01), C
// (2025-05-01), saved in the order B, C, A so that date order differs from
// Id order.
struct TThree {
    RInquiry A, B, C;
};

RInquiry saveWithPrices(const QDate &date, const QList<std::tuple<int, QVariant, QVariant, QVariant>> &lines)
{
    QList<RInquirydl> dls;
    for (const auto &[ware, quot, market, execute] : lines)
        dls << InquiryLine(ware, 10, quot);
    RInquiry q = SavedInquiry(NewInquiry(date, dls));
    for (int i = 0; i < lines.size(); ++i)
        SetPrices(q.Lines[i].dlId, std::get<2>(lines[i]), std::get<3>(lines[i]));
    return q;
}

TThree saveThree()
{
    TThree t;
    const QVariant none;
    t.B = saveWithPrices(QDate(2025, 4, 1), {{1, 12.0, 10.0, none}, {3, 3.0, none, none}});
    t.C = saveWithPrices(QDate(2025, 5, 1), {{1, 12.0, 9.0, 11.0}, {2, 6.0, none, 4.0}, {3, 3.0, none, none}});
    t.A = saveWithPrices(QDate(2025, 3, 1), {{1, 10.0, 11.0, 10.5}, {2, 5.0, 5.5, 5.0}});
    return t;
}

// What the grid shows in the cell of Field in Row: the model's text as the
// screen's cell drawing leaves it.
QString cell(TInquiryPriceMgrFrm &f, int row, const TField *field)
{
    TzqDBGrid *grid = f.Grid();
    const int column = grid->FindColumn(field);
    QStyleOptionViewItem option;
    option.index = grid->model()->index(row, column);
    option.text = option.index.data(Qt::DisplayRole).toString();
    if (grid->OnFieldDraw)
        grid->OnFieldDraw(nullptr, QRect(), column, option, grid->ColumnField(column));
    return option.text;
}

// The row of goods Ware in the loaded inquiry.
int rowOf(TInquiryPriceMgrFrm &f, int ware)
{
    TMemDataSet *ds = f.Prices()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (VariantToInt(ds->ValueAt(r, f.Prices()->WareIdFld->Index())) == ware)
            return r;
    return -1;
}

// The shown row of one goods: the previous and current value and the sign
// of each price, as the grid shows them.
QStringList shownPrices(TInquiryPriceMgrFrm &f, int ware)
{
    const int row = rowOf(f, ware);
    const TInquiryPriceMgr *p = f.Prices();
    QStringList out;
    for (const TField *field :
         {p->QuotPrice1Fld, p->QuotPrice2Fld, p->QuotSignFld, p->MarketPrice1Fld, p->MarketPrice2Fld, p->MarketSignFld,
          p->ExecutePrice1Fld, p->ExecutePrice2Fld, p->ExecuteSignFld})
        out << (row < 0 ? S("?") : cell(f, row, field));
    return out;
}

QVariant stored(int dlId, const char *column)
{
    return Scalar(S("select %1 from buinquiryfrmdl where dlId=:Id").arg(QString::fromLatin1(column)),
                  {DBParam(S("Id"), dlId)});
}

} // namespace

class TestPriceManager : public QObject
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
        InsertScreenMasterRows();
        // Every price column shows in the price format: here the shortest form.
        PriceFormat = S("0.########");
        QtyFormat = S("0.########");
    }
    void cleanup()
    {
        CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    // "<" and ">" walk the inquiries by date; each line shows its three
    // prices beside the goods' previous ones with the trend signs.
    void walksThreeInquiries()
    {
        const TThree t = saveThree();
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        QCOMPARE(f->windowTitle(), S("定价"));
        QCOMPARE(f->TitleLabel()->text(), S("采购定价管理"));
        // It opens at the newest inquiry.
        QCOMPARE(f->Prices()->InquiryId(), t.C.Id);
        QVERIFY(!f->NextButton()->isEnabled());
        QVERIFY(!f->LastButton()->isEnabled());
        f->FirstButton()->click();

        // A: nothing earlier, no previous prices, no signs.
        QCOMPARE(f->Prices()->InquiryId(), t.A.Id);
        QCOMPARE(f->HeaderEdit(S("编号"))->text(), t.A.Code);
        QCOMPARE(f->HeaderEdit(S("询价日期"))->text(), S("2025-03-01"));
        QCOMPARE(f->HeaderEdit(S("供应商"))->text(), S("东方钢材"));
        QCOMPARE(f->HeaderEdit(S("联系人"))->text(), S("赵经理"));
        QCOMPARE(f->HeaderEdit(S("地址"))->text(), S("北京路8号"));
        QCOMPARE(f->HeaderEdit(S("部门"))->text(), S("采购部"));
        QCOMPARE(f->HeaderEdit(S("采购员"))->text(), S("王采购"));
        QCOMPARE(f->HeaderEdit(S("有效期限"))->text(), S("2025-03-31"));
        QVERIFY(f->HeaderEdit(S("编号"))->isReadOnly());
        QVERIFY(!f->PriorButton()->isEnabled());
        QCOMPARE(shownPrices(*f, 1), (QStringList{"", "10", "", "", "11", "", "", "10.5", ""}));

        // B: goods 1 against A; its missing executed price takes A's;
        // goods 3 was never inquired before.
        f->NextButton()->click();
        QCOMPARE(f->Prices()->InquiryId(), t.B.Id);
        QCOMPARE(f->HeaderEdit(S("编号"))->text(), t.B.Code);
        QVERIFY(f->PriorButton()->isEnabled());
        QCOMPARE(shownPrices(*f, 1), (QStringList{"10", "12", "↑", "11", "10", "↓", "10.5", "10.5", ""}));
        QCOMPARE(shownPrices(*f, 3), (QStringList{"", "3", "", "", "", "", "", "", ""}));

        // "更新本期价格" writes the pre-filled price and a typed one only.
        TMemDataSet *rows = f->Prices()->DataSet();
        rows->SetRecNo(rowOf(*f, 3));
        rows->Edit();
        f->Prices()->MarketPrice2Fld->SetValue(2.5);
        rows->Post();
        QCOMPARE(f->SavePrices(), 2);
        QCOMPARE(stored(t.B.Lines[0].dlId, "ExecutePrice").toDouble(), 10.5);
        QCOMPARE(stored(t.B.Lines[1].dlId, "MarketPrice").toDouble(), 2.5);
        QVERIFY(stored(t.B.Lines[1].dlId, "ExecutePrice").isNull());
        QCOMPARE(f->SavePrices(), 0);

        // C: goods 1 against B as just written, goods 2 against A.
        f->NextButton()->click();
        QCOMPARE(f->Prices()->InquiryId(), t.C.Id);
        QVERIFY(!f->NextButton()->isEnabled());
        QCOMPARE(shownPrices(*f, 1), (QStringList{"12", "12", "", "10", "9", "↓", "10.5", "11", "↑"}));
        QCOMPARE(shownPrices(*f, 2), (QStringList{"5", "6", "↑", "5.5", "", "", "5", "4", "↓"}));
        QCOMPARE(shownPrices(*f, 3), (QStringList{"3", "3", "", "2.5", "", "", "", "", ""}));
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_INQUIRY_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f->grab().save(keep + S("-prices.png"));
        }

        // ">" at the last one stays; "<" goes back to B, stored now.
        f->NextInquiry();
        QCOMPARE(f->Prices()->InquiryId(), t.C.Id);
        f->PriorButton()->click();
        QCOMPARE(f->Prices()->InquiryId(), t.B.Id);
        QCOMPARE(shownPrices(*f, 3), (QStringList{"", "3", "", "", "2.5", "", "", "", ""}));
        QCOMPARE(f->SavePrices(), 0);
    }

    // Jumps: the inquiry asked for, the first and the newest, a date (the
    // first inquiry on or after it), a number (whole or in part).
    void jumpsToAnInquiry_data()
    {
        QTest::addColumn<QString>("jump");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // A, B or C; "-" stays, with a message
        QTest::newRow("asked for") << S("open") << S("B") << S("B");
        QTest::newRow("first") << S("first") << QString() << S("A");
        QTest::newRow("newest") << S("last") << QString() << S("C");
        QTest::newRow("date of one") << S("date") << S("2025-04-01") << S("B");
        QTest::newRow("date between") << S("date") << S("2025-03-02") << S("B");
        QTest::newRow("date before all") << S("date") << S("2024-01-01") << S("A");
        QTest::newRow("date after all") << S("date") << S("2026-01-01") << S("C");
        QTest::newRow("whole number") << S("code") << S("A") << S("A");
        QTest::newRow("unknown number") << S("code") << S("XX999") << S("-");
    }
    void jumpsToAnInquiry()
    {
        QFETCH(QString, jump);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const TThree t = saveThree();
        const QHash<QString, const RInquiry *> byName{{S("A"), &t.A}, {S("B"), &t.B}, {S("C"), &t.C}};
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr, jump == S("open") ? byName[value]->Id : 0);
        if (jump != S("open"))
            f->PriorButton()->click(); // from B, so that every jump moves
        if (jump == S("first"))
            f->FirstButton()->click();
        else if (jump == S("last"))
            f->LastButton()->click();
        else if (jump == S("date")) {
            f->JumpDateEdit()->setDate(QDate::fromString(value, Qt::ISODate));
            f->JumpToDate();
        } else if (jump == S("code")) {
            f->JumpCodeEdit()->setText(byName.contains(value) ? byName[value]->Code : value);
            QTest::keyClick(f->JumpCodeEdit(), Qt::Key_Return);
        }
        if (expected == S("-")) {
            QCOMPARE(f->Prices()->InquiryId(), t.B.Id);
            QCOMPARE(sink->Last(), S("\r\n没有编号为 XX999 的询价单.\t"));
            return;
        }
        QCOMPARE(f->Prices()->InquiryId(), byName[expected]->Id);
        QCOMPARE(f->HeaderEdit(S("编号"))->text(), byName[expected]->Code);
        QCOMPARE(f->FirstButton()->isEnabled(), expected != S("A"));
        QCOMPARE(f->LastButton()->isEnabled(), expected != S("C"));
    }

    // A price typed but not written is not dropped by "<", ">", "刷新" or
    // closing: the user is asked; Yes writes it, No drops it, Cancel stays.
    // The executed price taken over from the previous inquiry alone asks
    // nothing.
    void typedPricesAreNotDroppedSilently_data()
    {
        QTest::addColumn<int>("answer"); // TMessageSink::Answer
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes writes") << int(TMessageSink::Answer::Yes) << true << true;
        QTest::newRow("no drops") << int(TMessageSink::Answer::No) << true << false;
        QTest::newRow("cancel stays") << int(TMessageSink::Answer::Cancel) << false << false;
    }
    void typedPricesAreNotDroppedSilently()
    {
        QFETCH(int, answer);
        QFETCH(bool, moved);
        QFETCH(bool, written);
        const TThree t = saveThree();
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        f->FirstInquiry();
        f->NextInquiry(); // B: goods 1's executed price is taken over from A
        QCOMPARE(f->Prices()->InquiryId(), t.B.Id);
        f->NextInquiry();
        QCOMPARE(f->Prices()->InquiryId(), t.C.Id);
        const auto asked = [this] { return sink->Messages.filter(S("本期价格已修改")).size(); };
        QCOMPARE(asked(), 0);
        f->PriorInquiry();

        TMemDataSet *rows = f->Prices()->DataSet();
        rows->SetRecNo(rowOf(*f, 3));
        rows->Edit();
        f->Prices()->MarketPrice2Fld->SetValue(2.5);
        rows->Post();
        sink->Choices << TMessageSink::Answer(answer);
        f->NextInquiry();
        QCOMPARE(asked(), 1);
        QCOMPARE(f->Prices()->InquiryId(), moved ? t.C.Id : t.B.Id);
        QCOMPARE(stored(t.B.Lines[1].dlId, "MarketPrice").isNull(), !written);
        if (!moved) {
            // Still there to be written; closing asks again.
            sink->Choices << TMessageSink::Answer::Yes;
            QVERIFY(f->close());
            QCOMPARE(stored(t.B.Lines[1].dlId, "MarketPrice").toDouble(), 2.5);
        }
    }

    // The tick commands of the menu, and the order's lines made from the
    // ticked rows at their executed prices.
    void ticksMakeAnOrdersLines()
    {
        const TThree t = saveThree();
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        f->NextInquiry();
        f->NextInquiry();
        QCOMPARE(f->Prices()->InquiryId(), t.C.Id);
        QStringList own;
        for (QAction *a : f->Grid()->PopupMenuZq()->actions()) {
            if (a->isSeparator())
                break;
            own << a->text();
        }
        QCOMPARE(own, (QStringList{"选定/取消", "反选", "全选", "选定所有本期执行的", "生成订单", "更新本期价格",
                                   "查看同期价格", "打印..."}));
        TInquiryPriceMgr *p = f->Prices();
        auto ticked = [p] {
            QList<int> wares;
            for (const RInquirydl &line : p->AsInquiry().Lines)
                wares << line.WareId;
            return wares;
        };
        f->MenuAction(S("全选"))->trigger();
        QCOMPARE(ticked(), (QList<int>{1, 2, 3}));
        QCOMPARE(cell(*f, 0, p->CheckBoxFld), S("√"));
        p->DataSet()->SetRecNo(rowOf(*f, 2));
        f->MenuAction(S("选定/取消"))->trigger();
        QCOMPARE(ticked(), (QList<int>{1, 3}));
        f->MenuAction(S("反选"))->trigger();
        QCOMPARE(ticked(), QList<int>{2});

        // Goods 3 has no executed price, here or before.
        f->MenuAction(S("选定所有本期执行的"))->trigger();
        const RInquiry order = p->AsInquiry();
        QCOMPARE(order.Id, t.C.Id);
        QCOMPARE(order.SupplierId, 1);
        QCOMPARE(order.Lines.size(), 2);
        QCOMPARE(order.Lines[0].WareId, 1);
        QCOMPARE(VariantToDouble(order.Lines[0].Price), 11.0);
        QCOMPARE(order.Lines[1].WareId, 2);
        QCOMPARE(VariantToDouble(order.Lines[1].Price), 4.0);
        QVERIFY(order.Lines[1].Fund.isNull());
        sink->Clear();
        f->MenuAction(S("生成订单"))->trigger();
        QCOMPARE(sink->Messages, QStringList());
        // A new order to the inquiry's supplier at the executed prices.
        auto *editor = VisibleWindow<TbuOrderBillFrm>();
        QVERIFY(editor);
        QCOMPARE(editor->State(), TBillEditorFrm::bsNew);
        QCOMPARE(editor->SupplierBox()->SelectedId(), 1);
        TMemDataSet *lines = editor->Lines()->DataSet();
        QCOMPARE(lines->RecordCount(), 2);
        QCOMPARE(VariantToDouble(lines->ValueAt(0, editor->Lines()->PriceFld->Index())), 11.0);
        QCOMPARE(VariantToDouble(lines->ValueAt(1, editor->Lines()->PriceFld->Index())), 4.0);
    }

    // "查看同期价格": the curve of the current row's goods; its "<" and ">"
    // follow the rows of price management.
    void curveFollowsTheRows()
    {
        saveThree();
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        f->NextInquiry();
        f->NextInquiry(); // C: goods 1, 2, 3
        f->Prices()->DataSet()->SetRecNo(rowOf(*f, 1));
        f->MenuAction(S("查看同期价格"))->trigger();
        TPriceCurveFrm *curve = f->Curve();
        QVERIFY(curve);
        QVERIFY(curve->isVisible());
        QCOMPARE(curve->WareId(), 1);
        curve->NextWare();
        QCOMPARE(curve->WareId(), 2);
        QCOMPARE(f->Prices()->WareIdFld->AsInteger(), 2);
        curve->PriorWare();
        QCOMPARE(curve->WareId(), 1);
        curve->PriorWare(); // at the first row: stays
        QCOMPARE(curve->WareId(), 1);
    }

    // "打印...": the price rows with the inquiry's header, group 1061.
    void printsRowsWithTheHeader()
    {
        const TThree t = saveThree();
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        f->FirstInquiry();
        f->NextInquiry(); // B
        int group = 0;
        QStringList texts, errors;
        {
            auto answer = AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
                group = chooser.GroupId();
                TRep *rep = chooser.Reper();
                rep->LoadTemplate(chooser.SelectedId());
                for (const auto &page : rep->Render())
                    texts << page.Texts();
                errors = rep->RenderErrors();
            });
            f->MenuAction(S("打印..."))->trigger();
        }
        QCOMPARE(group, 1061);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QString all = texts.join(u'|');
        for (const QString &text : {S("采购定价管理"), S("钢板1"), S("钢板3")})
            QVERIFY2(texts.contains(text), qPrintable(text + S(" in ") + all));
        // Titles in rows print in their rows, top first.
        QVERIFY2(all.contains(S("|执行价|上期|执行价|本期|")), qPrintable(all));
        for (const QString &text : {S("编号: ") + t.B.Code, S("供应商: 东方钢材"), S("询价日期: 2025-04-01")})
            QVERIFY2(all.contains(text), qPrintable(text + S(" in ") + all));
        // The quantities are summed, the prices not: 10 + 10 and nothing else.
        const int total = texts.indexOf(S("合计"));
        QVERIFY(total >= 0);
        QCOMPARE(texts.mid(total + 1, 2), (QStringList{S("20"), S("第1页 共1页")}));
    }

    // No inquiries at all: an empty screen, nothing to walk or write.
    void withoutInquiries()
    {
        TInquiryPriceMgrFrm *f = ShowPriceManager(nullptr);
        QCOMPARE(f->Prices()->InquiryId(), 0);
        QCOMPARE(f->Prices()->DataSet()->RecordCount(), 0);
        QCOMPARE(f->HeaderEdit(S("编号"))->text(), QString());
        QVERIFY(!f->NextButton()->isEnabled());
        QCOMPARE(f->SavePrices(), 0);
        sink->Clear();
        f->NextInquiry();
        QCOMPARE(sink->Messages, QStringList());
    }
};

XIANGBO_TEST(TestPriceManager);
#include "tst_pricemanager.moc"
