/*
 * Tests storing catalogue and district trees. A tree is given as names in pre-order plus each
 * node's parent index. NumberCatalogue turns that into SlfId, PrtId and dotted Code values, the
 * rows are saved through TWareCataSet, TDistrictSet or SaveCatalogueRows, and then they are read
 * back from the table ordered by SlfId. Each test runs on a fresh TTestDatabase created in init
 * and dropped in cleanup, with a recording sink installed so shown messages can be compared. The
 * cases cover numbering, updating rows in place on a move, clearing references when a node is
 * deleted, refusing blank names, removing nameless rows and rolling back when an update touches no
 * row.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/DistrictSet.h"
#include "master/WareCataSet.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// One stored tree row as read back by stored(); the fields follow the column order of its select.
struct StoredNode {
    int Id;
    QString Code;
    QString Name;
    int SlfId;
    int PrtId;
};

// A tree given as names in pre-order with each node's parent index.
RWareCatas makeCatas(const QStringList &names, const QList<int> &parents)
{
    // Only Name is set here; Id stays at its default, so a later save inserts these records as new
    // rows.
    RWareCatas catas;
    for (const QString &name : names) {
        RWareCata c;
        c.Name = name;
        catas << c;
    }
    // Numbering follows the parent indices: SlfId is position plus one, PrtId is the parent's
    // SlfId or 0 at top level, and Code is the parent's code with the node's own SlfId appended,
    // e.g. parents {-1, 0, 1, -1} give 1., 1.2., 1.2.3. and 4.
    NumberCatalogue(CatalogueRowPointers(catas), parents);
    return catas;
}

QList<StoredNode> stored(const QString &table)
{
    // Ordering by SlfId makes index i of the result the node numbered i + 1 by the last save,
    // which the tests rely on when they compare by position.
    SharedRecordSet->OpenSql(QStringLiteral("select Id, Code, Name, SlfId, PrtId from %1 order by SlfId").arg(table));
    TMemDataSet *ds = SharedRecordSet->DataSet();
    QList<StoredNode> rows;
    // SharedRecordSet is shared, so the next OpenSql replaces this data; the rows are copied out
    // into the returned list before that can happen.
    for (ds->First(); !ds->Eof(); ds->Next())
        rows << StoredNode{VariantToInt(ds->CurrentValue(0)), ds->CurrentValue(1).toString(), ds->CurrentValue(2).toString(),
                           VariantToInt(ds->CurrentValue(3)), VariantToInt(ds->CurrentValue(4))};
    return rows;
}

// Returns the first value of the first row; deleteClearsReferences uses a null result to show that
// a reference column was cleared.
QVariant scalar(const QString &sql, const TDBParameters &params = {})
{
    SharedRecordSet->OpenSql(sql, params);
    return SharedRecordSet->FirstValue();
}

} // namespace

class TestCatalogueStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set in init; its Messages collect what a test shows, and Clear drops earlier output so that
    // only the step under test is compared.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    // Dropping the database after every test keeps Ids and row counts independent between tests.
    void cleanup() { db.reset(); }

    void numbering_data()
    {
        QTest::addColumn<QList<int>>("parents");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<int>>("prtIds");
        // Each row gives the parent indices (-1 = top level), the expected codes and the expected
        // PrtIds; e.g. in "second subtree" d's parent is index 2, so its PrtId is 3 and its code
        // is "3." + "4." = "3.4.".
        QTest::newRow("Tools/Hand/Drill + Paint") << QList<int>{-1, 0, 1, -1} << QStringList{"1.", "1.2.", "1.2.3.", "4."}
                                                  << QList<int>{0, 1, 2, 0};
        QTest::newRow("Paint under Hand") << QList<int>{-1, 0, 1, 1} << QStringList{"1.", "1.2.", "1.2.3.", "1.2.4."}
                                          << QList<int>{0, 1, 2, 2};
        QTest::newRow("all top level") << QList<int>{-1, -1, -1, -1} << QStringList{"1.", "2.", "3.", "4."}
                                       << QList<int>{0, 0, 0, 0};
        QTest::newRow("second subtree") << QList<int>{-1, 0, -1, 2} << QStringList{"1.", "1.2.", "3.", "3.4."}
                                        << QList<int>{0, 1, 0, 3};
    }
    void numbering()
    {
        QFETCH(QList<int>, parents);
        QFETCH(QStringList, codes);
        QFETCH(QList<int>, prtIds);
        // The names play no part in numbering; only the parent indices decide the result.
        const RWareCatas catas = makeCatas({"a", "b", "c", "d"}, parents);
        for (int i = 0; i < catas.size(); ++i) {
            // SlfId is the position plus one whatever the tree's shape.
            QCOMPARE(catas[i].SlfId, i + 1);
            QCOMPARE(catas[i].Code, codes[i]);
            QCOMPARE(catas[i].PrtId, prtIds[i]);
        }
    }

    // The example tree stored from scratch, then Paint moved under Hand.
    void storeAndMove()
    {
        RWareCatas catas = makeCatas({"Tools", "Hand", "Drill", "Paint"}, {-1, 0, 1, -1});
        // The first save inserts all four rows and writes the new Ids back into catas, which the
        // loop below checks.
        QVERIFY(TWareCataSet::SaveCatalogue(catas));
        QList<StoredNode> rows = stored(QStringLiteral("wareclass"));
        QCOMPARE(rows.size(), 4);
        const QStringList firstCodes{"1.", "1.2.", "1.2.3.", "4."};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows[i].SlfId, i + 1);
            QCOMPARE(rows[i].Code, firstCodes[i]);
            QCOMPARE(rows[i].Id, catas[i].Id); // the records carry the stored Ids
            QVERIFY(catas[i].Id > 0);
        }

        // The same records are renumbered with Paint under Hand: Paint keeps SlfId 4 but gets
        // PrtId 2 and code 1.2.4.
        NumberCatalogue(CatalogueRowPointers(catas), {-1, 0, 1, 1});
        QVERIFY(TWareCataSet::SaveCatalogue(catas));
        rows = stored(QStringLiteral("wareclass"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[3].Name, QStringLiteral("Paint"));
        QCOMPARE(rows[3].Code, QStringLiteral("1.2.4."));
        QCOMPARE(rows[3].PrtId, 2);
        QCOMPARE(rows[3].Id, catas[3].Id); // updated in place, not re-inserted
    }

    // Hand (holding Drill) moved under Paint: the listing becomes Tools,
    // Paint, Hand, Drill and Drill follows its parent.
    void movedSubtreeKeepsChildren()
    {
        RWareCatas catas = makeCatas({"Tools", "Hand", "Drill", "Paint"}, {-1, 0, 1, -1});
        QVERIFY(TWareCataSet::SaveCatalogue(catas));
        // The reordered copy keeps the stored Ids, so the save updates the existing rows; in the
        // new order Paint has SlfId 2, Hand (parent index 1) is numbered under it and Drill under
        // Hand.
        RWareCatas moved{catas[0], catas[3], catas[1], catas[2]};
        NumberCatalogue(CatalogueRowPointers(moved), {-1, -1, 1, 2});
        QVERIFY(TWareCataSet::SaveCatalogue(moved));
        const QList<StoredNode> rows = stored(QStringLiteral("wareclass"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[2].Name, QStringLiteral("Hand"));
        // Hand now has SlfId 3 under SlfId 2, giving 2.3., and Drill with SlfId 4 gives 2.3.4.
        QCOMPARE(rows[2].Code, QStringLiteral("2.3."));
        QCOMPARE(rows[3].Name, QStringLiteral("Drill"));
        QCOMPARE(rows[3].Code, QStringLiteral("2.3.4."));
        QCOMPARE(rows[3].PrtId, rows[2].SlfId);
        QCOMPARE(rows[3].Id, catas[2].Id);
    }

    void deleteClearsReferences_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::newRow("catalogue with goods") << false;
        QTest::newRow("district with clients") << true;
    }
    void deleteClearsReferences()
    {
        QFETCH(bool, districts);
        // The descriptor names the tree table and the referencing table and column, so one test
        // body covers both goods-to-catalogue and clients-to-district references.
        const TCatalogueTable &t = districts ? catalogue::DistrictTable() : catalogue::WareClassTable();
        RWareCatas catas = makeCatas({"A", "B", "C"}, {-1, 0, -1});
        QVERIFY(SaveCatalogueRows(t, CatalogueRowPointers(catas)));
        // rows 1, 2 point at B, row 3 at C
        const QList<int> refs{catas[1].Id, catas[1].Id, catas[2].Id};
        for (int i = 0; i < refs.size(); ++i)
            Database->ExecSql(QStringLiteral("insert into %1(Id, Name, %2)values(:Id, :Name, :Ref)").arg(t.RefTable, t.RefColumn),
                              {DBParam("Id", i + 1), DBParam("Name", QStringLiteral("r%1").arg(i)), DBParam("Ref", refs[i])});

        // B is left out, so this save deletes it; the checks below expect references to B to
        // become null, while the reference to C keeps C's Id.
        RWareCatas kept{catas[0], catas[2]};
        NumberCatalogue(CatalogueRowPointers(kept), {-1, -1});
        QVERIFY(SaveCatalogueRows(t, CatalogueRowPointers(kept)));

        QCOMPARE(stored(t.Table).size(), 2);
        const QString refSql = QStringLiteral("select %1 from %2 where Id=:Id").arg(t.RefColumn, t.RefTable);
        QVERIFY(scalar(refSql, {DBParam("Id", 1)}).isNull());
        QVERIFY(scalar(refSql, {DBParam("Id", 2)}).isNull());
        QCOMPARE(VariantToInt(scalar(refSql, {DBParam("Id", 3)})), catas[2].Id);
        // C, now the second top-level node, gets SlfId 2 and code "2.".
        QCOMPARE(stored(t.Table)[1].Code, QStringLiteral("2."));
    }

    void blankNameStoresNothing_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        // Both an empty name and whitespace-only names count as blank; the expected message
        // differs between the catalogue and the districts.
        QTest::newRow("catalogue, empty") << false << QString() << QStringLiteral("\r\n分类名称不能是空白,必须填写.\t");
        QTest::newRow("catalogue, spaces") << false << QStringLiteral("   ")
                                           << QStringLiteral("\r\n分类名称不能是空白,必须填写.\t");
        QTest::newRow("district, spaces") << true << QStringLiteral(" \t ") << QStringLiteral("\r\n区域名称不能是空白,必须填写.\t");
    }
    void blankNameStoresNothing()
    {
        QFETCH(bool, districts);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        const TCatalogueTable &t = districts ? catalogue::DistrictTable() : catalogue::WareClassTable();
        RWareCatas first = makeCatas({"A"}, {-1});
        QVERIFY(SaveCatalogueRows(t, CatalogueRowPointers(first)));
        // Clearing here leaves only the message raised by the failing save below.
        sink->Clear();

        // A valid rename and a new node B come before the blank name, yet the whole save is
        // expected to fail: A keeps its name, nothing is inserted and B's Id stays 0.
        RWareCatas catas = makeCatas({"A", "B", blank}, {-1, 0, -1});
        // Giving the first row its stored Id makes it an update of the existing row rather than an
        // insert.
        catas[0].Id = first[0].Id;
        catas[0].Name = QStringLiteral("renamed");
        QVERIFY(!SaveCatalogueRows(t, CatalogueRowPointers(catas)));
        QCOMPARE(sink->Messages, QStringList{message});
        const QList<StoredNode> rows = stored(t.Table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Name, QStringLiteral("A"));
        QCOMPARE(catas[1].Id, 0);
    }

    // A row without a name (left by another program) is not part of any
    // tree, so the next save removes it.
    void namelessRowDeletedAtNextSave()
    {
        // A row with an empty name is written straight into wareclass before any save.
        master::AddCatalogue(QStringLiteral("9."), QStringLiteral(""), 9, 0, 7);
        RWareCatas catas = makeCatas({"A"}, {-1});
        QVERIFY(TWareCataSet::SaveCatalogue(catas));
        const QList<StoredNode> rows = stored(QStringLiteral("wareclass"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Name, QStringLiteral("A"));
        QCOMPARE(catas[0].Id, 1); // numbered after the delete
    }

    void failingStatementRollsBack_data()
    {
        QTest::addColumn<bool>("districts");
        QTest::newRow("catalogue") << false;
        QTest::newRow("districts") << true;
    }
    void failingStatementRollsBack()
    {
        QFETCH(bool, districts);
        // The starting tree is built as districts and then copied into RWareCata records, so the
        // same rows can go through either store.
        RDistricts first;
        for (const char *name : {"North", "South", "East"}) {
            RDistrict d;
            d.Name = QString::fromLatin1(name);
            first << d;
        }
        NumberCatalogue(CatalogueRowPointers(first), {-1, 0, -1});
        RWareCatas firstCatas;
        for (const RDistrict &d : first) {
            RWareCata c;
            // Only the RCatalogueRow part is assigned; any ware-specific fields keep their
            // defaults.
            static_cast<RCatalogueRow &>(c) = d;
            firstCatas << c;
        }
        if (districts)
            QVERIFY(TDistrictSet::SaveDistricts(first));
        else
            QVERIFY(TWareCataSet::SaveCatalogue(firstCatas));
        const QString table = districts ? QStringLiteral("districts") : QStringLiteral("wareclass");
        const QList<StoredNode> before = stored(table);
        QCOMPARE(before.size(), 3);

        // South is dropped, North renamed, a new node added, and then a node
        // whose row vanished meanwhile: its update touches no row.
        RDistricts next;
        RDistrict north;
        north.Id = before[0].Id;
        north.Name = QStringLiteral("renamed");
        RDistrict added;
        added.Name = QStringLiteral("new");
        RDistrict vanished;
        // No stored row has Id 99, so the update for this node affects nothing; that makes the
        // save throw EDatabaseError.
        vanished.Id = 99;
        vanished.Name = QStringLiteral("gone");
        next << north << added << vanished;
        // The added node goes under the renamed North, and the vanished node comes last at top
        // level.
        NumberCatalogue(CatalogueRowPointers(next), {-1, 0, -1});
        QString error;
        try {
            // If the save does not throw, error stays empty and the comparison below fails.
            SaveCatalogueRows(districts ? catalogue::DistrictTable() : catalogue::WareClassTable(),
                              CatalogueRowPointers(next));
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
        QCOMPARE(error, QStringLiteral("保存失败, 没有返回成功值."));
        // Depth 0 shows that the transaction was closed even though the save ended by throwing.
        QCOMPARE(Database->TransactionDepth(), 0);
        // After the rollback the inserted node's Id is not written back.
        QCOMPARE(next[1].Id, 0); // a retry inserts it again

        // All three original rows are expected unchanged, including South, which the failed save
        // would have deleted.
        const QList<StoredNode> after = stored(table);
        QCOMPARE(after.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(after[i].Id, before[i].Id);
            QCOMPARE(after[i].Name, before[i].Name);
            QCOMPARE(after[i].Code, before[i].Code); // the nulled codes came back
        }
    }

    void readRows()
    {
        RWareCatas catas = makeCatas({"Tools", "Hand"}, {-1, 0});
        catas[1].Note = QStringLiteral("备注文字");
        QVERIFY(TWareCataSet::SaveCatalogue(catas));
        TWareCataSet set;
        // Open returns the number of rows read.
        QCOMPARE(set.Open(), 2);
        // ReadRow copies the dataset's current row, so moving to the last row reads Hand.
        set.DataSet()->Last();
        RWareCata read;
        set.ReadRow(read);
        QCOMPARE(read.Id, catas[1].Id);
        QCOMPARE(read.Code, QStringLiteral("1.2."));
        QCOMPARE(read.Name, QStringLiteral("Hand"));
        // Path is read as the node's own name, not its full path.
        QCOMPARE(read.Path, QStringLiteral("Hand"));
        QCOMPARE(read.Note, QStringLiteral("备注文字"));
        QCOMPARE(read.SlfId, 2);
        QCOMPARE(read.PrtId, 1);
        // Open also sets up the field display: the Id column is hidden and the Path column gets
        // its own label.
        QVERIFY(!set.IdFld->Visible);
        QCOMPARE(set.PathFld->DisplayLabel, QStringLiteral("类别全称"));
    }
};

XIANGBO_TEST(TestCatalogueStore);
#include "tst_cataloguestore.moc"
