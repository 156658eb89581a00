#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"

#include <QtTest>
#include <memory>

namespace {

void addCata(int id, const QString &code, const QString &name, int slfId, int prtId)
{
    Database->ExecSql(QStringLiteral("insert into wareclass(Id, Code, Name, SlfId, PrtId) values(:Id, :Code, :Name, :SlfId, :PrtId)"),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), code),
                       DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("SlfId"), slfId),
                       DBParam(QStringLiteral("PrtId"), prtId)});
}

int addWare(const QVariant &classId, const QString &code, const QString &name, const QString &lookId = QString(),
            const QString &partNo = QString())
{
    RWare w;
    w.ClassId = classId;
    w.Code = code;
    w.Name = name;
    w.LookId = lookId;
    w.PartNo = partNo;
    if (!TWareSet::SaveWare(w))
        throw std::runtime_error("goods not saved");
    return w.Id;
}

// The codes of the visible rows, sorted.
QStringList codes(TWareSet &set)
{
    QStringList out;
    TMemDataSet *ds = set.DataSet();
    for (int i = 0; i < ds->RecordCount(); ++i)
        out << ds->ValueAt(i, set.CodeFld->Index()).toString();
    out.sort();
    return out;
}

QVariant storedClassId(int wareId)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select ClassId from ware where Id=:Id"), {DBParam(QStringLiteral("Id"), wareId)});
    return rs.FirstValue();
}

int countRows(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    rs.OpenSql(sql, params);
    return VariantToInt(rs.FirstValue());
}

} // namespace

class TestWareSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

    // Tools 1. > Hand 1.2. > Drill 1.2.3., and Paint 1.21. whose code starts
    // with Hand's digits; one goods item in each and one unclassified.
    void addBranches()
    {
        addCata(1, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
        addCata(2, QStringLiteral("1.2."), QStringLiteral("Hand"), 2, 1);
        addCata(3, QStringLiteral("1.2.3."), QStringLiteral("Drill"), 3, 2);
        addCata(4, QStringLiteral("1.21."), QStringLiteral("Paint"), 21, 1);
        addWare(1, QStringLiteral("T1"), QStringLiteral("tool"));
        addWare(2, QStringLiteral("H1"), QStringLiteral("hammer"));
        addWare(3, QStringLiteral("D1"), QStringLiteral("drill"));
        addWare(4, QStringLiteral("P1"), QStringLiteral("paint"));
        addWare(QVariant(), QStringLiteral("U1"), QStringLiteral("loose"));
    }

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
        addBranches();

        TWareSet byQuery;
        byQuery.Where()->SetValue(QStringLiteral("CataCode"), code);
        byQuery.OpenWhere();
        QCOMPARE(codes(byQuery), expected);

        TWareSet set;
        set.OpenWhere();
        QCOMPARE(set.DataSet()->RecordCount(), 5);
        set.FilterByCata(code);
        QCOMPARE(codes(set), expected);
        set.FilterByCata(QStringLiteral("sys-all"));
        QCOMPARE(set.DataSet()->RecordCount(), 5);

        set.SetClassId(code);
        QCOMPARE(codes(set), expected);
        set.SetClassId(QString());
        QCOMPARE(set.DataSet()->RecordCount(), 5);

        TWareWhere where;
        where.SetValue(QStringLiteral("CataCode"), code);
        set.FilterByWhere(&where);
        QCOMPARE(codes(set), expected);
    }

    void filterPartsCombine()
    {
        addBranches();
        addWare(2, QStringLiteral("H2"), QStringLiteral("hand saw"), QStringLiteral("hs"), QStringLiteral("600mm"));
        TWareSet set;
        set.OpenWhere();
        set.SetClassId(QStringLiteral("1.2."));
        set.SetWareName(QStringLiteral("HA"));
        QCOMPARE(codes(set), (QStringList{QStringLiteral("H1"), QStringLiteral("H2")}));
        set.SetPartNo(QStringLiteral("600"));
        QCOMPARE(codes(set), QStringList{QStringLiteral("H2")});
        set.SetPartNo(QString());
        set.SetWareName(QString());
        set.SetWareCode(QStringLiteral("d"));
        QCOMPARE(codes(set), QStringList{QStringLiteral("D1")});
        set.SetClassId(QString());
        set.SetWareCode(QString());
        QVERIFY(!set.DataSet()->Filtered());
        QCOMPARE(set.DataSet()->RecordCount(), 6);
    }

    void typedTextIsBoundAndLiteral_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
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
        addWare(QVariant(), QStringLiteral("Q1"), QStringLiteral("O'Brien tape"));
        addWare(QVariant(), QStringLiteral("P50"), QStringLiteral("pipe 50%"));
        addWare(QVariant(), QStringLiteral("P500"), QStringLiteral("pipe 500"));
        addWare(QVariant(), QStringLiteral("A_1"), QStringLiteral("a"));
        addWare(QVariant(), QStringLiteral("AB1"), QStringLiteral("b"));
        addWare(QVariant(), QStringLiteral("X1"), QStringLiteral("c"), QStringLiteral("x!y"));
        addWare(QVariant(), QStringLiteral("X2"), QStringLiteral("d"), QStringLiteral("xy"));

        TWareSet set;
        set.Where()->SetValue(field, text);
        set.OpenWhere();
        QCOMPARE(codes(set), expected);
        QCOMPARE(countRows(QStringLiteral("select count(*) from ware")), 7);

        TWareSet all;
        all.OpenWhere();
        TWareWhere where;
        where.SetValue(field, text);
        all.FilterByWhere(&where);
        QCOMPARE(codes(all), expected);
    }

    void openByIdMinusOneGivesAllFields()
    {
        addWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        TWareSet set;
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
        QVERIFY(TWareSet::SaveWare(w));
        QVERIFY(w.Id > 0);
        const int id = w.Id;
        w.Name = QStringLiteral("second");
        QVERIFY(TWareSet::SaveWare(w));
        QCOMPARE(w.Id, id);
        QCOMPARE(countRows(QStringLiteral("select count(*) from ware")), 1);
        RWare loaded;
        QVERIFY(TWareSet::LoadWare(id, loaded));
        QCOMPARE(loaded.Name, QStringLiteral("second"));
        // The next new goods item continues after the largest Id.
        RWare other;
        other.Code = QStringLiteral("B1");
        QVERIFY(TWareSet::SaveWare(other));
        QCOMPARE(other.Id, id + 1);
    }

    void allColumnsRoundTrip()
    {
        addCata(7, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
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
        QTest::newRow("null") << QVariant() << QVariant();
        QTest::newRow("zero") << QVariant(0) << QVariant();
        QTest::newRow("fixed node -1") << QVariant(-1) << QVariant();
        QTest::newRow("catalogue") << QVariant(5) << QVariant(5);
    }
    void classIdNotAboveZeroIsStoredAsNull()
    {
        QFETCH(QVariant, classId);
        QFETCH(QVariant, stored);
        addCata(5, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
        const int id = addWare(5, QStringLiteral("A"), QStringLiteral("a"));
        RWare w;
        QVERIFY(TWareSet::LoadWare(id, w));
        w.ClassId = classId;
        QVERIFY(TWareSet::SaveWare(w));
        QCOMPARE(storedClassId(id).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(VariantToInt(storedClassId(id)), stored.toInt());

        // The same rule for a new goods item and for SetWareCata.
        const int fresh = addWare(classId, QStringLiteral("B"), QStringLiteral("b"));
        QCOMPARE(storedClassId(fresh).isNull(), stored.isNull());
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
        addCata(1, QStringLiteral("1."), QStringLiteral("A"), 1, 0);
        addCata(2, QStringLiteral("2."), QStringLiteral("B"), 2, 0);
        addCata(3, QStringLiteral("3."), QStringLiteral("C"), 3, 0);
        addWare(1, QStringLiteral("T1"), QStringLiteral("t"));
        addWare(2, QStringLiteral("H1"), QStringLiteral("h"));
        addWare(QVariant(), QStringLiteral("U1"), QStringLiteral("u"));
        addWare(QVariant(), QStringLiteral("U2"), QStringLiteral("u"));
        RWareCata from;
        from.Id = fromId;
        RWareCata to;
        to.Id = toId;
        QCOMPARE(TWareSet::MoveWares(from, to), moved);
        TWareSet set;
        set.Where()->SetValue(QStringLiteral("CataCode"),
                              toId > 0 ? QStringLiteral("%1.").arg(toId) : QStringLiteral("sys-nulled"));
        set.OpenWhere();
        QCOMPARE(codes(set), inTarget);
    }

    void changeCataUpdatesDatabaseAndRow()
    {
        addBranches();
        TWareSet set;
        set.OpenWhere();
        QVERIFY(set.DataSet()->Locate(QStringLiteral("Code"), QStringLiteral("U1")));
        const int id = set.IdFld->AsInteger();
        RWareCata cata;
        cata.Id = 3;
        cata.Code = QStringLiteral("1.2.3.");
        cata.Name = QStringLiteral("Drill");
        QVERIFY(set.ChangeCata(cata));
        QCOMPARE(VariantToInt(storedClassId(id)), 3);
        QCOMPARE(set.CatacodeFld->AsString(), QStringLiteral("1.2.3."));
        set.FilterByCata(QStringLiteral("1.2."));
        QCOMPARE(codes(set), (QStringList{QStringLiteral("D1"), QStringLiteral("H1"), QStringLiteral("U1")}));

        // Back to no catalogue: null in both places.
        set.FilterByCata(QString());
        QVERIFY(set.DataSet()->Locate(QStringLiteral("Code"), QStringLiteral("U1")));
        RWareCata none;
        none.Id = -1;
        QVERIFY(set.ChangeCata(none));
        QVERIFY(storedClassId(id).isNull());
        set.FilterByCata(QStringLiteral("sys-nulled"));
        QCOMPARE(codes(set), QStringList{QStringLiteral("U1")});
    }

    void deleteWare()
    {
        const int id = addWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        QVERIFY(TWareSet::DeleteWare(id));
        QVERIFY(!TWareSet::DeleteWare(id));
        RWare w;
        QVERIFY(!TWareSet::LoadWare(id, w));
        QCOMPARE(w.Id, 0);
    }

    void priceStatisticsWithoutSalesReadZero()
    {
        addWare(QVariant(), QStringLiteral("A"), QStringLiteral("a"));
        TWareSet set;
        set.OpenWhere();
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
        w.Clear();
        QCOMPARE(w.Id, 0);
        QVERIFY(w.CostPrice.isNull());
        QVERIFY(w.F03.isNull());
        QVERIFY(w.ClassId.isNull());
        QVERIFY(w.Code.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWareSet)
#include "tst_wareset.moc"
