/*
 * Tests the in-memory data set's column store on a fresh database per test function, with a table
 * holding one column of every field type. A declared set reads the table back. The tests then
 * check the store's typed reads, direct date-time writes and whole-column moves between stores.
 * They check edits, appends and deletes with bookmarks, and sorting and filtering. They check that
 * keyword searches look only at shown rows when the new text narrows the old. They check that rows
 * adopted from another set take the receiving set's sort and filter.
 */
#include "data/ColumnStore.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FilterExpr.h"
#include "data/KeywordFilter.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

// The rows of a data set are kept by column in the fields' own types. These
// tests read every kind of cell from the database, change rows after the
// load and sort and filter them, on both engines.
namespace {

// kDate has no time part and kTime has seconds; both serve as expected values of the Made column.
const QDateTime kDate(QDate(2026, 3, 14), QTime(0, 0));
const QDateTime kTime(QDate(2025, 12, 31), QTime(23, 59, 58));
// Passing the length keeps every byte of the literal, including any that follow a zero byte.
const QByteArray kBlob("\x00\x01\xfe\xff zip", 9);

// Rows: Id, Code, Note, Qty, Price, Made, Done, Pic. Row 3 is all NULL but
// its id; the unit texts repeat.
void makeCells(const TTestDatabase &db)
{
    // The column types depend on the engine: text, double precision, timestamp, boolean and bytea
    // on PostgreSQL, and memo, real, datetime, integer and blob otherwise.
    const bool pg = db.IsPg();
    TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table cells (Id integer, Code varchar(20), Note %1, Qty integer, "
                                        "Price %2, Made %3, Done %4, Pic %5)")
                             .arg(pg ? QStringLiteral("text") : QStringLiteral("memo"),
                                  pg ? QStringLiteral("double precision") : QStringLiteral("real"),
                                  pg ? QStringLiteral("timestamp") : QStringLiteral("datetime"),
                                  pg ? QStringLiteral("boolean") : QStringLiteral("integer"),
                                  pg ? QStringLiteral("bytea") : QStringLiteral("blob")));
    const QString insert = QStringLiteral("insert into cells values (:Id, :Code, :Note, :Qty, :Price, :Made, :Done, :Pic)");
    const auto add = [&](int id, const QVariant &code, const QVariant &note, const QVariant &qty, const QVariant &price,
                         const QVariant &made, const QVariant &done, const QByteArray &pic) {
        TDBParameters p{DBParam(QStringLiteral("Id"), id),       DBParam(QStringLiteral("Code"), code),
                        DBParam(QStringLiteral("Note"), note),   DBParam(QStringLiteral("Qty"), qty),
                        DBParam(QStringLiteral("Price"), price), DBParam(QStringLiteral("Made"), made),
                        DBParam(QStringLiteral("Done"), done)};
        // A null pic becomes a plain NULL parameter, so row 3 stores NULL rather than an empty
        // blob. Any other pic goes in as a blob parameter.
        TxDBParameters blobs;
        if (pic.isNull())
            p << DBParam(QStringLiteral("Pic"), QVariant());
        else
            blobs << BlobParam(QStringLiteral("Pic"), pic);
        Database->ExecSql(insert, p, blobs);
    };
    // Rows 1 and 4 share their note text, which the text-sharing check relies on. Row 2 holds a
    // large price, and row 4 holds the largest int.
    add(1, QStringLiteral("W-02"), QStringLiteral("个"), 5, 1.25, kDate, true, kBlob);
    add(2, QStringLiteral("w-10"), QStringLiteral("箱"), -7, 11561460.0, kTime, false, QByteArray("x"));
    add(3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QByteArray());
    add(4, QStringLiteral("A-01"), QStringLiteral("个"), 2147483647, -0.5, kDate, true, QByteArray("y"));
}

// A set with declared fields of every type over the cells table.
class TCellSet : public TRecordSet {
public:
    TCellSet()
    {
        Id = AddField(TFieldType::Integer, QStringLiteral("Id"), 0, true, QString());
        Code = AddField(TFieldType::String, QStringLiteral("Code"), 20, true, QString());
        Note = AddField(TFieldType::Memo, QStringLiteral("Note"), 0, true, QString());
        Qty = AddField(TFieldType::Integer, QStringLiteral("Qty"), 0, true, QString());
        // Price is declared as a currency field over a floating-point column; the tests expect it
        // to read back as a double.
        Price = AddField(TFieldType::Currency, QStringLiteral("Price"), 0, true, QString());
        Made = AddField(TFieldType::DateTime, QStringLiteral("Made"), 0, true, QString());
        Done = AddField(TFieldType::Boolean, QStringLiteral("Done"), 0, true, QString());
        Pic = AddField(TFieldType::Blob, QStringLiteral("Pic"), 0, true, QString());
    }
    // Returns the row count, which the tests compare with 4. Ordering by Id makes each row index
    // equal its Id minus one.
    int Open() { return OpenSql(QStringLiteral("select * from cells order by Id")); }
    TField *Id, *Code, *Note, *Qty, *Price, *Made, *Done, *Pic;
};

// Counts the rows a filter looks at.
class TCountingFilter : public TFilterExpr {
public:
    // Wraps another filter and counts its Matches calls. Narrows is passed through, so the wrapper
    // narrows exactly when the inner filter does.
    explicit TCountingFilter(Ptr inner) : inner_(std::move(inner)) {}
    bool Matches(const Row &row) const override
    {
        ++Calls;
        return inner_->Matches(row);
    }
    bool Narrows(const TFilterExpr &wider) const override { return inner_->Narrows(wider); }
    // Mutable because Matches is const.
    mutable int Calls = 0;

private:
    Ptr inner_;
};

// Column 0 is Id, so the list gives the rows in their shown order after any sort or filter.
QStringList ids(const TMemDataSet &ds)
{
    QStringList out;
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.ValueAt(i, 0).toString();
    return out;
}

} // namespace

class TestCompactRows : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        makeCells(*db);
    }
    void cleanup() { db.reset(); }

    void everyTypeReadsBack()
    {
        TCellSet set;
        QCOMPARE(set.Open(), 4);
        TMemDataSet *ds = set.DataSet();
        ds->First();
        QCOMPARE(set.Id->Value(), QVariant(1));
        // The integer column reads as an int variant on both engines.
        QCOMPARE(set.Id->Value().typeId(), int(QMetaType::Int));
        QCOMPARE(set.Code->Value(), QVariant(QStringLiteral("W-02")));
        QCOMPARE(set.Note->AsString(), QStringLiteral("个"));
        QCOMPARE(set.Qty->Value(), QVariant(5));
        QCOMPARE(set.Price->Value().typeId(), int(QMetaType::Double));
        QCOMPARE(set.Price->AsFloat(), 1.25);
        QCOMPARE(set.Made->AsDateTime(), kDate);
        // The flag reads as a bool even on the engine whose column is an integer.
        QCOMPARE(set.Done->Value(), QVariant(true));
        QCOMPARE(set.Pic->AsBytes(), kBlob);
        ds->Next();
        QCOMPARE(set.Qty->AsInteger(), -7);
        QCOMPARE(set.Price->AsFloat(), 11561460.0);
        QCOMPARE(set.Made->AsDateTime(), kTime);
        QCOMPARE(set.Done->Value(), QVariant(false));
        ds->Next();
        // From field 1 on, every cell of row 3 is null by field, by current value (an invalid
        // variant, not just a null one) and by row reference.
        for (int f = 1; f < ds->FieldCount(); ++f) {
            QVERIFY2(ds->Fields(f)->IsNull(), qPrintable(ds->Fields(f)->FieldName));
            QVERIFY(!ds->CurrentValue(f).isValid());
            QVERIFY(ds->RowAt(2).IsNull(size_t(f)));
        }
        ds->Next();
        QCOMPARE(set.Qty->AsInteger(), 2147483647);
        QCOMPARE(set.Price->AsFloat(), -0.5);
        // The same text read twice reads back equal, and as a text without copy.
        QCOMPARE(ds->ValueAt(3, set.Note->Index()), ds->ValueAt(0, set.Note->Index()));
        // Text yields a value for the memo cell and none for the integer cell.
        QVERIFY(ds->RowAt(3).Text(size_t(set.Note->Index())));
        QVERIFY(!ds->RowAt(3).Text(size_t(set.Qty->Index())));
    }

    // The typed reads of loops over many rows: a cell without a variant,
    // NULL as absent; an integer from a column of another kind reads as
    // the variant's value would; no date-time from another kind of column.
    void typedReads()
    {
        TCellSet set;
        set.Open();
        TColumnStore &st = set.DataSet()->LoadedColumns();
        const auto col = [](const TField *f) { return size_t(f->Index()); };
        int n = 0;
        QVERIFY(st.Integer(0, col(set.Qty), n));
        QCOMPARE(n, 5);
        QVERIFY(st.Integer(3, col(set.Qty), n));
        QCOMPARE(n, 2147483647);
        // A NULL cell makes Integer return false.
        QVERIFY(!st.Integer(2, col(set.Qty), n));
        // A double column is read as an integer here: the price of row 2 gives 11561460.
        QVERIFY(st.Integer(1, col(set.Price), n));
        QCOMPARE(n, 11561460);
        QVERIFY(!st.Integer(2, col(set.Price), n));
        QCOMPARE(*st.DateTime(0, col(set.Made)), kDate);
        QCOMPARE(*st.DateTime(1, col(set.Made)), kTime);
        QVERIFY(!st.DateTime(2, col(set.Made)));
        // A text column gives no date-time.
        QVERIFY(!st.DateTime(0, col(set.Code)));
        const TRowRef row = set.DataSet()->RowAt(1);
        double x = 0;
        QVERIFY(row.Number(col(set.Price), x));
        QCOMPARE(x, 11561460.0);
        QVERIFY(row.Integer(col(set.Qty), n));
        QCOMPARE(n, -7);
        // Number on the NULL price of row 3 returns false.
        QVERIFY(!set.DataSet()->RowAt(2).Number(col(set.Price), x));
    }

    // A date-time put without a variant reads back as put, in a date-time
    // column and in a column of another kind (which then keeps variants,
    // its other cells unchanged).
    void dateTimeSetter_data()
    {
        // The rows cover a set date-time cell, a NULL date-time cell and a cell of a text column.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::newRow("date-time column") << "Made" << 0;
        QTest::newRow("NULL date-time cell") << "Made" << 2;
        QTest::newRow("text column") << "Code" << 1;
    }
    void dateTimeSetter()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        TCellSet set;
        set.Open();
        TMemDataSet &ds = *set.DataSet();
        const int f = ds.FieldByName(field)->Index();
        // Keeps every row's value first, so the check can show that only the target cell changed.
        QList<QVariant> before;
        for (int r = 0; r < ds.RecordCount(); ++r)
            before << ds.ValueAt(r, f);
        const QDateTime value(QDate(2026, 2, 28), QTime(8, 30, 15));
        ds.LoadedColumns().SetDateTime(size_t(row), size_t(f), value);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const QVariant v = ds.ValueAt(r, f);
            if (r == row) {
                QCOMPARE(v.typeId(), int(QMetaType::QDateTime));
                QCOMPARE(v.toDateTime(), value);
            } else {
                QCOMPARE(v, before[r]);
            }
        }
    }

    // A column read in one set moves whole into another of as many rows,
    // only between columns of one kind.
    void columnMovesWholeBetweenStores_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<bool>("moves");
        QTest::newRow("text into text") << "Code" << "Note" << 0 << true;
        QTest::newRow("integer into integer") << "Id" << "Qty" << 0 << true;
        QTest::newRow("text into number") << "Code" << "Qty" << 0 << false;
        QTest::newRow("another number of rows") << "Code" << "Note" << 1 << false;
    }
    void columnMovesWholeBetweenStores()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, extraRows);
        QFETCH(bool, moves);
        TCellSet source, target;
        source.Open();
        target.Open();
        TMemDataSet &in = *source.DataSet();
        TMemDataSet &out = *target.DataSet();
        const int f = in.FieldByName(from)->Index(), t = out.FieldByName(to)->Index();
        TColumnStore &cells = out.LoadedColumns();
        // Appending rows to the target gives it one row more than the source in the last data row,
        // so the move must be refused.
        cells.AppendRows(size_t(extraRows));
        QList<QVariant> read, kept;
        // Keeps the source values and the target's own values, so either outcome of the move can
        // be checked.
        for (int r = 0; r < in.RecordCount(); ++r) {
            read << in.ValueAt(r, f);
            kept << out.ValueAt(r, t);
        }
        // TakeColumn returns whether the column moved. When it is refused, the target keeps its
        // earlier cells.
        QCOMPARE(cells.TakeColumn(size_t(t), in.LoadedColumns(), size_t(f)), moves);
        for (int r = 0; r < in.RecordCount(); ++r)
            QCOMPARE(out.ValueAt(r, t), moves ? read[r] : kept[r]);
    }

    // Values put in by code come back exactly as they were put in, also
    // those of another type than the field's (they may come from code that
    // writes cells directly).
    void editsAndAppendsAfterLoad_data()
    {
        // The values include types other than the field's, a long integer too large for an int,
        // and a typed NULL, whose type id must also survive.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << "Code" << QVariant(QStringLiteral("新编码"));
        QTest::newRow("empty text") << "Code" << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << "Note" << QVariant();
        QTest::newRow("integer") << "Qty" << QVariant(-12);
        QTest::newRow("number") << "Price" << QVariant(3.14159);
        QTest::newRow("date-time") << "Made" << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        QTest::newRow("flag") << "Done" << QVariant(false);
        QTest::newRow("blob") << "Pic" << QVariant(QByteArray("\x01\x02", 2));
        QTest::newRow("a long integer in an integer field") << "Qty" << QVariant(qlonglong(1) << 40);
        QTest::newRow("text in a number field") << "Price" << QVariant(QStringLiteral("n/a"));
        QTest::newRow("a typed NULL") << "Qty" << QVariant(QMetaType::fromType<int>());
    }
    void editsAndAppendsAfterLoad()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        TCellSet set;
        set.Open();
        TMemDataSet *ds = set.DataSet();
        const int f = ds->FieldByName(field)->Index();
        // Row 3 is never edited, so its value shows that edits touch no other row.
        const QVariant before = ds->ValueAt(3, f);
        // Row index 1 is the row with Id 2. The appended row becomes index 4, with Id 5.
        ds->SetRecNo(1);
        ds->Edit();
        ds->SetCurrentValue(f, value);
        ds->Post();
        ds->Append();
        ds->SetCurrentValue(0, 5);
        ds->SetCurrentValue(f, value);
        ds->Post();
        QCOMPARE(ds->RecordCount(), 5);
        // The edited row and the appended row must both keep the value's type and nullness.
        // Non-null values must also compare equal.
        for (int row : {1, 4}) {
            const QVariant got = ds->ValueAt(row, f);
            QCOMPARE(got.typeId(), value.typeId());
            QCOMPARE(got.isNull(), value.isNull());
            if (!value.isNull())
                QCOMPARE(got, value);
        }
        QCOMPARE(ds->ValueAt(4, 0), QVariant(5));
        // The other rows keep their values.
        QCOMPARE(ds->ValueAt(3, f), before);
        QCOMPARE(ds->ValueAt(0, set.Code->Index()), QVariant(QStringLiteral("W-02")));
        // A deleted row is gone; the bookmark of another row still finds it.
        ds->SetRecNo(3);
        const auto mark = ds->Bookmark();
        ds->SetRecNo(0);
        ds->Delete();
        QCOMPARE(ids(*ds), QStringList({"2", "3", "4", "5"}));
        QVERIFY(ds->GotoBookmark(mark));
        QCOMPARE(set.Id->AsInteger(), 4);
    }

    void sortsAsBefore_data()
    {
        // With codes W-02, w-10, NULL and A-01, a case-insensitive ascending sort puts the NULL
        // row first. A descending sort puts it last, as in the quantity and price orders. For
        // "Done, Id DESC", NULL comes first, then false, then the two true rows by falling Id.
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("text, case-insensitive, nulls first") << "Code" << QStringList{"3", "4", "1", "2"};
        QTest::newRow("text descending") << "Code DESC" << QStringList{"2", "1", "4", "3"};
        QTest::newRow("integer") << "Qty" << QStringList{"3", "2", "1", "4"};
        QTest::newRow("number descending") << "Price DESC" << QStringList{"2", "1", "4", "3"};
        QTest::newRow("date-time") << "Made" << QStringList{"3", "2", "1", "4"};
        QTest::newRow("flag, then id descending") << "Done, Id DESC" << QStringList{"3", "2", "4", "1"};
        QTest::newRow("loaded order") << "" << QStringList{"1", "2", "3", "4"};
    }
    void sortsAsBefore()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, order);
        TCellSet set;
        set.Open();
        set.DataSet()->SetSort(sort);
        QCOMPARE(ids(*set.DataSet()), order);
    }

    // The sort key of a date-time orders as the times do, without a
    // time-zone conversion per value.
    void dateKeysOrderAsTheTimes()
    {
        // The times span centuries, include a leap day, and include two that are a millisecond
        // apart.
        const QList<QDateTime> times{
            QDateTime(QDate(1899, 12, 30), QTime(0, 0)),       QDateTime(QDate(1900, 3, 1), QTime(12, 0)),
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
            QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58, 1)),
            QDateTime(QDate(2026, 1, 1), QTime(0, 0)),         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))};
        for (int i = 0; i + 1 < times.size(); ++i) {
            QVERIFY(times[i] < times[i + 1]);
            QVERIFY2(TColumnStore::DateTimeKey(times[i]) < TColumnStore::DateTimeKey(times[i + 1]),
                     qPrintable(times[i].toString(Qt::ISODateWithMs)));
        }
        // A copy of a date-time gives the same key as the original.
        QCOMPARE(TColumnStore::DateTimeKey(times[4]), TColumnStore::DateTimeKey(QDateTime(times[4])));
    }

    void filtersAsBefore_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        // '%-0%' matches W-02 and A-01 but not w-10. Comparing with null selects only NULL cells,
        // and Done = 1 matches true on both engines.
        QTest::newRow("like on text") << "Code like '%-0%'" << QStringList{"1", "4"};
        QTest::newRow("null text") << "Code = null" << QStringList{"3"};
        QTest::newRow("number") << "Qty > 0" << QStringList{"1", "4"};
        QTest::newRow("memo and flag") << "Note = '个' and Done = 1" << QStringList{"1", "4"};
        QTest::newRow("not null date") << "Made <> null" << QStringList{"1", "2", "4"};
    }
    void filtersAsBefore()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        TCellSet set;
        set.Open();
        set.DataSet()->SetFilterText(filter);
        set.DataSet()->SetFiltered(true);
        QCOMPARE(ids(*set.DataSet()), kept);
    }

    // A longer search text looks only at the rows the shorter one kept, in
    // their current order; a different text looks at all rows again. The
    // rows found are those a search over all rows finds.
    void searchNarrowsWithinTheShownRows()
    {
        TCellSet set;
        set.Open();
        TMemDataSet *ds = set.DataSet();
        // With the codes sorted descending, "w" keeps rows 2 and 1 in that order, whatever the
        // letter case.
        ds->SetSort(QStringLiteral("Code DESC"));
        const QString field = QStringLiteral("Code");
        ApplyKeywordFilter(*ds, field, QStringLiteral("w"));
        QCOMPARE(ids(*ds), QStringList({"2", "1"}));
        // A row edited so that it no longer holds "w" stays out of a longer search.
        ds->SetRecNo(0);
        ds->Edit();
        set.Code->SetValue(QStringLiteral("X-10"));
        ds->Post();
        // "W-" narrows "w", so only the kept rows are searched. The edited row 2 now holds X-10
        // and drops out.
        ApplyKeywordFilter(*ds, field, QStringLiteral("W-"));
        QCOMPARE(ids(*ds), QStringList({"1"}));
        ApplyKeywordFilter(*ds, field, QStringLiteral("w-0"));
        QCOMPARE(ids(*ds), QStringList({"1"}));
        // "0" is not a longer form of "w-0", so all rows are searched again. X-10, W-02 and A-01
        // contain it and come back in sort order.
        ApplyKeywordFilter(*ds, field, QStringLiteral("0"));
        QCOMPARE(ids(*ds), QStringList({"2", "1", "4"}));
        auto counting = std::make_shared<TCountingFilter>(TFilterExpr::Contains(set.Code->Index(), QStringLiteral("A-0")));
        ds->SetFilterExpr(counting);
        // "A-0" narrows "0", so the filter looks only at the three rows then shown.
        QCOMPARE(counting->Calls, 3);
        QCOMPARE(ids(*ds), QStringList({"4"}));
        auto wider = std::make_shared<TCountingFilter>(TFilterExpr::Contains(set.Code->Index(), QStringLiteral("0")));
        ds->SetFilterExpr(wider);
        // "0" does not narrow "A-0", so all four rows are looked at again.
        QCOMPARE(wider->Calls, 4);
        ApplyKeywordFilter(*ds, field, QStringLiteral("-"));
        QCOMPARE(ids(*ds), QStringList({"2", "1", "4"}));
        // An empty text drops the search, and every row comes back in the sort order.
        ApplyKeywordFilter(*ds, field, QString());
        QCOMPARE(ids(*ds), QStringList({"2", "1", "4", "3"}));
    }

    void narrowingIsOnlyForContainedTexts_data()
    {
        // The new filter narrows the old one when it can only keep rows the old one kept. That
        // holds for a contains text holding the old text in any letter case, and for a prefix
        // extending the old prefix. It also holds for a prefix whose text holds the old contains
        // text. It does not hold for a contains under a prefix, or for a prefix that does not
        // start with the old one.
        QTest::addColumn<bool>("prefixBefore");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("prefixAfter");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("longer text") << false << "ab" << false << "xabY" << true;
        QTest::newRow("other case") << false << "AB" << false << "abc" << true;
        QTest::newRow("shorter text") << false << "abc" << false << "ab" << false;
        QTest::newRow("longer prefix") << true << "ab" << true << "abc" << true;
        QTest::newRow("prefix within contains") << false << "b" << true << "abc" << true;
        QTest::newRow("contains within prefix") << true << "ab" << false << "abc" << false;
        QTest::newRow("prefix not at the start") << true << "b" << true << "ab" << false;
    }
    void narrowingIsOnlyForContainedTexts()
    {
        QFETCH(bool, prefixBefore);
        QFETCH(QString, before);
        QFETCH(bool, prefixAfter);
        QFETCH(QString, after);
        QFETCH(bool, narrows);
        const auto make = [](bool prefix, const QString &t) {
            return prefix ? TFilterExpr::StartsWith(1, t) : TFilterExpr::Contains(1, t);
        };
        QCOMPARE(make(prefixAfter, after)->Narrows(*make(prefixBefore, before)), narrows);
        // A filter on another column never counts as narrowing.
        QVERIFY(!make(prefixAfter, after)->Narrows(*TFilterExpr::Contains(2, before)));
    }

    // A set read elsewhere hands its rows over; the receiving set's filter
    // and sort apply and its views are told once.
    void adoptedRowsTakeTheSetsSortAndFilter()
    {
        TCellSet shown, read;
        shown.Open();
        shown.DataSet()->SetSort(QStringLiteral("Price DESC"));
        shown.DataSet()->SetFilterText(QStringLiteral("Qty <> null"));
        shown.DataSet()->SetFiltered(true);
        // The row is inserted after the shown set has loaded, so only the read set has it.
        Database->ExecSql(QStringLiteral("insert into cells(Id, Qty, Price) values (9, 1, 99999999)"));
        read.Open();
        QSignalSpy resets(shown.DataSet(), &TMemDataSet::DataReset);
        // Row 9 comes first by its large price, and row 3 stays out because its Qty is NULL. The
        // read set is left inactive and empty.
        shown.DataSet()->AdoptRows(*read.DataSet());
        QCOMPARE(resets.size(), 1);
        QCOMPARE(ids(*shown.DataSet()), QStringList({"9", "2", "1", "4"}));
        QVERIFY(!read.DataSet()->Active());
        QCOMPARE(read.DataSet()->RecordCount(), 0);
    }
};

XIANGBO_TEST(TestCompactRows);
#include "tst_compactrows.moc"
