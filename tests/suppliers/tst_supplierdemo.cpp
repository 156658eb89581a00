/*
 * Tests FillSupplierDemo, which adds demo suppliers with credit ratings, goods lines and stored
 * files after the rows already in the database. The first test seeds seven wares and one supplier
 * of its own, runs the fill with arguments 1 and then 2, and checks counts, ids, name uniqueness
 * and references. The second test runs the fill on a database without wares or suppliers.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "maintenance/DemoParts.h"
#include "master/SupplierDocsSet.h"
#include "master/SupplierSet.h"
#include "support/MasterFixtures.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {
// Runs a one-value query on the shared record set and returns the first value as an int. Each call
// replaces the set's earlier result.
int scalar(const QString &sql)
{
    SharedRecordSet->OpenSql(sql);
    return VariantToInt(SharedRecordSet->FirstValue());
}
} // namespace

class TestSupplierDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init() { db = std::make_unique<TTestDatabase>(); }
    void cleanup() { db.reset(); }

    void suppliersWithFilesAndGoodsContinueAfterStoredRows()
    {
        for (int id = 1; id <= 7; ++id)
            master::AddWare(QString::number(id), QStringLiteral("x"), 0, id);
        RSupplier own;
        own.Name = QStringLiteral("自己的");
        QVERIFY(TSupplierSet::SaveSupplier(own));

        // Starting from one stored supplier, fill 1 brings the total to 21 and fill 2 brings it to
        // 61, so 20 and then 40 rows are added. Ids are expected to run on to 61 without gaps,
        // with names unique across both runs.
        FillSupplierDemo(*Database, 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from supplier")), 21);
        FillSupplierDemo(*Database, 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from supplier")), 61);
        QCOMPARE(scalar(QStringLiteral("select max(Id) from supplier")), 61);
        QCOMPARE(scalar(QStringLiteral("select count(distinct Name) from supplier")), 61);

        // Credit texts come from pick list 2 ("优", "良", "中", "差").
        QCOMPARE(scalar(QStringLiteral("select count(*) from supplier where Id>1 and Credits not in ('优','良','中','差')")), 0);
        QCOMPARE(scalar(QStringLiteral("select count(distinct Credits) from supplier where Id>1")), 4);
        // Goods lines name stored goods and suppliers only.
        QVERIFY(scalar(QStringLiteral("select count(*) from suppwares")) >= 60);
        QCOMPARE(scalar(QStringLiteral("select count(*) from suppwares m left join ware w on m.WareId=w.Id "
                                       "where w.Id is null")), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from suppwares where SupplierId=1")), 0);

        // The stored files read back as they were written.
        const int docs = scalar(QStringLiteral("select count(*) from supplierdocs"));
        QVERIFY(docs >= 15);
        // A max(dlId) equal to the count means document ids run from 1 to n without gaps. Supplier
        // 2 is the first demo supplier, and its first file, loaded back, must contain the 营业执照
        // text.
        QCOMPARE(scalar(QStringLiteral("select max(dlId) from supplierdocs")), docs);
        RSupplierDocs list;
        TSupplierDocsSet::ReadDocs(2, list);
        QVERIFY(!list.isEmpty());
        QByteArray content;
        QVERIFY(TSupplierDocsSet::LoadDocData(list[0].dlId, content));
        QVERIFY(content.size() > 10);
        QVERIFY(QString::fromUtf8(content).contains(QStringLiteral("营业执照")));
    }

    void withoutGoodsThereAreNoGoodsLines()
    {
        // On an empty database fill 1 adds 20 suppliers, and without stored wares it adds no goods
        // lines.
        FillSupplierDemo(*Database, 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from supplier")), 20);
        QCOMPARE(scalar(QStringLiteral("select count(*) from suppwares")), 0);
    }
};

XIANGBO_TEST(TestSupplierDemo);
#include "tst_supplierdemo.moc"
