// A page's paper as stored (landscape: the longer side across, whichever
// way a file stored it), and the objects a smaller page leaves outside:
// named, and brought back inside by scaling the layout.

#include "print/engine/MemoView.h"
#include "print/engine/PageFit.h"
#include "print/engine/ReportTemplate.h"

#include "support/TestMain.h"

#include <QtTest>

namespace {

TMemoView *addMemo(TReportBand *band, const QString &name, double left, double width, double height = 20)
{
    auto memo = std::make_unique<TMemoView>();
    memo->Name = name;
    memo->Left = left;
    memo->Width = width;
    memo->Height = height;
    memo->Font.Height = -13;
    return static_cast<TMemoView *>(band->Add(std::move(memo)));
}

// An A4 portrait form (190 mm of room, 718 units) with a title across the
// room and a line of four cells, the last reaching 700 units.
void buildForm(TReportTemplate &t)
{
    TReportPage *page = t.AddPage();
    TReportBand *title = page->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Title1"), 0, 40);
    addMemo(title, QStringLiteral("Heading"), 0, 700, 30);
    TReportBand *data = page->AddBand(TReportBand::Kind::MasterData, QStringLiteral("MasterData1"), 60, 20);
    for (int c = 0; c < 4; ++c)
        addMemo(data, QStringLiteral("Cell%1").arg(c + 1), 175 * c, 175);
}

} // namespace

class TestPageFit : public QObject {
    Q_OBJECT
private slots:
    void paperIsStoredAsPrinted_data()
    {
        QTest::addColumn<QSizeF>("listed");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("stored");
        QTest::newRow("A4 portrait") << QSizeF(210, 297) << false << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << QSizeF(210, 297) << true << QSizeF(297, 210);
        QTest::newRow("A5 landscape") << QSizeF(148, 210) << true << QSizeF(210, 148);
        QTest::newRow("A5 landscape given turned") << QSizeF(210, 148) << true << QSizeF(210, 148);
        QTest::newRow("wide continuous paper") << QSizeF(241, 140) << false << QSizeF(241, 140);
    }
    // Stored the way the program's own landscape templates are, read back
    // the same; the printed paper is the stored one.
    void paperIsStoredAsPrinted()
    {
        QFETCH(QSizeF, listed);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, stored);
        TReportTemplate t;
        t.AddPage()->SetPaper(listed.width(), listed.height(), landscape);
        TReportTemplate back;
        back.LoadFromXml(t.SaveToXml());
        const TReportPage &page = *back.Pages[0];
        QCOMPARE(QSizeF(page.PaperWidth, page.PaperHeight), stored);
        QCOMPARE(page.Landscape, landscape);
        QCOMPARE(page.PaperSizeMm(), stored);
    }

    // A file storing a landscape page with its portrait size prints turned.
    void portraitSizeWithLandscapeFlagIsTurned()
    {
        TReportTemplate t;
        t.LoadFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.9\">\n"
                      "<TfrxReportPage Name=\"Page1\" PaperWidth=\"148\" PaperHeight=\"210\" Orientation=\"poLandscape\"/>\n"
                      "</TfrxReport>\n");
        QCOMPARE(t.Pages[0]->PaperSizeMm(), QSizeF(210, 148));
    }

    void smallerPageNamesTheObjectsOutside_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QStringList>("outside");
        QTest::newRow("A4 portrait") << QSizeF(210, 297) << false << QStringList();
        QTest::newRow("A4 landscape") << QSizeF(210, 297) << true << QStringList();
        // 128 mm of room (484 units): the heading and the last two cells.
        QTest::newRow("A5 portrait") << QSizeF(148, 210) << false
                                     << QStringList{QStringLiteral("Title1: Heading"), QStringLiteral("MasterData1: Cell3"),
                                                    QStringLiteral("MasterData1: Cell4")};
        // 138 mm high: the cells fit across, nothing is taller.
        QTest::newRow("A5 landscape") << QSizeF(148, 210) << true << QStringList();
    }
    // Named band by band, and scaling brings every one of them inside.
    void smallerPageNamesTheObjectsOutside()
    {
        QFETCH(QSizeF, paper);
        QFETCH(bool, landscape);
        QFETCH(QStringList, outside);
        TReportTemplate t;
        buildForm(t);
        TReportPage &page = *t.Pages[0];
        page.SetPaper(paper.width(), paper.height(), landscape);
        QCOMPARE(TPageFit::ObjectsOutside(page), outside);
        const double factor = TPageFit::FitFactor(page);
        QCOMPARE(factor < 1, !outside.isEmpty());
        TPageFit::Scale(page, factor);
        QCOMPARE(TPageFit::ObjectsOutside(page), QStringList());
    }

    // Scaling keeps the look: places, sizes, band heights and text heights
    // shrink alike, the right edge lands on the page's.
    void scalingKeepsTheProportions()
    {
        TReportTemplate t;
        buildForm(t);
        TReportPage &page = *t.Pages[0];
        page.SetPaper(148, 210, false);
        const double room = page.ContentRect().width();
        const double factor = TPageFit::FitFactor(page);
        QVERIFY(std::abs(factor - room / 700) < 1e-9);
        TPageFit::Scale(page, factor);
        const TReportBand *data = page.FindBand(QStringLiteral("MasterData1"));
        const TReportObject *last = data->FindObject(QStringLiteral("Cell4"));
        QVERIFY(std::abs(last->Left + last->Width - room) < 1e-6);
        QVERIFY(std::abs(last->Left - 525 * factor) < 1e-6);
        QVERIFY(std::abs(data->Height - 20 * factor) < 1e-6);
        QVERIFY(std::abs(data->Top - 60 * factor) < 1e-6);
        QCOMPARE(static_cast<const TMemoView *>(last)->Font.Height, -int(std::lround(13 * factor)));
    }

    // A band taller than the new page's room is outside too.
    void tallBandOnAShortPage()
    {
        TReportTemplate t;
        TReportPage *page = t.AddPage();
        TReportBand *band = page->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Title1"), 0, 700);
        addMemo(band, QStringLiteral("Tall"), 0, 100, 700);
        QVERIFY(TPageFit::ObjectsOutside(*page).isEmpty());
        page->SetPaper(148, 210, true); // 128 mm high: 484 units
        QCOMPARE(TPageFit::ObjectsOutside(*page), QStringList{QStringLiteral("Title1: Tall")});
        TPageFit::Scale(*page, TPageFit::FitFactor(*page));
        QVERIFY(TPageFit::ObjectsOutside(*page).isEmpty());
    }
};

XIANGBO_TEST(TestPageFit);
#include "tst_pagefit.moc"
