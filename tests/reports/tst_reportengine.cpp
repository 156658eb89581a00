/*
 * Exercises the report engine directly. A TReportTemplate is built in code or loaded from XML and
 * paired with a TReportData that holds variables and named data sets. TReportRenderer then returns
 * TRenderedPages: lists of draw items, each tagged with the name of the template object that
 * produced it. textsOf and firstText select text items by that name, so each test can check what
 * was printed, in which order and where. TReportPainter turns the same rendered pages into PDF and
 * image files.
 */
#include "ReportFixtures.h"

#include "data/MemDataSet.h"
#include "print/engine/PictureView.h"
#include "print/engine/ReportAttr.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportRenderer.h"
#include "print/engine/ShapeView.h"

#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bracket expression for the Code field of the data set named d0, shared by the substitution cases
// and by the list template's Code memo.
const QString Code = QStringLiteral("[d0.\"Code\"]");

// Texts of one object on a page, in drawing order.
QStringList textsOf(const TRenderedPage &page, const QString &source)
{
    // Only text items are kept; frame lines and bars from the same object are skipped, and a memo
    // wrapped over several lines gives one entry per line.
    QStringList out;
    for (const TDrawItem &i : page.Items)
        if (i.ItemKind == TDrawItem::Kind::Text && i.Source == source)
            out << i.Text;
    return out;
}

const TDrawItem *firstText(const TRenderedPage &page, const QString &source)
{
    for (const TDrawItem &i : page.Items)
        if (i.ItemKind == TDrawItem::Kind::Text && i.Source == source)
            return &i;
    return nullptr;
}

// A list template: page header, repeated column titles, one row per line,
// page footer with the page's sum and a summary with the grand total.
std::unique_ptr<TReportTemplate> listTemplate()
{
    auto t = std::make_unique<TReportTemplate>();
    TReportPage *p = t->AddPage();
    using K = TReportBand::Kind;
    AddMemo(p->AddBand(K::PageHeader, QStringLiteral("PageHeader1"), 0, 30), QStringLiteral("Title"), 0, 0, 700, 24,
            QStringLiteral("商品清单 第[Page]页 共[TotalPages]页"));
    TReportBand *header = p->AddBand(K::Header, QStringLiteral("Header1"), 40, 22);
    // Column titles reappear at the top of each page the rows continue onto; pagination checks
    // this on every page.
    header->ReprintOnNewPage = true;
    AddMemo(header, QStringLiteral("HCode"), 0, 0, 100, 22, QStringLiteral("编码"), TReportFrame::All);
    AddMemo(header, QStringLiteral("HName"), 100, 0, 300, 22, QStringLiteral("名称"), TReportFrame::All);
    AddMemo(header, QStringLiteral("HQty"), 400, 0, 100, 22, QStringLiteral("数量"), TReportFrame::All);
    TReportBand *data = p->AddBand(K::MasterData, QStringLiteral("MasterData1"), 70, 20);
    // Binding the band to d0 prints it once for each row of d0.
    data->DataSetName = QStringLiteral("d0");
    AddMemo(data, QStringLiteral("Code"), 0, 0, 100, 20, Code, TReportFrame::All);
    AddMemo(data, QStringLiteral("Name"), 100, 0, 300, 20, QStringLiteral("[d0.\"Name\"]"), TReportFrame::All);
    TMemoView *qty = AddMemo(data, QStringLiteral("Qty"), 400, 0, 100, 20, QStringLiteral("[d0.\"Qty\"]"),
                             TReportFrame::All);
    qty->HAlignment = TMemoView::HAlign::Right;
    TMemoView *pageSum = AddMemo(p->AddBand(K::PageFooter, QStringLiteral("PageFooter1"), 200, 26),
                                 QStringLiteral("Foot"), 0, 2, 700, 22,
                                 QStringLiteral("第[Page]/[TotalPages]页 本页合计:[SUM(<d0.\"Qty\">)]"));
    // The footer mixes page numbers with the sum; as pagination's expected text shows, only the
    // sum takes the 0.00 format and the page numbers stay plain integers.
    pageSum->DisplayKind = TMemoView::FormatKind::Numeric;
    pageSum->DisplayFormat = QStringLiteral("0.00");
    TMemoView *total = AddMemo(p->AddBand(K::ReportSummary, QStringLiteral("Summary1"), 150, 24),
                               QStringLiteral("Total"), 0, 0, 500, 24, QStringLiteral("总计:[SUM(<d0.\"Qty\">)]"));
    total->DisplayKind = TMemoView::FormatKind::Numeric;
    // Groups thousands: the 200-row total of 30150 prints as 30,150.00.
    total->DisplayFormat = QStringLiteral("#,##0.00");
    return t;
}

double sumQty(int first, int last) // rows first..last (1-based), Qty = row * 1.5
{
    // Mirrors MakeGoods' Qty; e.g. rows 1..3 give 1.5 + 3 + 4.5 = 9.
    double s = 0;
    for (int r = first; r <= last; ++r)
        s += r * 1.5;
    return s;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // Each case prints one memo named M in a title band. Five goods rows are used, with the cursor
    // on the second row (R002). The variables are u_Company, an empty u_Empty and u_Rate, and the
    // clock is fixed with SetNow.
    void substitution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const int text = int(TMemoView::FormatKind::Text), num = int(TMemoView::FormatKind::Numeric),
                  date = int(TMemoView::FormatKind::DateTime);
        QTest::newRow("variable") << "[u.\"u_Company\"]" << text << "" << "湘博机械";
        QTest::newRow("bare variable") << "公司:[u_Company]!" << text << "" << "公司:湘博机械!";
        // A name that is not a registered variable prints as the name itself, with or without the
        // u. prefix.
        QTest::newRow("unknown u name is the name") << "[u.\"u_NoSuch\"]" << text << "" << "u_NoSuch";
        QTest::newRow("unknown bare name is the name") << "[u_NoSuch]" << text << "" << "u_NoSuch";
        // An empty variable is stored as a single space, so one space shows between the angle
        // brackets.
        QTest::newRow("empty variable is one space") << "<[u.\"u_Empty\"]>" << text << "" << "< >";
        QTest::newRow("field of current row") << "编码" + Code + "/[d0.\"Name\"]" << text << "" << "编码R002/名称R002";
        // Price keeps the ,0.00 format set in MakeGoods: row 2 gives 1000 + 2 + 0.5 = 1002.5,
        // printed as 1,002.50.
        QTest::newRow("field keeps its display format") << "[d0.\"Price\"]" << text << "" << "1,002.50";
        // Qty of row 2 is 2 * 1.5 = 3, printed with three decimals by the memo's own format.
        QTest::newRow("numeric format") << "[d0.\"Qty\"]" << num << "#,##0.000" << "3.000";
        QTest::newRow("percent format") << "[d0.\"Price\"]" << num << "%2.1n" << "1,002.5";
        QTest::newRow("date format") << "[d0.\"BizDate\"]" << date << "yyyy年mm月dd日" << "2026年03月05日";
        // Date comes from the time given to SetNow, not from the real clock.
        QTest::newRow("Date") << "[Date]" << text << "" << "2026-12-13";
        // A sum over d0 covers all five rows whatever the current row is: 1.5 + 3 + 4.5 + 6 + 7.5
        // = 22.5.
        QTest::newRow("sum over the data set") << "[SUM(<d0.\"Qty\">)]" << num << "0.00" << "22.50";
        QTest::newRow("count of a band") << "[COUNT(MasterData1)]" << text << "" << "5";
        // The largest Qty over MasterData1's rows is row 5's 7.5, printed without padding under
        // Text kind.
        QTest::newRow("max") << "[MAX(<d0.\"Qty\">,MasterData1)]" << text << "" << "7.5";
        // A lone opening bracket with no closing one stays as literal text.
        QTest::newRow("escaped bracket text stays") << "a[b" << text << "" << "a[b";
        // Under Numeric kind a variable's string value is formatted as a number, so 13 becomes
        // 13.00.
        QTest::newRow("variable with numeric format") << "[u.\"u_Rate\"]" << num << "0.00" << "13.00";
    }
    void substitution()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        auto goods = MakeGoods(5);
        goods->SetRecNo(1); // a data set not bound to a band is read at its current row
        TReportTemplate t;
        TReportPage *p = t.AddPage();
        TMemoView *m = AddMemo(p->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Title1"), 0, 30),
                               QStringLiteral("M"), 0, 0, 600, 24, text);
        m->DisplayKind = TMemoView::FormatKind(kind);
        m->DisplayFormat = format;
        TReportBand *rows = p->AddBand(TReportBand::Kind::MasterData, QStringLiteral("MasterData1"), 50, 20);
        rows->DataSetName = QStringLiteral("d0");
        TReportData data;
        data.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博机械"));
        data.AddVar(QStringLiteral("u_Empty"), QString());
        data.AddVar(QStringLiteral("u_Rate"), QStringLiteral("13"));
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        // d1 has no rows and no band uses it; the single page and the empty error list show that
        // it has no effect.
        auto empty = MakeGoods(0);
        data.AddDataSet(QStringLiteral("d1"), empty.get());
        TReportRenderer r(t, data);
        r.SetNow(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
        const TRenderedPages pages = r.Render();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(textsOf(pages[0], QStringLiteral("M")).join(QLatin1Char('|')), expected);
        // The renderer collects errors instead of throwing, and any that occur are shown in the
        // failure message.
        QVERIFY2(r.Errors().isEmpty(), qPrintable(r.Errors().join(QLatin1Char(';'))));
    }

    void variables()
    {
        TReportData d;
        d.AddVar(QStringLiteral("a"), QStringLiteral("1"));
        // A variable with an empty name is dropped, so only a and b count.
        d.AddVar(QString(), QStringLiteral("ignored"));
        d.AddVar(QStringLiteral("b"), QString());
        QCOMPARE(d.Vars().size(), 2);
        // An empty value is stored as one space. Lookup ignores case. An unknown name returns
        // itself, while HasVar reports it as missing.
        QCOMPARE(d.VarValue(QStringLiteral("b")), QStringLiteral(" "));
        QCOMPARE(d.VarValue(QStringLiteral("A")), QStringLiteral("1"));
        QCOMPARE(d.VarValue(QStringLiteral("c")), QStringLiteral("c"));
        QVERIFY(!d.HasVar(QStringLiteral("c")));
    }

    void missingDataSetIsReported()
    {
        TReportTemplate t;
        // d7 is never registered with the empty TReportData.
        AddMemo(t.AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("T"), 0, 30), QStringLiteral("M"),
                0, 0, 600, 24, QStringLiteral("x[d7.\"Code\"]y"));
        TReportData data;
        TReportRenderer r(t, data);
        const TRenderedPages pages = r.Render();
        // The unresolved expression prints as nothing and rendering still finishes, leaving
        // exactly one error that names d7.
        QCOMPARE(textsOf(pages[0], QStringLiteral("M")), QStringList{QStringLiteral("xy")});
        QCOMPARE(r.Errors().size(), 1);
        QVERIFY(r.Errors().first().contains(QLatin1String("d7")));
    }

    void pagination()
    {
        // 200 rows of 20 units each need several pages, so page breaks, repeated titles and
        // per-page sums are all exercised.
        auto goods = MakeGoods(200);
        auto t = listTemplate();
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();
        QVERIFY(pages.size() >= 4);
        // [TotalPages] on every page has to equal this final page count.
        const int total = int(pages.size());
        QSet<QString> seen;
        int lastRow = 0;
        for (int n = 0; n < total; ++n) {
            const TRenderedPage &page = pages[n];
            const QString no = QString::number(n + 1);
            QCOMPARE(textsOf(page, QStringLiteral("Title")),
                     QStringList{QStringLiteral("商品清单 第%1页 共%2页").arg(no).arg(total)});
            QCOMPARE(textsOf(page, QStringLiteral("HCode")), QStringList{QStringLiteral("编码")});
            const TDrawItem *foot = firstText(page, QStringLiteral("Foot"));
            const TDrawItem *head = firstText(page, QStringLiteral("HCode"));
            QVERIFY(foot && head);

            // Whole rows only: each code on the page has its name and quantity here too.
            const QStringList codes = textsOf(page, QStringLiteral("Code"));
            const QStringList names = textsOf(page, QStringLiteral("Name"));
            const QStringList qtys = textsOf(page, QStringLiteral("Qty"));
            QVERIFY(!codes.isEmpty());
            QCOMPARE(names.size(), codes.size());
            QCOMPARE(qtys.size(), codes.size());
            // first and lastRow carry the row range from page to page, so sumQty can recompute
            // each footer's sum.
            const int first = lastRow + 1;
            for (int k = 0; k < codes.size(); ++k) {
                // Codes are R plus the zero-padded row, so mid(1) recovers the row number.
                const int row = codes[k].mid(1).toInt();
                QCOMPARE(row, lastRow + 1); // in order, none missing
                lastRow = row;
                QCOMPARE(names[k], QStringLiteral("名称") + codes[k]);
                QCOMPARE(qtys[k].toDouble(), row * 1.5);
                QVERIFY(!seen.contains(codes[k]));
                seen.insert(codes[k]);
            }
            // Rows lie between the column titles and the page footer.
            for (const TDrawItem &i : page.Items) {
                if (i.Source != QLatin1String("Code") && i.Source != QLatin1String("Name")
                    && i.Source != QLatin1String("Qty"))
                    continue;
                QVERIFY(i.Rect.top() >= head->Rect.bottom());
                QVERIFY2(i.Rect.bottom() <= foot->Rect.top(), qPrintable(i.Text));
                // Rows must also stay inside the printable area: the page height less the 10 mm
                // bottom margin, with 0.01 units allowed for rounding.
                QVERIFY(i.Rect.bottom() <= page.Size.height() - 10 * UnitsPerMm + 0.01);
            }
            // The footer sum covers only the rows on this page and uses the 0.00 format.
            QCOMPARE(foot->Text, QStringLiteral("第%1/%2页 本页合计:%3")
                                     .arg(no)
                                     .arg(total)
                                     .arg(QString::number(sumQty(first, lastRow), 'f', 2)));
            // The grand total only once, on the last page, above the footer.
            const QStringList totals = textsOf(page, QStringLiteral("Total"));
            if (n + 1 < total) {
                QVERIFY(totals.isEmpty());
            } else {
                QCOMPARE(totals, QStringList{QStringLiteral("总计:30,150.00")});
                QVERIFY(firstText(page, QStringLiteral("Total"))->Rect.bottom() <= foot->Rect.top());
            }
        }
        QCOMPARE(seen.size(), 200);
        // Checks the literal in the expected total: 1.5 * 200 * 201 / 2 = 30150.
        QCOMPARE(sumQty(1, 200), 30150.0);
    }

    void rowHeightSetsRowsPerPage()
    {
        // A4 at 10 mm margins: 1047.9 units; header 30 + titles 22, footer 26.
        auto goods = MakeGoods(200);
        auto t = listTemplate();
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();
        // int() truncates, so a partial row's worth of space stays empty. The summary is not
        // subtracted because it prints only at the end of the report.
        const double body = (297 - 20) * UnitsPerMm - 30 - 22 - 26;
        QCOMPARE(textsOf(pages[0], QStringLiteral("Code")).size(), int(body / 20));
    }

    void columnTitlesStayWithTheirFirstRow()
    {
        // A title leaving room for the column titles (22) but not for them and a row (42).
        auto goods = MakeGoods(3);
        auto t = listTemplate();
        TReportPage *p = t->Pages[0].get();
        // ContentRect is the area inside the margins; taking away the page header and page footer
        // leaves the height of the body.
        const double room = p->ContentRect().height() - 30 - 26; // page header, page footer
        // A title of height room - 30 leaves 30 units below it on page 1. The checks expect no
        // column titles there, because the titles are not printed without a row beneath them.
        AddMemo(p->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 0, room - 30),
                QStringLiteral("Big"), 0, 0, 100, 20, QStringLiteral("大标题"));
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(textsOf(pages[0], QStringLiteral("Big")), QStringList{QStringLiteral("大标题")});
        QVERIFY(textsOf(pages[0], QStringLiteral("HCode")).isEmpty());
        QCOMPARE(textsOf(pages[1], QStringLiteral("HCode")), QStringList{QStringLiteral("编码")});
        QCOMPARE(textsOf(pages[1], QStringLiteral("Code")),
                 (QStringList{QStringLiteral("R001"), QStringLiteral("R002"), QStringLiteral("R003")}));
        // On page 2 the page header shows both the page number and the total of 2.
        QCOMPARE(textsOf(pages[1], QStringLiteral("Title")), QStringList{QStringLiteral("商品清单 第2页 共2页")});
    }

    void groups()
    {
        // 120 rows in three categories of 40 (rows 1-40, 41-80, 81-120), so each group's header,
        // rows and footer can be predicted exactly.
        auto goods = MakeGoods(120, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        auto t = listTemplate();
        TReportPage *p = t->Pages[0].get();
        using K = TReportBand::Kind;
        TReportBand *gh = p->AddBand(K::GroupHeader, QStringLiteral("GroupHeader1"), 65, 22);
        // The condition is written without angle brackets here and with them in
        // groupPerPageWithLineNumbers; both forms are expected to break groups on Category.
        gh->Condition = QStringLiteral("d0.\"Category\"");
        gh->ReprintOnNewPage = true;
        // COUNT in the group header must already give the group's 40 rows, even though those rows
        // print after the header.
        AddMemo(gh, QStringLiteral("GH"), 0, 0, 500, 22, QStringLiteral("类别:[d0.\"Category\"] 共[COUNT(MasterData1)]行"));
        TMemoView *gf = AddMemo(p->AddBand(K::GroupFooter, QStringLiteral("GroupFooter1"), 100, 22),
                                QStringLiteral("GF"), 0, 0, 500, 22,
                                QStringLiteral("[d0.\"Category\"]小计:[SUM(<d0.\"Qty\">)]"));
        gf->DisplayKind = TMemoView::FormatKind::Numeric;
        // One decimal: group 1 covers rows 1..40, so 1.5 * 820 = 1230.0.
        gf->DisplayFormat = QStringLiteral("0.0");
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();

        // The bands in print order: header, its 40 rows, footer; per group.
        QStringList sequence;
        for (const TRenderedPage &page : pages)
            for (const TDrawItem &i : page.Items)
                if (i.ItemKind == TDrawItem::Kind::Text
                    && (i.Source == QLatin1String("GH") || i.Source == QLatin1String("GF")
                        || i.Source == QLatin1String("Code")))
                    sequence << (i.Source == QLatin1String("Code") ? QStringLiteral("row") : i.Text);
        QStringList expected;
        const QStringList cats{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        int printedHeaders = 0;
        for (int g = 0; g < 3; ++g) {
            expected << QStringLiteral("类别:%1 共40行").arg(cats[g]);
            for (int k = 0; k < 40; ++k)
                expected << QStringLiteral("row");
            expected << QStringLiteral("%1小计:%2").arg(cats[g], QString::number(sumQty(g * 40 + 1, g * 40 + 40), 'f', 1));
        }
        // Continuation pages repeat the open group's header: drop repeats to compare.
        QStringList deduped;
        for (const QString &s : sequence) {
            // Each group has a different category, so a header text seen before can only be a
            // reprint on a continuation page.
            if (s.startsWith(QStringLiteral("类别")) && deduped.contains(s)) {
                ++printedHeaders;
                continue;
            }
            deduped << s;
        }
        QCOMPARE(deduped, expected);
        QVERIFY(pages.size() > 2);
        QVERIFY(printedHeaders > 0); // a group ran over a page and was headed again
        // The grand total still covers all 120 rows: 1.5 * 120 * 121 / 2 = 10890.
        QCOMPARE(textsOf(pages.last(), QStringLiteral("Total")), QStringList{QStringLiteral("总计:10,890.00")});
    }

    void groupPerPageWithLineNumbers()
    {
        auto goods = MakeGoods(9, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        auto t = listTemplate();
        TReportPage *p = t->Pages[0].get();
        TReportBand *gh = p->AddBand(TReportBand::Kind::GroupHeader, QStringLiteral("GroupHeader1"), 65, 22);
        gh->Condition = QStringLiteral("<d0.\"Category\">");
        // Each three-row group starts a new page, giving exactly three pages.
        gh->StartNewPage = true;
        AddMemo(gh, QStringLiteral("GH"), 0, 0, 500, 22, QStringLiteral("[d0.\"Category\"]"));
        // [Line] numbers rows across the whole report, not per group: page 2 shows 4, 5 and 6.
        AddMemo(p->FindBand(QStringLiteral("MasterData1")), QStringLiteral("No"), 500, 0, 50, 20, QStringLiteral("[Line]"));
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();
        QCOMPARE(pages.size(), 3);
        const QStringList cats{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(textsOf(pages[n], QStringLiteral("GH")), QStringList{cats[n]});
            QCOMPARE(textsOf(pages[n], QStringLiteral("No")),
                     (QStringList{QString::number(n * 3 + 1), QString::number(n * 3 + 2), QString::number(n * 3 + 3)}));
            // Page footer sums follow the groups; page 1 holds rows 1..3 and shows 9.00.
            QCOMPARE(textsOf(pages[n], QStringLiteral("Foot")),
                     QStringList{QStringLiteral("第%1/3页 本页合计:%2")
                                     .arg(n + 1)
                                     .arg(QString::number(sumQty(n * 3 + 1, n * 3 + 3), 'f', 2))});
        }
    }

    void stretchedMemoPushesTheBand()
    {
        auto goods = MakeGoods(3);
        // Cursor index 1 is the second row, so only R002 gets the long name.
        goods->SetRecNo(1);
        goods->Edit();
        goods->FieldByName(QStringLiteral("Name"))
            ->SetValue(QStringLiteral("很长的商品名称需要折行显示才能完整地打印出来并且不能截断任何一个字"));
        goods->Post();
        auto t = listTemplate();
        TReportBand *data = t->Pages[0]->FindBand(QStringLiteral("MasterData1"));
        auto *name = static_cast<TMemoView *>(data->FindObject(QStringLiteral("Name")));
        // At width 120 the long name has to wrap; ActualHeight grows this memo to fit its lines
        // and pushes the rest of the band down.
        name->Width = 120;
        name->StretchMode = TMemoView::Stretch::ActualHeight;
        // MaxHeight makes Code take the stretched row's full height, so its frame spans the whole
        // row.
        static_cast<TMemoView *>(data->FindObject(QStringLiteral("Code")))->StretchMode = TMemoView::Stretch::MaxHeight;
        TReportData d;
        d.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, d).Render();
        const TRenderedPage &page = pages[0];
        QList<double> codeTops;
        for (const TDrawItem &i : page.Items)
            if (i.ItemKind == TDrawItem::Kind::Text && i.Source == QLatin1String("Code"))
                codeTops << i.Rect.top();
        QCOMPARE(codeTops.size(), 3);
        const QStringList nameLines = textsOf(page, QStringLiteral("Name"));
        // Each wrapped line of Name is its own text item; rows 1 and 3 are short, so the rest
        // belong to row 2.
        const int lines = int(nameLines.size()) - 2; // rows 1 and 3 take one line each
        QVERIFY(lines >= 3);
        // Joining row 2's lines rebuilds the full name, so wrapping loses no characters.
        QCOMPARE(nameLines.mid(1, lines).join(QString()), goods->FieldByName(QStringLiteral("Name"))->AsString());
        // A single-line item's height gives the line height used for the expected height of the
        // stretched row.
        const double lineHeight = firstText(page, QStringLiteral("Name"))->Rect.height();
        // Row 1 is not stretched, so row 2 starts 20 units lower; row 3 starts lines * lineHeight
        // + 2 below row 2.
        QCOMPARE(codeTops[1] - codeTops[0], 20.0);
        QVERIFY(qAbs(codeTops[2] - codeTops[1] - (lines * lineHeight + 2)) < 0.01);
        // The max-height neighbour's left frame line runs down the whole stretched row.
        double longest = 0;
        // Only vertical frame lines of Code (dx of 0) count, and the longest one is the side that
        // runs down the stretched row.
        for (const TDrawItem &i : page.Items)
            if (i.ItemKind == TDrawItem::Kind::Line && i.Source == QLatin1String("Code") && i.Line.dx() == 0)
                longest = std::max(longest, qAbs(i.Line.dy()));
        QVERIFY(qAbs(longest - (lines * lineHeight + 2)) < 0.01);
    }

    void barcode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("code128") << int(TBarcodeView::Type::Code128) << "XB-2026-0042" << "XB-2026-0042";
        // EAN-13 check digit: digits in odd positions weigh 1 and digits in even positions weigh
        // 3. For 690123456789 the sum is 26 + 3 * 34 = 128, so the check digit is 10 - 8 = 2.
        QTest::newRow("ean13 gets its check digit") << int(TBarcodeView::Type::Ean13) << "690123456789"
                                                    << "6901234567892";
        QTest::newRow("ean13 other") << int(TBarcodeView::Type::Ean13) << "590123412345" << "5901234123457";
        // The QR text is the data unchanged, non-ASCII characters included.
        QTest::newRow("qr") << int(TBarcodeView::Type::QR) << "湘博 PO-001" << "湘博 PO-001";
    }
    void barcode()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(QString, text);
        TReportTemplate t;
        TReportBand *b = t.AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("T"), 0, 120);
        auto bc = std::make_unique<TBarcodeView>();
        bc->Name = QStringLiteral("Bar");
        bc->Left = 50;
        bc->Top = 10;
        bc->Width = 200;
        bc->Height = 100;
        bc->BarType = TBarcodeView::Type(type);
        // Barcode data goes through the same substitution as memo text; here the variable Code
        // supplies it.
        bc->Text = QStringLiteral("[u.\"Code\"]");
        b->Add(std::move(bc));
        TReportData d;
        d.AddVar(QStringLiteral("Code"), data);
        TReportRenderer r(t, d);
        const TRenderedPages pages = r.Render();
        QVERIFY(r.Errors().isEmpty());
        const TDrawItem *bars = nullptr;
        for (const TDrawItem &i : pages[0].Items)
            if (i.ItemKind == TDrawItem::Kind::Bars)
                bars = &i;
        QVERIFY(bars);
        QCOMPARE(bars->Text, text);
        // More than ten bars rules out an empty or trivial symbol.
        QVERIFY(bars->Bars.size() > 10);
        // Every bar must lie inside the object's box, shifted by the 10 mm left and top margins,
        // allowing 0.01 units for rounding.
        const QRectF box = QRectF(50, 10, 200, 100).translated(pages[0].Size.width() > 0 ? 10 * UnitsPerMm : 0,
                                                                10 * UnitsPerMm);
        for (const QRectF &bar : bars->Bars)
            QVERIFY(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bar));
        // A QR symbol is drawn square.
        if (TBarcodeView::Type(type) == TBarcodeView::Type::QR)
            QVERIFY(qAbs(bars->Rect.width() - bars->Rect.height()) < 0.01);
        // An EAN-13 symbol also prints its digits as text items of the same object, and joined
        // they give the 13-digit text.
        if (TBarcodeView::Type(type) == TBarcodeView::Type::Ean13) // the digits under the bars
            QCOMPARE(textsOf(pages[0], QStringLiteral("Bar")).join(QString()), text);
    }

    void badBarcodeDataIsReported()
    {
        TReportTemplate t;
        auto bc = std::make_unique<TBarcodeView>();
        bc->Name = QStringLiteral("Bar");
        bc->Width = 200;
        bc->Height = 80;
        bc->BarType = TBarcodeView::Type::Ean13;
        bc->Text = QStringLiteral("6901234567890"); // wrong check digit (2)
        t.AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("T"), 0, 100)->Add(std::move(bc));
        TReportData d;
        TReportRenderer r(t, d);
        const TRenderedPages pages = r.Render();
        // Bad symbol data yields one recorded error and no Bars item, instead of an exception.
        QCOMPARE(r.Errors().size(), 1);
        for (const TDrawItem &i : pages[0].Items)
            QVERIFY(i.ItemKind != TDrawItem::Kind::Bars);
    }

    void saveLoadSaveIsByteStable()
    {
        auto t = listTemplate();
        TReportPage *p = t->Pages[0].get();
        // Non-default page settings, together with a width that has many decimals below, check
        // that values are written back without loss.
        p->Landscape = true;
        p->LeftMargin = 12.5;
        TReportBand *title = p->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 0, 100);
        // Quotes, an ampersand, angle brackets, CRLF and a tab in the text must survive XML
        // escaping in both directions.
        TMemoView *m = AddMemo(title, QStringLiteral("Memo1"), 1.5, 2.25, 377.95275590551, 40,
                               QStringLiteral("第一行 \"引号\" & <尖括号>\r\n第二行\t[u.\"u_Company\"]"));
        m->Font.Height = -16;
        m->Font.Style = 1;
        m->Fill = QColor(255, 255, 0);
        m->VAlignment = TMemoView::VAlign::Center;
        auto line = std::make_unique<TLineView>();
        line->Name = QStringLiteral("Line1");
        line->Width = 300;
        line->Frame.Width = 2;
        title->Add(std::move(line));
        auto shape = std::make_unique<TShapeView>();
        shape->Name = QStringLiteral("Shape1");
        shape->Shape = TShapeView::Kind::Ellipse;
        shape->Fill = Qt::red;
        title->Add(std::move(shape));
        auto pic = std::make_unique<TPictureView>();
        pic->Name = QStringLiteral("Picture1");
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::blue);
        pic->SetImage(img);
        title->Add(std::move(pic));
        auto bc = std::make_unique<TBarcodeView>();
        bc->Name = QStringLiteral("Barcode1");
        bc->BarType = TBarcodeView::Type::QR;
        bc->Text = QStringLiteral("[d0.\"Code\"]");
        title->Add(std::move(bc));

        // Comparing whole byte arrays also catches attribute order or number text that changes
        // between rounds.
        const QByteArray first = t->SaveToXml();
        TReportTemplate loaded;
        loaded.LoadFromXml(first);
        const QByteArray second = loaded.SaveToXml();
        QCOMPARE(second, first);

        // And the content survived, not just the bytes.
        TReportBand *b = loaded.Pages[0]->FindBand(QStringLiteral("ReportTitle1"));
        QVERIFY(b);
        auto *memo = dynamic_cast<TMemoView *>(b->FindObject(QStringLiteral("Memo1")));
        QVERIFY(memo);
        QCOMPARE(memo->Text, m->Text);
        QCOMPARE(memo->Width, 377.95275590551);
        QCOMPARE(memo->Fill, QColor(255, 255, 0));
        QCOMPARE(memo->Font.Style, 1);
        QCOMPARE(memo->VAlignment, TMemoView::VAlign::Center);
        QCOMPARE(loaded.Pages[0]->LeftMargin, 12.5);
        QVERIFY(loaded.Pages[0]->Landscape);
        auto *pic2 = dynamic_cast<TPictureView *>(b->FindObject(QStringLiteral("Picture1")));
        QVERIFY(pic2);
        QCOMPARE(pic2->Image().size(), QSize(8, 4));
        // The image survives as pixels, checked by its size and one pixel's colour.
        QCOMPARE(QColor(pic2->Image().pixel(1, 1)), QColor(Qt::blue));
        QCOMPARE(dynamic_cast<TBarcodeView *>(b->FindObject(QStringLiteral("Barcode1")))->BarType,
                 TBarcodeView::Type::QR);
        QVERIFY(loaded.Pages[0]->FindBand(QStringLiteral("Header1"))->ReprintOnNewPage);
    }

    void unknownPartsAreKept()
    {
        // A template file holding parts the engine draws nothing for: a data page, a check box,
        // extra attributes, a format list, a child band and report-level variables.
        const QByteArray file =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<TfrxReport Version=\"3.19\" ScriptLanguage=\"PascalScript\">\n"
            "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
            "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"60\" Left=\"0\" Top=\"18.89765\" Width=\"718.1107\">\n"
            "      <TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" Font.Charset=\"134\" Rotation=\"0\" Text=\"[u.&#34;u_Company&#34;]&#13;&#10;二行\">\n"
            "        <Formats Count=\"1\"><Item Kind=\"fkNumeric\">%2.2n</Item></Formats>\n"
            "      </TfrxMemoView>\n"
            "      <TfrxCheckBoxView Name=\"CheckBox1\" Left=\"310\" Top=\"0\" Width=\"20\" Height=\"20\" Checked=\"True\"/>\n"
            "      <TfrxShapeView Name=\"Shape1\" Left=\"0\" Top=\"30\" Width=\"50\" Height=\"20\" Shape=\"skTriangle\"/>\n"
            "    </TfrxReportTitle>\n"
            "    <TfrxChild Name=\"Child1\" Height=\"20\" Top=\"100\"/>\n"
            "  </TfrxReportPage>\n"
            "  <Variables><Item Name=\"Extra\" Value=\"1\"/></Variables>\n"
            "</TfrxReport>\n";
        TReportTemplate t;
        t.LoadFromXml(file);
        const QByteArray saved = t.SaveToXml();
        // Each fragment must appear verbatim in the saved XML. The last one also pins attribute
        // order and number text as written, e.g. 18.89765.
        for (const char *kept : {"<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>",
                                 "<TfrxCheckBoxView Name=\"CheckBox1\" Left=\"310\" Top=\"0\" Width=\"20\" "
                                 "Height=\"20\" Checked=\"True\"/>",
                                 "<Item Kind=\"fkNumeric\">%2.2n</Item>", "Font.Charset=\"134\"", "Rotation=\"0\"",
                                 "PaperSize=\"9\"", "ScriptLanguage=\"PascalScript\"", "Shape=\"skTriangle\"",
                                 "<TfrxChild Name=\"Child1\" Height=\"20\" Top=\"100\"/>",
                                 "<Item Name=\"Extra\" Value=\"1\"/>",
                                 // as the file had it: order and text
                                 "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"60\" Left=\"0\" Top=\"18.89765\" "
                                 "Width=\"718.1107\">"})
            QVERIFY2(saved.contains(kept), kept);
        TReportTemplate again;
        again.LoadFromXml(saved);
        // A second load and save must also be byte-stable.
        QCOMPARE(again.SaveToXml(), saved);

        // Unknown objects are not drawn; the known memo is.
        TReportData d;
        d.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博"));
        TReportRenderer r(again, d);
        const TRenderedPages pages = r.Render();
        QCOMPARE(pages.size(), 1);
        // The entity-encoded CR LF in Text splits the memo into two printed lines, and the encoded
        // quotes form the variable reference.
        QCOMPARE(textsOf(pages[0], QStringLiteral("Memo1")), (QStringList{QStringLiteral("湘博"), QStringLiteral("二行")}));
        // Every item, frame lines included, must come from Memo1, so neither the check box nor the
        // triangle shape draws anything.
        for (const TDrawItem &i : pages[0].Items)
            QVERIFY(i.Source == QLatin1String("Memo1"));
    }

    void badFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The cases are no bytes, bytes that are not XML, XML with a different root element, and
        // XML cut off before its end tags.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("FR3 binary \x01\x02");
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><html/>");
        QTest::newRow("truncated") << QByteArray("<TfrxReport><TfrxReportPage Name=\"P\">");
    }
    void badFileIsRefused()
    {
        QFETCH(QByteArray, file);
        TReportTemplate t;
        t.AddPage();
        QVERIFY_THROWS_EXCEPTION(EReportError, t.LoadFromXml(file));
        QCOMPARE(t.Pages.size(), size_t(1)); // unchanged
    }

    void exports()
    {
        auto goods = MakeGoods(100);
        auto t = listTemplate();
        TReportData data;
        data.AddDataSet(QStringLiteral("d0"), goods.get());
        const TRenderedPages pages = TReportRenderer(*t, data).Render();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        // The written file must begin with the PDF header.
        QVERIFY(TReportPainter::SavePdf(pages, pdf, QStringLiteral("清单")));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Page objects are counted by /Type /Page followed by a newline, CR, space or >, so /Type
        // /Pages entries are not counted; the count must equal the number of rendered pages.
        QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
                     + bytes.count("/Type /Page>")),
                 int(pages.size()));
        // SaveImages writes one file per page at the given dots per inch and returns their paths.
        const QStringList files = TReportPainter::SaveImages(pages, dir.filePath(QStringLiteral("list.png")), 40);
        QCOMPARE(files.size(), pages.size());
        const QImage first(files.first());
        // A4 at 40 dpi: 210 / 25.4 * 40 = 330.7 and 297 / 25.4 * 40 = 467.7, which round to 331 x
        // 468 pixels.
        QCOMPARE(first.size(), QSize(qRound(210 / 25.4 * 40), qRound(297 / 25.4 * 40)));
        // Something dark was drawn where the first row's frame is.
        bool dark = false;
        // A pixel with qGray below 100 counts as dark, and the scan stops at the first one.
        for (int x = 0; x < first.width() && !dark; ++x)
            for (int y = 0; y < first.height() && !dark; ++y)
                dark = qGray(first.pixel(x, y)) < 100;
        QVERIFY(dark);
        // JPEG output at 30 dpi must likewise give one file per page.
        QVERIFY(TReportPainter::SaveImages(pages, dir.filePath(QStringLiteral("list.jpg")), 30).size() == pages.size());
    }
};

XIANGBO_TEST(TestReportEngine);
#include "tst_reportengine.moc"
