/*
 * Tests the global Company's load and save against a fresh TTestDatabase: an empty table,
 * save-and-load round trips for several Ids, an Updated flag carried through a save, and the
 * length rule of NameFilled. filled() builds a record with every field set, compareAll checks each
 * field, and cleanup clears the global before the database goes, so values from one test never
 * reach the next.
 */
#include "session/Company.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// Counting rows shows whether a save updated the existing row instead of inserting a second one.
int companyRows()
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select count(*) from Company"));
    return rs.FirstValue().toInt();
}

TCompany filled(int id, bool updated)
{
    TCompany c;
    c.Id = id;
    c.CompanyName = QStringLiteral("湘博机械制造有限公司");
    c.Manager = QStringLiteral("王经理");
    c.Tel = QStringLiteral("0731-8888 6666");
    c.Fax = QStringLiteral("0731-8888 6667");
    c.Address = QStringLiteral("长沙市岳麓区麓山路12号");
    c.Zip = QStringLiteral("410000");
    // CR LF and both kinds of quote check that Profile is stored and read back byte for byte.
    c.Profile = QStringLiteral("主营:机床配件\r\n第二行 'quoted' \"text\"");
    c.Updated = updated;
    return c;
}

void compareAll(const TCompany &actual, const TCompany &expected)
{
    QCOMPARE(actual.Id, expected.Id);
    QCOMPARE(actual.CompanyName, expected.CompanyName);
    QCOMPARE(actual.Manager, expected.Manager);
    QCOMPARE(actual.Tel, expected.Tel);
    QCOMPARE(actual.Fax, expected.Fax);
    QCOMPARE(actual.Address, expected.Address);
    QCOMPARE(actual.Zip, expected.Zip);
    QCOMPARE(actual.Profile, expected.Profile);
    QCOMPARE(actual.Updated, expected.Updated);
}

} // namespace

class TestCompany : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup()
    {
        Company.Clear();
        db.reset();
    }

    void emptyTableLoadsIdZeroAndSaveInsertsIt()
    {
        // Every field is set first, so the load must reset all of them, Id included, to a default
        // TCompany when the table is empty.
        Company = filled(5, true);
        Company.LoadCompany();
        compareAll(Company, TCompany());

        Company.CompanyName = QStringLiteral("新公司");
        // A save after loading an empty table inserts one row, and its Id is 0.
        Company.SaveCompany();
        QCOMPARE(companyRows(), 1);
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select Id, CompanyName from Company"));
        QCOMPARE(rs.FirstValue(0).toInt(), 0);
        QCOMPARE(rs.FirstValue(1).toString(), QStringLiteral("新公司"));
    }

    void saveAndLoadRoundTrip_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("updated");
        // Id 0 is covered both ways because a table that was empty also loads Id 0.
        QTest::newRow("Id 0, not updated") << 0 << false;
        QTest::newRow("Id 0, updated") << 0 << true;
        QTest::newRow("Id 3, updated") << 3 << true;
    }
    void saveAndLoadRoundTrip()
    {
        QFETCH(int, id);
        QFETCH(bool, updated);
        const TCompany expected = filled(id, updated);
        Company = expected;
        Company.SaveCompany();
        // Clearing between the save and the load makes the compared values come from the database,
        // not from memory.
        Company.Clear();
        Company.LoadCompany();
        compareAll(Company, expected);

        // A second save updates the same row, columns emptied included.
        TCompany changed = expected;
        changed.CompanyName = QStringLiteral("改名后的公司");
        // An emptied Fax must overwrite the stored value, not leave the old one in place.
        changed.Fax.clear();
        changed.Profile = QStringLiteral("简介");
        Company = changed;
        Company.SaveCompany();
        QCOMPARE(companyRows(), 1);
        Company.Clear();
        Company.LoadCompany();
        compareAll(Company, changed);
    }

    void updatedIsCarriedUnchanged()
    {
        // The row is inserted directly with Id 7, so load and save have to follow the stored Id
        // instead of assuming 0.
        Database->ExecSql(QStringLiteral("insert into Company(Id, CompanyName, Updated) values (:Id, :Name, :Updated)"),
                          {DBParam(QStringLiteral("Id"), 7), DBParam(QStringLiteral("Name"), QStringLiteral("旧名")),
                           DBParam(QStringLiteral("Updated"), true)});
        Company.LoadCompany();
        QCOMPARE(Company.Id, 7);
        QVERIFY(Company.Updated);
        Company.CompanyName = QStringLiteral("新名");
        // The save must rewrite row 7 and keep its Updated flag.
        Company.SaveCompany();
        QCOMPARE(companyRows(), 1);
        TRecordSet rs;
        rs.OpenSql(QStringLiteral("select CompanyName, Updated from Company where Id=:Id"), {DBParam(QStringLiteral("Id"), 7)});
        QCOMPARE(rs.FirstValue(0).toString(), QStringLiteral("新名"));
        QVERIFY(rs.FirstValue(1).toBool());
    }

    void nameFilled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFilled");
        // The rows fix the rule: ASCII characters count 1, any other character of the basic plane
        // counts 2, a character beyond it counts 4, and a name is filled from 8 on.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("7 ASCII") << "abcdefg" << false;
        QTest::newRow("8 ASCII") << "abcdefgh" << true;
        QTest::newRow("3 Chinese = 6 bytes") << "湘博公" << false;
        QTest::newRow("4 Chinese = 8 bytes") << "湘博公司" << true;
        QTest::newRow("3 Chinese + 1 ASCII = 7 bytes") << "湘博公A" << false;
        QTest::newRow("3 Chinese + 2 ASCII = 8 bytes") << "湘博公AB" << true;
        QTest::newRow("full-width letters count 2") << "ＡＢＣＤ" << true;
        QTest::newRow("beyond the basic plane count 4") << QString::fromUcs4(U"𠀀𠀁") << true;
        // One character beyond the basic plane plus three ASCII characters is 4 + 3 = 7, just
        // short of 8.
        QTest::newRow("one beyond the basic plane + 3 ASCII") << QString::fromUcs4(U"𠀀abc") << false;
        // Spaces count like any other character; nothing is trimmed.
        QTest::newRow("spaces count") << "       " << false;
        QTest::newRow("8 spaces") << "        " << true;
    }
    void nameFilled()
    {
        QFETCH(QString, name);
        QFETCH(bool, isFilled);
        TCompany c;
        c.CompanyName = name;
        QCOMPARE(c.NameFilled(), isFilled);
    }
};

XIANGBO_TEST(TestCompany);
#include "tst_company.moc"
