/*
 * Tests the master-data importers for goods, suppliers, employees and clients end to end:
 * workbooks are written through ExampleWorkbook, opened through TWorkbook and TSourceSheet, mapped
 * with AutoMapping, loaded with LoadRows and stored with ImportSave in a test database. Results
 * are checked with SQL through Database. init installs a recording sink and a fresh TTestDatabase
 * before each test function, and cleanup drops the database. The tests cover mapping by caption,
 * blank and unmapped data, duplicate imports, all-or-nothing saving after a failed row, refusals
 * at load time, marking of existing rows, progress reports and Reopen.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/import/ExampleWorkbook.h"
#include "master/import/MasterImporters.h"
#include "master/import/SourceSheet.h"
#include "master/import/Workbook.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Rows = QList<QVariantList>;

// The captions of an importer's target fields.
QStringList targetCaptions(const TMasterImporter &importer)
{
    // Captions come in ImportFields order, which is also the order of AutoMapping's result.
    QStringList captions;
    for (const TField *field : importer.ImportFields())
        captions << field->Caption();
    return captions;
}

// ExampleWorkbook::Write asks for rows through the callback until it returns false. next is
// captured by reference, so each call hands over the following row.
void writeWorkbook(const QString &path, const QStringList &captions, const Rows &rows)
{
    int next = 0;
    ExampleWorkbook::Write(path, captions, [&](QVariantList &row) {
        if (next == rows.size())
            return false;
        row = rows[next++];
        return true;
    });
}

// Opens the workbook's first sheet and loads it into the importer with
// the automatic mapping; the rows appended.
int loadInto(TMasterImporter &importer, const QString &path)
{
    // Returns the number of rows LoadRows appended.
    auto book = TWorkbook::Open(path);
    TSourceSheet sheet(*book, 0);
    return importer.LoadRows(sheet, importer.AutoMapping(sheet.Captions()));
}

// The table name is formatted into the SQL, so only the tests' own fixed names are passed.
int countOf(const QString &table)
{
    return Database->QueryValue(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

} // namespace

class TestImporters : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    // One temporary directory serves all test functions; reusing a file name overwrites the
    // earlier file.
    QTemporaryDir dir;

    QString file(const QString &name) const { return dir.filePath(name); }

    // Goods captions for a sheet: code, name, brand, F01, ClassId.
    QStringList goodsCaptions()
    {
        TWareImporter importer;
        const QList<TField *> fields = importer.ImportFields();
        // A field name that is not found gives an empty caption.
        const auto caption = [&](const char *name) {
            for (const TField *f : fields)
                if (f->FieldName == QLatin1String(name))
                    return f->Caption();
            return QString();
        };
        // Tests rely on this order and index the result as c[0] to c[4].
        return {caption("Code"), caption("Name"), caption("Brand"), caption("F01"), caption("ClassId")};
    }

private slots:
    void init()
    {
        // The sink is installed first, then a new database is created; cleanup drops the database
        // again before the next init.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    // Each importer's example workbook maps itself, and a row written under
    // it lands in the list's table.
    void exampleWorkbookMapsItselfAndImports_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("goods") << "Ware";
        QTest::newRow("suppliers") << "Supplier";
        QTest::newRow("employees") << "Employee";
        QTest::newRow("clients") << "Client";
    }
    void exampleWorkbookMapsItselfAndImports()
    {
        QFETCH(QString, table);
        std::unique_ptr<TMasterImporter> importer;
        if (table == QLatin1String("Ware"))
            importer = std::make_unique<TWareImporter>();
        else if (table == QLatin1String("Supplier"))
            importer = std::make_unique<TSupplierImporter>();
        else if (table == QLatin1String("Employee"))
            importer = std::make_unique<TEmployeeImporter>();
        else
            importer = std::make_unique<TClientImporter>();
        // Mapping a target's own captions in order must give the identity list 0..n-1: one entry
        // per target, holding its source column.
        const QStringList captions = targetCaptions(*importer);
        QList<int> all;
        for (int i = 0; i < captions.size(); ++i)
            all << i;
        QCOMPARE(importer->AutoMapping(captions), all);

        const QString path = ExampleWorkbook::WriteFor(*importer);
        QVERIFY(path.endsWith(importer->ExampleName()));
        auto example = TWorkbook::Open(path);
        QCOMPARE(TSourceSheet(*example, 0).Captions(), captions);

        // One row: every text target "值" + its position, numbers 1.5,
        // the goods' ClassId left empty.
        QVariantList row;
        // The text value 值i makes each column distinguishable; the Sex target gets 男 instead.
        const QList<TField *> fields = importer->ImportFields();
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i]->FieldName == QLatin1String("ClassId"))
                row << QVariant();
            else if (fields[i]->IsNumeric())
                row << 1.5;
            else
                row << (fields[i]->FieldName == QLatin1String("Sex") ? QStringLiteral("男") : QStringLiteral("值%1").arg(i));
        }
        writeWorkbook(file(QStringLiteral("one.xlsx")), captions, {row});
        QCOMPARE(loadInto(*importer, file(QStringLiteral("one.xlsx"))), 1);
        QVERIFY(importer->ImportSave());
        QCOMPARE(countOf(table), 1);
        // Assumes that each of the four importers has a Name field. Because column order equals
        // target order, row[nameAt] is the name that was written.
        const int nameAt = int(std::find_if(fields.begin(), fields.end(),
                                            [](const TField *f) { return f->FieldName == QLatin1String("Name"); })
                               - fields.begin());
        QCOMPARE(Database->QueryValue(QStringLiteral("select Name from %1").arg(table)).toString(),
                 row[nameAt].toString());
    }

    // The caption decides, not the position; unknown columns are ignored,
    // and a target without its column stays unmapped.
    void automaticMappingByCaption()
    {
        TEmployeeImporter importer;
        // One entry per target, each holding a source column or -1. Column 2 (姓名) goes to target
        // 0, column 3 to target 1, column 0 to target 4, and targets 2 and 3 stay -1. Column 1
        // appears nowhere, so it is ignored.
        QCOMPARE(importer.AutoMapping({QStringLiteral("备注"), QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别")}),
                 (QList<int>{2, 3, -1, -1, 0}));
    }

    // An empty line is skipped; a target without a source column stays
    // empty in every row; numbers convert; values land as written.
    void blankRowsSkippedAndUnmappedTargetsStayEmpty()
    {
        // Writes only code, name and F01 (c[0], c[1], c[3]). The whitespace-only row counts as
        // empty, and the text "3" must still convert to 3.0.
        const QStringList c = goodsCaptions();
        // No brand column: Brand and every other target stay unmapped.
        writeWorkbook(file(QStringLiteral("goods.xlsx")), {c[0], c[1], c[3]},
                      {{QStringLiteral("A-1"), QStringLiteral("螺丝"), 2.5},
                       {QStringLiteral("  "), QVariant(), QVariant()},
                       {QStringLiteral("A-2"), QStringLiteral("垫片"), QStringLiteral("3")}});
        TWareImporter importer;
        QCOMPARE(loadInto(importer, file(QStringLiteral("goods.xlsx"))), 2);
        QVERIFY(importer.ImportSave());
        TRecordSet stored;
        // Result columns 0 to 6 follow this select list; F02 and PartNo have no caption in the
        // sheet at all.
        stored.OpenSql(QStringLiteral("select Code, Name, F01, F02, Brand, PartNo, ClassId from Ware order by Code"));
        TMemDataSet *rows = stored.DataSet();
        QCOMPARE(rows->RecordCount(), 2);
        QCOMPARE(rows->ValueAt(0, 0).toString(), QStringLiteral("A-1"));
        QCOMPARE(rows->ValueAt(0, 1).toString(), QStringLiteral("螺丝"));
        QCOMPARE(rows->ValueAt(0, 2).toDouble(), 2.5);
        QCOMPARE(rows->ValueAt(1, 2).toDouble(), 3.0);
        for (int r = 0; r < 2; ++r) {
            QVERIFY(rows->ValueAt(r, 3).isNull()); // F02
            // Brand passes whether it is null or empty text, while F02 and ClassId must be null.
            QVERIFY(rows->ValueAt(r, 4).toString().isEmpty()); // Brand: no value
            QVERIFY(rows->ValueAt(r, 5).toString().isEmpty());
            QVERIFY(rows->ValueAt(r, 6).isNull()); // unclassified
        }
    }

    void importingTwiceDuplicates()
    {
        const QStringList c = goodsCaptions();
        writeWorkbook(file(QStringLiteral("twice.xlsx")), {c[0], c[1]},
                      {{QStringLiteral("A-1"), QStringLiteral("螺丝")}, {QStringLiteral("A-2"), QStringLiteral("垫片")}});
        for (int round = 0; round < 2; ++round) {
            TWareImporter importer;
            loadInto(importer, file(QStringLiteral("twice.xlsx")));
            QVERIFY(importer.ImportSave());
        }
        // The save does not check for existing rows: two rounds of 2 rows give 4 rows, and A-1
        // appears under two different Ids.
        QCOMPARE(countOf(QStringLiteral("Ware")), 4);
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(distinct Id) from Ware where Code=:C"),
                                      {DBParam(QStringLiteral("C"), QStringLiteral("A-1"))})
                     .toInt(),
                 2);
    }

    // Row 50 names a catalogue that does not exist: the database refuses
    // it, and none of the 100 rows is stored.
    void failureOnRow50Of100StoresNone()
    {
        const int cata = master::AddCatalogue(QStringLiteral("1."), QStringLiteral("五金"), 1, 0);
        const QStringList c = goodsCaptions();
        Rows rows;
        for (int i = 1; i <= 100; ++i)
            rows << QVariantList{QStringLiteral("G%1").arg(i), QStringLiteral("货品%1").arg(i), QVariant(), QVariant(),
                                 double(i == 50 ? cata + 1000 : cata)};
        writeWorkbook(file(QStringLiteral("hundred.xlsx")), c, rows);
        TWareImporter importer;
        QCOMPARE(loadInto(importer, file(QStringLiteral("hundred.xlsx"))), 100);
        try {
            importer.ImportSave();
            QFAIL("the refused row was not reported");
        } catch (const EImportError &e) {
            // The save error counts loaded rows from 1, not sheet rows (which would give 51).
            QVERIFY2(e.Message().contains(QStringLiteral("第50行")), qPrintable(e.Message()));
        }
        QCOMPARE(countOf(QStringLiteral("Ware")), 0);
        // The failed save leaves no transaction open.
        QCOMPARE(Database->TransactionDepth(), 0);
        // The rows are still there to correct and save again.
        QCOMPARE(importer.Rows()->RecordCount(), 100);
        // Record numbers start at 0, so 49 is the refused 50th row; once it is corrected, all 100
        // rows save.
        importer.Rows()->SetRecNo(49);
        importer.Rows()->Edit();
        importer.Rows()->FieldByName(QStringLiteral("ClassId"))->SetValue(cata);
        importer.Rows()->Post();
        QVERIFY(importer.ImportSave());
        QCOMPARE(countOf(QStringLiteral("Ware")), 100);
    }

    // A text in a number target stops the load at that row, naming the
    // sheet row and the field; nothing stays appended, nothing is stored.
    // A code longer than its column is refused the same way on either
    // engine (the server would refuse it only at the save).
    void textInNumberTargetRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Column indexes follow goodsCaptions: 0 is code, 1 is name, 3 is F01 and 4 is ClassId.
        // The long code has 32 characters.
        QTest::newRow("F01") << 3 << QStringLiteral("十二");
        QTest::newRow("ClassId") << 4 << QStringLiteral("十二");
        QTest::newRow("code too long") << 0 << QStringLiteral("十二").repeated(16);
        // Code and name are what tells a goods row apart: neither may be blank.
        QTest::newRow("no code") << 0 << QStringLiteral("  ");
        QTest::newRow("no name") << 1 << QString();
    }
    void textInNumberTargetRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        const QStringList c = goodsCaptions();
        // The bad row is sheet row 3, after the header and the good A-1 row.
        QVariantList bad{QStringLiteral("A-2"), QStringLiteral("垫片"), QVariant(), QVariant(), QVariant()};
        bad[column] = text;
        writeWorkbook(file(QStringLiteral("text.xlsx")), c,
                      {{QStringLiteral("A-1"), QStringLiteral("螺丝"), QVariant(), 1.0, QVariant()}, bad});
        TWareImporter importer;
        try {
            loadInto(importer, file(QStringLiteral("text.xlsx")));
            QFAIL("the text was taken as a number");
        } catch (const EImportError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("第3行")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(c[column]), qPrintable(e.Message()));
            // Blank text must be reported with 是必须的, the long code with 30, and any other text by
            // quoting it.
            const QString says = text.trimmed().isEmpty() ? QStringLiteral("是必须的")
                : column == 0                    ? QStringLiteral("30")
                                                 : text;
            QVERIFY2(e.Message().contains(says), qPrintable(e.Message()));
        }
        // The good row loaded before the failure has been removed as well.
        QCOMPARE(importer.Rows()->RecordCount(), 0);
        QCOMPARE(countOf(QStringLiteral("Ware")), 0);
    }

    // Rows whose code or name is already stored are marked, nothing more.
    void existingRowsAreMarked()
    {
        master::AddWare(QStringLiteral("A-1"), QStringLiteral("旧货"));
        master::AddWare(QStringLiteral("Z-9"), QStringLiteral("垫片"));
        const QStringList c = goodsCaptions();
        writeWorkbook(file(QStringLiteral("marks.xlsx")), {c[0], c[1]},
                      {{QStringLiteral("A-1"), QStringLiteral("螺丝")},
                       {QStringLiteral("B-1"), QStringLiteral("垫片")},
                       {QStringLiteral("C-1"), QStringLiteral("新货")}});
        TWareImporter importer;
        loadInto(importer, file(QStringLiteral("marks.xlsx")));
        importer.ReadExisting();
        // A-1 matches an existing code and B-1 the existing name 垫片; C-1 matches neither.
        QCOMPARE((QList<bool>{importer.RowExists(0), importer.RowExists(1), importer.RowExists(2)}),
                 (QList<bool>{true, true, false}));
        QVERIFY(importer.ImportSave());
        // Marking stores nothing: the 2 existing rows plus the 3 imported ones give 5.
        QCOMPARE(countOf(QStringLiteral("Ware")), 5);
    }

    // Progress reaches the end on load and save; Reopen drops the rows.
    void progressAndReopen()
    {
        const QStringList c = goodsCaptions();
        Rows rows;
        for (int i = 0; i < 600; ++i)
            rows << QVariantList{QStringLiteral("P%1").arg(i), QStringLiteral("货%1").arg(i)};
        writeWorkbook(file(QStringLiteral("progress.xlsx")), {c[0], c[1]}, rows);
        TWareImporter importer;
        QList<QPair<int, int>> loadSteps;
        auto book = TWorkbook::Open(file(QStringLiteral("progress.xlsx")));
        TSourceSheet sheet(*book, 0);
        importer.LoadRows(sheet, importer.AutoMapping(sheet.Captions()),
                          [&](int position, int maximum) { loadSteps << qMakePair(position, maximum); });
        // 600 rows must produce at least three progress reports, ending with (600, 600).
        QVERIFY(loadSteps.size() >= 3);
        QCOMPARE(loadSteps.last(), qMakePair(600, 600));
        importer.Reopen();
        QCOMPARE(importer.Rows()->RecordCount(), 0);
        // The same sheet is loaded again after Reopen, this time without a progress callback.
        importer.LoadRows(sheet, importer.AutoMapping(sheet.Captions()));
        QList<QPair<int, int>> saveSteps;
        QVERIFY(importer.ImportSave([&](int position, int maximum) { saveSteps << qMakePair(position, maximum); }));
        QCOMPARE(saveSteps.last(), qMakePair(600, 600));
        QCOMPARE(countOf(QStringLiteral("Ware")), 600);
    }
};

XIANGBO_TEST(TestImporters);
#include "tst_importers.moc"
