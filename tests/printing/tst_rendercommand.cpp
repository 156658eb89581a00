// "xiangbo-admin render": a template file with decimal commas laid out to
// PDF and PNG, data from CSV files, warnings on the error stream.

#include "print/TemplateRender.h"
#include "print/engine/ReportAttr.h"

#include "support/TestMain.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// Margins and positions use decimal commas (20,5; 15,25; 100,5; 300,75), and the expected
// coordinates below reuse the same numbers with points. The data set name contains a space, the
// field names are quoted with &#34; entities, and the RichView is the object that cannot be drawn.
const char *const Template =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<TfrxReport Version=\"4.9\">\n"
    "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\n"
    "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"20,5\" RightMargin=\"10\" "
    "TopMargin=\"15,25\" BottomMargin=\"10\">\n"
    "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"18,89765\" Height=\"60,47248\">\n"
    " <TfrxMemoView Name=\"Mark\" Left=\"100,5\" Top=\"30,25\" Width=\"200\" Height=\"20\" GapX=\"2\" Text=\"MARKA\"/>\n"
    " <TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"20\"/>\n"
    "</TfrxReportTitle>\n"
    "<TfrxMasterData Name=\"MasterData1\" Top=\"120,5\" Height=\"20,5\" DataSetName=\"Order Lines\">\n"
    " <TfrxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" Text=\"[Order Lines.&#34;Item&#34;]\"/>\n"
    " <TfrxMemoView Name=\"Qty\" Left=\"300,75\" Top=\"0\" Width=\"100\" Height=\"20\" GapX=\"2\" Text=\"[Order Lines.&#34;Qty&#34;]\"/>\n"
    "</TfrxMasterData>\n"
    "</TfrxReportPage>\n"
    "</TfrxReport>\n";

// This holds the result of one in-process run: the exit code and everything written to the output
// and error streams.
struct TRun {
    int Code;
    QString Out;
    QString Err;
};

// The command runs in this process with string-backed streams. Both are flushed before returning
// so that buffered text reaches the strings.
TRun Run(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = RenderTemplateCommand(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// Words of a PDF page with their boxes (points), from pdftotext -bbox.
QList<QPair<QString, QRectF>> PdfWords(const QString &pdf)
{
    // pdftotext prints its -bbox result as HTML on standard output. Each word element becomes its
    // text paired with the rectangle from (xMin, yMin) to (xMax, yMax).
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QPair<QString, QRectF>> out;
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

} // namespace

class TestRenderCommand : public QObject {
    Q_OBJECT
private slots:
    void pdfTextsStandWhereTheTemplatePutsThem()
    {
        // The layout check needs pdftotext, so the test is skipped rather than failed on machines
        // without it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        const QString fr3 = dir.filePath(QStringLiteral("comma.fr3"));
        QFile f(fr3);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Template);
        f.close();
        const QString csv = dir.filePath(QStringLiteral("lines.csv"));
        QFile c(csv);
        QVERIFY(c.open(QIODevice::WriteOnly));
        // The CSV has CRLF line ends and a quoted value that contains a comma. "BETA, B" must stay
        // one value, and pdftotext then splits it into the words "BETA," and "B".
        c.write("Item,Qty\r\nALPHA,1.5\r\n\"BETA, B\",22\r\n");
        c.close();
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

        // The arguments are the template, the output path, and --data name=path. On success the
        // command prints the output path on standard output.
        const TRun run = Run({fr3, pdf, QStringLiteral("--data"), QStringLiteral("Order Lines=") + csv});
        QCOMPARE(run.Code, 0);
        QCOMPARE(run.Out.trimmed(), pdf);
        // The object that cannot be drawn is named on the error stream.
        QVERIFY2(run.Err.contains(QLatin1String("TfrxRichView (Rich1)")), qPrintable(run.Err));

        const auto words = PdfWords(pdf);
        auto find = [&words](const QString &text) {
            for (const auto &w : words)
                if (w.first == text)
                    return w.second;
            return QRectF();
        };
        // There are 96 units and 72 points per inch, so 96 units become 72 points.
        const double pt = 72.0 / 96.0; // points per unit
        const double left = 20.5 * UnitsPerMm, top = 15.25 * UnitsPerMm;
        const QRectF mark = find(QStringLiteral("MARKA"));
        QVERIFY2(!mark.isNull(), "MARKA not in the PDF");
        // The expected left edge is the left margin plus the memo's Left (100.5) plus GapX (2),
        // converted to points, with 1.5 points of tolerance.
        QVERIFY2(qAbs(mark.left() - (left + 100.5 + 2) * pt) < 1.5, qPrintable(QString::number(mark.left())));
        QVERIFY(mark.top() > (top + 30.25) * pt - 1 && mark.bottom() < (top + 30.25 + 20) * pt + 1);

        const QRectF alpha = find(QStringLiteral("ALPHA")), qty = find(QStringLiteral("22"));
        QVERIFY(!alpha.isNull() && !qty.isNull());
        QVERIFY(qAbs(alpha.left() - (left + 2) * pt) < 1.5);
        QVERIFY(qAbs(qty.left() - (left + 300.75 + 2) * pt) < 1.5);
        // The rows follow the title: first row at the title's height, the second one row further.
        const double firstRow = top + 60.47248;
        QVERIFY(alpha.top() > firstRow * pt - 1 && alpha.bottom() < (firstRow + 20.5) * pt + 1);
        // The quantity 22 belongs to the second row, so it lies at least one row height (20.5)
        // below the first row's top.
        QVERIFY(qty.top() > (firstRow + 20.5) * pt - 1);
        QVERIFY(!find(QStringLiteral("BETA,")).isNull());
    }

    void pngAndEmptyData()
    {
        QTemporaryDir dir;
        const QString fr3 = dir.filePath(QStringLiteral("comma.fr3"));
        QFile f(fr3);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Template);
        f.close();
        const QString png = dir.filePath(QStringLiteral("page.png"));
        // Without --data the data set stays empty, and no warning about it is written.
        const TRun run = Run({fr3, png}); // no CSV: the data set is empty
        QCOMPARE(run.Code, 0);
        QVERIFY(!run.Err.contains(QLatin1String("Order Lines")));
        const QImage image(png);
        QVERIFY(!image.isNull());
        // A4 at 150 dpi; the mark's ink right of the left margin where the template puts it.
        QCOMPARE(image.size(), QSize(1240, 1754));
        const double scale = 150.0 / 96.0;
        // The scan window starts at the memo's top-left corner and covers 80 by 20 units. More
        // than 20 pixels darker than mid-grey means the text was drawn there.
        const int x0 = qRound((20.5 * UnitsPerMm + 100.5) * scale), y0 = qRound((15.25 * UnitsPerMm + 30.25) * scale);
        int ink = 0;
        for (int y = y0; y < y0 + qRound(20 * scale); ++y)
            for (int x = x0; x < x0 + qRound(80 * scale); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        QVERIFY(ink > 20);
    }

    void badUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Usage errors return 2 and a missing template returns 1. The rows with code 2 name an
        // a.fr3 that does not exist, so the arguments are checked before the template is read.
        QTest::newRow("no output") << QStringList{QStringLiteral("a.fr3")} << 2;
        QTest::newRow("other format") << QStringList{QStringLiteral("a.fr3"), QStringLiteral("a.doc")} << 2;
        QTest::newRow("data without name") << QStringList{QStringLiteral("a.fr3"), QStringLiteral("a.pdf"),
                                                          QStringLiteral("--data"), QStringLiteral("x.csv")}
                                           << 2;
        QTest::newRow("missing template") << QStringList{QStringLiteral("/nonexistent/a.fr3"), QStringLiteral("a.pdf")} << 1;
    }
    void badUse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const TRun run = Run(args);
        QCOMPARE(run.Code, code);
        // Every failing use writes something to the error stream and nothing to standard output.
        QVERIFY(!run.Err.isEmpty());
        QVERIFY(run.Out.isEmpty());
    }
};

XIANGBO_TEST(TestRenderCommand);
#include "tst_rendercommand.moc"
