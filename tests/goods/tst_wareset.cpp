/*
 * Tests TWareSet, the goods data set, on a fresh TTestDatabase per test: catalogue branch
 * selection, combined filter parts, literal matching of typed text, save and load round trips, the
 * ClassId storage rule, moving goods between catalogues, deletion and price statistics. Rows are
 * seeded through the goods_fixture helpers, and results are compared as the code lists Codes reads
 * from a data set. Most selections are checked twice, once as a query built from a TWareWhere and
 * once as an in-memory filter on an already open set, so both paths must agree.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "GoodsFixture.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

using namespace goods_fixture;

namespace {

// Reads the column straight from the table with its own TRecordSet, so a stored null comes back as
// a null QVariant, not as a number.
QVariant storedClassId(int wareId)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select ClassId from ware where Id=:Id"), {DBParam(QStringLiteral("Id"), wareId)});
    return rs.FirstValue();
}

} // namespace

class TestWareSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set in init; only priceStatisticsWithoutSalesReadZero checks its messages.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    void catalogueBranch_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        // A dotted code selects that branch and every code below it, but not a longer sibling, as
        // the row name states. sys-nulled selects only unclassified goods, sys-classed every
        // classified one, and sys-all and the empty code select all five.
        QTest::newRow("branch with sub-branch, not the longer sibling")
            << "1.2." << QStringList{QStringLiteral("D1"), QStringLiteral("H1")};
        QTest::newRow("leaf") << "1.2.3." << QStringList{QStringLiteral("D1")};
        QTest::newRow("top level") << "1."
                                   << QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("P1"),
                                                  QStringLiteral("T1")};
        QTest::newRow("sys-nulled") << "sys-nulled" << QStringList{QStringLiteral("U1")};
        QTest::newRow("sys-classed") << "sys-classed"
                                     << QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("P1"),
                                                    QStringLiteral("T1")};
        QTest::newRow("sys-all") << "sys-all"
                                 << QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("P1"),
                                                QStringLiteral("T1"), QStringLiteral("U1")};
        QTest::newRow("empty") << ""
                               << QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("P1"),
                                              QStringLiteral("T1"), QStringLiteral("U1")};
    }
    // The same branch rule in the database query, the tree filter, the
    // ClassId filter part and the condition-row filter.
    void catalogueBranch()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        AddBranches();

        TWareSet byQuery;
        // The CataCode condition is set before OpenWhere, so the database does the selecting.
        byQuery.Where()->SetValue(QStringLiteral("CataCode"), code);
        byQuery.OpenWhere();
        QCOMPARE(Codes(byQuery.DataSet()), expected);

        TWareSet set;
        set.OpenWhere();
        // Opened without conditions, the set holds all five rows; FilterByCata narrows them in
        // memory, and sys-all brings all five back.
        QCOMPARE(set.DataSet()->RecordCount(), 5);
        set.FilterByCata(code);
        QCOMPARE(Codes(set.DataSet()), expected);
        set.FilterByCata(QStringLiteral("sys-all"));
        QCOMPARE(set.DataSet()->RecordCount(), 5);

        // SetClassId applies the same rule as one filter part, and an empty code clears that part.
        set.SetClassId(code);
        QCOMPARE(Codes(set.DataSet()), expected);
        set.SetClassId(QString());
        QCOMPARE(set.DataSet()->RecordCount(), 5);

        TWareWhere where;
        where.SetValue(QStringLiteral("CataCode"), code);
        // FilterByWhere applies a TWareWhere's conditions in memory to the open set.
        set.FilterByWhere(&where);
        QCOMPARE(Codes(set.DataSet()), expected);
    }

    void filterPartsCombine()
    {
        AddBranches();
        RWare saw;
        saw.ClassId = 2;
        saw.Code = QStringLiteral("H2");
        saw.Name = QStringLiteral("hand saw");
        saw.LookId = QStringLiteral("hs");
        saw.PartNo = QStringLiteral("600mm");
        // H2 is placed in ClassId 2, and the branch filter below is expected to include it.
        AddWare(saw);
        TWareSet set;
        set.OpenWhere();
        set.SetClassId(QStringLiteral("1.2."));
        // The name part is ANDed with the class part and matches "hand saw" whatever the case.
        set.SetWareName(QStringLiteral("HA"));
        QCOMPARE(Codes(set.DataSet()), (QStringList{QStringLiteral("H1"), QStringLiteral("H2")}));
        set.SetPartNo(QStringLiteral("600"));
        // Adding a PartNo part narrows further, to the one item whose PartNo contains 600.
        QCOMPARE(Codes(set.DataSet()), QStringList{QStringLiteral("H2")});
        set.SetPartNo(QString());
        set.SetWareName(QString());
        set.SetWareCode(QStringLiteral("d"));
        // The code part "d" selects D1, again whatever the case.
        QCOMPARE(Codes(set.DataSet()), QStringList{QStringLiteral("D1")});
        set.SetClassId(QString());
        set.SetWareCode(QString());
        // With every part cleared, the data set is no longer filtered and shows all six rows.
        QVERIFY(!set.DataSet()->Filtered());
        QCOMPARE(set.DataSet()->RecordCount(), 6);
    }

    void typedTextIsBoundAndLiteral_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Quote, percent, underscore and '!' match only as the characters themselves: "50%" does
        // not find "pipe 500", "A_1" does not find AB1, and "x!y" does not find X2. Text holding
        // quotes and SQL keywords finds nothing.
        QTest::newRow("quote") << "WareName" << "O'Brien" << QStringList{QStringLiteral("Q1")};
        QTest::newRow("percent is literal") << "WareName" << "50%" << QStringList{QStringLiteral("P50")};
        QTest::newRow("underscore is literal") << "WareCode" << "A_1" << QStringList{QStringLiteral("A_1")};
        QTest::newRow("escape character") << "LookId" << "x!y" << QStringList{QStringLiteral("X1")};
        QTest::newRow("injection attempt") << "WareCode" << "' or 1=1 --" << QStringList{};
        QTest::newRow("statement in text") << "WarePartNo" << "'; delete from ware; --" << QStringList{};
    }
    // Conditions with quotes and wildcards reach the database as bound
    // values and match literally, in the query and in memory alike.
    void typedTextIsBoundAndLiteral()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        AddWare(QVariant(), QStringLiteral("Q1"), QStringLiteral("O'Brien tape"));
        AddWare(QVariant(), QStringLiteral("P50"), QStringLiteral("pipe 50%"));
        AddWare(QVariant(), QStringLiteral("P500"), QStringLiteral("pipe 500"));
        AddWare(QVariant(), QStringLiteral("A_1"), QStringLiteral("a"));
        AddWare(QVariant(), QStringLiteral("AB1"), QStringLiteral("b"));
        // X1 and X2 differ only by the '!' in LookId.
        for (const auto &[code, lookId] : {std::pair{"X1", "x!y"}, std::pair{"X2", "xy"}}) {
            RWare w;
            w.Code = QString::fromLatin1(code);
            w.Name = w.Code.toLower();
            w.LookId = QString::fromLatin1(lookId);
            AddWare(w);
        }

        TWareSet set;
        set.Where()->SetValue(field, text);
        set.OpenWhere();
        QCOMPARE(Codes(set.DataSet()), expected);
        // The table still has all seven rows after the statement-like text, so that text was only
        // ever a value.
        QCOMPARE(CountRows(QStringLiteral("select count(*) from ware")), 7);

        TWareSet all;
        all.OpenWhere();
        TWareWhere where;
        where.SetValue(field, text);
        // The same condition applied in memory to an unfiltered set must select the same rows.
        all.FilterByWhere(&where);
        QCOMPARE(Codes(all.DataSet()), expected);
    }

    void openByIdMinusOneGivesAllFields()
    {
        AddWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        TWareSet set;
        // OpenById(-1) returns false yet leaves the set active, with no rows and all 36 columns
        // from Id to Location. allColumnsRoundTrip uses such an empty set as the target of
        // WriteRow.
        QVERIFY(!set.OpenById(-1));
        QVERIFY(set.DataSet()->Active());
        QCOMPARE(set.DataSet()->RecordCount(), 0);
        QCOMPARE(set.DataSet()->FieldCount(), 36);
        QCOMPARE(set.DataSet()->Fields(0)->FieldName, QStringLiteral("Id"));
        QCOMPARE(set.DataSet()->Fields(35)->FieldName, QStringLiteral("Location"));
    }

    void saveTwiceAfterInsertUpdatesTheSameRow()
    {
        RWare w;
        w.Code = QStringLiteral("A1");
        w.Name = QStringLiteral("first");
        // The first save inserts and writes the new Id back into w; the second save carries that
        // Id, so it updates instead of inserting.
        QVERIFY(TWareSet::SaveWare(w));
        QVERIFY(w.Id > 0);
        const int id = w.Id;
        w.Name = QStringLiteral("second");
        QVERIFY(TWareSet::SaveWare(w));
        QCOMPARE(w.Id, id);
        QCOMPARE(CountRows(QStringLiteral("select count(*) from ware")), 1);
        RWare loaded;
        QVERIFY(TWareSet::LoadWare(id, loaded));
        QCOMPARE(loaded.Name, QStringLiteral("second"));
        // The next new goods item continues after the largest Id.
        RWare other;
        other.Code = QStringLiteral("B1");
        QVERIFY(TWareSet::SaveWare(other));
        // The next new Id is one past the largest, here id + 1.
        QCOMPARE(other.Id, id + 1);
    }

    void allColumnsRoundTrip()
    {
        AddCata(7, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
        // Costing row 3 is the one CostId refers to, so CostName comes back on load.
        Database->ExecSql(QStringLiteral("insert into costing(Id, Name) values(3, :Name)"),
                          {DBParam(QStringLiteral("Name"), QStringLiteral("移动平均"))});
        RWare w;
        w.ClassId = 7;
        w.Code = QStringLiteral("C-1");
        w.Name = QStringLiteral("螺丝刀");
        w.LookId = QStringLiteral("lsd");
        w.PartNo = QStringLiteral("6x100");
        w.Brand = QStringLiteral("B");
        w.Package = QStringLiteral("盒");
        w.Barcode = QStringLiteral("690");
        w.Unit = QStringLiteral("把");
        w.S08 = QStringLiteral("s8");
        w.S11 = QStringLiteral("s11");
        w.F01 = 1.5;
        w.F05 = -2.0;
        w.Note = QStringLiteral("备注");
        w.Location = QStringLiteral("A-01");
        w.CostPrice = 3.25;
        w.SalePrice3 = 9.0;
        w.ProfitRate = 5;
        w.InPrice = 3.0;
        w.OutPrice = 4.0;
        w.MinQty = 10.0;
        w.MaxQty = 100.0;
        w.CostId = 3;
        QVERIFY(TWareSet::SaveWare(w));

        RWare r;
        // Fields left unset on save, such as F02 and InnerPrice, load back as null; CataCode,
        // CataName and CostName are filled from the catalogue and costing rows.
        QVERIFY(TWareSet::LoadWare(w.Id, r));
        QCOMPARE(VariantToInt(r.ClassId), 7);
        QCOMPARE(r.CataCode, QStringLiteral("1."));
        QCOMPARE(r.CataName, QStringLiteral("Tools"));
        QCOMPARE(r.Name, QStringLiteral("螺丝刀"));
        QCOMPARE(r.Package, QStringLiteral("盒"));
        QCOMPARE(r.S11, QStringLiteral("s11"));
        QCOMPARE(r.F01.toDouble(), 1.5);
        QVERIFY(r.F02.isNull());
        QCOMPARE(r.F05.toDouble(), -2.0);
        QCOMPARE(r.CostPrice.toDouble(), 3.25);
        QVERIFY(r.InnerPrice.isNull());
        QCOMPARE(VariantToInt(r.ProfitRate), 5);
        QCOMPARE(r.MaxQty.toDouble(), 100.0);
        QCOMPARE(r.CostName, QStringLiteral("移动平均"));
        QCOMPARE(r.Location, QStringLiteral("A-01"));

        // Into the rows of another set and back out unchanged.
        TWareSet set;
        set.OpenById(-1);
        set.WriteRow(r);
        // A second WriteRow with the same Id edits that row, so the count stays 1.
        set.WriteRow(r); // the same Id edits the row
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        const RWare back = set.ReadRow();
        QCOMPARE(back.Code, r.Code);
        QCOMPARE(back.CataCode, r.CataCode);
        QCOMPARE(back.F01, r.F01);
        QVERIFY(back.F02.isNull());
        QCOMPARE(back.CostId, r.CostId);
        QCOMPARE(back.CostName, r.CostName);
    }

    void classIdNotAboveZeroIsStoredAsNull_data()
    {
        QTest::addColumn<QVariant>("classId");
        QTest::addColumn<QVariant>("stored");
        // A null, zero or -1 ClassId is stored as null, and only a positive one is kept.
        QTest::newRow("null") << QVariant() << QVariant();
        QTest::newRow("zero") << QVariant(0) << QVariant();
        QTest::newRow("fixed node -1") << QVariant(-1) << QVariant();
        QTest::newRow("catalogue") << QVariant(5) << QVariant(5);
    }
    void classIdNotAboveZeroIsStoredAsNull()
    {
        QFETCH(QVariant, classId);
        QFETCH(QVariant, stored);
        AddCata(5, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
        // Starts from a stored ClassId 5, so the save must change it.
        const int id = AddWare(5, QStringLiteral("A"), QStringLiteral("a"));
        RWare w;
        QVERIFY(TWareSet::LoadWare(id, w));
        w.ClassId = classId;
        QVERIFY(TWareSet::SaveWare(w));
        QCOMPARE(storedClassId(id).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(VariantToInt(storedClassId(id)), stored.toInt());

        // The same rule for a new goods item and for SetWareCata.
        const int fresh = AddWare(classId, QStringLiteral("B"), QStringLiteral("b"));
        QCOMPARE(storedClassId(fresh).isNull(), stored.isNull());
        // The item is first set to catalogue 5, so a null afterwards comes from SetWareCata
        // applying the rule, not from the starting value.
        QVERIFY(TWareSet::SetWareCata(5, fresh));
        QVERIFY(TWareSet::SetWareCata(classId, fresh));
        QCOMPARE(storedClassId(fresh).isNull(), stored.isNull());
    }

    void moveWares_data()
    {
        QTest::addColumn<int>("fromId");
        QTest::addColumn<int>("toId");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QStringList>("inTarget"); // codes under toId afterwards ("sys-nulled" when none)
        // MoveWares returns how many goods it moved. A fromId of 0 or -1 moves the unclassified U1
        // and U2, a toId of 0 takes goods out of any catalogue, and an empty catalogue moves none.
        QTest::newRow("unclassified to a catalogue") << 0 << 2 << 2 << QStringList{"H1", "U1", "U2"};
        QTest::newRow("from not chosen (-1)") << -1 << 1 << 2 << QStringList{"T1", "U1", "U2"};
        QTest::newRow("catalogue to catalogue") << 2 << 1 << 1 << QStringList{"H1", "T1"};
        QTest::newRow("catalogue to none") << 1 << 0 << 1 << QStringList{"T1", "U1", "U2"};
        QTest::newRow("empty catalogue") << 3 << 1 << 0 << QStringList{"T1"};
    }
    void moveWares()
    {
        QFETCH(int, fromId);
        QFETCH(int, toId);
        QFETCH(int, moved);
        QFETCH(QStringList, inTarget);
        AddCata(1, QStringLiteral("1."), QStringLiteral("A"), 1, 0);
        AddCata(2, QStringLiteral("2."), QStringLiteral("B"), 2, 0);
        AddCata(3, QStringLiteral("3."), QStringLiteral("C"), 3, 0);
        AddWare(1, QStringLiteral("T1"), QStringLiteral("t"));
        AddWare(2, QStringLiteral("H1"), QStringLiteral("h"));
        AddWare(QVariant(), QStringLiteral("U1"), QStringLiteral("u"));
        AddWare(QVariant(), QStringLiteral("U2"), QStringLiteral("u"));
        RWareCata from;
        from.Id = fromId;
        RWareCata to;
        to.Id = toId;
        QCOMPARE(TWareSet::MoveWares(from, to), moved);
        TWareSet set;
        // The target code is built from toId, matching the codes given to AddCata, and sys-nulled
        // is used when goods were moved to no catalogue.
        set.Where()->SetValue(QStringLiteral("CataCode"),
                              toId > 0 ? QStringLiteral("%1.").arg(toId) : QStringLiteral("sys-nulled"));
        set.OpenWhere();
        QCOMPARE(Codes(set.DataSet()), inTarget);
    }

    void changeCataUpdatesDatabaseAndRow()
    {
        AddBranches();
        TWareSet set;
        set.OpenWhere();
        QVERIFY(set.DataSet()->Locate(QStringLiteral("Code"), QStringLiteral("U1")));
        const int id = set.IdFld->AsInteger();
        RWareCata cata;
        cata.Id = 3;
        cata.Code = QStringLiteral("1.2.3.");
        cata.Name = QStringLiteral("Drill");
        // ChangeCata writes ClassId to the table and the catalogue code into the current row, so
        // the in-memory branch filter includes U1 without reopening.
        QVERIFY(set.ChangeCata(cata));
        QCOMPARE(VariantToInt(storedClassId(id)), 3);
        QCOMPARE(set.CatacodeFld->AsString(), QStringLiteral("1.2.3."));
        set.FilterByCata(QStringLiteral("1.2."));
        QCOMPARE(Codes(set.DataSet()), (QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("U1")}));

        // Back to no catalogue: null in both places.
        set.FilterByCata(QString());
        QVERIFY(set.DataSet()->Locate(QStringLiteral("Code"), QStringLiteral("U1")));
        RWareCata none;
        none.Id = -1;
        // Id -1 stores null, and the row then falls under sys-nulled.
        QVERIFY(set.ChangeCata(none));
        QVERIFY(storedClassId(id).isNull());
        set.FilterByCata(QStringLiteral("sys-nulled"));
        QCOMPARE(Codes(set.DataSet()), QStringList{QStringLiteral("U1")});
    }

    void deleteWare()
    {
        const int id = AddWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        // DeleteWare returns true only when a row was removed, so the second call gives false.
        QVERIFY(TWareSet::DeleteWare(id));
        QVERIFY(!TWareSet::DeleteWare(id));
        RWare w;
        QVERIFY(!TWareSet::LoadWare(id, w));
        // After a failed LoadWare, w.Id reads 0.
        QCOMPARE(w.Id, 0);
    }

    void priceStatisticsWithoutSalesReadZero()
    {
        AddWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        TWareSet set;
        set.OpenWhere();
        // With no purchases, every price statistic reads 0.0 and no message is shown.
        QCOMPARE(set.LowestInPrice(), 0.0);
        QCOMPARE(set.HighestInPrice(), 0.0);
        QCOMPARE(set.AvgInPrice(), 0.0);
        QCOMPARE(set.LastInPrice(), 0.0);
        QVERIFY(sink->Messages.isEmpty());
    }

    void clearedRecord()
    {
        RWare w;
        w.Id = 5;
        w.CostPrice = 1.0;
        w.F03 = 2.0;
        w.ClassId = 4;
        w.Code = QStringLiteral("x");
        // Clear sets Id to 0, QVariant fields to null and strings to empty.
        w.Clear();
        QCOMPARE(w.Id, 0);
        QVERIFY(w.CostPrice.isNull());
        QVERIFY(w.F03.isNull());
        QVERIFY(w.ClassId.isNull());
        QVERIFY(w.Code.isEmpty());
    }
};

XIANGBO_TEST(TestWareSet);
#include "tst_wareset.moc"
