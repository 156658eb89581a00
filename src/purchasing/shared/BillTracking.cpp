/*
 * Builds the sub-queries that measure how far plan, application and order lines went downstream,
 * reads them for a single line, and sets or clears the termination marks of lines. The *Sql
 * builders only format text, and every link column they splice in passes checkedLink first. The
 * single-line readers give a builder the parameter text ":dlId" and pass the statement to
 * lineValue, which binds the line's Id. Termination methods start with markTable, so a kind
 * without a mark table throws before any SQL runs.
 */
#include "purchasing/shared/BillTracking.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"

namespace {

// Link columns are the system's own names, never user text.
const QString &checkedLink(const QString &link)
{
    // The link name goes into the SQL text through arg rather than as a bound parameter, so only
    // these three column names pass and anything else throws EDatabaseError.
    static const QStringList links{S("PlandlId"), S("AppdlId"), S("OrdlId")};
    if (!links.contains(link))
        throw EDatabaseError(QStringLiteral("未知的关联列: %1").arg(link));
    return link;
}

QVariant lineValue(const QString &subQuery, int dlId)
{
    TMemDataSet ds;
    // The sub-query already sits in parentheses, so prefixing "select " gives e.g. "select (select
    // count(*) from buinquiryfrmdl qd where qd.AppdlId=:dlId)", with :dlId bound to the line.
    Database->OpenQuery(S("select ") + subQuery, {DBParam(S("dlId"), dlId)}, ds);
    // An empty result gives a null QVariant, and so does a NULL aggregate; otherwise the first
    // column of the first row is returned.
    return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
}

struct TMarkTable {
    QString Table;
    QString Column;
};

TMarkTable markTable(TBillKind kind)
{
    // Kinds whose TBillType has no TerminationTable (inquiries, arrivals and the rest) throw here,
    // so every termination method below rejects them first.
    const TBillType &t = BillType(kind);
    if (t.TerminationTable.isEmpty())
        throw EDatabaseError(QStringLiteral("该单据没有中止标记"));
    return {t.TerminationTable, t.TerminationColumn};
}

} // namespace

QString BillTracking::AppliedQtySql(const QString &line)
{
    return S("(select sum(ad.Qty)+0.1-0.1 from (buappfrmdl ad left join buappcom ac on ad.dlId=ac.AppdlId) "
             "where ad.PlandlId=%1 and (ac.AppdlId is null))")
        .arg(line);
}

QString BillTracking::OrderedQtySql(const QString &link, const QString &line)
{
    return S("(select sum(od.Qty)+0.1-0.1 from (buorderfrmdl od left join buordercom oc on od.dlId=oc.OrdlId) "
             "where od.%1=%2 and (oc.OrdlId is null))")
        .arg(checkedLink(link), line);
}

QString BillTracking::TerminatedOrderedQtySql(const QString &link, const QString &line)
{
    return S("(select sum(od.Qty)+0.1-0.1 from (buorderfrmdl od inner join buordercom oc on od.dlId=oc.OrdlId) "
             "where od.%1=%2)")
        .arg(checkedLink(link), line);
}

QString BillTracking::ArrivedQtySql(const QString &link, const QString &line)
{
    // Sign comes from the arrival's type through a left join; when no type matches, the product is
    // NULL and sum leaves that line out.
    return S("(select sum(sd.Qty*st.Sign)+0.1-0.1 from ((buydl sd inner join buy sm on sm.Id=sd.MastId) "
             "left join buytype st on st.Id=sm.TypeId) where sd.%1=%2)")
        .arg(checkedLink(link), line);
}

QString BillTracking::LastArrivalSql(const QString &link, const QString &line)
{
    return S("(select max(sm.BizDate) from (buydl sd inner join buy sm on sm.Id=sd.MastId) where sd.%1=%2)")
        .arg(checkedLink(link), line);
}

QString BillTracking::InquiryCountSql(const QString &link, const QString &line)
{
    return S("(select count(*) from buinquiryfrmdl qd where qd.%1=%2)").arg(checkedLink(link), line);
}

QString BillTracking::AppliedByLineSql()
{
    // Lines with a NULL PlandlId are left out, so the table holds one row per plan line that has
    // at least one application line that is not terminated.
    return S("(select ad.PlandlId as L, sum(ad.Qty)+0.1-0.1 as Q from (buappfrmdl ad left join buappcom ac on "
             "ad.dlId=ac.AppdlId) where ac.AppdlId is null and ad.PlandlId is not null group by ad.PlandlId)");
}

QString BillTracking::OrderedByLineSql(const QString &link)
{
    return S("(select od.%1 as L, sum(od.Qty)+0.1-0.1 as Q from (buorderfrmdl od left join buordercom oc on "
             "od.dlId=oc.OrdlId) where oc.OrdlId is null and od.%1 is not null group by od.%1)")
        .arg(checkedLink(link));
}

QString BillTracking::ArrivedByLineSql(const QString &link)
{
    return S("(select sd.%1 as L, sum(sd.Qty*st.Sign)+0.1-0.1 as Q, max(sm.BizDate) as D from ((buydl sd inner join "
             "buy sm on sm.Id=sd.MastId) left join buytype st on st.Id=sm.TypeId) where sd.%1 is not null group by "
             "sd.%1)")
        .arg(checkedLink(link));
}

QString BillTracking::InquiriesByLineSql(const QString &link)
{
    return S("(select qd.%1 as L, count(*) as N from buinquiryfrmdl qd where qd.%1 is not null group by qd.%1)")
        .arg(checkedLink(link));
}

QVariant BillTracking::AppliedQty(int plandlId) { return lineValue(AppliedQtySql(S(":dlId")), plandlId); }

QVariant BillTracking::OrderedQty(const QString &link, int dlId)
{
    return lineValue(OrderedQtySql(link, S(":dlId")), dlId);
}

QVariant BillTracking::ArrivedQty(const QString &link, int dlId)
{
    return lineValue(ArrivedQtySql(link, S(":dlId")), dlId);
}

QVariant BillTracking::LastArrival(const QString &link, int dlId)
{
    // The embedded engine gives an aggregate's date as text.
    const QVariant v = lineValue(LastArrivalSql(link, S(":dlId")), dlId);
    // Any other result, including the null of a line with no arrivals, is passed on unchanged.
    return v.typeId() == QMetaType::QString ? QVariant(ParseDateTimeText(v.toString())) : v;
}

bool BillTracking::IsTerminated(TBillKind kind, int dlId)
{
    const TMarkTable m = markTable(kind);
    TMemDataSet ds;
    Database->OpenQuery(S("select %1 from %2 where %1=:dlId").arg(m.Column, m.Table), {DBParam(S("dlId"), dlId)}, ds);
    return !ds.IsEmpty();
}

bool BillTracking::MarkLine(TBillKind kind, int dlId)
{
    const TMarkTable m = markTable(kind);
    // On the server the line stays locked against a delete until the
    // commit; a delete that came first has taken the line and its marks.
    const QString lock = Database->Dialect() == TSqlDialect::Postgres ? S(" for key share") : QString();
    const TDBParameters key{DBParam(S("dlId"), dlId)};
    // The check reads the line in its own detail table; when the line is gone, no mark is written
    // and the caller gets false.
    if (Database->QueryValue(S("select dlId from %1 where dlId=:dlId").arg(BillType(kind).DetailTable) + lock, key).isNull())
        return false;
    // True only when exactly one row was inserted.
    return Database->ExecSql(S("insert into %1(%2) values (:dlId)").arg(m.Table, m.Column), key) == 1;
}

bool BillTracking::ToggleTermination(TBillKind kind, int dlId)
{
    const TMarkTable m = markTable(kind);
    const TDBParameters key{DBParam(m.Column, dlId)};
    TTransaction transaction(*Database);
    // The check and the change run in one transaction that is committed only after either branch,
    // so the reading of the mark and its update belong together.
    const bool terminated = IsTerminated(kind, dlId);
    bool marked = false;
    if (terminated)
        Database->ExecSql(S("delete from %1 where %2=:%2").arg(m.Table, m.Column), key);
    else
        marked = MarkLine(kind, dlId);
    transaction.Commit();
    // After a removal, marked stays false, so the result says whether the line is terminated now.
    return marked;
}
