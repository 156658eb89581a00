/*
 * Checks the list templates built from a data set's fields: what a rendered list prints on one
 * page or many, how a wide list is laid out, and how a default template is stored once per report
 * group and kept up to date. Each test starts from an emptied report table with a company name
 * set. It then builds or stores a template, renders it through TProjRep with the fixture's
 * purchase list registered, and checks the texts of the rendered pages or the saved PDF.
 */
#include "ListFixtures.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportPainter.h"
#include "session/Company.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QtTest>

namespace {

// Runs pdfinfo on the file and reads the number after "Pages:"; gives -1 when the process does not
// finish or prints no such line, so the page-count comparison then fails.
int PdfPageCount(const QString &fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fileName});
    if (!p.waitForFinished())
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Counts whole-text matches only, so a caption inside a longer text is not counted.
int CountOf(const QStringList &texts, const QString &text) { return int(texts.count(text)); }

} // namespace

class TestDefaultTemplates : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    // The company name is set here because the list prints it, and listRendersRowsAndSums expects
    // it exactly once across all pages.
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->ExecSql(QStringLiteral("delete from report"));
        Company.CompanyName = QStringLiteral("祥波贸易有限公司");
        Company.Tel = QStringLiteral("0571-8888");
    }
    // Clears the global company and operator so no state carries into the next test.
    void cleanup()
    {
        Company.Clear();
        CurOperator.Clear();
        db.reset();
    }

    // The list's rows, captions and totals as printed, on one page and
    // across pages (captions on every page, the total once, on the last).
    void listRendersRowsAndSums_data()
    {
        // Expected sums follow from the fixture, where Qty is the row number and Amount is row ×
        // 10.25. Three rows give 1+2+3 = 6 and 6 × 10.25 = 61.50. 120 rows give 120·121/2 = 7260
        // and 7260 × 10.25 = 74,415.00, printed with the ",0.00" thousands separator.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("qtySum");
        QTest::addColumn<QString>("amountSum");
        QTest::newRow("three rows") << 3 << "6" << "61.50";
        QTest::newRow("120 rows over pages") << 120 << "7260" << "74,415.00";
    }
    void listRendersRowsAndSums()
    {
        QFETCH(int, rows);
        QFETCH(QString, qtySum);
        QFETCH(QString, amountSum);
        auto ds = MakePurchaseList(rows);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        QVERIFY(!pages.isEmpty());
        // Forty rows is the dividing count here: 3 rows must stay on one page and 120 must spill
        // onto more.
        QCOMPARE(pages.size() > 1, rows > 40);

        QStringList all;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList texts = pages[p].Texts();
            all += texts;
            // Each column caption appears exactly once on every page, and the hidden Note field's
            // caption never appears.
            for (const QString &caption : {QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                           QStringLiteral("金额")})
                QCOMPARE(CountOf(texts, caption), 1);
            QVERIFY(!texts.contains(QStringLiteral("备注"))); // hidden field
            // Every page carries its own footer with its number and the page total; for example, p
            // = 1 with three pages expects page 2 of 3.
            QCOMPARE(CountOf(texts, QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages.size())), 1);
            // The total only under the last page's rows.
            QCOMPARE(texts.contains(QStringLiteral("合计")), p == pages.size() - 1);
        }
        // The title and the company name are printed once over all pages, not repeated per page.
        QCOMPARE(CountOf(all, QStringLiteral("祥波贸易有限公司")), 1);
        QCOMPARE(CountOf(all, QStringLiteral("采购清单")), 1);
        QVERIFY(!all.contains(QStringLiteral("内部")));
        // Each generated name matches exactly one text, so no row is lost or printed twice at a
        // page break.
        for (int r = 1; r <= rows; ++r)
            QCOMPARE(CountOf(all, QStringLiteral("螺丝钉P%1").arg(r, 3, 10, QLatin1Char('0'))), 1);
        const QStringList last = pages.last().Texts();
        // The sums are the two texts right after the total label on the last page: Qty first, then
        // Amount, in column order.
        const int total = int(last.indexOf(QStringLiteral("合计")));
        QCOMPARE(last.value(total + 1), qtySum);
        QCOMPARE(last.value(total + 2), amountSum);
        // Row 1's amount, 1 × 10.25, shows that per-row amounts use the same format.
        QVERIFY(all.contains(QStringLiteral("10.25")));
    }

    // Wide lists turn the paper and, if still too wide, shrink the columns.
    void wideListTurnsThePage()
    {
        // Twelve 20-character string fields; the test expects a data cell for each of them.
        TMemDataSet ds;
        for (int i = 0; i < 12; ++i)
            ds.AddField(QStringLiteral("F%1").arg(i), TFieldType::String, 20);
        ds.CreateDataSet();
        TReportTemplate report;
        BuildListTemplate(report, ds, QStringLiteral("宽表"));
        const TReportPage &page = *report.Pages.front();
        // Landscape is recognised as a paper width greater than its height.
        QVERIFY(page.PaperSizeMm().width() > page.PaperSizeMm().height());
        const TReportBand *data = nullptr;
        for (const auto &b : page.Bands)
            if (b->BandKind == TReportBand::Kind::MasterData)
                data = b.get();
        QVERIFY(data);
        // The data band is bound by name to the first registered data set, which the template
        // calls d0.
        QCOMPARE(data->DataSetName, QStringLiteral("d0"));
        QCOMPARE(int(data->Objects.size()), 12);
        const TReportObject &lastCell = *data->Objects.back();
        // The last cell's right edge must lie inside the printable width even with twelve columns;
        // 0.01 allows for rounding in the computed widths.
        QVERIFY(lastCell.Left + lastCell.Width <= page.ContentRect().width() + 0.01);
    }

    void ensureDefaultAddsOnlyToAnEmptyGroup()
    {
        // A list template is stored only while group 1028 has none, and its new id is returned.
        // Later calls for that group return 0, and so does EnsureDefaultTemplate with any builder.
        auto ds = MakePurchaseList(2);
        const int id = EnsureListTemplate(1028, *ds, QStringLiteral("供应商列表"));
        QCOMPARE(id, 1);
        QCOMPARE(EnsureListTemplate(1028, *ds, QStringLiteral("供应商列表")), 0);
        QCOMPARE(EnsureDefaultTemplate(1028, QStringLiteral("x"), [] { return QByteArray("never"); }), 0);
        // Another group is not affected by 1028's template.
        QCOMPARE(EnsureDefaultTemplate(1048, QStringLiteral("订单"), [] {
                     TReportTemplate r;
                     r.AddPage();
                     return r.SaveToXml();
                 }),
                 2);

        TRecordSet rs;
        // The stored row records the group and the shared default title, not the list's own title.
        rs.OpenSql(QStringLiteral("select GrpId,Title from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
        QCOMPARE(rs.DataSet()->Fields(0)->AsInteger(), 1028);
        QCOMPARE(rs.DataSet()->Fields(1)->AsString(), DefaultTemplateTitle);

        // The stored template prints the list.
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        // Preview loads the stored template by id and renders it against the registered data set;
        // 30.75 is the two rows' Amount total, (1+2) × 10.25.
        rep.Preview(id);
        QVERIFY(rep.RenderErrors().isEmpty());
        const QStringList texts = rep.Prepared().first().Texts();
        QVERIFY(texts.contains(QStringLiteral("供应商列表")));
        QVERIFY(texts.contains(QStringLiteral("螺丝钉P002")));
        QVERIFY(texts.contains(QStringLiteral("30.75")));
    }

    // The generated style follows the list at every print (a column shown
    // later is printed, one emptied later is left out) until the designer
    // saves it; a file saved from it keeps that state.
    void generatedStyleFollowsTheListUntilDesigned()
    {
        auto ds = MakePurchaseList(2);
        // Loads the stored template afresh and returns the Header1 captions in order, paired with
        // whether the template still counts as generated. Every header object is taken to be a
        // memo view.
        const auto captionsOf = [](int id) {
            TRep rep;
            rep.LoadTemplate(id);
            QStringList out;
            for (const auto &o : rep.Report().Pages[0]->FindBand(QStringLiteral("Header1"))->Objects)
                out << static_cast<const TMemoView *>(o.get())->Text;
            return std::make_pair(out, IsGenerated(rep.Report()));
        };
        const int id = EnsureListTemplate(1028, *ds, QStringLiteral("供应商列表"));
        QCOMPARE(captionsOf(id), std::make_pair(QStringList{QStringLiteral("编号"), QStringLiteral("商品名称"),
                                                            QStringLiteral("数量"), QStringLiteral("金额")},
                                                true));
        // Showing Note and emptying Name in every row changes which columns the list should print.
        ds->FieldByName(QStringLiteral("Note"))->Visible = true;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ds->Edit();
            ds->FieldByName(QStringLiteral("Name"))->SetValue(QVariant());
            ds->Post();
        }
        // The group already has a template, so 0 is returned. Reloading it afterwards shows Name
        // dropped as empty and Note appended last.
        QCOMPARE(EnsureListTemplate(1028, *ds, QStringLiteral("供应商列表")), 0);
        QCOMPARE(captionsOf(id), std::make_pair(QStringList{QStringLiteral("编号"), QStringLiteral("数量"),
                                                            QStringLiteral("金额"), QStringLiteral("备注")},
                                                true));

        // Saved from the designer: the operator's own, kept as it is.
        TRep designed;
        designed.LoadTemplate(id);
        // Removing the last caption and saving through TRep makes the template the operator's own,
        // so IsGenerated turns false.
        designed.Report().Pages[0]->FindBand(QStringLiteral("Header1"))->Objects.pop_back();
        designed.SaveTemplate();
        ds->FieldByName(QStringLiteral("Note"))->Visible = false;
        // Hiding Note again leaves the saved template alone: its captions stay as the designer
        // left them and the flag stays false.
        QCOMPARE(EnsureListTemplate(1028, *ds, QStringLiteral("供应商列表")), 0);
        QCOMPARE(captionsOf(id), std::make_pair(QStringList{QStringLiteral("编号"), QStringLiteral("数量"),
                                                            QStringLiteral("金额")},
                                                false));
    }

    // The PDF of a generated list has one page per prepared page.
    void pdfHasThePreparedPages()
    {
        // Ninety rows are enough for at least two pages.
        auto ds = MakePurchaseList(90);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("采购清单"));
        const TRenderedPages pages = rep.Render();
        QVERIFY(pages.size() >= 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(TReportPainter::SavePdf(pages, file));
        // The PDF must hold exactly one page per rendered page.
        QCOMPARE(PdfPageCount(file), int(pages.size()));
        // A copy for looking at by eye, when asked for.
        const QString keep = qEnvironmentVariable("XIANGBO_KEEP_LIST_PDF");
        if (!keep.isEmpty()) {
            auto small = MakePurchaseList(5);
            TProjRep r2;
            r2.AddDataSets({small.get()});
            BuildListTemplate(r2.Report(), *small, QStringLiteral("采购清单"));
            QVERIFY(TReportPainter::SavePdf(r2.Render(), keep));
        }
    }
};

XIANGBO_TEST(TestDefaultTemplates);
#include "tst_defaulttemplates.moc"
