/*
 * Checks the goods demo filler against the database it writes. At scale 1 it builds a catalogue
 * tree whose pre-order positions, parent links and dotted codes agree. At scale 2 it writes 2000
 * goods with distinct codes, a few of them loose and the rest in leaf catalogues only. A second
 * fill adds goods after the stored ones and leaves the tree as it was. Each test starts on a fresh
 * test database made in init and dropped in cleanup.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "maintenance/DemoParts.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QHash>
#include <QtTest>
#include <memory>

namespace {

// Runs a one-value query through the shared record set and returns its first value as an int, for
// counts and maxima.
int scalar(const QString &sql)
{
    SharedRecordSet->OpenSql(sql);
    return VariantToInt(SharedRecordSet->FirstValue());
}

} // namespace

class TestGoodsDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    // The catalogue is a pre-order numbered tree whose codes follow from
    // SlfId and PrtId, as the catalogue store writes them.
    void catalogueIsAConsistentTree()
    {
        FillGoodsDemo(*Database, 1);
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select Id, Code, SlfId, PrtId from wareclass order by SlfId"));
        TMemDataSet *ds = rs.DataSet();
        QVERIFY(ds->RecordCount() >= 30);
        QHash<int, QString> codeOfSlf;
        QHash<int, int> depthOfSlf;
        int maxDepth = 0;
        for (int i = 0; i < ds->RecordCount(); ++i) {
            const QString code = ds->ValueAt(i, 1).toString();
            const int slf = VariantToInt(ds->ValueAt(i, 2));
            const int prt = VariantToInt(ds->ValueAt(i, 3));
            QCOMPARE(slf, i + 1); // pre-order positions from 1
            if (prt == 0) {
                QCOMPARE(code, QStringLiteral("%1.").arg(slf));
                depthOfSlf[slf] = 1;
            } else {
                // Rows come ordered by SlfId, so in a pre-order numbering a parent's code must
                // already be recorded when a child is reached.
                QVERIFY2(codeOfSlf.contains(prt), "a parent comes before its children");
                // For example, SlfId 3 under PrtId 2 whose code is "1.2." must read "1.2.3.".
                QCOMPARE(code, codeOfSlf[prt] + QStringLiteral("%1.").arg(slf));
                depthOfSlf[slf] = depthOfSlf[prt] + 1;
            }
            codeOfSlf[slf] = code;
            maxDepth = std::max(maxDepth, depthOfSlf[slf]);
        }
        // The deepest catalogue sits three levels down, counting a root as level 1.
        QCOMPARE(maxDepth, 3);
    }

    void goodsGrowWithScaleAndKeepStoredRows()
    {
        FillGoodsDemo(*Database, 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from ware")), 2000);
        const int catalogues = scalar(QStringLiteral("select count(*) from wareclass"));
        // Some goods without a catalogue, the others in the lowest level only.
        const int loose = scalar(QStringLiteral("select count(*) from ware where ClassId is null"));
        // Between 1 and 199 of the 2000 goods have no catalogue.
        QVERIFY(loose > 0 && loose < 200);
        // Counts classified goods whose catalogue is some other row's parent; zero means goods sit
        // only in leaves.
        QCOMPARE(scalar(QStringLiteral("select count(*) from ware w where w.ClassId is not null and exists "
                                       "(select 1 from wareclass p, wareclass c where c.Id=w.ClassId and p.PrtId=c.SlfId)")),
                 0);
        QCOMPARE(scalar(QStringLiteral("select count(distinct Code) from ware")), 2000);

        // A second run adds goods after the stored ones into the same tree.
        FillGoodsDemo(*Database, 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from ware")), 3000);
        // The scale-1 run adds 1000 goods, and with 3000 rows and a highest Id of 3000 the new Ids
        // follow the stored ones.
        QCOMPARE(scalar(QStringLiteral("select max(Id) from ware")), 3000);
        // The second run reuses the stored catalogue rows and adds none.
        QCOMPARE(scalar(QStringLiteral("select count(*) from wareclass")), catalogues);
    }
};

XIANGBO_TEST(TestGoodsDemo);
#include "tst_goodsdemo.moc"
