/*
 * Tests TDataClearer::Clear directly on a test database seeded with master data, documents and
 * extra rows in unit, warehouse, plan type and client. Clear(db, false) empties the business
 * tables and Clear(db, true) also empties the base tables, and in both cases the kept tables' rows
 * are checked to be unchanged. A foreign key from a table none of the lists know makes the full
 * clear throw an EDatabaseError that names the failing delete. That test then checks that no
 * transaction is left open and that every schema table matches its earlier snapshot. The last test
 * checks the three table lists against the schema and its foreign keys.
 */
#include "BackupFixture.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Schema.h"
#include "maintenance/DataClearer.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QSet>
#include <QtTest>
#include <memory>

using namespace backupfixture;

// Each test gets a fresh TTestDatabase with master data and documents, so the tests do not depend
// on one another's clearing.
class TestDataClearing : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // Rows of the tables that both kinds of clearing keep.
    static QStringList keptRows()
    {
        // The snapshot lists the rows of these tables, so comparing two snapshots shows whether
        // any kept row changed, appeared or vanished.
        return Snapshot(*Database, {QStringLiteral("operator"), QStringLiteral("keyvalue"), QStringLiteral("unit"),
                                    QStringLiteral("warehouse"), QStringLiteral("buplantype"),
                                    QStringLiteral("client"), QStringLiteral("link"), QStringLiteral("[backup]")});
    }

    static QStringList allTables()
    {
        // Names of every table in the schema, used to snapshot the whole database around a failing
        // clear.
        QStringList names;
        for (const TTableDef &t : SchemaTables())
            names << t.Name;
        return names;
    }

private slots:
    void init()
    {
        // The sink is installed but not kept, because these tests check no messages.
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        AddMasterAndDocuments();
        // One row each in unit, warehouse, plan type and client gives the kept-rows snapshot
        // something to compare beyond the shared fixture data.
        master::AddRow(QStringLiteral("unit"), 0, {{QStringLiteral("Name"), QStringLiteral("箱")}});
        master::AddRow(QStringLiteral("warehouse"), 0, {{QStringLiteral("Name"), QStringLiteral("一号库")}});
        master::AddPlanType(QStringLiteral("月度"));
        master::AddRow(QStringLiteral("client"), 0, {{QStringLiteral("Name"), QStringLiteral("客户甲")}});
    }
    void cleanup() { db.reset(); }

    void clearingDocumentsKeepsMasterData()
    {
        // The base tables are snapshotted first, so a documents-only clear can be shown to leave
        // them exactly as they were.
        const QStringList masters = Snapshot(*Database, TDataClearer::BaseTables());
        const QStringList kept = keptRows();
        // Precondition: document lines exist, so an empty count afterwards proves the clear did
        // something.
        QVERIFY(Count(*Database, QStringLiteral("buplanfrmdl")) > 0);
        TDataClearer::Clear(*Database, false);
        for (const QString &table : TDataClearer::BusinessTables())
            QVERIFY2(Count(*Database, table) == 0, qPrintable(table));
        QCOMPARE(Snapshot(*Database, TDataClearer::BaseTables()), masters);
        QCOMPARE(keptRows(), kept);
    }

    void clearingAllEmptiesDocumentsAndMasterData()
    {
        const QStringList kept = keptRows();
        QVERIFY(Count(*Database, QStringLiteral("suppwares")) > 0);
        // Precondition: some wareclass rows have BuymanId above zero, so the full clear is run
        // against that data and not only against empty columns.
        QVERIFY(VariantToInt(Database->QueryValue(QStringLiteral("select count(*) from wareclass where BuymanId>0"))) > 0);
        TDataClearer::Clear(*Database, true);
        for (const QString &table : TDataClearer::BusinessTables() + TDataClearer::BaseTables())
            QVERIFY2(Count(*Database, table) == 0, qPrintable(table));
        QCOMPARE(keptRows(), kept);
        // Again, on what is now empty.
        TDataClearer::Clear(*Database, true);
        QCOMPARE(keptRows(), kept);
    }

    void anErrorInTheMiddleLeavesEveryTableAsItWas()
    {
        // A table the lists do not know still refers to a supplier.
        db->ExecAsOwner(QStringLiteral("create table xref (id integer primary key, supplierid integer "
                                            "references supplier(Id))"));
        // min(Id) picks a supplier that exists, so the xref row below holds a valid reference that
        // then blocks the supplier delete.
        const int supplier = VariantToInt(Database->QueryValue(QStringLiteral("select min(Id) from supplier")));
        Database->ExecSql(QStringLiteral("insert into xref values(1, :S)"), {DBParam(QStringLiteral("S"), supplier)});
        const QStringList tables = allTables();
        const QStringList before = Snapshot(*Database, tables);
        // Reaching QFAIL means Clear returned without throwing, which fails the test.
        try {
            TDataClearer::Clear(*Database, true);
            QFAIL("clearing went through");
        } catch (const EDatabaseError &e) {
            // The failing statement is named.
            QVERIFY2(e.Message().contains(QStringLiteral("delete from supplier")), qPrintable(e.Message()));
        }
        // A depth of 0 shows that the failed clear did not leave a transaction open.
        QCOMPARE(Database->TransactionDepth(), 0);
        // Comparing all tables, not just supplier, shows that the tables deleted before the
        // failing statement were restored as well.
        QCOMPARE(Snapshot(*Database, tables), before);
        // Documents only: nothing refers to them, so that still works.
        TDataClearer::Clear(*Database, false);
        QCOMPARE(Count(*Database, QStringLiteral("buplanfrm")), 0);
        QCOMPARE(Count(*Database, QStringLiteral("supplier")), 1);
    }

    // Each schema table must appear in the clear order (business then base) or in the kept list,
    // and foreign keys must fit that order.
    void everyTableIsClearedOrKeptAndTheOrderRespectsReferences()
    {
        const QStringList business = TDataClearer::BusinessTables();
        const QStringList base = TDataClearer::BaseTables();
        const QStringList kept = TDataClearer::KeptTables();
        QStringList order = business + base;
        QSet<QString> seen;
        for (const QString &t : order + kept)
            QVERIFY2(!seen.contains(t.toLower()), qPrintable(t + QStringLiteral(" listed twice")));
        for (const QString &t : order + kept)
            seen.insert(t.toLower());
        // Case-insensitive: each schema table name must be in one of the three lists.
        for (const TTableDef &t : SchemaTables())
            QVERIFY2(seen.contains(t.Name.toLower()),
                     qPrintable(t.Name + QStringLiteral(" is neither cleared nor listed as kept")));
        // A table that refers to a cleared table is cleared before it, and
        // a kept table refers to no cleared one.
        QStringList lower;
        // Lower-cased clear order, so an index gives a table's position in the deletes.
        for (const QString &t : order)
            lower << t.toLower();
        for (const TTableDef &t : SchemaTables()) {
            // own is -1 for a kept table, since only cleared tables are in this list.
            const int own = lower.indexOf(t.Name.toLower());
            for (const TForeignKeyDef &fk : t.ForeignKeys) {
                const int ref = lower.indexOf(fk.RefTable.toLower());
                // References to kept tables, which are not in the list, and self-references place
                // no demand on the order.
                if (ref < 0 || fk.RefTable.compare(t.Name, Qt::CaseInsensitive) == 0)
                    continue;
                // The referring table must be cleared, and cleared first: a table at index 2
                // referring to one at index 5 passes, at 5 referring to 2 fails, and a kept table
                // (own -1) referring to a cleared one fails.
                QVERIFY2(own >= 0 && own < ref,
                         qPrintable(QStringLiteral("%1 refers to %2").arg(t.Name, fk.RefTable)));
            }
        }
    }
};

// Registers the class with the shared test main.
XIANGBO_TEST(TestDataClearing);
#include "tst_dataclearing.moc"
