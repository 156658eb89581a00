// "xiangbo-admin demo" makes invoices through the invoice store: over
// several suppliers' arrival lines, some dated in a later month than their
// arrivals, a return among the invoiced lines, other lines left uninvoiced;
// each arrival line invoiced once and each invoice's amount the sum of its
// arrival lines.
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"
#include "data/Utf8.h"
#include "maintenance/AdminCommand.h"
#include "maintenance/AdminSession.h"
#include "purchasing/shared/TrackingSupport.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace
{

int countOf(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

} // namespace

class TestInvDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    QString target;

  private slots:
    void initTestCase()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
        target = db->NewTarget();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(RunAdminCommand({S("demo"), S("--scale"), S("1"), target}, out), 0);
    }
    void cleanupTestCase() { db.reset(); }

    void demoMakesInvoices()
    {
        TDatabase check;
        QString error;
        const QString conn = target.contains(QLatin1String("Provider=")) ? target : EmbeddedConnectionString(target);
        QVERIFY2(check.TryConnect(conn, error), qPrintable(error));
        const TAdminSession session(check, S("sa"));
        QVERIFY(countOf(check, S("select count(distinct SupplierId) from buinvfrm")) >= 2);
        QVERIFY(countOf(check, S("select count(*) from buinvfrm where CheckTime is not null")) > 0);
        // Lines left for the picker and the ledger's uninvoiced amounts.
        QVERIFY(countOf(check, S("select count(*) from buydl d left join buinvfrmdl i on i.BuydlId=d.dlId where "
                                 "i.dlId is null")) > 0);
        // An invoice dated in a later month than an arrival it covers.
        TMemDataSet dates;
        check.OpenQuery(S("select im.InvDate, m.BizDate from ((buinvfrm im inner join buinvfrmdl i on "
                          "i.MastId=im.Id) inner join buydl d on d.dlId=i.BuydlId) inner join buy m on "
                          "m.Id=d.MastId"),
                        {}, dates);
        int later = 0;
        for (int r = 0; r < dates.RecordCount(); ++r) {
            const QDate inv = Tracking::DayOf(dates.ValueAt(r, 0)), arrived = Tracking::DayOf(dates.ValueAt(r, 1));
            QVERIFY(inv >= arrived);
            later += inv.year() * 12 + inv.month() > arrived.year() * 12 + arrived.month() ? 1 : 0;
        }
        QVERIFY(later > 0);
        QVERIFY(countOf(check, S("select count(*) from ((buinvfrmdl i inner join buydl d on d.dlId=i.BuydlId) "
                                 "inner join buy m on m.Id=d.MastId) inner join buytype t on t.Id=m.TypeId where "
                                 "t.Sign<0")) > 0);
        QCOMPARE(countOf(check, S("select count(*) from (select BuydlId from buinvfrmdl group by BuydlId having "
                                  "count(*)>1) x")),
                 0);
        // Each amount is its arrival lines' sum in two decimals, a return's
        // counted negative.
        QCOMPARE(countOf(check, S("select count(*) from buinvfrm im where abs(im.TotalFund-(select "
                                  "coalesce(sum(t.Sign*d.Fund),0) from ((buinvfrmdl i inner join buydl d on "
                                  "d.dlId=i.BuydlId) inner join buy m on m.Id=d.MastId) inner join buytype t on "
                                  "t.Id=m.TypeId where i.MastId=im.Id))>0.005")),
                 0);
    }
};

XIANGBO_TEST(TestInvDemo);
#include "tst_invdemo.moc"
