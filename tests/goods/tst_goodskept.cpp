#include "data/ChangeMarker.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/KeptRows.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "GoodsFixture.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace goods_fixture;

// Reopening the goods list takes the rows read last time only while no
// goods, catalogue or costing row changed since, whoever changed it.
class TestGoodsKept : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    static QString marker()
    {
        return TablesChangeMarker(*Database, {QStringLiteral("ware"), QStringLiteral("wareclass"), QStringLiteral("costing")});
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        AddBranches();
        Database->ExecSql(QStringLiteral("insert into costing(Id, Name) values (1, 'fifo')"));
    }
    void cleanup()
    {
        KeptRows::Drop(QStringLiteral("goods list"));
        db.reset();
    }

    // Every kind of change to the list's tables, on this connection or on
    // another one (another workstation, another program), moves the marker;
    // reading does not.
    void markerMovesWithEveryChange_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("otherConnection");
        const QString update = QStringLiteral("update ware set Brand='new' where Code='T1'");
        QTest::newRow("goods inserted") << "insert into ware(Id, Code, Name) values (99, 'N1', 'new')" << false;
        QTest::newRow("goods updated, count and max id the same") << update << false;
        QTest::newRow("goods deleted") << "delete from ware where Code='U1'" << false;
        QTest::newRow("catalogue renamed") << "update wareclass set Name='Tools!' where Id=1" << false;
        QTest::newRow("costing renamed") << "update costing set Name='lifo' where Id=1" << false;
        QTest::newRow("goods updated elsewhere") << update << true;
    }
    void markerMovesWithEveryChange()
    {
        QFETCH(QString, sql);
        QFETCH(bool, otherConnection);
        const QString before = marker();
        QVERIFY(!before.isEmpty());
        TWareSet set;
        set.OpenWhere();
        QCOMPARE(marker(), before);
        if (otherConnection) {
            TDatabase other;
            QString error;
            QVERIFY2(other.TryConnect(Database->ConnectionString(), error), qPrintable(error));
            QCOMPARE(other.ExecSql(sql), 1);
        } else {
            QCOMPARE(Database->ExecSql(sql), 1);
        }
        QVERIFY(marker() != before);
    }

    // The same database opened again is another opening: rows read on the
    // first are never taken for the second.
    void markerDiffersPerOpening()
    {
        const QString before = marker();
        QVERIFY(Database->Connect(Database->ConnectionString()));
        QVERIFY(marker() != before);
    }

    // Unchanged tables: the kept rows come back, values and all, and the
    // reopened set keeps them again on its own close.
    void reopenTakesTheKeptRows()
    {
        auto set = std::make_unique<TWareSet>();
        set->KeepsRows = true;
        QCOMPARE(set->OpenWhere(), 5);
        set->KeepRows();
        QVERIFY(!set->DataSet()->Active());
        QVERIFY(KeptRows::Holds(QStringLiteral("goods list")));
        set.reset();

        TWareSet again;
        again.KeepsRows = true;
        QVERIFY(again.ReopenKept());
        QVERIFY(!KeptRows::Holds(QStringLiteral("goods list")));
        TMemDataSet *ds = again.DataSet();
        QCOMPARE(Codes(ds), (QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("P1"),
                                         QStringLiteral("T1"), QStringLiteral("U1")}));
        QVERIFY(ds->Locate(QStringLiteral("Code"), QStringLiteral("H1")));
        QCOMPARE(again.BrandFld->AsString(), QStringLiteral("O'Neil"));
        QCOMPARE(again.CataNameFld->AsString(), QStringLiteral("Hand"));
        // In-memory filters work on them as on read rows.
        again.SetWareCode(QStringLiteral("1"));
        QCOMPARE(ds->RecordCount(), 5);
        again.SetWareCode(QStringLiteral("H"));
        QCOMPARE(Codes(ds), QStringList{QStringLiteral("H1")});
        again.SetWareCode(QString());
        again.KeepRows();
        QVERIFY(KeptRows::Holds(QStringLiteral("goods list")));
        QVERIFY(sink->Messages.isEmpty());
    }

    // A change after the rows were read, before or after they were kept:
    // the next open reads again.
    void changedTablesReadAgain_data()
    {
        QTest::addColumn<bool>("beforeKeeping");
        QTest::newRow("changed while the list was open") << true;
        QTest::newRow("changed after it closed") << false;
    }
    void changedTablesReadAgain()
    {
        QFETCH(bool, beforeKeeping);
        TWareSet set;
        set.KeepsRows = true;
        set.OpenWhere();
        const auto change = [] {
            QCOMPARE(Database->ExecSql(QStringLiteral("update ware set Name='hammer 2' where Code='H1'")), 1);
        };
        if (beforeKeeping)
            change();
        set.KeepRows();
        QCOMPARE(KeptRows::Holds(QStringLiteral("goods list")), !beforeKeeping);
        if (!beforeKeeping)
            change();
        TWareSet again;
        QVERIFY(!again.ReopenKept());
        QVERIFY(!again.DataSet()->Active());
        QVERIFY(!KeptRows::Holds(QStringLiteral("goods list")));
    }

    // Only all goods are kept: a read under a condition or of one item is not.
    void onlyAllGoodsAreKept()
    {
        TWareSet set;
        set.KeepsRows = true;
        set.Where()->SetValue(QStringLiteral("WareCode"), QStringLiteral("H"));
        QCOMPARE(set.OpenWhere(), 1);
        set.KeepRows();
        QVERIFY(!KeptRows::Holds(QStringLiteral("goods list")));
        set.Where()->Reset();
        set.OpenWhere();
        QVERIFY(set.OpenById(1));
        set.KeepRows();
        QVERIFY(!KeptRows::Holds(QStringLiteral("goods list")));
        // A set that does not keep its rows notes no marker and keeps nothing.
        TWareSet plain;
        plain.OpenWhere();
        plain.KeepRows();
        QVERIFY(!KeptRows::Holds(QStringLiteral("goods list")));
        // A condition on the reopening set takes nothing.
        set.OpenWhere();
        set.KeepRows();
        TWareSet filtered;
        filtered.Where()->SetValue(QStringLiteral("WareCode"), QStringLiteral("H"));
        QVERIFY(!filtered.ReopenKept());
        QVERIFY(KeptRows::Holds(QStringLiteral("goods list")));
    }
};

XIANGBO_TEST(TestGoodsKept);
#include "tst_goodskept.moc"
