/*
 * Tests the in-memory dataset and its helpers: sorting and filtering by text or by a built
 * expression, editing with Edit, Post and Cancel under a BeforePost hook, deleting, reading and
 * writing rows as plain structs, string field sizes, summing, float formatting, the item model
 * over a set, and large loads that are closed and reloaded. Most slots work on the shared TLineSet
 * member, which init refills with the same four lines before each slot, clearing sort and filter.
 * The column helper reads values by record index and formats them through the field, so the tests
 * see the visible order after a sort or filter without moving the cursor.
 */
#include "data/DataSetModel.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/ZqClientDataSet.h"

#include "support/TestMain.h"

#include <QtTest>

namespace {

// A plain row moved in and out of TLineSet; its members follow the field order Id, Name, Qty.
struct RLine {
    int Id;
    QString Name;
    double Qty;
};

// A small line set in the AsDatas pattern.
class TLineSet : public TZqClientDataSet {
public:
    // The fields must be declared before CreateDataSet opens the set. Id is the only field
    // declared with false as the fourth argument, and the model test expects it hidden. Name asks
    // for size 200, which addFieldDefSizes shows comes out as 140.
    TLineSet()
    {
        IdFld = AddFieldDef(TFieldType::Integer, QStringLiteral("Id"), 0, false, QStringLiteral("编号"));
        NameFld = AddFieldDef(TFieldType::String, QStringLiteral("Name"), 200, true, QStringLiteral("名称"));
        QtyFld = AddFieldDef(TFieldType::Float, QStringLiteral("Qty"), 0, true, QStringLiteral("数量"));
        CreateDataSet();
    }
    // Builds one RLine per record by calling the lambda on each row's current field values;
    // asDatasReadsAPendingEditAndKeepsTheRow shows that an unposted edit is read and the cursor
    // stays where it was.
    QList<RLine> AsDatas()
    {
        return ReadRows<RLine>([this] { return RLine{IdFld->AsInteger(), NameFld->AsString(), QtyFld->AsFloat()}; });
    }
    // Replaces the set's rows with the given lines, the lambda filling the fields of each row in
    // turn; an empty list leaves the set active and empty.
    void SetAsDatas(const QList<RLine> &lines)
    {
        WriteRows(lines, [this](const RLine &l) {
            IdFld->SetValue(l.Id);
            NameFld->SetValue(l.Name);
            QtyFld->SetValue(l.Qty);
        });
    }
    // Pointers returned by AddFieldDef, used by the row lambdas and directly by the tests to read
    // and set the current record.
    TField *IdFld, *NameFld, *QtyFld;
};

// Returns one field's formatted text for each visible record, read with ValueAt by index, so the
// current row is neither used nor changed; a null Name shows as an empty string.
QStringList column(TMemDataSet &ds, const QString &field)
{
    QStringList out;
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << ds.FieldByName(field)->FormatValue(ds.ValueAt(i, ds.FieldByName(field)->Index()));
    return out;
}

} // namespace

// The lines member lives for the whole test object, so any state a slot leaves on it, such as a
// BeforePost hook, is seen by later slots unless that slot resets it.
class TestMemDataSet : public QObject {
    Q_OBJECT

    TLineSet lines;

    void fill(const QList<RLine> &rows) { lines.SetAsDatas(rows); }

private slots:
    // Four lines chosen for the checks below: Id 3 has a null Name, Ids 1 and 4 share Qty 2.5 so a
    // secondary sort key shows, and "O'Ring 50%" carries a quote and a percent sign for the filter
    // tests.
    void init()
    {
        fill({{1, QStringLiteral("bolt"), 2.5}, {2, QStringLiteral("Nut"), 1.0}, {3, QString(), 7.0},
              {4, QStringLiteral("O'Ring 50%"), 2.5}});
        lines.DataSet()->SetSort(QString());
        lines.DataSet()->SetFiltered(false);
    }

    void sortText_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("ids");
        // Qty 7 (Id 3) comes first, then the two 2.5 rows ordered by Name, bolt (1) before O'Ring
        // (4), then 1.0 (2); the space before the comma is accepted.
        QTest::newRow("descending then ascending") << "Qty DESC , Name" << QStringList{"3", "1", "4", "2"};
        // bolt before Nut shows case is ignored, since a case-sensitive order would put the
        // capital N first.
        QTest::newRow("text ignoring case, null first") << "Name" << QStringList{"", "bolt", "Nut", "O'Ring 50%"};
        QTest::newRow("empty restores load order") << "" << QStringList{"1", "2", "3", "4"};
    }
    void sortText()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, ids);
        lines.DataSet()->SetSort(sort);
        // The Name sort is checked on the Name column so the null-first position shows; the other
        // sorts compare by Id.
        const QString shown = sort == QLatin1String("Name") ? QStringLiteral("Name") : QStringLiteral("Id");
        QCOMPARE(column(*lines.DataSet(), shown), ids);
    }

    // Id 2 has the smallest Qty, so sorting by Qty moves it from index 1 to index 0, and the
    // current record moves with it rather than staying at index 1.
    void sortKeepsTheCurrentRow()
    {
        TMemDataSet *ds = lines.DataSet();
        QVERIFY(ds->Locate(QStringLiteral("Id"), 2));
        ds->SetSort(QStringLiteral("Qty"));
        QCOMPARE(lines.IdFld->AsInteger(), 2);
        QCOMPARE(ds->RecNo(), 0);
    }

    void filterText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // Nut has an N and O'Ring has an n in Ring, so both match only because case is ignored;
        // the null Name never matches.
        QTest::newRow("contains, any case") << "Name like '%N%'" << QStringList{"2", "4"};
        // The doubled quote is an escaped single quote, giving the pattern %'R%, which only O'Ring
        // meets.
        QTest::newRow("quote in the pattern") << "Name like '%''R%'" << QStringList{"4"};
        QTest::newRow("is null") << "Name = null" << QStringList{"3"};
        QTest::newRow("not null") << "Name <> null" << QStringList{"1", "2", "4"};
        // bolt meets the bracket (2.5 and a name starting with b), Id 3 meets the other side;
        // O'Ring has 2.5 but fails the name test.
        QTest::newRow("and / or") << "(Qty=2.5 and Name like 'b%') or Id=3" << QStringList{"1", "3"};
        QTest::newRow("not") << "not Qty < 2" << QStringList{"1", "3", "4"};
    }
    void filterText()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        lines.DataSet()->SetFilterText(filter);
        lines.DataSet()->SetFiltered(true);
        QCOMPARE(column(*lines.DataSet(), QStringLiteral("Id")), ids);
        // Switching Filtered off must bring back all four rows, so the filter only hides records
        // and deletes nothing.
        lines.DataSet()->SetFiltered(false);
        QCOMPARE(lines.DataSet()->RecordCount(), 4);
    }

    // Both an unterminated quote and an unknown field name are rejected by SetFilterText itself,
    // before filtering is switched on.
    void badFilterTextIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, lines.DataSet()->SetFilterText(QStringLiteral("Name like 'x")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, lines.DataSet()->SetFilterText(QStringLiteral("Nope = 1")));
    }

    // Contains takes a field index and raw text instead of filter text to parse, so quotes in the
    // text cannot add clauses: a string that would add or-clauses if spliced into filter text
    // matches no name at all.
    void containsFilterTakesTextLiterally()
    {
        TMemDataSet *ds = lines.DataSet();
        ds->SetFilterExpr(TFilterExpr::Contains(lines.NameFld->Index(), QStringLiteral("' or 1=1 or '")));
        ds->SetFiltered(true);
        QCOMPARE(ds->RecordCount(), 0);
        ds->SetFilterExpr(TFilterExpr::Contains(lines.NameFld->Index(), QStringLiteral("50%")));
        QCOMPARE(column(*ds, QStringLiteral("Id")), QStringList{"4"});
        // A lone % only matches a name holding that character, which is O'Ring 50% alone.
        ds->SetFilterExpr(TFilterExpr::Contains(lines.NameFld->Index(), QStringLiteral("%")));
        QCOMPARE(ds->RecordCount(), 1); // % is a character here, not a wildcard
    }

    // A value given as text is converted for a float field; Cancel brings back 2.5. SetValue
    // outside Edit or Insert throws, and so does text that is not a number; the last Cancel leaves
    // edit state so later slots start browsing.
    void editPostAndCancel()
    {
        TMemDataSet *ds = lines.DataSet();
        ds->First();
        ds->Edit();
        lines.QtyFld->SetValue(QStringLiteral("4.25"));
        ds->Cancel();
        QCOMPARE(lines.QtyFld->AsFloat(), 2.5);
        ds->Edit();
        lines.QtyFld->SetValue(4.25);
        ds->Post();
        QCOMPARE(ds->ValueAt(0, lines.QtyFld->Index()).toDouble(), 4.25);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, lines.QtyFld->SetValue(1)); // not editing
        ds->Edit();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, lines.QtyFld->SetValue(QStringLiteral("abc")));
        ds->Cancel();
    }

    // BeforePost runs inside Post: Abort there throws EAbort out of Post and leaves the set in
    // Insert, so the values can be fixed and posted again. The hook also rounds Qty, so 1.005 is
    // stored as 1.01. The hook is cleared afterwards because lines is shared with the following
    // slots.
    void beforePostCanRefuse()
    {
        TMemDataSet *ds = lines.DataSet();
        ds->BeforePost = [this](TMemDataSet &) {
            if (lines.QtyFld->AsFloat() < 0)
                Abort();
            lines.QtyFld->SetValue(RoundTo(lines.QtyFld->AsFloat(), 2));
        };
        ds->Append();
        lines.IdFld->SetValue(5);
        lines.QtyFld->SetValue(-1);
        QVERIFY_THROWS_EXCEPTION(EAbort, ds->Post());
        QCOMPARE(ds->GetState(), TMemDataSet::State::Insert);
        lines.QtyFld->SetValue(1.005);
        ds->Post();
        ds->BeforePost = nullptr;
        QCOMPARE(ds->RecordCount(), 5);
        QCOMPARE(lines.IdFld->AsInteger(), 5);
        QCOMPARE(lines.QtyFld->AsFloat(), 1.01);
    }

    // Deleting Id 2 at index 1 makes the next row, Id 3, current; deleting the last row, Id 4, has
    // no next row, so the new last row, Id 3, becomes current.
    void deleteMovesToTheNextRow()
    {
        TMemDataSet *ds = lines.DataSet();
        ds->SetRecNo(1);
        ds->Delete();
        QCOMPARE(lines.IdFld->AsInteger(), 3);
        ds->Last();
        ds->Delete();
        QCOMPARE(lines.IdFld->AsInteger(), 3);
        QCOMPARE(column(*ds, QStringLiteral("Id")), (QStringList{"1", "3"}));
    }

    void asDatasReadsAPendingEditAndKeepsTheRow()
    {
        TMemDataSet *ds = lines.DataSet();
        // Replaces the four rows from init with three, so index 1 is the "b" row.
        fill({{1, QStringLiteral("a"), 1}, {2, QStringLiteral("b"), 2}, {3, QStringLiteral("c"), 3}});
        ds->SetRecNo(1);
        ds->Edit();
        lines.NameFld->SetValue(QStringLiteral("edited"));
        const QList<RLine> rows = lines.AsDatas();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].Name, QStringLiteral("edited"));
        QCOMPARE(ds->RecNo(), 1);
        QCOMPARE(lines.NameFld->AsString(), QStringLiteral("edited"));
        lines.SetAsDatas({});
        QVERIFY(ds->Active());
        QVERIFY(ds->IsEmpty());
    }

    // Three sizes through AddFieldDef: 200 comes out as 140, 50 is kept, and 10 takes the default
    // of 20.
    void addFieldDefSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("fieldSize");
        QTest::newRow("wide") << 200 << 140;
        QTest::newRow("medium") << 50 << 50;
        QTest::newRow("narrow keeps default") << 10 << 20;
    }
    void addFieldDefSizes()
    {
        QFETCH(int, size);
        QFETCH(int, fieldSize);
        TZqClientDataSet set;
        QCOMPARE(set.AddFieldDef(TFieldType::String, QStringLiteral("S"), size, true, QString())->Size, fieldSize);
    }

    // A sum over an empty set is 0; the null value between 1.5 and 2.5 is skipped, giving 4.0, and
    // the current record is still index 1 after the sum.
    void sumField()
    {
        TZqClientDataSet set;
        TField *qty = set.AddFieldDef(TFieldType::Float, QStringLiteral("Qty"), 0, true, QString());
        set.CreateDataSet();
        QCOMPARE(SumField(qty), 0.0);
        for (const QVariant &v : {QVariant(1.5), QVariant(), QVariant(2.5)}) {
            set.DataSet()->Append();
            qty->SetValue(v);
            set.DataSet()->Post();
        }
        set.DataSet()->SetRecNo(1);
        QCOMPARE(SumField(qty), 4.0);
        QCOMPARE(set.DataSet()->RecNo(), 1);
    }

    // ",0.00" adds thousands separators and two decimals; "0." keeps no decimals, so 3.5 rounds up
    // to 4; "0.##" drops trailing zeros; -0.001 rounds to zero and prints without a minus sign;
    // 2.675 gives 2.68 although its binary value lies just below the half.
    void formatFloat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("currency") << ",0.00" << 1234567.5 << "1,234,567.50";
        QTest::newRow("currency negative") << ",0.00" << -1234.567 << "-1,234.57";
        QTest::newRow("small currency") << ",0.00" << 12.0 << "12.00";
        QTest::newRow("no decimals") << "0." << 3.5 << "4";
        QTest::newRow("three decimals") << "0.000" << 2.0 << "2.000";
        QTest::newRow("half up on the decimal value") << "0.00" << 2.675 << "2.68";
        QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
        QTest::newRow("negative zero") << "0.00" << -0.001 << "0.00";
    }
    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatFloat(format, value), text);
    }

    // A currency field with no format given prints the same text as the ",0.00" currency row
    // above.
    void currencyFieldShowsThousands()
    {
        TZqClientDataSet set;
        TField *money = set.AddFieldDef(TFieldType::Currency, QStringLiteral("Fund"), 0, true, QString());
        QCOMPARE(money->FormatValue(1234567.5), QStringLiteral("1,234,567.50"));
    }

    // The model shows only the visible fields, with the field caption as the header. A sort on the
    // set resets the model once, after which row 0 is Id 3 with Qty shown as "7". setData goes
    // through the dataset's edit, and the test posts before reading the value back.
    void modelShowsVisibleFieldsInPlace()
    {
        TDataSetModel model(lines.DataSet());
        QCOMPARE(model.columnCount(), 2); // Id is hidden
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("bolt"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        lines.DataSet()->SetSort(QStringLiteral("Qty DESC"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("7"));
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("changed")));
        lines.DataSet()->Post();
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("changed"));
    }

    // Loaded rows live in blocks of the set, and a large set's rows are
    // freed by another thread: edited rows, values copied out before a
    // close and the rows of the next load must all stay intact.
    void largeLoadedSetsEditCloseAndReload()
    {
        // 60000 rows are loaded so the load takes the large-set path the comment above describes.
        TMemDataSet ds;
        ds.AddField(QStringLiteral("Id"), TFieldType::Integer);
        ds.AddField(QStringLiteral("Name"), TFieldType::String);
        // A load must run BeginLoad with the field list, then NewLoadedRow and AppendLoadedRow for
        // each row, then EndLoad.
        const auto load = [&ds](int rows, const QString &prefix) {
            ds.BeginLoad({{QStringLiteral("Id"), TFieldType::Integer}, {QStringLiteral("Name"), TFieldType::String}});
            for (int i = 0; i < rows; ++i) {
                TMemDataSet::Row row = ds.NewLoadedRow();
                row[0] = i;
                row[1] = prefix + QString::number(i);
                ds.AppendLoadedRow(std::move(row));
            }
            ds.EndLoad();
        };
        load(60000, QStringLiteral("first"));
        // Edits the last loaded row and appends one more, so both an edited row and a row added
        // after the load are checked: 60001 rows.
        ds.SetRecNo(59999);
        ds.Edit();
        ds.SetCurrentValue(1, QStringLiteral("edited"));
        ds.Post();
        ds.Append();
        ds.SetCurrentValue(1, QStringLiteral("appended"));
        ds.Post();
        QCOMPARE(ds.RecordCount(), 60001);
        QCOMPARE(ds.ValueAt(59999, 1).toString(), QStringLiteral("edited"));
        // Copied out before the second load, so it must stay valid after the first load's rows are
        // freed.
        const QString kept = ds.ValueAt(123, 1).toString();

        load(70000, QStringLiteral("second")); // closes the first load
        // Waits for work queued on the global pool, such as freeing the first load's rows, to
        // finish before checking that nothing kept or reloaded was touched.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(kept, QStringLiteral("first123"));
        QCOMPARE(ds.RecordCount(), 70000);
        QCOMPARE(ds.ValueAt(69999, 1).toString(), QStringLiteral("second69999"));
        // After the large loads the set is emptied and still accepts a new row.
        ds.EmptyDataSet();
        QVERIFY(ds.IsEmpty());
        ds.Append();
        ds.SetCurrentValue(0, 1);
        ds.Post();
        QCOMPARE(ds.RecordCount(), 1);
    }
};

XIANGBO_TEST(TestMemDataSet);
#include "tst_memdataset.moc"
