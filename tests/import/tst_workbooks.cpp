/*
 * Tests the workbook readers behind the import: date serials, xlsx written by the program's own
 * writer and by hand, CSV in several encodings and separators, legacy xls, and files that must be
 * refused. TWorkbook::Open returns a reader, ReadRows streams each row with its 1-based sheet row
 * number to a callback, and every refusal arrives as an EWorkbookError whose message says why. The
 * importfx fixture writers build xlsx, xls and zip packages by hand, so that cell kinds, date
 * systems, lying zip directories and oversized parts can be set up exactly. The unpacked-size
 * limit is global state; cleanup restores it after each test because one case lowers it.
 */
#include "import/ImportFixtures.h"
#include "master/import/CsvWorkbook.h"
#include "master/import/ExampleWorkbook.h"
#include "master/import/Workbook.h"
#include "support/TestMain.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

using Rows = QList<QVariantList>;

// Every row of a sheet as read (row numbers kept apart).
Rows readAll(TWorkbook &book, int sheet, QList<int> *rowNos = nullptr)
{
    // The callback returns true to keep reading; rows and their numbers are collected side by
    // side, so gaps in the numbering stay visible.
    Rows rows;
    book.ReadRows(sheet, [&](int rowNo, const QVariantList &cells) {
        rows << cells;
        if (rowNos)
            *rowNos << rowNo;
        return true;
    });
    return rows;
}

// Opens and reads the first sheet whole; the message of the refusal, or
// empty when the file was read.
QString refusalOf(const QString &path)
{
    // Every sheet is read as well as opened, because some refusals, such as a part that unpacks
    // past its stated size, only come while rows are read.
    try {
        auto book = TWorkbook::Open(path);
        for (int s = 0; s < book->SheetNames().size(); ++s)
            readAll(*book, s);
    } catch (const EWorkbookError &e) {
        return e.Message();
    }
    return QString();
}

// The second field of /proc/self/statm is the resident set in pages, counted here as 4096 bytes
// each; where the file can't be opened it returns 0, so the memory check then compares 0 with 0.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

QByteArray inlineCell(const char *ref, const QString &text)
{
    // Builds an inline-string cell at the given reference, which needs no shared-strings entry.
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
}

} // namespace

class TestWorkbooks : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.filePath(name); }

private slots:
    // The zip-bomb case lowers the limit to 1 MB; restoring 2 GiB here keeps that from reaching
    // later tests.
    void cleanup() { TWorkbook::SetUnpackedLimit(qint64(2) * 1024 * 1024 * 1024); }

    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("system1904");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("first day") << 1.0 << false << QVariant(QDate(1900, 1, 1));
        // In the 1900 system serial 60 is the nonexistent 1900-02-29, so 59 and 61 sit on either
        // side of it and 61 is already March 1.
        QTest::newRow("before the phantom day") << 59.0 << false << QVariant(QDate(1900, 2, 28));
        QTest::newRow("after the phantom day") << 61.0 << false << QVariant(QDate(1900, 3, 1));
        QTest::newRow("2024") << 45292.0 << false << QVariant(QDate(2024, 1, 1));
        // The fraction of a day gives the time, so .5 is noon and the result is a date-time rather
        // than a date.
        QTest::newRow("noon") << 45292.5 << false << QVariant(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QTest::newRow("1904 start") << 0.0 << true << QVariant(QDate(1904, 1, 1));
        // The 1904 system counts 1904-01-01 as day 0, so 2024-01-01 is 1462 less than its 1900
        // serial of 45292.
        QTest::newRow("1904 2024") << 43830.0 << true << QVariant(QDate(2024, 1, 1));
        // A negative serial gives no date, only an invalid QVariant.
        QTest::newRow("negative") << -1.0 << false << QVariant();
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, system1904);
        QFETCH(QVariant, expected);
        QCOMPARE(TWorkbook::DateFromSerial(serial, system1904), expected);
    }

    // The program's own writer: captions alone go through shared strings,
    // rows are written inline; numbers, dates and empty cells come back.
    void xlsxOfTheProgramsWriter()
    {
        const QString file = path(QStringLiteral("货品.xlsx"));
        // Captions, then a row of every kind, an all-empty row, and a row with two trailing empty
        // cells.
        const Rows data{{QStringLiteral("A-1"), QStringLiteral("螺丝"), 1.5, QDate(2024, 1, 5)},
                        {QVariant(), QVariant(), QVariant(), QVariant()},
                        {QStringLiteral("B-2"), QStringLiteral("垫片"), QVariant(), QVariant()}};
        int next = 0;
        ExampleWorkbook::Write(file, {QStringLiteral("货号"), QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("日期")},
                               [&](QVariantList &row) {
                                   if (next == data.size())
                                       return false;
                                   row = data[next++];
                                   return true;
                               },
                               QStringLiteral("货品"));
        auto book = TWorkbook::Open(file);
        QCOMPARE(book->SheetNames(), QStringList{QStringLiteral("货品")});
        QList<int> rowNos;
        const Rows rows = readAll(*book, 0, &rowNos);
        QCOMPARE(rowNos, (QList<int>{1, 2, 4})); // the empty row 3 has no cells
        QCOMPARE(rows[0], (QVariantList{QStringLiteral("货号"), QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("日期")}));
        QCOMPARE(rows[1], (QVariantList{QStringLiteral("A-1"), QStringLiteral("螺丝"), 1.5, QDate(2024, 1, 5)}));
        // Trailing empty cells come back as nothing, so the third row reads two cells wide rather
        // than four.
        QCOMPARE(rows[2], (QVariantList{QStringLiteral("B-2"), QStringLiteral("垫片")}));
        // The hint counts the caption row and all three data rows, the empty one included, though
        // only three rows carry cells.
        QCOMPARE(book->RowCountHint(0), 4);

        const QString captionsOnly = path(QStringLiteral("example.xlsx"));
        // Without a row callback only the captions are written.
        ExampleWorkbook::Write(captionsOnly, {QStringLiteral("姓名"), QStringLiteral("性别")});
        auto example = TWorkbook::Open(captionsOnly);
        QCOMPARE(readAll(*example, 0), (Rows{{QStringLiteral("姓名"), QStringLiteral("性别")}}));
    }

    // A package written by hand: shared strings with rich text runs and
    // reading hints, inline strings, booleans, built-in and custom date
    // formats, skipped cells and rows, formulas with their stored result,
    // and a second sheet.
    void xlsxCellKinds()
    {
        const QString file = path(QStringLiteral("kinds.xlsx"));
        // Becomes shared string 3, after the three captions; the reader joins its runs, keeps the
        // preserved trailing space and drops the reading-hint text.
        const QByteArray rich = "<si><r><t>上海</t></r><r><t xml:space=\"preserve\">公司 </t></r>"
                                "<rPh sb=\"0\" eb=\"1\"><t>シャンハイ</t></rPh></si>";
        importfx::TSheetXml first{QStringLiteral("供应商"),
                                  "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                  "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
                                  "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"C2\" s=\"1\"><v>45292</v></c>"
                                  "<c r=\"D2\"><f>1+1</f><v>2</v></c><c r=\"E2\" t=\"str\"><f>A2</f><v>上海公司 </v></c></row>"
                                  "<row r=\"4\">" + inlineCell("A4", QStringLiteral("北京")) +
                                      "<c r=\"B4\" t=\"b\"><v>1</v></c><c r=\"C4\" s=\"2\"><v>45292.25</v></c>"
                                      "<c r=\"D4\"><v>-3.25</v></c></row>",
                                  {}};
        importfx::TSheetXml second{QStringLiteral("第二页"), "<row r=\"1\">" + inlineCell("B1", QStringLiteral("乙")) + "</row>", {}};
        // Style 1 uses built-in format 14, a date; style 2 uses custom format 164, whose hh:mm
        // turns C4 into a date-time; false keeps the 1900 date system.
        importfx::WriteXlsx(file, {first, second}, {QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("日期")},
                            {0, 14, 164}, {{164, QStringLiteral("yyyy\"年\"m\"月\"d\"日\" hh:mm")}}, false, rich);
        auto book = TWorkbook::Open(file);
        QCOMPARE(book->SheetNames(), (QStringList{QStringLiteral("供应商"), QStringLiteral("第二页")}));
        QList<int> rowNos;
        const Rows rows = readAll(*book, 0, &rowNos);
        QCOMPARE(rowNos, (QList<int>{1, 2, 4}));
        QCOMPARE(rows[0], (QVariantList{QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("日期")}));
        // B2 is absent, so it reads as an empty QVariant; D2 and E2 give their stored formula
        // results, the number 2 and the string.
        QCOMPARE(rows[1], (QVariantList{QStringLiteral("上海公司 "), QVariant(), QDate(2024, 1, 1), 2.0, QStringLiteral("上海公司 ")}));
        // The boolean cell reads as true, and 45292.25 under the time format is 06:00 on
        // 2024-01-01.
        QCOMPARE(rows[2], (QVariantList{QStringLiteral("北京"), true, QDateTime(QDate(2024, 1, 1), QTime(6, 0)), -3.25}));
        // The second sheet's only cell is B1, so an empty column A comes back in front of it.
        QCOMPARE(readAll(*book, 1), (Rows{{QVariant(), QStringLiteral("乙")}}));
    }

    void xlsxDateSystem1904()
    {
        const QString file = path(QStringLiteral("1904.xlsx"));
        // The true argument marks the 1904 date system, so 43830 under date format 14 reads as
        // 2024-01-01.
        importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43830</v></c></row>", {}}}, {},
                            {0, 14}, {}, true);
        auto book = TWorkbook::Open(file);
        QCOMPARE(readAll(*book, 0), (Rows{{QDate(2024, 1, 1)}}));
    }

    void csvEncodingsAndQuoting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QList<QVariantList>>("expected");
        // One quoted cell holds a comma, doubled quotes and a line break; a line of bare commas
        // and a line with trailing empty cells follow.
        const QString text = QStringLiteral("名称,单价,备注\r\n\"螺丝,大\",1.5,\"说\"\"明\"\"\r\n第二行\"\r\n,,\r\n垫片,,\r\n");
        // Every CSV cell is text, numbers included, and empty cells read as null QVariants, not
        // empty strings.
        const Rows rows{{QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("备注")},
                        {QStringLiteral("螺丝,大"), QStringLiteral("1.5"), QStringLiteral("说\"明\"\r\n第二行")},
                        {QVariant(), QVariant(), QVariant()},
                        {QStringLiteral("垫片"), QVariant(), QVariant()}};
        QTest::newRow("utf-8") << text.toUtf8() << "UTF-8" << rows;
        // The UTF-8 byte order mark is dropped and never reaches the first caption.
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "UTF-8" << rows;
        QStringEncoder gb("GB18030");
        QByteArray gbBytes = gb.encode(text);
        QVERIFY(!gb.hasError());
        QTest::newRow("gb18030") << gbBytes << "GB18030" << rows;
        QString semis = text;
        // Every comma becomes a semicolon, the quoted one too, so the reader has to settle on the
        // semicolon as the separator.
        semis.replace(QLatin1Char(','), QLatin1Char(';'));
        Rows semiRows = rows;
        semiRows[1][0] = QStringLiteral("螺丝;大");
        QTest::newRow("semicolons") << semis.toUtf8() << "UTF-8" << semiRows;
    }
    void csvEncodingsAndQuoting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QList<QVariantList>, expected);
        // The single sheet takes the file's base name, 职员.
        const QString file = path(QStringLiteral("职员.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        auto book = TWorkbook::Open(file);
        auto *csv = dynamic_cast<TCsvWorkbook *>(book.get());
        QVERIFY(csv);
        // The reader reports the encoding it settled on.
        QCOMPARE(csv->Encoding(), encoding);
        QCOMPARE(book->SheetNames(), QStringList{QStringLiteral("职员")});
        QCOMPARE(readAll(*book, 0), expected);
    }

    void legacyXls()
    {
        const QString file = path(QStringLiteral("职员.xls"));
        importfx::WriteXls(file, QStringLiteral("职员表"),
                           {{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("工号")},
                            {QStringLiteral("张三"), QStringLiteral("男"), 7.0},
                            {QVariant(), QVariant(), QVariant()},
                            {QStringLiteral("李四"), QVariant(), 8.5}});
        auto book = TWorkbook::Open(file);
        QCOMPARE(book->SheetNames(), QStringList{QStringLiteral("职员表")});
        const Rows rows = readAll(*book, 0);
        // The blank row keeps its place and comes back as three empty cells, so four rows are
        // read.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QVariantList{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("工号")}));
        QCOMPARE(rows[1], (QVariantList{QStringLiteral("张三"), QStringLiteral("男"), 7.0}));
        QCOMPARE(rows[2], (QVariantList{QVariant(), QVariant(), QVariant()}));
        QCOMPARE(rows[3], (QVariantList{QStringLiteral("李四"), QVariant(), 8.5}));
    }

    // Files the import must refuse with a message that says why.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        // Each row names a file kind built in hostileFiles and a piece of text the refusal message
        // must contain.
        QTest::newRow("binary") << "binary" << "不是 Excel";
        QTest::newRow("empty file") << "empty" << "不是 Excel";
        QTest::newRow("zip without a workbook") << "zip" << "不是 Excel";
        QTest::newRow("truncated xlsx") << "truncated" << "损坏";
        QTest::newRow("corrupt xlsx") << "corrupt" << "损坏";
        QTest::newRow("zip bomb") << "bomb" << "超过";
        QTest::newRow("formula without result") << "formula" << "公式";
        QTest::newRow("merged cells") << "merged" << "合并";
        QTest::newRow("error value") << "error" << "错误值";
        // An empty piece is found in every message, so any refusal passes here.
        QTest::newRow("truncated xls") << "xls" << "";
        QTest::newRow("csv cut inside quotes") << "csv" << "不完整";
        // Limits that keep the memory bounded, each naming where it stopped.
        QTest::newRow("cell past the longest text") << "longcell" << "单元格 B2 超过 32767 个字符";
        QTest::newRow("csv cell past the longest text") << "csvlongcell" << "第 2 行第 2 列 超过 32767 个字符";
        QTest::newRow("endless blank run in a sheet") << "blankrun" << "文件第 2 行一带有超过 16 MB";
        QTest::newRow("csv of one endless line") << "csvline" << "文件第 1 行一带有超过 16 MB";
        QTest::newRow("row past the last row") << "lastrow" << "超过 1048576 行";
        // A name that promises another kind of file.
        QTest::newRow("web page saved as .xls") << "page" << "网页";
        QTest::newRow("text named .xlsx") << "text" << "内容却是文本";
    }
    void hostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        // Only the web page and the text file get a suffix; every other file has none, so it must
        // be told apart without one.
        const QString suffix = kind == QLatin1String("page") ? QStringLiteral(".xls")
            : kind == QLatin1String("text")                   ? QStringLiteral(".xlsx")
                                                              : QString();
        const QString file = path(QStringLiteral("hostile-") + kind + suffix);
        const auto writeBytes = [&](const QByteArray &bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        // A sheet large enough that its compressed bytes fill most of the file.
        QByteArray many;
        // Values spread by multiplying and taking remainders keep the rows from compressing down
        // to little.
        for (int r = 1; r <= 3000; ++r)
            many += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r * 7919 % 100003) + "</v></c>"
                + inlineCell("B1", QStringLiteral("行%1").arg(r * 31 % 977)) + "</row>";
        if (kind == QLatin1String("binary")) {
            writeBytes(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        } else if (kind == QLatin1String("empty")) {
            writeBytes({});
        } else if (kind == QLatin1String("zip")) {
            importfx::WriteZip(file, {{QStringLiteral("readme.txt"), "hello"}});
        } else if (kind == QLatin1String("truncated") || kind == QLatin1String("corrupt")) {
            importfx::WriteXlsx(file, {{QStringLiteral("S"), many, {}}});
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            if (kind == QLatin1String("truncated")) {
                // Cut to 60% of its bytes, so the archive ends partway through.
                bytes.truncate(bytes.size() * 6 / 10);
            } else {
                // XORs 64 bytes from the middle of the file onward.
                for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            }
            writeBytes(bytes);
        } else if (kind == QLatin1String("bomb")) {
            // Lowers the limit to 1 MB against a 4 MB sheet of spaces; cleanup puts it back.
            TWorkbook::SetUnpackedLimit(1024 * 1024);
            importfx::WriteXlsx(file, {{QStringLiteral("S"), QByteArray(4 * 1024 * 1024, ' '), {}}});
        } else if (kind == QLatin1String("formula")) {
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><f>B1*2</f></c></row>", {}}});
        } else if (kind == QLatin1String("merged")) {
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\">" + inlineCell("A1", QStringLiteral("名称")) + "</row>",
                                        "<mergeCells count=\"1\"><mergeCell ref=\"A2:A3\"/></mergeCells>"}});
        } else if (kind == QLatin1String("error")) {
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>", {}}});
        } else if (kind == QLatin1String("xls")) {
            importfx::WriteXls(file, QStringLiteral("S"), {{QStringLiteral("名称")}, {QStringLiteral("甲")}});
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.resize(1200); // header, FAT and directory, but only part of the stream
        } else if (kind == QLatin1String("csv")) {
            // The quoted field is opened and never closed before the end of the file.
            writeBytes(QStringLiteral("名称,备注\r\n甲,\"未完").toUtf8());
        } else if (kind == QLatin1String("longcell")) {
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\">" + inlineCell("A1", QStringLiteral("名称")) + "</row><row r=\"2\">"
                                            + inlineCell("B2", QString(32768, u'长')) + "</row>", {}}});
        } else if (kind == QLatin1String("csvlongcell")) {
            writeBytes("name,note\r\nA,\"" + QByteArray(32768, 'x') + "\"\r\n");
        } else if (kind == QLatin1String("blankrun")) {
            // 17 MB of spaces lie between two rows, past the 16 MB stretch the message names.
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\"><c><v>1</v></c></row>" + QByteArray(17 * 1024 * 1024, ' ')
                                            + "<row r=\"2\"><c><v>2</v></c></row>", {}}});
        } else if (kind == QLatin1String("csvline")) {
            // 17 MB with no line break at all.
            writeBytes(QByteArray(17 * 1024 * 1024, 'x'));
        } else if (kind == QLatin1String("lastrow")) {
            // Row 1048577 is one past the last row a sheet may have.
            importfx::WriteXlsx(file, {{QStringLiteral("S"), "<row r=\"1\"><c><v>1</v></c></row><row r=\"1048577\"><c><v>2</v></c></row>", {}}});
        } else if (kind == QLatin1String("page")) {
            // An HTML table saved under the .xls suffix.
            writeBytes("\r\n<html><head><meta charset=\"utf-8\"></head><body><table><tr><td>货号</td><td>名称</td></tr>"
                       "<tr><td>A-1</td><td>螺丝</td></tr></table></body></html>");
        } else if (kind == QLatin1String("text")) {
            writeBytes(QStringLiteral("名称,备注\r\n甲,乙\r\n").toUtf8());
        }
        const QString message = refusalOf(file);
        QVERIFY2(!message.isEmpty(), "the file was read as if it were sound");
        QVERIFY2(message.contains(says), qPrintable(message));
    }

    // A bomb whose directory understates a part's size passes the check
    // of the stated sizes and is stopped once the part unpacks past it.
    void partsAreCheckedWhileTheyUnpack()
    {
        // Each row is about 36 bytes, so 20000 rows come to roughly 700 KB.
        QByteArray rows;
        for (int r = 1; r <= 20000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
        // The sheet unpacks to about 700 KB and claims 300 KB.
        const QString lying = path(QStringLiteral("lying.xlsx"));
        // The last argument overrides the uncompressed size that the zip directory states for the
        // sheet part.
        importfx::WriteXlsx(lying, {{QStringLiteral("S"), rows, {}}}, {}, {}, {}, false, {},
                            {{QStringLiteral("xl/worksheets/sheet1.xml"), 300 * 1024}});
        // Opening succeeds, since only the stated 300 KB is known at that point.
        auto book = TWorkbook::Open(lying);
        int seen = 0;
        try {
            book->ReadRows(0, [&](int, const QVariantList &) {
                ++seen;
                return true;
            });
            QFAIL("the part unpacked past its stated size");
        } catch (const EWorkbookError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("损坏")), qPrintable(e.Message()));
        }
        // Some rows arrived before the stop but not all of them, so the check happens while the
        // part unpacks, not up front.
        QVERIFY(seen > 0 && seen < 20000);
    }

    // A sheet of a million rows streams through without its rows piling up.
    void millionRowsStream()
    {
        const QString file = path(QStringLiteral("million.xlsx"));
        {
            QByteArray rows;
            rows.reserve(80 * 1000 * 1000);
            for (int r = 1; r <= 1000000; ++r) {
                const QByteArray n = QByteArray::number(r);
                rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>货品" + n + "</t></is></c><c r=\"B" + n
                    + "\"><v>" + n + "</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>备注</t></is></c></row>";
            }
            importfx::WriteXlsx(file, {{QStringLiteral("S"), rows, {}}});
        }
        auto book = TWorkbook::Open(file);
        const qint64 before = residentBytes();
        qint64 peak = before;
        int count = 0;
        QVariantList last;
        book->ReadRows(0, [&](int rowNo, const QVariantList &cells) {
            ++count;
            // Memory is sampled once every 100000 rows, ten times in all.
            if (rowNo % 100000 == 0)
                peak = qMax(peak, residentBytes());
            last = cells;
            return true;
        });
        QCOMPARE(count, 1000000);
        // The last row's number cell reads as a double, and its text cells as strings.
        QCOMPARE(last, (QVariantList{QStringLiteral("货品1000000"), 1000000.0, QStringLiteral("备注")}));
        // Rows kept in memory would take several hundred megabytes.
        QVERIFY2(peak - before < 100 * 1024 * 1024, qPrintable(QString::number(peak - before)));
    }
};

XIANGBO_TEST(TestWorkbooks);
#include "tst_workbooks.moc"
