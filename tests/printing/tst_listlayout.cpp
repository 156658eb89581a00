// Generated list templates on wide and narrow lists: the paper, the
// column widths, no text over another or over the border, sums only under
// quantities and amounts.

#include "data/MemDataSet.h"
#include "print/DefaultTemplates.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportRenderer.h"
#include "print/engine/ReportTemplate.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Describes one of the twelve fixed leading columns of the goods list: field name, type and
// caption.
struct TGoodsColumn {
    const char *Name;
    TFieldType Type;
    const char *Caption;
};

// A goods list as wide as the goods screen shows it (38 columns), with long
// names and codes; Qty = row, Amount = row * 12.5. EmptyExtras leaves the
// columns past the twelfth without values, as most goods lists have them.
std::unique_ptr<TMemDataSet> Goods(int columns, int rows, bool emptyExtras = false)
{
    // Columns past these twelve become strings named S<index> with a numbered caption. An
    // invisible "Hidden" string is always added after all of them.
    static const TGoodsColumn first[] = {{"Id", TFieldType::Integer, "ID"},
                                         {"Code", TFieldType::String, "货号"},
                                         {"Name", TFieldType::String, "名称"},
                                         {"Price", TFieldType::Float, "单价"},
                                         {"Qty", TFieldType::Float, "数量"},
                                         {"Amount", TFieldType::Currency, "金额"},
                                         {"Cata", TFieldType::String, "类别"},
                                         {"Brand", TFieldType::String, "品牌"},
                                         {"InPrice", TFieldType::Float, "入库价"},
                                         {"Rate", TFieldType::Integer, "销售提成率"},
                                         {"MinQty", TFieldType::Float, "库存下限"},
                                         {"Made", TFieldType::DateTime, "建档日期"}};
    auto ds = std::make_unique<TMemDataSet>();
    for (int c = 0; c < columns; ++c) {
        if (c < int(std::size(first))) {
            // String columns get size 100, other types size 0.
            ds->AddField(QString::fromLatin1(first[c].Name), first[c].Type, first[c].Type == TFieldType::String ? 100 : 0,
                         true, QString::fromUtf8(first[c].Caption));
            if (first[c].Type == TFieldType::Currency)
                ds->Fields(c)->DisplayFormat = QStringLiteral(",0.00");
        } else {
            ds->AddField(QStringLiteral("S%1").arg(c), TFieldType::String, 50, true, QStringLiteral("扩展属性%1").arg(c));
        }
    }
    ds->AddField(QStringLiteral("Hidden"), TFieldType::String, 20, false, QStringLiteral("隐藏"));
    ds->CreateDataSet();
    // Values depend on the row number r. For r = 7: Id 1007, Code WX-0007-2026-ABCDEF, Qty 7,
    // Amount 87.5, other floats 22.75 and integers 0. The loop stops at Columns, so Hidden never
    // gets a value.
    for (int r = 1; r <= rows; ++r) {
        ds->Append();
        for (int c = 0; c < columns; ++c) {
            TField *f = ds->Fields(c);
            if (f->FieldName == QLatin1String("Id"))
                f->SetValue(1000 + r);
            else if (f->FieldName == QLatin1String("Code"))
                f->SetValue(QStringLiteral("WX-%1-2026-ABCDEF").arg(r, 4, 10, QLatin1Char('0')));
            else if (f->FieldName == QLatin1String("Name"))
                f->SetValue(QStringLiteral("不锈钢六角螺栓M%1×80全螺纹带垫片").arg(r));
            else if (f->FieldName == QLatin1String("Qty"))
                f->SetValue(double(r));
            else if (f->FieldName == QLatin1String("Amount"))
                f->SetValue(r * 12.5);
            else if (f->DataType == TFieldType::Float)
                f->SetValue(3.25 * r);
            else if (f->DataType == TFieldType::Integer)
                f->SetValue(r % 7);
            else if (f->DataType == TFieldType::DateTime)
                f->SetValue(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
            else if (!emptyExtras)
                f->SetValue(QStringLiteral("属性值%1").arg(r * c));
        }
        ds->Post();
    }
    // The cursor is put back on the first row before the set is handed to the builder and
    // renderer.
    ds->First();
    return ds;
}

// The cell box (page units) of each template memo, by name.
QHash<QString, QPair<double, double>> CellSpans(const TReportTemplate &t)
{
    QHash<QString, QPair<double, double>> out;
    // Memo positions are relative to the content rectangle, so adding its left edge gives page
    // coordinates comparable with rendered text rectangles.
    const double left = t.Pages[0]->ContentRect().left();
    for (const auto &b : t.Pages[0]->Bands)
        for (const auto &o : b->Objects)
            out.insert(o->Name, {left + o->Left, left + o->Left + o->Width});
    return out;
}

// The captions of the header band, left to right.
QStringList Captions(const TReportTemplate &t)
{
    QList<const TMemoView *> memos;
    for (const auto &o : t.Pages[0]->FindBand(QStringLiteral("Header1"))->Objects)
        memos << static_cast<const TMemoView *>(o.get());
    // Sorting by Left gives the captions in printed order, whatever order the band stores them in.
    std::sort(memos.begin(), memos.end(), [](auto *a, auto *b) { return a->Left < b->Left; });
    QStringList out;
    for (const TMemoView *m : memos)
        out << m->Text;
    return out;
}

// The non-empty texts of the summary band, left to right.
QStringList Sums(const TReportTemplate &t)
{
    QStringList out;
    // A template without a summary band yields an empty list.
    if (const TReportBand *b = t.Pages[0]->FindBand(QStringLiteral("ReportSummary1")))
        for (const auto &o : b->Objects)
            if (!static_cast<const TMemoView *>(o.get())->Text.isEmpty())
                out << static_cast<const TMemoView *>(o.get())->Text;
    return out;
}

} // namespace

class TestListLayout : public QObject {
    Q_OBJECT
private slots:
    void goodsList_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("emptyExtras");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("wholeCodes");
        QTest::addColumn<bool>("lowRows");
        // 38 filled columns cannot keep long codes whole even on landscape
        // paper in the small font: the codes wrap, the numbers stay whole.
        QTest::newRow("38 columns") << 38 << false << true << false << false;
        // With the extras empty, SkipEmpty leaves 10 columns, and long codes stay whole.
        QTest::newRow("38 columns, the extras empty") << 38 << true << true << true << true;
        QTest::newRow("20 columns") << 20 << false << true << true << true;
        // Six columns fit on portrait paper.
        QTest::newRow("6 columns") << 6 << false << false << true << true;
    }
    void goodsList()
    {
        QFETCH(int, columns);
        QFETCH(bool, emptyExtras);
        QFETCH(bool, landscape);
        QFETCH(bool, wholeCodes);
        QFETCH(bool, lowRows);
        const int rows = 45;
        auto ds = Goods(columns, rows, emptyExtras);
        TListColumns listed;
        // SkipEmpty drops columns that hold no value in any row.
        listed.SkipEmpty = true;
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"), listed);
        const TReportPage &page = *t.Pages[0];
        // Orientation is read from the paper size in millimetres, with the wider side across
        // meaning landscape.
        QCOMPARE(page.PaperSizeMm().width() > page.PaperSizeMm().height(), landscape);

        TReportData data;
        data.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博贸易"));
        // The fax variable is empty, so its field prints with no value.
        data.AddVar(QStringLiteral("u_Fax"), QString());
        data.AddDataSet(QStringLiteral("d0"), ds.get());
        TReportRenderer r(t, data);
        const TRenderedPages pages = r.Render();
        QVERIFY2(r.Errors().isEmpty(), qPrintable(r.Errors().join(QLatin1Char('\n'))));
        // When XIANGBO_PRINT_PNG is set, the pages are also saved there as images named
        // goods<columns>, with an "e" added when the extras are empty.
        const QString dir = qEnvironmentVariable("XIANGBO_PRINT_PNG");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            TReportPainter::SaveImages(pages, QDir(dir).filePath(QStringLiteral("goods%1%2.png").arg(columns).arg(emptyExtras ? "e" : "")), 110);
        }

        const QRectF content = page.ContentRect();
        const auto spans = CellSpans(t);
        QStringList sums;
        int captions = 0;
        for (const TRenderedPage &p : pages) {
            QList<const TDrawItem *> texts;
            for (const TDrawItem &i : p.Items) {
                // Frame lines must stay within the content rectangle, allowing 0.01 for rounding.
                if (i.ItemKind == TDrawItem::Kind::Line) { // every frame inside the printable area
                    QVERIFY(i.Rect.left() >= content.left() - 0.01 && i.Rect.right() <= content.right() + 0.01);
                    continue;
                }
                if (i.ItemKind != TDrawItem::Kind::Text)
                    continue;
                texts << &i;
                // Only memos named Field, Caption or Sum are table cells with a span to check.
                // Titles and contact lines are skipped.
                const bool cell = i.Source.startsWith(QLatin1String("Field")) || i.Source.startsWith(QLatin1String("Caption"))
                                  || i.Source.startsWith(QLatin1String("Sum"));
                if (!cell)
                    continue;
                // Inside its own cell ...
                const auto span = spans.value(i.Source);
                QVERIFY2(i.Rect.left() >= span.first - 0.01 && i.Rect.right() <= span.second + 0.01,
                         qPrintable(i.Source + QLatin1Char(' ') + i.Text));
                // ... and whole: captions and numbers are never cut.
                if (i.Source.startsWith(QLatin1String("Caption")) || i.Source.startsWith(QLatin1String("Sum")))
                    QVERIFY2(i.Clip.isNull(), qPrintable(i.Text));
                // Caption1 appears once per page that repeats the column titles.
                if (i.Source == QLatin1String("Caption1"))
                    ++captions;
                if (i.Source.startsWith(QLatin1String("Sum")))
                    sums << QStringLiteral("%1=%2").arg(i.Source, i.Text);
            }
            // No text over another.
            for (int a = 0; a < texts.size(); ++a)
                for (int b = a + 1; b < texts.size(); ++b) {
                    // Two texts count as overlapping only when their intersection is at least 0.5
                    // in both directions, so shared edges pass.
                    const QRectF overlap = texts[a]->Rect.intersected(texts[b]->Rect);
                    QVERIFY2(overlap.width() < 0.5 || overlap.height() < 0.5,
                             qPrintable(texts[a]->Text + QStringLiteral(" / ") + texts[b]->Text));
                }
        }
        // The column titles on every page.
        QCOMPARE(captions, pages.size());
        // 45 rows must spill onto more than one page for the per-page checks to mean anything.
        QVERIFY(pages.size() > 1);
        // A landscape page is stored as printed: the longer side across.
        QCOMPARE(page.PaperWidth > page.PaperHeight, landscape);
        // Codes print whole, on one line; rows stay one or two lines high,
        // so a full page holds a readable number of them.
        const QRegularExpression wholeCode(QStringLiteral("^WX-\\d{4}-2026-ABCDEF$"));
        for (const TRenderedPage &p : pages) {
            int rowsOnPage = 0;
            for (const TDrawItem &i : p.Items) {
                if (i.ItemKind != TDrawItem::Kind::Text)
                    continue;
                // Field2 is the Code column.
                if (i.Source == QLatin1String("Field2") && wholeCodes)
                    QVERIFY2(wholeCode.match(i.Text).hasMatch() && i.Clip.isNull(), qPrintable(i.Text));
                // Each row prints one Field1 (Id), so counting it gives the rows on a page. The
                // last page is exempt because it holds only the remainder.
                if (i.Source == QLatin1String("Field1"))
                    ++rowsOnPage;
            }
            if (lowRows && &p != &pages.last())
                QVERIFY2(rowsOnPage >= 20, qPrintable(QStringLiteral("%1 rows on a page").arg(rowsOnPage)));
        }
        // Numbers print whole in their cells: the amount column's texts are not cut.
        const int amountPlace = 6;
        // Amount is the sixth listed column in every data row, since the columns SkipEmpty drops
        // all come after it.
        for (const TRenderedPage &p : pages)
            for (const TDrawItem &i : p.Items)
                if (i.Source == QStringLiteral("Field%1").arg(amountPlace) && i.ItemKind == TDrawItem::Kind::Text)
                    QVERIFY2(i.Clip.isNull(), qPrintable(i.Text));
        // "合计" under the first text column (货号), sums under quantity (5) and amount (6) only.
        double qty = 0;
        // The quantities 1 to 45 add up to 1035. The amount sum is 1035 × 12.5 = 12937.5, printed
        // in English formatting as 12,937.50.
        for (int n = 1; n <= rows; ++n)
            qty += n;
        QCOMPARE(sums, (QStringList{QStringLiteral("Sum2=合计"), QStringLiteral("Sum5=%1").arg(qty),
                                    QStringLiteral("Sum6=%1").arg(QLocale(QLocale::English).toString(qty * 12.5, 'f', 2))}));
    }

    void wideListWithFewFilledColumns_data()
    {
        QTest::addColumn<bool>("skipEmpty");
        QTest::addColumn<int>("fontHeight");
        // Showing all 38 columns needs the smaller font height -10, while the 10 filled ones fit
        // at -12.
        QTest::newRow("every visible column") << false << -10;
        QTest::newRow("columns with values") << true << -12;
    }
    // 38 visible columns of which 10 hold values: the others are left out,
    // and the rest fits across landscape paper in the normal size.
    void wideListWithFewFilledColumns()
    {
        QFETCH(bool, skipEmpty);
        QFETCH(int, fontHeight);
        // With the extras empty, 10 of the 38 columns are filled, as counted in Goods.
        auto ds = Goods(38, 30, true);
        TListColumns columns;
        columns.SkipEmpty = skipEmpty;
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"), columns);
        QCOMPARE(Captions(t).size(), skipEmpty ? 10 : 38);
        QVERIFY(t.Pages[0]->Landscape);
        const auto *cell = static_cast<const TMemoView *>(
            t.Pages[0]->FindBand(QStringLiteral("MasterData1"))->FindObject(QStringLiteral("Field1")));
        QCOMPARE(cell->Font.Height, fontHeight);
    }

    void columnChoice_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("skipEmpty");
        QTest::addColumn<QStringList>("noSum");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("sums");
        // Expected sums are template expressions, because this test checks the built template and
        // does not render it.
        const QString qtySum = QStringLiteral("[SUM(<d0.\"Qty\">)]"), amountSum = QStringLiteral("[SUM(<d0.\"Amount\">)]");
        // With no field list, the visible fields come in field order without Hidden. Captions are
        // cleared here, so Qty keeps its own caption. Only Qty and Amount get sums, with the 合计
        // label first.
        QTest::newRow("visible fields in field order")
            << QStringList() << false << QStringList()
            << QStringList{QStringLiteral("ID"), QStringLiteral("货号"), QStringLiteral("名称"), QStringLiteral("单价"),
                           QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("类别")}
            << QStringList{QStringLiteral("合计"), qtySum, amountSum};
        // A field list sets the order and includes Hidden, and the Captions entry renames Qty.
        QTest::newRow("named fields in their order, hidden ones too")
            << QStringList{QStringLiteral("Qty"), QStringLiteral("Hidden"), QStringLiteral("Name")} << false << QStringList()
            << QStringList{QStringLiteral("本期\n数量"), QStringLiteral("隐藏"), QStringLiteral("名称")}
            << QStringList{qtySum, QStringLiteral("合计")};
        // Cata is empty in every row, so SkipEmpty leaves only Code and Amount.
        QTest::newRow("an unfilled column left out")
            << QStringList{QStringLiteral("Code"), QStringLiteral("Cata"), QStringLiteral("Amount")} << true << QStringList()
            << QStringList{QStringLiteral("货号"), QStringLiteral("金额")} << QStringList{QStringLiteral("合计"), amountSum};
        // NoSum suppresses the Qty sum, while its caption override still applies.
        QTest::newRow("no sum asked")
            << QStringList{QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Amount")} << false
            << QStringList{QStringLiteral("Qty")} << QStringList{QStringLiteral("货号"), QStringLiteral("本期\n数量"), QStringLiteral("金额")}
            << QStringList{QStringLiteral("合计"), amountSum};
    }
    void columnChoice()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, skipEmpty);
        QFETCH(QStringList, noSum);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, sums);
        auto ds = Goods(7, 3);
        // 类别 holds no value in any row.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ds->Edit();
            ds->FieldByName(QStringLiteral("Cata"))->SetValue(QVariant());
            ds->Post();
        }
        TListColumns columns;
        columns.Fields = fields;
        columns.SkipEmpty = skipEmpty;
        columns.NoSum = noSum;
        columns.Captions.insert(QStringLiteral("Qty"), QStringLiteral("本期\n数量"));
        // Rows without a field list expect field captions, so the override set above is removed
        // for them.
        if (fields.isEmpty())
            columns.Captions.clear();
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"), columns);
        QCOMPARE(Captions(t), captions);
        QCOMPARE(Sums(t), sums);
    }

    // With rows, a column is as wide as its values need, whatever the
    // screen's width; without rows the screen's width is all there is.
    void widthsFromContent()
    {
        // A DisplayWidth of 30 is too narrow for the codes. The Code cell must still be at least
        // as wide as WX-0001-2026-ABCDEF measured in the -12 font. All five codes of these rows
        // have that shape.
        auto ds = Goods(6, 5);
        ds->FieldByName(QStringLiteral("Code"))->DisplayWidth = 30;
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"));
        const TReportObject *code = t.Pages[0]->FindBand(QStringLiteral("MasterData1"))->FindObject(QStringLiteral("Field2"));
        TReportFont font;
        font.Height = -12;
        const double needed = QFontMetricsF(font.ToFont()).horizontalAdvance(QStringLiteral("WX-0001-2026-ABCDEF"));
        QVERIFY2(code->Width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(code->Width).arg(needed)));

        // With no rows there is nothing to measure, and the Code memo width must equal the
        // DisplayWidth of 90.
        auto empty = Goods(6, 0);
        empty->FieldByName(QStringLiteral("Code"))->DisplayWidth = 90;
        TReportTemplate u;
        BuildListTemplate(u, *empty, QStringLiteral("商品列表"));
        QCOMPARE(u.Pages[0]->FindBand(QStringLiteral("MasterData1"))->FindObject(QStringLiteral("Field2"))->Width, 90.0);
    }

    // The contact line: an empty fax leaves its own box empty; the print
    // date never runs into the fax caption.
    void emptyValuesKeepTheirPlace()
    {
        auto ds = Goods(6, 1);
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"));
        TReportData data;
        data.AddVar(QStringLiteral("u_Address"), QStringLiteral("长沙市"));
        data.AddVar(QStringLiteral("u_Tel"), QStringLiteral("0731-1234"));
        data.AddVar(QStringLiteral("u_Fax"), QString());
        data.AddDataSet(QStringLiteral("d0"), ds.get());
        TReportRenderer r(t, data);
        // Fixing the render time makes the print date predictable: 2026-03-05.
        r.SetNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        const TRenderedPage page = r.Render().first();
        const QStringList texts = page.Texts();
        QVERIFY(texts.contains(QStringLiteral("地址:长沙市")));
        QVERIFY(texts.contains(QStringLiteral("电话:0731-1234")));
        QVERIFY(texts.contains(QStringLiteral("打印日期:2026-03-05")));
        const TDrawItem *fax = nullptr, *date = nullptr;
        for (const TDrawItem &i : page.Items) {
            if (i.ItemKind != TDrawItem::Kind::Text)
                continue;
            if (i.Text.startsWith(QStringLiteral("传真:")))
                fax = &i;
            if (i.Text.startsWith(QStringLiteral("打印日期:")))
                date = &i;
        }
        QVERIFY(fax && date);
        // The fax caption still prints with nothing after it, so its box keeps its place on the
        // line.
        QCOMPARE(fax->Text.trimmed(), QStringLiteral("传真:"));
        // The print date must start more than 40 units to the right of the fax text.
        QVERIFY(date->Rect.left() - fax->Rect.right() > 40);
    }
};

XIANGBO_TEST(TestListLayout);
#include "tst_listlayout.moc"
