/*
 * Tests the export writers in TGridExport (separated text, HTML, xlsx) and the TDataExporter
 * helpers directly, without the dialog. The dataset is a member reused by every test, so init
 * clears its filter and sort and refills it. Separated text is parsed back with a strict CSV
 * reader, and workbooks are read back from their zipped XML through XlsxReadBack.
 */
#include "GridTestData.h"
#include "XlsxReadBack.h"
#include "data/MemDataSet.h"
#include "print/DataExporter.h"
#include "screens/GridExport.h"

#include "support/TestMain.h"

#include <QBuffer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A strict RFC 4180 reader: records end with CR LF, a quoted field doubles
// its quotes and must be followed by the separator or the end of the record,
// an unquoted field holds no quote, CR or LF. False on any violation.
bool ReadCsv(const QString &text, QChar sep, QList<QStringList> &records)
{
    records.clear();
    int i = 0;
    const int n = int(text.size());
    // Each pass reads one record; empty text yields no records and true.
    while (i < n) {
        QStringList record;
        for (;;) {
            QString field;
            if (i < n && text[i] == QLatin1Char('"')) {
                ++i;
                for (;;) {
                    if (i >= n)
                        return false; // unterminated
                    if (text[i] == QLatin1Char('"')) {
                        // Inside quotes a doubled quote stands for one: "a""b" reads as a"b.
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        // After the closing quote, the checks below require a separator or CR LF,
                        // so "ab"x fails.
                        break;
                    }
                    field += text[i++];
                }
            } else {
                // An unquoted field ends at the separator or CR; a quote or a bare LF inside it
                // fails.
                while (i < n && text[i] != sep && text[i] != QLatin1Char('\r')) {
                    if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\n'))
                        return false;
                    field += text[i++];
                }
            }
            record << field;
            if (i < n && text[i] == sep) {
                ++i;
                continue;
            }
            // Example: "a,b,\r\n" gives the record a, b and an empty field, because the trailing
            // separator opens a field that ends at once at CR.
            if (i + 1 < n && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) {
                i += 2;
                break;
            }
            // Also reached on a lone CR or on text that ends without CR LF.
            return false; // a record must end with CR LF
        }
        records << record;
    }
    return true;
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT

    TMemDataSet ds;
    // Pairs of a field index and the header caption to write; the xlsx test also sets Sum on one.
    QList<TExportColumn> columns;

private slots:
    void init()
    {
        // Each test starts unsorted and unfiltered.
        ds.SetFiltered(false);
        ds.SetFilterExpr(nullptr);
        ds.SetSort(QString());
        FillGoods(ds);
        // Code, Name and Qty are fields 1, 2 and 3.
        columns = {{1, QStringLiteral("编码")}, {2, QStringLiteral("名称")}, {3, QStringLiteral("数量")}};
    }

    void separatedTextReadsBack_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("name");
        QTest::newRow("comma, quote and line break") << QStringLiteral(",") << QStringLiteral("a,\"b\"\r\nc");
        QTest::newRow("tab inside a tab file") << QStringLiteral("\t") << QStringLiteral("x\ty");
        QTest::newRow("lone LF and a quote at the start") << QStringLiteral(",") << QStringLiteral("\"q\nr");
        QTest::newRow("plain text stays plain") << QStringLiteral(",") << QStringLiteral("螺栓 M8");
    }
    // Edits the record at RecNo 2 (C03, the third row, since RecNo counts from 0) and parks the
    // cursor on 1, so the writer must keep the cursor. With the header, the output is five records
    // and the edited one is records[3].
    void separatedTextReadsBack()
    {
        QFETCH(QString, separator);
        QFETCH(QString, name);
        ds.SetRecNo(2);
        ds.Edit();
        ds.FieldByName(QStringLiteral("Name"))->SetValue(name);
        ds.Post();
        ds.SetRecNo(1);
        const QChar sep = separator[0];
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TGridExport::WriteSeparated(buffer, ds, columns, sep);
        QList<QStringList> records;
        QVERIFY2(ReadCsv(QString::fromUtf8(buffer.data()), sep, records), buffer.data().constData());
        QCOMPARE(records.size(), 5);
        // Every line ends with the separator: one empty field at the end.
        QCOMPARE(records[0], (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QString()}));
        // Qty 5.0 is written as 5.
        QCOMPARE(records[1], (QStringList{QStringLiteral("B02"), QStringLiteral("螺栓"), QStringLiteral("5"), QString()}));
        QCOMPARE(records[3][1], name);
        QCOMPARE(records[4][0], QStringLiteral("A01"));
        QCOMPARE(ds.RecNo(), 1); // the cursor stays
    }

    // Name contains 螺 only in 螺栓 (B02) and 螺母 (C03); sorting Code descending puts C03 first.
    void exportFollowsSortAndFilter()
    {
        ds.SetSort(QStringLiteral("Code DESC"));
        ds.SetFilterExpr(TFilterExpr::Contains(2, QStringLiteral("螺")));
        ds.SetFiltered(true);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TGridExport::WriteSeparated(buffer, ds, {{1, QStringLiteral("编码")}}, QLatin1Char('\t'));
        QCOMPARE(QString::fromUtf8(buffer.data()), QStringLiteral("编码\t\r\nC03\t\r\nB02\t\r\n"));
    }

    // An unposted edit of Code is written as NEW in the first data row, and the set ends in Browse
    // state.
    void pendingEditIsPostedFirst()
    {
        ds.Edit();
        ds.FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("NEW"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TGridExport::WriteSeparated(buffer, ds, {{1, QStringLiteral("c")}}, QLatin1Char(','));
        QVERIFY(QString::fromUtf8(buffer.data()).startsWith(QStringLiteral("c,\r\nNEW,\r\n")));
        QCOMPARE(ds.GetState(), TMemDataSet::State::Browse);
    }

    // MakeGoods empties the set, leaving one row whose texts hold HTML special characters. The
    // page must begin with the UTF-8 byte order mark and escape <, >, &, double and single quotes.
    // Each line must end with CR LF.
    void htmlIsExactAndEscaped()
    {
        MakeGoods(ds);
        AddRow(ds, {1, QStringLiteral("<b>&"), QStringLiteral("say \"hi\" 'x'"), 1.5, 2.0});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TGridExport::WriteHtml(buffer, ds, {{1, QStringLiteral("A<B")}, {2, QStringLiteral("名称")}});
        QVERIFY(buffer.data().startsWith("\xEF\xBB\xBF"));
        const QString page = QString::fromUtf8(buffer.data().mid(3));
        const QString expected = QStringLiteral(
            "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n"
            "<tr>\r\n<td nowrap>A&lt;B&nbsp;</td>\r\n<td nowrap>名称&nbsp;</td>\r\n</tr>\r\n"
            "<tr>\r\n<td nowrap>&lt;b&gt;&amp;&nbsp;</td>\r\n<td nowrap>say &quot;hi&quot; &#39;x&#39;&nbsp;</td>\r\n</tr>\r\n"
            "</table>\r\n</body>\r\n</html>\r\n");
        QCOMPARE(page, expected);
    }

    // Numbers as numbers, dates as dates, texts as text (a code keeps its
    // leading zeros), the summed columns' totals in a last row.
    void xlsxHasTypedCellsCaptionsRowsAndSums()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("goods.xlsx"));
        // The fourth row gets code 0012, which must stay text with its zeros, and a name of XML
        // special characters.
        ds.SetRecNo(3);
        ds.Edit();
        ds.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("<&\"垫\">"));
        ds.FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("0012"));
        ds.Post();
        TMemDataSet dated;
        dated.AddField(QStringLiteral("BizDate"), TFieldType::DateTime, 0, true, QStringLiteral("日期"));
        dated.CreateDataSet();
        AddRow(dated, {QDateTime(QDate(2026, 3, 2), QTime(0, 0))});
        // Summing Qty adds a last row captioned 合计 with 5 + 7 + 2 + 1 = 15 under the formula
        // SUM(C2:C5).
        columns[2].Sum = true;
        TGridExport::WriteXlsx(file, ds, columns);
        QCOMPARE(XlsxRows(file), (QStringList{"编码|名称|数量", "B02|螺栓|5", "A01|垫圈|7", "C03|螺母|2",
                                              "0012|<&\"垫\">|1", "合计||15"}));
        const QString sheet = QString::fromUtf8(zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        // A number cell may be written with or without a style attribute.
        QVERIFY(sheet.contains(QLatin1String("<c r=\"C2\" s=\"0\"><v>5</v></c>"))
                || sheet.contains(QLatin1String("<c r=\"C2\"><v>5</v></c>"))); // a number cell
        QVERIFY(sheet.contains(QLatin1String("<f>SUM(C2:C5)</f>")));
        // Texts may be stored as shared strings or inline strings; either passes.
        QVERIFY(sheet.contains(QLatin1String("t=\"s\"")) || sheet.contains(QLatin1String("t=\"inlineStr\"")));
        // A date is the spreadsheet's day number in a date format.
        const QString datedFile = dir.filePath(QStringLiteral("dated.xlsx"));
        TGridExport::WriteXlsx(datedFile, dated, {{0, QStringLiteral("日期")}});
        // The expected day number is counted from 1899-12-30 by subtracting Julian days.
        QCOMPARE(XlsxRows(datedFile).value(1), QString::number(QDate(2026, 3, 2).toJulianDay() - QDate(1899, 12, 30).toJulianDay()));
        const QString styles = QString::fromUtf8(zipEntry(datedFile, QStringLiteral("xl/styles.xml")));
        QVERIFY(styles.contains(QLatin1String("yyyy-mm-dd")));
    }

    void exporterFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("text") << 0 << QStringLiteral("编码\t数量\t\r\n");
        QTest::newRow("xls is the same tab text") << 1 << QStringLiteral("编码\t数量\t\r\n");
        QTest::newRow("csv") << 3 << QStringLiteral("编码,数量,\r\n");
    }
    // Exports fields 1 and 3 to a file named without an extension. Five CR LF pairs mean the
    // header plus four rows; format 1 writes the same tab text as format 0.
    void exporterFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out"));
        TDataExporter::Export(ds, {1, 3}, format, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(firstLine));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 5);
    }

    // A file whose folder does not exist must end in std::runtime_error.
    void exporterReportsAFileItCannotWrite()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TDataExporter::Export(ds, {1}, 0, QStringLiteral("/nonexistent-dir/x.txt")));
    }

    // Only a dot in the file name part counts as an extension, so x.d in the folder is ignored.
    void changeExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("txt to csv") << QStringLiteral("/tmp/a.txt") << QStringLiteral("csv") << QStringLiteral("/tmp/a.csv");
        QTest::newRow("no extension") << QStringLiteral("/tmp/a") << QStringLiteral("html") << QStringLiteral("/tmp/a.html");
        QTest::newRow("dot in folder only") << QStringLiteral("/tmp/x.d/a") << QStringLiteral("xls") << QStringLiteral("/tmp/x.d/a.xls");
        QTest::newRow("empty stays empty") << QString() << QStringLiteral("csv") << QString();
    }
    void changeExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(TDataExporter::ChangeExtension(name, ext), expected);
    }

    // FormatFilter joins patterns with ; and adds a | part, while DialogFilter separates them with
    // spaces.
    void formatTable()
    {
        QCOMPARE(TDataExporter::FormatFilter(2), QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"));
        QCOMPARE(TDataExporter::DialogFilter(2), QStringLiteral("网页文件(*.htm *.html)"));
        QCOMPARE(TDataExporter::FormatExtension(1), QStringLiteral("xls"));
        QCOMPARE(TDataExporter::FormatCaption(3), QStringLiteral("CSV文件 (*.csv)"));
    }
};

XIANGBO_TEST(TestGridExport);
#include "tst_gridexport.moc"
