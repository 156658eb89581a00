// Renders a 5,000-row list template (company title, repeated column titles,
// framed rows, page footer with page sums, grand total) and writes it as PDF;
// prints pages per second for the layout alone and for layout plus PDF.
//   xiangbo-report-bench [out.pdf]   keeps the PDF when a path is given
#include "BenchSupport.h"
#include "data/MemDataSet.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportRenderer.h"
#include "print/engine/ReportTemplate.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// The number of goods rows fillGoods appends. The page count printed at the end comes from how the
// renderer breaks these rows over pages.
constexpr int kRows = 5000;
// Each timing is the best of three runs, and bestOf turns BestOf's milliseconds into seconds.
constexpr int kRepeats = 3;

// In seconds.
double bestOf(const std::function<void()> &work) { return BestOf(kRepeats, work).Wall / 1000.0; }

// Adds a memo as tall as its band and hands ownership to the band through Add. The name comes from
// the band name and how many objects the band already holds: the third memo on "Header1" is
// "MHeader1_2". The frame is all sides unless the caller passes another value.
TMemoView *memo(TReportBand *band, double left, double width, const QString &text, int frame = TReportFrame::All)
{
    auto m = std::make_unique<TMemoView>();
    m->Name = QStringLiteral("M%1_%2").arg(band->Name).arg(band->Objects.size());
    m->Left = left;
    m->Width = width;
    m->Height = band->Height;
    m->Text = text;
    m->Frame.Typ = frame;
    m->VAlignment = TMemoView::VAlign::Center;
    return static_cast<TMemoView *>(band->Add(std::move(m)));
}

void buildTemplate(TReportTemplate &t)
{
    using K = TReportBand::Kind;
    TReportPage *p = t.AddPage();
    TReportBand *title = p->AddBand(K::ReportTitle, QStringLiteral("ReportTitle1"), 0, 40);
    // The company name comes from the report variable u_Company that main registers.
    TMemoView *company = memo(title, 0, 718, QStringLiteral("[u.\"u_Company\"] 商品清单"), 0);
    company->Font.Height = -20;
    company->Font.Style = 1;
    company->HAlignment = TMemoView::HAlign::Center;
    TReportBand *ph = p->AddBand(K::PageHeader, QStringLiteral("PageHeader1"), 50, 22);
    memo(ph, 0, 400, QStringLiteral("制表人:[u.\"u_Operator\"]  日期:[Date]"), 0);
    memo(ph, 400, 318, QStringLiteral("第[Page]页 共[TotalPages]页"), 0)->HAlignment = TMemoView::HAlign::Right;
    TReportBand *header = p->AddBand(K::Header, QStringLiteral("Header1"), 80, 22);
    // The column titles are set to print again on each new page.
    header->ReprintOnNewPage = true;
    const QStringList titles{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"),
                             QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")};
    // The widths sum to 718 (90+200+118+90+100+120). That matches the title, the page footer and
    // the summary (200+518). The columns start at x = 0, 90, 290, 408, 498 and 598.
    const double widths[] = {90, 200, 118, 90, 100, 120};
    double x = 0;
    for (int i = 0; i < titles.size(); ++i) {
        TMemoView *m = memo(header, x, widths[i], titles[i]);
        m->HAlignment = TMemoView::HAlign::Center;
        m->Fill = QColor(230, 230, 230);
        x += widths[i];
    }
    TReportBand *data = p->AddBand(K::MasterData, QStringLiteral("MasterData1"), 110, 20);
    // "d0" must match the name main gives the goods set in AddDataSet, because every [d0."…"]
    // expression refers to it.
    data->DataSetName = QStringLiteral("d0");
    const QStringList fields{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Model"),
                             QStringLiteral("Qty"),  QStringLiteral("Price"), QStringLiteral("Fund")};
    x = 0;
    for (int i = 0; i < fields.size(); ++i) {
        // For i = 3 the text is [d0."Qty"]. Columns 3 to 5 (Qty, Price, Fund) are right aligned.
        TMemoView *m = memo(data, x, widths[i], QStringLiteral("[d0.\"%1\"]").arg(fields[i]));
        if (i >= 3)
            m->HAlignment = TMemoView::HAlign::Right;
        x += widths[i];
    }
    TReportBand *pf = p->AddBand(K::PageFooter, QStringLiteral("PageFooter1"), 300, 22);
    TMemoView *pageSum = memo(pf, 0, 718, QStringLiteral("本页金额合计:[SUM(<d0.\"Fund\">)]"), TReportFrame::Top);
    pageSum->DisplayKind = TMemoView::FormatKind::Numeric;
    pageSum->DisplayFormat = QStringLiteral("#,##0.00");
    TReportBand *summary = p->AddBand(K::ReportSummary, QStringLiteral("ReportSummary1"), 200, 22);
    // COUNT refers to the data band by the name given to it above, MasterData1.
    memo(summary, 0, 200, QStringLiteral("共[COUNT(MasterData1)]行"));
    TMemoView *total = memo(summary, 200, 518, QStringLiteral("金额总计:[SUM(<d0.\"Fund\">)]"));
    total->HAlignment = TMemoView::HAlign::Right;
    total->DisplayKind = TMemoView::FormatKind::Numeric;
    total->DisplayFormat = QStringLiteral("#,##0.00");
}

void fillGoods(TMemDataSet &ds)
{
    // Values are later set by index, so this order of AddField calls fixes which column is 0 to 5.
    ds.AddField(QStringLiteral("Code"), TFieldType::String, 20);
    ds.AddField(QStringLiteral("Name"), TFieldType::String, 100);
    ds.AddField(QStringLiteral("Model"), TFieldType::String, 50);
    ds.AddField(QStringLiteral("Qty"), TFieldType::Float);
    ds.AddField(QStringLiteral("Price"), TFieldType::Currency)->DisplayFormat = QStringLiteral(",0.00");
    ds.AddField(QStringLiteral("Fund"), TFieldType::Currency)->DisplayFormat = QStringLiteral(",0.00");
    ds.CreateDataSet();
    for (int r = 1; r <= kRows; ++r) {
        ds.Append();
        // For example, r = 1 gives qty 2, price 4.5 and Fund 9, while r = 17 gives qty 1, price
        // 20.5 and Fund 20.5.
        const double qty = r % 17 + 1, price = 3.5 + r % 29;
        // The code is zero-padded to five digits, so r = 42 gives "G00042".
        ds.Fields(0)->SetValue(QStringLiteral("G%1").arg(r, 5, 10, QLatin1Char('0')));
        ds.Fields(1)->SetValue(QStringLiteral("不锈钢六角螺栓 %1 号").arg(r % 40));
        ds.Fields(2)->SetValue(QStringLiteral("M%1×%2").arg(6 + r % 10).arg(20 + r % 50));
        ds.Fields(3)->SetValue(qty);
        ds.Fields(4)->SetValue(price);
        ds.Fields(5)->SetValue(qty * price);
        ds.Post();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used only when the caller has not chosen one, so the run needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TMemDataSet goods;
    fillGoods(goods);
    TReportTemplate t;
    buildTemplate(t);
    TReportData data;
    data.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博机械制造有限公司"));
    data.AddVar(QStringLiteral("u_Operator"), QStringLiteral("admin"));
    data.AddDataSet(QStringLiteral("d0"), &goods);

    // The temporary directory and the default PDF in it are removed when main returns. A path
    // given on the command line is kept.
    QTemporaryDir dir;
    const QString pdf = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("list.pdf"));
    TRenderedPages pages;
    // This times only layout. Each run replaces pages, so the last run's result remains.
    const double layout = bestOf([&] { pages = TReportRenderer(t, data).Render(); });
    const double whole = bestOf([&] {
        pages = TReportRenderer(t, data).Render();
        // A failed write is reported on each repeat, and that run still counts in the timing.
        if (!TReportPainter::SavePdf(pages, pdf))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
    });
    std::printf("%d rows -> %d pages\n", kRows, int(pages.size()));
    // Pages per second is the page count divided by seconds: 200 pages in 0.5 s gives 400.
    std::printf("layout only:  %8.1f ms  %8.1f pages/s\n", layout * 1000, pages.size() / layout);
    std::printf("layout + PDF: %8.1f ms  %8.1f pages/s\n", whole * 1000, pages.size() / whole);
    return 0;
}
