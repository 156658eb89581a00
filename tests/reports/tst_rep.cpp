/*
 * Tests TRep and TProjRep. TRep keeps report templates as rows of the report table (group id,
 * title, XML in Fr3File) and renders them with named variables and data sets. TProjRep also adds
 * the current company's and operator's details as variables. Each test gets a fresh test database
 * with the report table emptied. readRow reads a row back through plain SQL, so stored results are
 * checked without going through TRep.
 */
#include "ReportFixtures.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "print/Rep.h"
#include "session/Company.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// One report row as read back; when no row has the Id, Exists is false and the other fields are
// zero or empty.
struct RRow {
    int GrpId;
    QString Title;
    QByteArray File;
    bool Exists;
};

RRow readRow(int id)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select GrpId, Title, Fr3File from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (rs.IsEmpty())
        return {0, QString(), QByteArray(), false};
    TMemDataSet &ds = *rs.DataSet();
    ds.First();
    return {ds.Fields(0)->AsInteger(), ds.Fields(1)->AsString(), ds.Fields(2)->AsBytes(), true};
}

} // namespace

class TestRep : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        // The recording sink is installed before the database is created; emptying the report
        // table makes the first added template get Id 1.
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->ExecSql(QStringLiteral("delete from report")); // no seeded templates in these tests
    }
    void cleanup()
    {
        // Company and CurOperator are process-wide and projRepAddsCompanyAndOperator fills them,
        // so they are cleared before the next test runs.
        Company.Clear();
        CurOperator.Clear();
        db.reset();
    }

    void addTemplateNumbersFromOne()
    {
        QCOMPARE(TRep::AddTemplate(QStringLiteral("订单样式一"), 1048), 1);
        QCOMPARE(TRep::AddTemplate(QStringLiteral("订单样式'二"), 1048), 2);
        // A row inserted with Id 10 makes the next template 11, so new ids follow the highest
        // existing Id, not the row count (which would give 4).
        Database->ExecSql(QStringLiteral("insert into report(Id,GrpId,Title)values(10,1001,'x')"));
        QCOMPARE(TRep::AddTemplate(QStringLiteral("到货"), 1001), 11);
        const RRow two = readRow(2);
        QVERIFY(two.Exists);
        QCOMPARE(two.GrpId, 1048);
        // The title with an apostrophe must come back unchanged, and a newly added row has no
        // template file.
        QCOMPARE(two.Title, QStringLiteral("订单样式'二"));
        QVERIFY(two.File.isEmpty());
    }

    void renameAndDelete()
    {
        const int id = TRep::AddTemplate(QStringLiteral("旧名"), 1054);
        const int other = TRep::AddTemplate(QStringLiteral("别的"), 1054);
        TRep::RenameTemplate(id, QStringLiteral("新名"));
        QCOMPARE(readRow(id).Title, QStringLiteral("新名"));
        QCOMPARE(readRow(other).Title, QStringLiteral("别的"));
        TRep::DeleteTemplate(id);
        QVERIFY(!readRow(id).Exists);
        QVERIFY(readRow(other).Exists);
    }

    void saveAndLoadTemplate()
    {
        const int id = TRep::AddTemplate(QStringLiteral("清单"), 1027);
        TRep rep;
        rep.LoadTemplate(id);
        QVERIFY(rep.Report().IsEmpty()); // an empty Fr3File gives an empty report
        QCOMPARE(rep.TemplateId(), id);
        // An empty report renders to no pages.
        QVERIFY(rep.Render().isEmpty());

        AddMemo(rep.Report().AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("T"), 0, 30),
                QStringLiteral("M"), 0, 0, 500, 24, QStringLiteral("公司:[u.\"u_Company\"] 编码:[d0.\"Code\"]"));
        const QByteArray xml = rep.Report().SaveToXml();
        // SaveTemplate writes the report's XML into the row whose Id was last loaded.
        rep.SaveTemplate();
        QCOMPARE(readRow(id).File, xml);
        QCOMPARE(readRow(id).Title, QStringLiteral("清单")); // the rest of the row stays

        TRep other;
        auto goods = MakeGoods(2);
        other.AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博"));
        other.AddDataSets({goods.get()});
        // Preview loads the template by id into this second TRep and renders it with the variable
        // and the one data set, named d0. The code prints R001 because MakeGoods leaves its cursor
        // on the first row.
        other.Preview(id);
        QCOMPARE(other.Report().SaveToXml(), xml);
        QCOMPARE(other.Prepared().size(), 1);
        QCOMPARE(other.Prepared()[0].Texts(), QStringList{QStringLiteral("公司:湘博 编码:R001")});

        // Saving again overwrites; a row deleted meanwhile is written anew.
        TRep::DeleteTemplate(id);
        // other got its template id from Preview, so SaveTemplate targets the deleted id and has
        // to insert the row again.
        other.SaveTemplate();
        const RRow back = readRow(id);
        QVERIFY(back.Exists);
        QCOMPARE(back.File, xml);
    }

    void loadOfMissingOrBrokenRow()
    {
        TRep rep;
        rep.Report().AddPage();
        // Loading an Id with no row clears the page added above but still records the requested
        // id.
        rep.LoadTemplate(99);
        QVERIFY(rep.Report().IsEmpty());
        QCOMPARE(rep.TemplateId(), 99);

        const int id = TRep::AddTemplate(QStringLiteral("坏的"), 1);
        Database->ExecSql(QStringLiteral("update report set Fr3File=:F where Id=:Id"), {DBParam(QStringLiteral("Id"), id)},
                          {BlobParam(QStringLiteral("F"), QByteArray("not a template"))});
        // Bytes that are not template XML raise EReportError, and the report that was empty before
        // stays empty.
        QVERIFY_THROWS_EXCEPTION(EReportError, rep.LoadTemplate(id));
        QVERIFY(rep.Report().IsEmpty());
    }

    void dataSetsAreNamedInOrder()
    {
        auto a = MakeGoods(1), b = MakeGoods(2), c = MakeGoods(3);
        TRep rep;
        // AddDataSets names the sets d0, d1, d2 by position. AddDataSet then appends a fourth
        // under its own name. The same data set may be registered under two names.
        rep.AddDataSets({a.get(), b.get(), c.get()});
        rep.AddDataSet(QStringLiteral("lines"), b.get());
        const auto &sets = rep.Data().DataSets();
        QCOMPARE(sets.size(), 4);
        QCOMPARE(sets[0].first, QStringLiteral("d0"));
        QCOMPARE(sets[2].first, QStringLiteral("d2"));
        QCOMPARE(rep.Data().DataSet(QStringLiteral("d2")), c.get());
        // Looking up a data set by name ignores case.
        QCOMPARE(rep.Data().DataSet(QStringLiteral("LINES")), b.get());
    }

    void projRepAddsCompanyAndOperator()
    {
        Company.CompanyName = QStringLiteral("湘博机械");
        Company.Tel = QStringLiteral("0731-1");
        Company.Fax = QString(); // empty: one space
        Company.Address = QStringLiteral("长沙");
        Company.Zip = QStringLiteral("410000");
        CurOperator.LoginId = QStringLiteral("zhang");
        TProjRep rep;
        rep.AddVar(QStringLiteral("BillCode"), QStringLiteral("PO-1"));
        // The six company and operator variables come first, in this order, and the caller's
        // variables follow.
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("u_Company"), QStringLiteral("湘博机械")}, {QStringLiteral("u_Tel"), QStringLiteral("0731-1")},
            {QStringLiteral("u_Fax"), QStringLiteral(" ")},          {QStringLiteral("u_Address"), QStringLiteral("长沙")},
            {QStringLiteral("u_Zip"), QStringLiteral("410000")},     {QStringLiteral("u_Operator"), QStringLiteral("zhang")},
            {QStringLiteral("BillCode"), QStringLiteral("PO-1")}};
        QCOMPARE(rep.Data().Vars(), expected);
    }
};

XIANGBO_TEST(TestRep);
#include "tst_rep.moc"
