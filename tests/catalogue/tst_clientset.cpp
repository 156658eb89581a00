/*
 * Tests the client catalogue's static save, load and delete calls and its record set, each test
 * function on a new test database. A client with every text column filled is saved, read back by
 * Id with its district's code and name joined in, updated in place and deleted. A missing district
 * is stored as NULL. WriteRow edits a row with the same Id or appends one. The demo filler, run
 * twice, leaves clients pointing only at existing districts and a district tree in pre-order that
 * renumbers and saves unchanged.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/ClientSet.h"
#include "master/DistrictSet.h"
#include "maintenance/DemoParts.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// Puts a quote in the address and a CR LF in the note, so a round trip shows that neither is
// altered on the way to the database and back.
RClient fullClient()
{
    RClient c;
    c.Name = QStringLiteral("东方贸易公司");
    c.LookId = QStringLiteral("dfmy");
    c.TaxId = QStringLiteral("440300123");
    c.LawMan = QStringLiteral("张三");
    c.Bank = QStringLiteral("工商银行");
    c.BankId = QStringLiteral("6222-0001");
    c.Linkman = QStringLiteral("李四");
    c.Tel = QStringLiteral("0755-1234");
    c.Fax = QStringLiteral("0755-5678");
    c.Addr = QStringLiteral("深圳市 O'Brien 路");
    c.Zip = QStringLiteral("518000");
    c.Url = QStringLiteral("http://example.com");
    c.Email = QStringLiteral("a@example.com");
    c.Note = QStringLiteral("第一行\r\n第二行");
    return c;
}

// Covers Id and every text column but not DistrictId, DistCode or DistName, which the callers
// check on their own.
void compareClients(const RClient &a, const RClient &b)
{
    QCOMPARE(a.Id, b.Id);
    QCOMPARE(a.Name, b.Name);
    QCOMPARE(a.LookId, b.LookId);
    QCOMPARE(a.TaxId, b.TaxId);
    QCOMPARE(a.LawMan, b.LawMan);
    QCOMPARE(a.Bank, b.Bank);
    QCOMPARE(a.BankId, b.BankId);
    QCOMPARE(a.Linkman, b.Linkman);
    QCOMPARE(a.Tel, b.Tel);
    QCOMPARE(a.Fax, b.Fax);
    QCOMPARE(a.Addr, b.Addr);
    QCOMPARE(a.Zip, b.Zip);
    QCOMPARE(a.Url, b.Url);
    QCOMPARE(a.Email, b.Email);
    QCOMPARE(a.Note, b.Note);
}

} // namespace

class TestClientSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { db.reset(); }

    void saveLoadDeleteRoundTrip()
    {
        RDistricts districts(1);
        districts[0].Name = QStringLiteral("华南");
        // The parent list {-1} makes the single district a root, which gives it the code "1." that
        // the load below expects.
        NumberCatalogue(CatalogueRowPointers(districts), {-1});
        QVERIFY(TDistrictSet::SaveDistricts(districts));

        RClient c = fullClient();
        c.DistrictId = districts[0].Id;
        QVERIFY(TClientSet::SaveClient(c));
        // Ids are handed out in save order, starting at 1 on the empty table.
        QCOMPARE(c.Id, 1);
        RClient second = fullClient();
        second.Name = QStringLiteral("second");
        QVERIFY(TClientSet::SaveClient(second));
        QCOMPARE(second.Id, 2);

        RClient read;
        QVERIFY(TClientSet::LoadClient(1, read));
        compareClients(read, c);
        QCOMPARE(VariantToInt(read.DistrictId), districts[0].Id);
        QCOMPARE(read.DistCode, QStringLiteral("1."));
        QCOMPARE(read.DistName, QStringLiteral("华南"));

        // an update writes every column by Id and keeps the Id
        c.Name = QStringLiteral("改名");
        c.TaxId = QStringLiteral("999");
        c.LawMan = QStringLiteral("王五");
        QVERIFY(TClientSet::SaveClient(c));
        QCOMPARE(c.Id, 1);
        QVERIFY(TClientSet::LoadClient(1, read));
        compareClients(read, c);

        TClientSet set;
        set.OpenAll();
        // The set opened before the delete sees both saved clients.
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        QVERIFY(TClientSet::DeleteClient(1));
        // A second delete of the same Id returns false, so DeleteClient reports whether a row was
        // removed.
        QVERIFY(!TClientSet::DeleteClient(1));
        QVERIFY(!TClientSet::LoadClient(1, read));
        QVERIFY(TClientSet::LoadClient(2, read));

        RClient vanished = fullClient();
        vanished.Id = 50;
        // A non-zero Id makes SaveClient update rather than insert, and no row has Id 50, so the
        // save fails.
        QVERIFY(!TClientSet::SaveClient(vanished)); // no row to update
    }

    // A null variant, 0 and -1 all mean no district, and each must be written as SQL NULL.
    void noDistrictStoresNull_data()
    {
        QTest::addColumn<QVariant>("districtId");
        QTest::newRow("null") << QVariant();
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("-1 (a fixed node)") << QVariant(-1);
    }
    void noDistrictStoresNull()
    {
        QFETCH(QVariant, districtId);
        RClient c = fullClient();
        c.DistrictId = districtId;
        QVERIFY(TClientSet::SaveClient(c));
        // Reads the stored column directly, without the set, so the NULL is checked in the table
        // itself.
        SharedRecordSet->OpenSql(QStringLiteral("select DistrictId from client where Id=:Id"), {DBParam("Id", c.Id)});
        QVERIFY(SharedRecordSet->FirstValue().isNull());
        TClientSet set;
        QVERIFY(set.OpenById(c.Id));
        QVERIFY(set.DistIdFld->IsNull());
        QCOMPARE(set.DistNameFld->AsString(), QString());
    }

    void writeRowEditsOrAppends()
    {
        TClientSet set;
        set.OpenAll();
        RClient c = fullClient();
        c.Id = 7;
        c.DistrictId = 3;
        c.DistName = QStringLiteral("华北");
        // Id 7 is not in the empty set, so this write appends. The second write with the same Id
        // edits that row, and the count stays 1.
        set.WriteRow(c);
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        c.Name = QStringLiteral("again");
        set.WriteRow(c);
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        const RClient read = set.ReadRow();
        compareClients(read, c);
        QCOMPARE(read.DistName, QStringLiteral("华北"));
        // The set's field labels and hidden fields are checked here as well.
        QCOMPARE(set.NameFld->DisplayLabel, QStringLiteral("客户名称"));
        QVERIFY(!set.NoteFld->Visible);
        QVERIFY(!set.DistCodeFld->Visible);
        QCOMPARE(set.DistNameFld->DisplayLabel, QStringLiteral("区域"));
    }

    // Demo data run twice continues after its own rows; the district tree
    // stays a valid pre-order tree that stores again unchanged.
    void demoData()
    {
        auto count = [](const QString &sql) {
            SharedRecordSet->OpenSql(sql);
            return VariantToInt(SharedRecordSet->FirstValue());
        };
        // The counts below are totals after both calls, so the second call adds to the rows of the
        // first instead of clashing with them.
        FillClientDemo(*Database, 2);
        FillClientDemo(*Database, 1);
        QCOMPARE(count("select count(*) from client"), 60);
        QCOMPARE(count("select count(*) from districts"), 24);
        // Some demo clients have no district. The left join finds no client whose district is
        // missing.
        QVERIFY(count("select count(*) from client where DistrictId is null") > 0);
        QCOMPARE(count("select count(*) from client c left join districts d on d.Id=c.DistrictId "
                       "where c.DistrictId is not null and d.Id is null"),
                 0);

        TDistrictSet set;
        set.Open();
        RDistricts tree;
        QList<int> parents;
        QHash<int, int> indexBySlf;
        // Each row's SlfId must equal its position plus one, and each non-zero PrtId must name an
        // earlier row. parents gets that row's index, or -1 for a root; -2 marks an unseen parent
        // and fails the check.
        for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next()) {
            RDistrict d;
            set.ReadRow(d);
            QCOMPARE(d.SlfId, tree.size() + 1);
            parents << (d.PrtId ? indexBySlf.value(d.PrtId, -2) : -1);
            QVERIFY(parents.last() != -2);
            indexBySlf.insert(d.SlfId, tree.size());
            tree << d;
        }
        const RDistricts before = tree;
        // Renumbering from the derived parent list must reproduce every stored code exactly. The
        // unchanged tree must then save.
        NumberCatalogue(CatalogueRowPointers(tree), parents);
        for (int i = 0; i < tree.size(); ++i)
            QCOMPARE(tree[i].Code, before[i].Code);
        QVERIFY(TDistrictSet::SaveDistricts(tree));
    }
};

XIANGBO_TEST(TestClientSet);
#include "tst_clientset.moc"
