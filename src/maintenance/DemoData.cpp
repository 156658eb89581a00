/*
 * Drives the whole demo fill. The company, operator and link rows are written here and the other
 * tables by the Fill* parts, all inside one transaction opened under an administrator session. The
 * steps run in dependency order, because later parts read the rows that earlier ones saved.
 * IntColumn is the shared helper the parts use to read lists of keys.
 */
#include "maintenance/DemoData.h"
#include "maintenance/AdminSession.h"
#include "maintenance/DemoArrivals.h"
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

namespace {

void fillCompany(TDatabase &db)
{
    const TDBParameters params{DBParam(QStringLiteral("Id"), 1),
                               DBParam(QStringLiteral("CompanyName"), QStringLiteral("示范机械制造有限公司")),
                               DBParam(QStringLiteral("Manager"), QStringLiteral("王经理")),
                               DBParam(QStringLiteral("Tel"), QStringLiteral("0571-88880000")),
                               DBParam(QStringLiteral("Fax"), QStringLiteral("0571-88880001")),
                               DBParam(QStringLiteral("Address"), QStringLiteral("工业园区一号路8号")),
                               DBParam(QStringLiteral("Zip"), QStringLiteral("310000")),
                               DBParam(QStringLiteral("Profile"), QStringLiteral("示范数据")),
                               DBParam(QStringLiteral("Updated"), false)};
    TMemDataSet ds;
    // The single company row is written only into an empty Company table; a stored row is left as
    // it is.
    db.OpenQuery(QStringLiteral("select 1 from Company"), {}, ds);
    if (!ds.IsEmpty())
        return;
    db.ExecSql(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)"
                              "values(:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)"),
               params);
}

void fillOperators(TDatabase &db, int scale)
{
    static const char *rights[] = {",1012,,1013,,1014,,1010,,1011,", ",1057,,1060,,1054,,1053,,1016,,1036,",
                                   ",1056,,1064,,1055,,1017,,1066,,1026,"};
    TMemDataSet existing;
    db.OpenQuery(QStringLiteral("select count(*) from [operator] where LoginId like :p"),
                 {DBParam(QStringLiteral("p"), QStringLiteral("demo%"))}, existing);
    // Numbering continues after the count of stored logins beginning with "demo". With two stored,
    // scale 1 adds demo003 to demo005.
    const int start = VariantToInt(existing.ValueAt(0, 0)) + 1;
    // Adds 3 x scale operators. The Rights text is chosen by i % 3, so consecutive operators
    // rotate through the three lists.
    for (int i = start; i < start + 3 * scale; ++i) {
        db.ExecSql(QStringLiteral("insert into [operator](LoginId, [Password], Name, Rights, [Note])"
                                  "values(:LoginId, :Password, :Name, :Rights, :Note)"),
                   {DBParam(QStringLiteral("LoginId"), QStringLiteral("demo%1").arg(i, 3, 10, QLatin1Char('0'))),
                    DBParam(QStringLiteral("Password"), QString()),
                    DBParam(QStringLiteral("Name"), QStringLiteral("操作员%1").arg(i)),
                    DBParam(QStringLiteral("Rights"), QString::fromLatin1(rights[i % 3])),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范数据"))});
    }
}

void fillLinks(TDatabase &db, int scale)
{
    // Adds one link per scale unit. Titles and URLs are numbered from 1 on each run, so repeated
    // runs repeat them.
    for (int i = 0; i < scale; ++i) {
        db.ExecSql(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])"
                                  "values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
                   {DBParam(QStringLiteral("GroupId"), 0), DBParam(QStringLiteral("Title"), QStringLiteral("供应商门户%1").arg(i + 1)),
                    DBParam(QStringLiteral("lpFile"), QStringLiteral("IEXPLORE.EXE")),
                    DBParam(QStringLiteral("lpParameters"), QStringLiteral("http://example.com/portal%1").arg(i + 1)),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范链接"))});
    }
}

} // namespace

// Returns the first column of every row of the query as ints, in row order. An empty result gives
// an empty list.
QList<int> IntColumn(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    QList<int> out;
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << VariantToInt(ds.ValueAt(i, 0));
    return out;
}

void FillDemoData(TDatabase &db, int scale)
{
    // The parts that save through the document stores read the global
    // Database and the current operator.
    const TAdminSession session(db, QStringLiteral("sa"));
    // The transaction is created after the session, so it is destroyed first. Commit is reached
    // only if every step returns, so an exception from any part skips it.
    TTransaction transaction(db);
    fillCompany(db);
    fillOperators(db, scale);
    fillLinks(db, scale);
    // This order is needed because each part reads what earlier ones saved. For example,
    // FillInquiryDemo picks stored suppliers, departments, goods and audited plans and
    // applications, and the arrivals follow the orders they receive.
    FillOrgDemo(db, scale);
    FillGoodsDemo(db, scale);
    FillSupplierDemo(db, scale);
    FillClientDemo(db, scale);
    FillPlanDemo(db, scale);
    FillAppDemo(db, scale);
    FillInquiryDemo(db, scale);
    FillOrderDemo(db, scale);
    DemoArrivals::FillArrivalDemo(db, scale);
    FillInspectionDemo(db, scale);
    FillInvoiceDemo(db, scale);
    FillShldoutDemo(db, scale);
    FillPaymentDemo(db, scale);
    transaction.Commit();
}
