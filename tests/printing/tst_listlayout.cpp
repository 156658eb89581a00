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
#include <QtTest>

namespace {

struct TGoodsColumn {
    const char *Name;
    TFieldType Type;
    const char *Caption;
};

// A goods list as wide as the goods screen shows it (38 columns), with long
// names and codes; Qty = row, Amount = row * 12.5.
std::unique_ptr<TMemDataSet> Goods(int columns, int rows)
{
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
            else
                f->SetValue(QStringLiteral("属性值%1").arg(r * c));
        }
        ds->Post();
    }
    ds->First();
    return ds;
}

// The cell box (page units) of each template memo, by name.
QHash<QString, QPair<double, double>> CellSpans(const TReportTemplate &t)
{
    QHash<QString, QPair<double, double>> out;
    const double left = t.Pages[0]->ContentRect().left();
    for (const auto &b : t.Pages[0]->Bands)
        for (const auto &o : b->Objects)
            out.insert(o->Name, {left + o->Left, left + o->Left + o->Width});
    return out;
}

} // namespace

class TestListLayout : public QObject {
    Q_OBJECT
private slots:
    void goodsList_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("38 columns") << 38 << true;
        QTest::newRow("6 columns") << 6 << false;
    }
    void goodsList()
    {
        QFETCH(int, columns);
        QFETCH(bool, landscape);
        const int rows = 45;
        auto ds = Goods(columns, rows);
        TReportTemplate t;
        BuildListTemplate(t, *ds, QStringLiteral("商品列表"));
        const TReportPage &page = *t.Pages[0];
        QCOMPARE(page.PaperSizeMm().width() > page.PaperSizeMm().height(), landscape);

        TReportData data;
        data.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博贸易"));
        data.AddVar(QStringLiteral("u_Fax"), QString());
        data.AddDataSet(QStringLiteral("d0"), ds.get());
        TReportRenderer r(t, data);
        const TRenderedPages pages = r.Render();
        QVERIFY2(r.Errors().isEmpty(), qPrintable(r.Errors().join(QLatin1Char('\n'))));
        const QString dir = qEnvironmentVariable("XIANGBO_PRINT_PNG");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            TReportPainter::SaveImages(pages, QDir(dir).filePath(QStringLiteral("goods%1.png").arg(columns)), 110);
        }

        const QRectF content = page.ContentRect();
        const auto spans = CellSpans(t);
        QStringList sums;
        int captions = 0;
        for (const TRenderedPage &p : pages) {
            QList<const TDrawItem *> texts;
            for (const TDrawItem &i : p.Items) {
                if (i.ItemKind == TDrawItem::Kind::Line) { // every frame inside the printable area
                    QVERIFY(i.Rect.left() >= content.left() - 0.01 && i.Rect.right() <= content.right() + 0.01);
                    continue;
                }
                if (i.ItemKind != TDrawItem::Kind::Text)
                    continue;
                texts << &i;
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
                if (i.Source == QLatin1String("Caption1"))
                    ++captions;
                if (i.Source.startsWith(QLatin1String("Sum")))
                    sums << QStringLiteral("%1=%2").arg(i.Source, i.Text);
            }
            // No text over another.
            for (int a = 0; a < texts.size(); ++a)
                for (int b = a + 1; b < texts.size(); ++b) {
                    const QRectF overlap = texts[a]->Rect.intersected(texts[b]->Rect);
                    QVERIFY2(overlap.width() < 0.5 || overlap.height() < 0.5,
                             qPrintable(texts[a]->Text + QStringLiteral(" / ") + texts[b]->Text));
                }
        }
        // The column titles on every page.
        QCOMPARE(captions, pages.size());
        QVERIFY(pages.size() > 1);
        // Numbers print whole in their cells: the amount column's texts are not cut.
        const int amountPlace = 6;
        for (const TRenderedPage &p : pages)
            for (const TDrawItem &i : p.Items)
                if (i.Source == QStringLiteral("Field%1").arg(amountPlace) && i.ItemKind == TDrawItem::Kind::Text)
                    QVERIFY2(i.Clip.isNull(), qPrintable(i.Text));
        // "合计" under the first text column (货号), sums under quantity (5) and amount (6) only.
        double qty = 0;
        for (int n = 1; n <= rows; ++n)
            qty += n;
        QCOMPARE(sums, (QStringList{QStringLiteral("Sum2=合计"), QStringLiteral("Sum5=%1").arg(qty),
                                    QStringLiteral("Sum6=%1").arg(QLocale(QLocale::English).toString(qty * 12.5, 'f', 2))}));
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
        QCOMPARE(fax->Text.trimmed(), QStringLiteral("传真:"));
        QVERIFY(date->Rect.left() - fax->Rect.right() > 40);
    }
};

XIANGBO_TEST(TestListLayout);
#include "tst_listlayout.moc"
