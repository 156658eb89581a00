// Templates written by other hands: decimal commas, older attribute names,
// system colours, the less common bands and objects. Every fixture here is
// a small file written for this test.

#include "data/MemDataSet.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportAttr.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportPainter.h"
#include "print/engine/ReportRenderer.h"
#include "print/engine/ReportTemplate.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Wraps a page body in a one-report, one-page XML skeleton. The margins argument is pasted
// verbatim into the page element, so callers can hand in decimal-comma margins such as CommaPage.
QByteArray Fr3(const char *pageBody,
               const char *margins = "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"")
{
    // The page start tag is left open after PaperHeight so the margin attributes and the closing
    // bracket can follow. pageBody is inserted raw, so it must already be escaped XML.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.9\">\n"
                      "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" ")
           + margins + ">\n" + pageBody + "\n</TfrxReportPage>\n</TfrxReport>\n";
}

// Lines: "Line No" (integer), "Qty" (float), "Item" (text).
std::unique_ptr<TMemDataSet> Lines(int rows)
{
    // Row r gets Item "物品r", Qty 1.5·r and Grp "A" for the first two rows and "B" after. For four
    // rows the Qty values are 1.5, 3, 4.5 and 6, and the group and running sums below are traced
    // from these.
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddField(QStringLiteral("Item"), TFieldType::String, 40);
    ds->AddField(QStringLiteral("Qty"), TFieldType::Float);
    ds->AddField(QStringLiteral("Grp"), TFieldType::String, 10);
    ds->CreateDataSet();
    for (int r = 1; r <= rows; ++r) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Item"))->SetValue(QStringLiteral("物品%1").arg(r));
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(r * 1.5);
        ds->FieldByName(QStringLiteral("Grp"))->SetValue(r <= 2 ? QStringLiteral("A") : QStringLiteral("B"));
        ds->Post();
    }
    // Leaves the cursor on the first record, so a renderer reading from the current row sees every
    // row.
    ds->First();
    return ds;
}

// Bundles the rendered pages with the renderer's error list, so each test can assert the list is
// empty and print it when it is not.
struct TRendered {
    TRenderedPages Pages;
    QStringList Errors;
};

// Renders with the fixed variable u_Company and, when given, the rows registered under name.
// Passing nullptr renders with no data set at all.
TRendered Render(const TReportTemplate &t, TMemDataSet *lines = nullptr, const QString &name = QStringLiteral("d0"))
{
    TReportData data;
    data.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博"));
    if (lines)
        data.AddDataSet(name, lines);
    TReportRenderer r(t, data);
    // Pins the clock so that [DATE], [TIME] and similar tokens expand to the same text on every
    // run.
    r.SetNow(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)));
    // Errors are read after Render, so they include whatever the rendering pass reported.
    TRendered out{r.Render(), r.Errors()};
    // The pictures to look at: XIANGBO_PRINT_PNG=<folder>.
    const QString dir = qEnvironmentVariable("XIANGBO_PRINT_PNG");
    // Pictures are written only when the variable names a folder and at least one page came out.
    if (!dir.isEmpty() && !out.Pages.isEmpty()) {
        QDir().mkpath(dir);
        // Names the file after the test function plus its data tag, with spaces turned into
        // underscores, so each data row gets its own picture.
        QString tag = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            tag += QLatin1Char('_') + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        TReportPainter::SaveImages(out.Pages, QDir(dir).filePath(tag + QStringLiteral(".png")), 96);
    }
    return out;
}

// Returns pointers into page.Items, in drawing order, filtered by source object name and kind.
// They stay valid only while that page lives.
QList<const TDrawItem *> Items(const TRenderedPage &page, const QString &source, TDrawItem::Kind kind)
{
    QList<const TDrawItem *> out;
    for (const TDrawItem &i : page.Items)
        if (i.Source == source && i.ItemKind == kind)
            out << &i;
    return out;
}

// Gives the text of one object's text items in drawing order, for comparing against an expected
// list.
QStringList Texts(const TRenderedPage &page, const QString &source)
{
    QStringList out;
    for (const TDrawItem *i : Items(page, source, TDrawItem::Kind::Text))
        out << i->Text;
    return out;
}

// Every element of a file with a Name, by that name: its attributes.
QHash<QString, TXmlAttrs> NamedAttrs(const QByteArray &xml)
{
    // Keys are "element/Name". An element without a Name is skipped, and a later element with the
    // same key replaces an earlier one. Attributes are appended in file order, so comparing two
    // results checks the order as well as the text.
    QHash<QString, TXmlAttrs> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) {
            TXmlAttrs attrs;
            for (const auto &a : r.attributes())
                attrs.append({a.qualifiedName().toString(), a.value().toString()});
            const QString name = r.attributes().value(QLatin1String("Name")).toString();
            if (!name.isEmpty())
                out.insert(r.name().toString() + QLatin1Char('/') + name, attrs);
        }
    return out;
}

// Positions, sizes, font height, frame width and GapX all use decimal commas. The band Top values
// are file positions, not where the bands print, which decimalCommaLayout checks.
const char *const CommaFile =
    "<TfrxReportTitle Name=\"ReportTitle1\" Left=\"0\" Top=\"18,89765\" Width=\"718,1107\" Height=\"30,23624\">\n"
    " <TfrxMemoView Name=\"Title\" Left=\"26,45671\" Top=\"3,77953\" Width=\"200,5\" Height=\"22,67718\" "
    "Font.Height=\"-16,0\" Font.Name=\"Arial\" Frame.Typ=\"15\" Frame.Width=\"0,5\" GapX=\"3,5\" Text=\"标题\"/>\n"
    "</TfrxReportTitle>\n"
    "<TfrxHeader Name=\"Header1\" Top=\"71,81107\" Height=\"22,67718\">\n"
    " <TfrxMemoView Name=\"Caption\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"品名\"/>\n"
    "</TfrxHeader>\n"
    "<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"117,16543\" Height=\"22,67718\" Condition=\"d0.&#34;Grp&#34;\">\n"
    " <TfrxMemoView Name=\"Group\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"组 [d0.&#34;Grp&#34;]\"/>\n"
    "</TfrxGroupHeader>\n"
    "<TfrxMasterData Name=\"MasterData1\" Top=\"162,51979\" Height=\"18,89765\" DataSetName=\"d0\" RowCount=\"0\">\n"
    " <TfrxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"18\" Text=\"[d0.&#34;Item&#34;]\"/>\n"
    "</TfrxMasterData>\n"
    "<TfrxGroupFooter Name=\"GroupFooter1\" Top=\"204,09462\" Height=\"22,67718\">\n"
    " <TfrxMemoView Name=\"GroupSum\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"小计 [SUM(&#60;d0.&#34;Qty&#34;&#62;,MasterData1)]\"/>\n"
    "</TfrxGroupFooter>";

// Margins with decimal commas, in millimetres. They are multiplied by UnitsPerMm wherever
// positions are checked.
const char *const CommaPage = "LeftMargin=\"10,00125\" RightMargin=\"10\" TopMargin=\"5,5\" BottomMargin=\"10,0\"";

} // namespace

class TestTemplateCompat : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the text and the double ParseNum must return, with -1 as the fallback. Both a
    // comma and a point are read as the decimal mark, while blank text and a second comma yield
    // the fallback.
    void numbersWithDecimalComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << QStringLiteral("26,45671") << 26.45671;
        QTest::newRow("point") << QStringLiteral("26.45671") << 26.45671;
        QTest::newRow("negative comma") << QStringLiteral("-0,5") << -0.5;
        QTest::newRow("integer") << QStringLiteral("718") << 718.0;
        QTest::newRow("blank") << QStringLiteral(" ") << -1.0; // the fallback
        QTest::newRow("two commas") << QStringLiteral("1,234,5") << -1.0;
    }
    void numbersWithDecimalComma()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ParseNum(text, -1), value);
    }

    // ParseInt rounds a decimal to the nearest whole number ("2.6" gives 3). It keeps large
    // negative values such as system colour codes intact and returns the fallback 7 for text that
    // is not a number.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << QStringLiteral("-13") << -13;
        QTest::newRow("decimal comma") << QStringLiteral("8,0") << 8;
        QTest::newRow("decimal point") << QStringLiteral("2.6") << 3;
        QTest::newRow("system colour") << QStringLiteral("-16777208") << -16777208;
        QTest::newRow("not a number") << QStringLiteral("abc") << 7; // the fallback
    }
    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ParseInt(text, 7), value);
    }

    void decimalCommaLayout()
    {
        TReportTemplate t;
        // CommaPage replaces the default margins, so the margin parse is exercised too.
        t.LoadFromXml(Fr3(CommaFile, CommaPage));
        const TReportPage &p = *t.Pages[0];
        QCOMPARE(p.LeftMargin, 10.00125);
        QCOMPARE(p.TopMargin, 5.5);
        auto *title = dynamic_cast<TMemoView *>(p.FindBand(QStringLiteral("ReportTitle1"))->FindObject(QStringLiteral("Title")));
        QVERIFY(title);
        QCOMPARE(title->Left, 26.45671);
        QCOMPARE(title->Width, 200.5);
        QCOMPARE(title->Frame.Width, 0.5);
        QCOMPARE(title->GapX, 3.5);
        // "-16,0" is read as a whole number for the font height.
        QCOMPARE(title->Font.Height, -16);
        // The band keeps its file Top as read, even though rendering places bands by flow.
        QCOMPARE(p.FindBand(QStringLiteral("MasterData1"))->Top, 162.51979);

        auto lines = Lines(4);
        const TRendered r = Render(t, lines.get());
        QVERIFY2(r.Errors.isEmpty(), qPrintable(r.Errors.join(QLatin1Char('\n'))));
        // With four rows, group A holds rows 1 and 2, whose Qty sum is 1.5 + 3 = 4.5. Group B
        // holds rows 3 and 4, giving 4.5 + 6 = 10.5. The SUM in the group footer therefore
        // restarts for each group.
        const TRenderedPage &page = r.Pages[0];
        // Bands keep their order: the header, the group headers and footers print.
        QCOMPARE(page.Texts(), (QStringList{QStringLiteral("标题"), QStringLiteral("品名"), QStringLiteral("组 A"),
                                            QStringLiteral("物品1"), QStringLiteral("物品2"), QStringLiteral("小计 4.5"),
                                            QStringLiteral("组 B"), QStringLiteral("物品3"), QStringLiteral("物品4"),
                                            QStringLiteral("小计 10.5")}));
        // The title memo stands where the file puts it: margin + Left + GapX.
        const TDrawItem *text = Items(page, QStringLiteral("Title"), TDrawItem::Kind::Text).value(0);
        QVERIFY(text);
        // The left edge is the margin converted to layout units, plus the memo's Left, plus GapX;
        // the band's Left of 0 adds nothing. The 0.01 tolerance absorbs floating-point error from
        // the unit conversion.
        QVERIFY(qAbs(text->Rect.left() - (10.00125 * UnitsPerMm + 26.45671 + 3.5)) < 0.01);
        const auto frame = Items(page, QStringLiteral("Title"), TDrawItem::Kind::Line);
        // Frame.Typ 15 yields four separate line items, each carrying the parsed frame width.
        QCOMPARE(frame.size(), 4);
        QCOMPARE(frame[0]->PenWidth, 0.5);
        // The frame's top is only the top margin plus the memo's Top. The title band prints at the
        // top of the content area, not at its file Top.
        QVERIFY(qAbs(frame[0]->Rect.top() - (5.5 * UnitsPerMm + 3.77953)) < 0.01);
    }

    void unchangedAttributesKeepTheirText()
    {
        // The file mixes the older Memo.Text attribute, system colours, a charset, an unknown
        // gauge object, a page-level memo and a child band. Every named element must come back
        // from a save with identical attribute text, decimal commas included.
        const QByteArray file = Fr3(
            "<TfrxPageHeader Name=\"PageHeader1\" Top=\"18,89765\" Height=\"40,5\" Fill.BackColor=\"-16777201\">\n"
            " <TfrxMemoView Name=\"Old\" Left=\"1,5\" Top=\"0\" Width=\"100\" Height=\"18\" Memo.Text=\"旧式 [Page#]\" "
            "Font.Color=\"-16777208\" Font.Charset=\"134\" Color=\"-16777201\"/>\n"
            " <TfrxMemoView Name=\"Filled\" Left=\"120\" Top=\"0\" Width=\"100\" Height=\"18\" Fill.BackColor=\"8421504\" "
            "Font.Color=\"16777215\" Text=\"白字\"/>\n"
            " <TfrxSysMemoView Name=\"SysDate\" Left=\"240\" Top=\"0\" Width=\"100\" Height=\"18\" Text=\"[DATE]\" "
            "Frame.Width=\"0,1\"/>\n"
            " <TfrxGaugeView Name=\"Gauge1\" Left=\"350\" Top=\"0\" Width=\"30\" Height=\"18\" Value=\"0,25\"/>\n"
            "</TfrxPageHeader>\n"
            "<TfrxMemoView Name=\"Stamp\" Left=\"500,25\" Top=\"900,75\" Width=\"150\" Height=\"20\" Text=\"草稿\"/>\n"
            "<TfrxChild Name=\"Child1\" Top=\"80\" Height=\"20,5\" Fill.BackColor=\"536870911\" Child=\"\"/>",
            CommaPage);
        TReportTemplate t;
        t.LoadFromXml(file);
        const QByteArray saved = t.SaveToXml();
        // Both sides are keyed by element and Name, so a renamed or missing element fails the
        // contains check.
        const auto before = NamedAttrs(file), after = NamedAttrs(saved);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
            // Every attribute of the file, in its text and order; nothing the file lacked.
            QCOMPARE(after.value(it.key()), it.value());
        }
        // Load -> save -> load -> save changes nothing more.
        TReportTemplate again;
        again.LoadFromXml(saved);
        // A second load and save of the saved text must give byte-identical output.
        QCOMPARE(again.SaveToXml(), saved);

        // An edited attribute takes the new value; its neighbours keep their text.
        auto *old = dynamic_cast<TMemoView *>(again.Pages[0]->FindBand(QStringLiteral("PageHeader1"))->FindObject(QStringLiteral("Old")));
        QVERIFY(old);
        QCOMPARE(old->Text, QStringLiteral("旧式 [Page#]"));
        // Font.Color -16777208 is drawn black, and Color -16777201 fills light grey, matching the
        // systemColours rows.
        QCOMPARE(old->Font.Color, QColor(Qt::black)); // window text, drawn black
        QCOMPARE(old->Fill, QColor(0xF0, 0xF0, 0xF0)); // button face
        old->Left = 2;
        old->Text = QStringLiteral("新 [Page#]");
        old->Font.Color = Qt::red;
        // Only Left, Memo.Text and Font.Color were edited. The element's other attributes are
        // expected to keep their original text.
        const TXmlAttrs edited = NamedAttrs(again.SaveToXml()).value(QStringLiteral("TfrxMemoView/Old"));
        auto attr = [&edited](const char *name) {
            for (const auto &a : edited)
                if (a.first == QLatin1String(name))
                    return a.second;
            return QStringLiteral("<none>");
        };
        QCOMPARE(attr("Left"), QStringLiteral("2"));
        // The edited text is written back under the attribute the file used, Memo.Text, and no
        // Text attribute is added.
        QCOMPARE(attr("Memo.Text"), QStringLiteral("新 [Page#]"));
        QCOMPARE(attr("Text"), QStringLiteral("<none>"));
        // Red is written as 255. The integer colour form keeps red in the low byte, as the blue
        // row of systemColours shows from the other end.
        QCOMPARE(attr("Font.Color"), QString::number(0x0000FF));
        QCOMPARE(attr("Color"), QStringLiteral("-16777201"));
        QCOMPARE(attr("Font.Charset"), QStringLiteral("134"));

        // The unknown object is kept and named in the warnings.
        QCOMPARE(t.Warnings.size(), 1);
        QVERIFY(t.Warnings[0].contains(QLatin1String("TfrxGaugeView (Gauge1)")));
    }

    void constructs_data()
    {
        // Each row gives a file, the object whose texts are compared (empty for the whole page),
        // the expected texts and how many rows to render. A row count of 0 renders with no data
        // set.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("rows");
        // A plain master band over d0, shared by the rows that need data.
        const char *const data =
            "<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"20\" DataSetName=\"d0\">"
            "<TfrxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"[d0.&#34;Item&#34;]\"/>"
            "</TfrxMasterData>";
        // With three rows the Qty sum is 1.5 + 3 + 4.5 = 9. The date and time come from the clock
        // Render pins, and the upper-case page tokens are accepted.
        QTest::newRow("system memo")
            << Fr3((QByteArray("<TfrxReportSummary Name=\"Summary1\" Top=\"200\" Height=\"20\">"
                               "<TfrxSysMemoView Name=\"Sys\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"20\" "
                               "Text=\"[DATE] [TIME] [PAGE#]/[TOTALPAGES#] [SUM(&#60;d0.&#34;Qty&#34;&#62;,MasterData1)]\"/>"
                               "</TfrxReportSummary>")
                    + data).constData())
            << QStringLiteral("Sys") << QStringList{QStringLiteral("2026-03-05 14:30:15 1/1 9")} << 3;
        // u."u_Company" reads the variable Render adds. The expected text only appears if the
        // older Memo.Text attribute is read as the memo's text.
        QTest::newRow("older text attribute")
            << Fr3((QByteArray("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"20\"><TfrxMemoView Name=\"M\" Left=\"0\" "
                               "Top=\"0\" Width=\"300\" Height=\"20\" Memo.Text=\"公司 [u.&#34;u_Company&#34;]\"/></TfrxReportTitle>"))
                       .constData())
            << QStringLiteral("M") << QStringList{QStringLiteral("公司 湘博")} << 0;
        // The data set is registered under "Order Lines" because constructs finds that name in the
        // file. Two rows give 1.5 + 3 = 4.5, and a SUM without a band argument is accepted in a
        // footer.
        QTest::newRow("data set name with spaces")
            << Fr3("<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"20\" DataSetName=\"Order Lines\">"
                   "<TfrxMemoView Name=\"Q\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"[Order Lines.&#34;Qty&#34;]\"/>"
                   "</TfrxMasterData><TfrxFooter Name=\"F\" Top=\"100\" Height=\"20\"><TfrxMemoView Name=\"S\" Left=\"0\" "
                   "Top=\"0\" Width=\"120\" Height=\"20\" Text=\"[SUM(&#60;Order Lines.&#34;Qty&#34;&#62;)]\"/></TfrxFooter>")
            << QStringLiteral("S") << QStringList{QStringLiteral("4.5")} << 2;
        // A third SUM argument of 2 keeps the total running across groups. Footer A prints
        // 4.5/4.5; footer B prints 4.5 + 10.5 = 15 against the group-only 10.5.
        QTest::newRow("running total")
            << Fr3((QByteArray("<TfrxGroupHeader Name=\"GH\" Top=\"40\" Height=\"20\" Condition=\"d0.&#34;Grp&#34;\"/>")
                    + data
                    + "<TfrxGroupFooter Name=\"GF\" Top=\"100\" Height=\"20\"><TfrxMemoView Name=\"Run\" Left=\"0\" Top=\"0\" "
                      "Width=\"200\" Height=\"20\" Text=\"[SUM(&#60;d0.&#34;Qty&#34;&#62;,MasterData1,2)]/[SUM(&#60;d0.&#34;Qty&#34;&#62;,MasterData1)]\"/>"
                      "</TfrxGroupFooter>")
                       .constData())
            << QStringLiteral("Run") << QStringList{QStringLiteral("4.5/4.5"), QStringLiteral("15/10.5")} << 4;
        // Doubled brackets print as one literal bracket and are not evaluated, while the
        // single-bracket [Page] expands to 1.
        QTest::newRow("escaped brackets")
            << Fr3("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"20\"><TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" "
                   "Width=\"300\" Height=\"20\" Text=\"[[Page]] = [Page]\"/></TfrxReportTitle>")
            << QStringLiteral("M") << QStringList{QStringLiteral("[Page] = 1")} << 0;
        // The child band prints after each master row it is attached to, so two rows interleave as
        // row, note, row, note. The child's file Top of 150 does not place it.
        QTest::newRow("child band")
            << Fr3((QByteArray("<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"20\" DataSetName=\"d0\" Child=\"Child1\">"
                               "<TfrxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"[d0.&#34;Item&#34;]\"/>"
                               "</TfrxMasterData><TfrxChild Name=\"Child1\" Top=\"150\" Height=\"20\"><TfrxMemoView Name=\"C\" "
                               "Left=\"20\" Top=\"0\" Width=\"200\" Height=\"20\" Text=\"备注 [d0.&#34;Item&#34;]\"/></TfrxChild>"))
                       .constData())
            << QStringLiteral("") << QStringList{QStringLiteral("物品1"), QStringLiteral("备注 物品1"), QStringLiteral("物品2"),
                                                  QStringLiteral("备注 物品2")}
            << 2;
    }
    void constructs()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, source);
        QFETCH(QStringList, texts);
        QFETCH(int, rows);
        TReportTemplate t;
        t.LoadFromXml(file);
        QVERIFY(t.Warnings.isEmpty());
        // At least one row is always built, so the pointer is never empty. A row count of 0 still
        // passes nullptr, so no data set is registered.
        auto lines = Lines(std::max(rows, 1));
        const bool spaced = file.contains("Order Lines");
        // Picks the registration name from the file text, matching the data set name used by the
        // "data set name with spaces" row.
        const TRendered r = Render(t, rows ? lines.get() : nullptr, spaced ? QStringLiteral("Order Lines") : QStringLiteral("d0"));
        QVERIFY2(r.Errors.isEmpty(), qPrintable(r.Errors.join(QLatin1Char('\n'))));
        // Every row's output fits on one page.
        QCOMPARE(r.Pages.size(), 1);
        QCOMPARE(source.isEmpty() ? r.Pages[0].Texts() : Texts(r.Pages[0], source), texts);
    }

    void pageMemoAndColumnFooterOnEveryPage()
    {
        // 40 rows of 20 units do not fit one page.
        TReportTemplate t;
        // Every page must carry the page-level stamp with its own number and the page count, a
        // column footer summing that page's rows, and the page footer.
        t.LoadFromXml(Fr3(
            "<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"40\" DataSetName=\"d0\">"
            "<TfrxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"20\" Text=\"[d0.&#34;Item&#34;]\"/>"
            "</TfrxMasterData>"
            "<TfrxColumnFooter Name=\"ColumnFooter1\" Top=\"200\" Height=\"20\"><TfrxMemoView Name=\"PageSum\" Left=\"0\" "
            "Top=\"0\" Width=\"300\" Height=\"20\" Text=\"本页 [SUM(&#60;d0.&#34;Qty&#34;&#62;)]\"/></TfrxColumnFooter>"
            "<TfrxPageFooter Name=\"PageFooter1\" Top=\"300\" Height=\"30\"><TfrxMemoView Name=\"No\" Left=\"0\" Top=\"0\" "
            "Width=\"300\" Height=\"20\" Text=\"第[Page]页\"/></TfrxPageFooter>"
            "<TfrxMemoView Name=\"Stamp\" Left=\"400,5\" Top=\"10,25\" Width=\"200\" Height=\"24\" Font.Height=\"-20\" "
            "Font.Color=\"255\" Text=\"副本 [Page]/[TotalPages]\"/>"));
        // The stamp sits directly on the page, outside any band, and is the page's only loose
        // object.
        QCOMPARE(t.Pages[0]->Objects.size(), size_t(1));
        auto lines = Lines(40);
        const TRendered r = Render(t, lines.get());
        // The master band is 40 units high, so forty rows need more than one page.
        QVERIFY(r.Pages.size() >= 2);
        double total = 0;
        for (int n = 0; n < r.Pages.size(); ++n) {
            const TRenderedPage &page = r.Pages[n];
            // [TotalPages] needs the final page count, so every page, the first included, shows
            // the same total.
            QCOMPARE(Texts(page, QStringLiteral("Stamp")), QStringList{QStringLiteral("副本 %1/%2").arg(n + 1).arg(r.Pages.size())});
            const TDrawItem *stamp = Items(page, QStringLiteral("Stamp"), TDrawItem::Kind::Text).value(0);
            // The expected position is the left margin in units, plus the memo's Left of 400,5,
            // plus a 2-unit inset.
            QVERIFY(qAbs(stamp->Rect.left() - (10 * UnitsPerMm + 400.5 + 2)) < 0.01);
            // Font.Color 255 is drawn red.
            QCOMPARE(stamp->Color, QColor(Qt::red));
            // The column footer stands under the page's last row, above the page footer.
            const auto sums = Items(page, QStringLiteral("PageSum"), TDrawItem::Kind::Text);
            QCOMPARE(sums.size(), 1);
            // mid(3) drops the three characters "本页 " before the number. The page sums are added
            // up so that a row counted on two pages, or lost, would change the total.
            total += sums[0]->Text.mid(3).toDouble();
            const auto rowTexts = Items(page, QStringLiteral("Item"), TDrawItem::Kind::Text);
            // The footer's top lies below the bottom of the last row on this page, so it follows
            // the rows rather than its file Top.
            QVERIFY(sums[0]->Rect.top() > rowTexts.last()->Rect.bottom());
            QVERIFY(sums[0]->Rect.bottom() < Items(page, QStringLiteral("No"), TDrawItem::Kind::Text)[0]->Rect.top());
        }
        // The sum of 1.5·r for r from 1 to 40 is 1.5 × 820 = 1230.
        QCOMPARE(total, 1.5 * 40 * 41 / 2);
    }

    void fillAutoWidthAndClipping()
    {
        TReportTemplate t;
        // The file has a band background, a filled memo with white text, a memo whose frame grows
        // to its text, a non-wrapping memo clipped to its box and a wrapping memo. Each is checked
        // both as draw items and as pixels.
        t.LoadFromXml(Fr3(
            "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"100\" Color=\"-16777211\">"
            "<TfrxMemoView Name=\"Grey\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"24\" Fill.BackColor=\"8421504\" "
            "Font.Color=\"16777215\" HAlign=\"haCenter\" Text=\"白字灰底\"/>"
            "<TfrxMemoView Name=\"Auto\" Left=\"300\" Top=\"0\" Width=\"20\" Height=\"24\" AutoWidth=\"True\" "
            "Frame.Typ=\"15\" Text=\"自动宽度的文字\"/>"
            "<TfrxMemoView Name=\"Cut\" Left=\"0\" Top=\"40\" Width=\"60\" Height=\"20\" WordWrap=\"False\" Frame.Typ=\"15\" "
            "Text=\"一行放不下的很长很长的文字\"/>"
            "<TfrxMemoView Name=\"Wrap\" Left=\"100\" Top=\"40\" Width=\"60\" Height=\"60\" Frame.Typ=\"15\" "
            "Text=\"一行放不下的文字\"/>"
            "</TfrxReportTitle>"));
        // No data set is given, so the report title prints once.
        const TRendered r = Render(t);
        const TRenderedPage &page = r.Pages[0];

        // The band's own background (window colour) under everything, across the page.
        QCOMPARE(page.Items.first().Source, QStringLiteral("T"));
        // Colour -16777211 is drawn white.
        QCOMPARE(page.Items.first().Fill, QColor(Qt::white));
        QCOMPARE(page.Items.first().Rect.width(), t.Pages[0]->ContentRect().width());
        const auto fills = Items(page, QStringLiteral("Grey"), TDrawItem::Kind::Rect);
        QCOMPARE(fills.size(), 1);
        // Fill.BackColor 8421504 gives grey 128,128,128, and Font.Color 16777215 gives white text.
        QCOMPARE(fills[0]->Fill, QColor(128, 128, 128));
        QCOMPARE(Items(page, QStringLiteral("Grey"), TDrawItem::Kind::Text)[0]->Color, QColor(Qt::white));

        const TDrawItem *autoText = Items(page, QStringLiteral("Auto"), TDrawItem::Kind::Text)[0];
        QCOMPARE(autoText->Text, QStringLiteral("自动宽度的文字"));
        // The auto-width memo has no clip rectangle, so its text is never cut.
        QVERIFY(autoText->Clip.isNull());
        const auto autoFrame = Items(page, QStringLiteral("Auto"), TDrawItem::Kind::Line);
        double right = 0;
        for (const TDrawItem *l : autoFrame)
            right = std::max(right, l->Rect.right());
        // The rightmost frame line must reach the text's right edge and lie within 4 units of it.
        // So the frame grew from its Width of 20 to fit the text, but not far beyond it.
        QVERIFY(right >= autoText->Rect.right());
        QVERIFY(right - autoText->Rect.right() < 4);

        const auto cut = Items(page, QStringLiteral("Cut"), TDrawItem::Kind::Text);
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut[0]->Text, QStringLiteral("一行放不下的很长很长的文字"));
        // The Cut memo's box is the content origin at both 10 mm margins, plus its Top of 40, with
        // width 60 and height 20.
        const QRectF box(10 * UnitsPerMm, 10 * UnitsPerMm + 40, 60, 20);
        // The text item keeps the whole string and carries the box as its clip, so cutting happens
        // at paint time; the item's own rectangle stays within the box.
        QCOMPARE(cut[0]->Clip, box);
        QVERIFY(box.contains(cut[0]->Rect));
        // The wrapping memo, of the same width, yields one text item per line, so at least two.
        QVERIFY(Texts(page, QStringLiteral("Wrap")).size() >= 2);

        // On the picture nothing of the cut text shows right of its box.
        const QImage image = TReportPainter::PageImage(page, 96);
        // Layout units are used directly as pixel coordinates of the 96-dpi image. The scan keeps
        // 2 pixels clear of each box edge, so the frame line itself is not read.
        const int x0 = qRound(box.right()) + 2, x1 = qRound(box.right()) + 35;
        for (int y = qRound(box.top()) + 2; y < qRound(box.bottom()) - 2; ++y)
            for (int x = x0; x < x1; ++x)
                QVERIFY2(qGray(image.pixel(x, y)) > 200, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // ... and the white text shows on the grey.
        bool white = false;
        // Scans the Grey memo's centred text area, 60 to 140 units in from the left margin, for
        // one near-white pixel. The grey fill itself is 128, so a gray value above 220 can only
        // come from the white text.
        for (int y = qRound(10 * UnitsPerMm) + 4; y < qRound(10 * UnitsPerMm) + 20 && !white; ++y)
            for (int x = qRound(10 * UnitsPerMm) + 60; x < qRound(10 * UnitsPerMm) + 140 && !white; ++x)
                white = qGray(image.pixel(x, y)) > 220;
        QVERIFY(white);
    }

    void systemColours_data()
    {
        // In the integer form, blue is in the high byte and red in the low byte. The negative
        // codes are system colours mapped to fixed values, and ColorNone yields an invalid QColor.
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("window text") << -16777208 << QColor(Qt::black);
        QTest::newRow("window") << -16777211 << QColor(Qt::white);
        QTest::newRow("button face") << -16777201 << QColor(0xF0, 0xF0, 0xF0);
        QTest::newRow("none") << ColorNone << QColor();
        QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
    }
    void systemColours()
    {
        QFETCH(int, value);
        QFETCH(QColor, drawn);
        QCOMPARE(ParseColor(QString::number(value)), drawn);
    }

    void namedFontsUseTheSystemSubstitute_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Arial") << QStringLiteral("Arial");
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman");
        QTest::newRow("Courier New") << QStringLiteral("Courier New");
    }
    void namedFontsUseTheSystemSubstitute()
    {
        // A named Western font must not be replaced by the CJK fallback family; it must resolve to
        // whatever the system gives for that name. Chinese glyphs must still get a nonzero
        // advance.
        QFETCH(QString, name);
        TReportFont font;
        font.Name = name;
        const QFont f = font.ToFont();
        const QString drawn = QFontInfo(f).family();
        QVERIFY2(drawn != TReportFont::CjkName, qPrintable(drawn));
        QCOMPARE(drawn, QFontInfo(QFont(name)).family());
        // Chinese text still finds its glyphs.
        QVERIFY(QFontMetricsF(f).horizontalAdvance(QStringLiteral("湘")) > 0);
        // Four narrow and four wide letters must have the same advance, which shows the Courier
        // substitute is monospaced.
        if (name.startsWith(QLatin1String("Courier"))) { // a receipt keeps its columns
            const QFontMetricsF fm(f);
            QCOMPARE(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("WWWW")));
        }
    }
};

XIANGBO_TEST(TestTemplateCompat);
#include "tst_templatecompat.moc"
