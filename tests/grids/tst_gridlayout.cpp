/*
 * Checks TGridLayout, which turns a grid's column list into text and back and stores that text per
 * layout id. Each column is written as one Name=TrueWidth or Name=FalseWidth line. Apply reads
 * such text onto an existing column list, reordering, hiding and resizing the fields it names, and
 * reports whether every line it used could be read. The two helpers below let each case be written
 * as a compact string such as "Code:T75,Name:F120" and compared in that same form.
 */
#include "data/MemDataSet.h"
#include "screens/GridLayout.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"
#include "GridTestData.h"

#include <QtTest>

using Columns = QList<TLayoutColumn>;
Q_DECLARE_METATYPE(Columns)

namespace {

// "Code:T75,Name:F120" -> columns, for compact tables of cases.
Columns cols(const QString &layoutText)
{
    // Every comma-separated item must have the form Name:Xn. An X of T makes the column visible
    // and any other letter hides it, and n is the width, so "Name:F120" gives Name, hidden, 120.
    Columns list;
    for (const QString &item : layoutText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        list.append({parts[0], parts[1].startsWith(QLatin1Char('T')), parts[1].mid(1).toInt()});
    }
    return list;
}

// Inverse of cols, so show(cols(s)) gives s back for a well-formed s, and a failed comparison
// prints both lists as readable text.
QString show(const Columns &list)
{
    QStringList parts;
    for (const TLayoutColumn &c : list)
        parts << QStringLiteral("%1:%2%3").arg(c.FieldName, c.Visible ? QStringLiteral("T") : QStringLiteral("F")).arg(c.Width);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestGridLayout : public QObject {
    Q_OBJECT

private slots:
    void layoutTextFormat()
    {
        const Columns list = cols(QStringLiteral("Code:T75,Name:F120"));
        // Every line ends in CRLF, the last one included, and visibility is spelled True or False.
        QCOMPARE(TGridLayout::LayoutText(list), QStringLiteral("Code=True75\r\nName=False120\r\n"));
    }

    void defaultColumnsAreTheVisibleFieldsInOrder()
    {
        TMemDataSet ds;
        MakeGoods(ds);
        QCOMPARE(show(TGridLayout::DefaultColumns(ds)), QStringLiteral("Code:T75,Name:T120,Qty:T50,Price:T60"));
    }

    // A record id captioned "BillId" and a field marked hidden by default
    // are columns, hidden until the user shows them.
    void recordIdsAndEmptyColumnsStartHidden()
    {
        TMemDataSet ds;
        ds.AddField(QStringLiteral("Id"), TFieldType::Integer, 0, true, QStringLiteral("BillId"));
        ds.AddField(QStringLiteral("Code"), TFieldType::String, 20, true, QStringLiteral("编号"))->DisplayWidth = 75;
        ds.AddField(QStringLiteral("AppCode"), TFieldType::String, 50, true, QStringLiteral("批号"))->HiddenByDefault = true;
        ds.AddField(QStringLiteral("WareId"), TFieldType::Integer, 0, false, QString());
        ds.CreateDataSet();
        // WareId, added with false and no caption, gets no column. Id and AppCode are columns
        // hidden with width 0, while Code keeps its display width of 75.
        QCOMPARE(show(TGridLayout::DefaultColumns(ds)), QStringLiteral("Id:F0,Code:T75,AppCode:F0"));
    }

    void apply_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("complete");
        // start and expected use the cols/show notation, text is stored layout text, and complete
        // is the value Apply returns.
        const QString four = QStringLiteral("Code:T75,Name:T120,Qty:T50,Price:T60");
        QTest::newRow("hidden and moved to the front")
            << four << QStringLiteral("Price=False33\r\nCode=True75\r\nName=True120\r\nQty=True50\r\n")
            << QStringLiteral("Price:F33,Code:T75,Name:T120,Qty:T50") << true;
        // Price has no line, so it stays after the named columns with its own width of 60.
        QTest::newRow("a field added later keeps its default width at the end")
            << four << QStringLiteral("Name=True90\r\nCode=True70\r\nQty=True40\r\n")
            << QStringLiteral("Name:T90,Code:T70,Qty:T40,Price:T60") << true;
        // Old names no column and is ignored; Code and Name still take the visibility and widths
        // given on their lines.
        QTest::newRow("a stored field that is gone is skipped")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("Old=True10\r\nName=True99\r\nCode=False11\r\n")
            << QStringLiteral("Code:F11,Name:T99") << true;
        // Field names and True/False match without regard to case, and bare LF line ends are
        // accepted; the columns keep their own spelling.
        QTest::newRow("words in any case, LF lines")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("name=FALSE80\ncode=true70\n")
            << QStringLiteral("Name:F80,Code:T70") << true;
        QTest::newRow("empty text changes nothing") << four << QString() << four << true;
        // "Name=" carries no visibility or width, so Name keeps T120, yet it still comes first as
        // it does in the text.
        QTest::newRow("a line without a value is not applied")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("Name=\r\nCode=True70\r\n")
            << QStringLiteral("Name:T120,Code:T70") << true;
        // Widths are applied in column order: Code's damaged width stops the work
        // before anything is applied; Name's after Code's was applied.
        QTest::newRow("damaged first width")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("Name=True80\r\nCode=Truexx\r\n")
            << QStringLiteral("Code:T75,Name:T120") << false;
        QTest::newRow("damaged later width keeps what was applied")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("Name=True8x0\r\nCode=False70\r\n")
            << QStringLiteral("Code:F70,Name:T120") << false;
        // A minus sign counts as damage, like a letter, so Apply returns false and Code keeps 75.
        QTest::newRow("negative width is damage")
            << QStringLiteral("Code:T75") << QStringLiteral("Code=True-5\r\n") << QStringLiteral("Code:T75") << false;
        // Code stands on the third line, past the two columns, and ends up as the last column.
        QTest::newRow("more lines than columns put the column last")
            << QStringLiteral("Code:T75,Name:T120") << QStringLiteral("A=True1\r\nB=True1\r\nCode=True75\r\n")
            << QStringLiteral("Name:T120,Code:T75") << true;
    }
    void apply()
    {
        QFETCH(QString, start);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, complete);
        Columns list = cols(start);
        // Apply edits list in place, so both its return value and the resulting list are checked.
        QCOMPARE(TGridLayout::Apply(list, text), complete);
        QCOMPARE(show(list), expected);
    }

    void layoutTextRoundTrips()
    {
        // Every column differs from fresh in position, visibility or width, so the round trip must
        // carry all three.
        const Columns saved = cols(QStringLiteral("Qty:F10,Code:T75,Price:T61,Name:F5"));
        Columns fresh = cols(QStringLiteral("Code:T1,Name:T1,Qty:T1,Price:T1"));
        QVERIFY(TGridLayout::Apply(fresh, TGridLayout::LayoutText(saved)));
        QCOMPARE(show(fresh), show(saved));
    }

    void storedInSyscols()
    {
        TTestDatabase db;
        QCOMPARE(TGridLayout::Read(4711), QString()); // never saved
        TGridLayout::Write(4711, QStringLiteral("Code=True75\r\n"));
        TGridLayout::Write(4712, QStringLiteral("Name=False9\r\n"));
        QCOMPARE(TGridLayout::Read(4711), QStringLiteral("Code=True75\r\n"));
        // A second save of the same id replaces the text, it does not add a row.
        TGridLayout::Write(4711, QStringLiteral("Name=True'90\r\n"));
        // The apostrophe comes back exactly as written, and the other id's text is untouched.
        QCOMPARE(TGridLayout::Read(4711), QStringLiteral("Name=True'90\r\n"));
        QCOMPARE(TGridLayout::Read(4712), QStringLiteral("Name=False9\r\n"));
    }
};

XIANGBO_TEST(TestGridLayout);
#include "tst_gridlayout.moc"
