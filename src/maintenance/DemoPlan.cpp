/*
 * Writes demo purchase plans and their lines straight into buplanfrm and buplanfrmdl by SQL, after
 * making sure departments, plan types and wares exist. Header and line Ids come from TakeNewIds,
 * and codes from TPlanCodes, which carries on each month's PLyyMM numbering after the stored
 * codes. The generator is seeded from the plan count, so the same database contents give the same
 * plans. Business dates reach back up to 179 days from the server's today, and about two plans in
 * three are written already audited.
 */
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/IdCounter.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"

#include <QHash>
#include <QRandomGenerator>

namespace {

// The table name is spliced into the SQL, so only fixed names are passed.
QList<int> ids(TDatabase &db, const QString &table)
{
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select Id from %1 order by Id").arg(table), {}, ds);
    QList<int> out;
    for (int i = 0; i < ds.RecordCount(); ++i)
        out << VariantToInt(ds.ValueAt(i, 0));
    return out;
}

// Returns the first column of the first row, or 0 when there is no row.
int largest(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

// Lists the plans need, filled in only when the earlier demo parts left
// them empty (a database without the organisation or goods demo).
QList<int> ensureRows(TDatabase &db, const QString &table, const QStringList &names, const QString &insertSql)
{
    // Any stored row counts: a table with fewer rows than names is returned unchanged.
    QList<int> existing = ids(db, table);
    if (!existing.isEmpty())
        return existing;
    for (int i = 0; i < names.size(); ++i) {
        // Ids start at 1, as the table is empty here; a Code is added only when the insert has a
        // :Code placeholder, so the third ware gets P0003.
        TDBParameters params{DBParam(S("Id"), i + 1), DBParam(S("Name"), names[i])};
        if (insertSql.contains(S(":Code")))
            params << DBParam(S("Code"), QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        db.ExecSql(insertSql, params);
    }
    return ids(db, table);
}

// The next sequence of each month's numbers, continuing after the stored ones.
class TPlanCodes {
public:
    explicit TPlanCodes(TDatabase &db) : db_(db) {}
    // On a month's first use the stored codes with its prefix are read and the largest numeric
    // tail is kept; later calls only count up in next_, so a stored PL24030012 is followed by
    // PL24030013 and then PL24030014. A tail that does not parse as a number counts as 0.
    QString Next(const QDate &bizDate)
    {
        const QString head = S("PL") + bizDate.toString(S("yyMM"));
        auto it = next_.find(head);
        if (it == next_.end()) {
            TMemDataSet ds;
            db_.OpenQuery(S("select Code from buplanfrm where Code like :p"), {DBParam(S("p"), head + S("%"))}, ds);
            int last = 0;
            for (int i = 0; i < ds.RecordCount(); ++i)
                last = qMax(last, ds.ValueAt(i, 0).toString().mid(head.size()).toInt());
            it = next_.insert(head, last + 1);
        }
        // The post-increment returns the current number and advances the counter; the tail is
        // padded to four digits.
        return head + QStringLiteral("%1").arg(it.value()++, 4, 10, QLatin1Char('0'));
    }

private:
    TDatabase &db_;
    QHash<QString, int> next_;
};

} // namespace

void FillPlanDemo(TDatabase &db, int scale)
{
    const QList<int> depts = ensureRows(db, S("departments"), {S("采购部"), S("生产部"), S("维修部")},
                                        S("insert into departments(Id, Name) values (:Id, :Name)"));
    const QList<int> types = ensureRows(db, S("buplantype"), {S("生产计划"), S("维修计划"), S("备品计划")},
                                        S("insert into buplantype(Id, Name) values (:Id, :Name)"));
    QStringList goods;
    for (int i = 1; i <= 20; ++i)
        goods << S("演示物料%1").arg(i);
    const QList<int> wares = ensureRows(db, S("ware"), goods,
                                        S("insert into ware(Id, Code, Name, Unit) values (:Id, :Code, :Name, '个')"));

    // The same data for the same database contents, run after run.
    QRandomGenerator random(quint32(20130116 + largest(db, S("select count(*) from buplanfrm"))));
    TPlanCodes codes(db);
    const QDate today = db.ServerNow().date();
    const QString headerSql = S("insert into buplanfrm( Code, PlanName, BatchNo, BizDate, DeptId, TypeId,TimeLimit, "
                                "Billman, BillTime, Checkman, CheckTime, [Note], Id)values(:Code,:PlanName,:BatchNo,"
                                ":BizDate,:DeptId,:TypeId,:TimeLimit,:Billman,:BillTime,:Checkman,:CheckTime,:Note,:Id)");
    const QString lineSql = S("insert into buplanfrmdl(MastId, WareId, WareColor, WareSize, WareProp, Qty, Price, Fund, "
                              "dlNote, ComIs, dlId)values(:MastId,:WareId,:WareColor,:WareSize,:WareProp,:Qty,:Price,"
                              ":Fund,:dlNote,0,:dlId)");
    // Two of the five choices are empty, so about two lines in five have no colour.
    static const char *const colors[] = {"", "", "红", "蓝", "灰"};

    // 5 * scale plans.
    for (int n = 0; n < 5 * scale; ++n) {
        // Ids from the counters the plan store takes them from.
        const int planId = TakeNewIds(db, S("buplanfrm"), S("Id"));
        const QDate bizDate = today.addDays(-random.bounded(180));
        const bool audited = random.bounded(3) > 0;
        // Written between 8:00 and 17:59 on the business date; an audited plan is checked an hour
        // later.
        const QDateTime billTime(bizDate, QTime(8 + random.bounded(10), random.bounded(60)));
        const int dept = depts[random.bounded(int(depts.size()))];
        db.ExecSql(headerSql,
                   {DBParam(S("Code"), codes.Next(bizDate)),
                    DBParam(S("PlanName"), S("%1月物料计划%2").arg(bizDate.month()).arg(n + 1)),
                    DBParam(S("BatchNo"), S("B%1-%2").arg(bizDate.toString(S("yyMM"))).arg(n + 1)),
                    DBParam(S("BizDate"), bizDate), DBParam(S("DeptId"), dept),
                    DBParam(S("TypeId"), random.bounded(5) == 0 ? QVariant() : QVariant(types[random.bounded(int(types.size()))])),
                    DBParam(S("TimeLimit"), random.bounded(4) == 0 ? QVariant() : QVariant(bizDate.addDays(30))),
                    DBParam(S("Billman"), S("sa")), DBParam(S("BillTime"), billTime),
                    DBParam(S("Checkman"), audited ? QVariant(S("sa")) : QVariant()),
                    DBParam(S("CheckTime"), audited ? QVariant(billTime.addSecs(3600)) : QVariant()),
                    DBParam(S("Note"), S("示范数据")), DBParam(S("Id"), planId)});
        // 5 to 30 lines per plan.
        const int lines = 5 + random.bounded(26);
        // One call reserves ids for every line; the code treats the returned value as the first of
        // the block, hence the -1 before the pre-increment.
        int lineId = TakeNewIds(db, S("buplanfrmdl"), S("dlId"), lines) - 1;
        for (int l = 0; l < lines; ++l) {
            // Quantity is 1 to 200 and price 1.00 to 500.99; the price is drawn even for the one
            // line in ten left unpriced, so the draws that follow do not shift.
            const double qty = 1 + random.bounded(200);
            const bool priced = random.bounded(10) > 0;
            const double price = RoundTo(1 + random.bounded(50000) / 100.0, 2);
            const double fund = RoundTo(qty * price, 2);
            // Unpriced lines store null price and fund; the first line and every seventh after it
            // is marked urgent.
            db.ExecSql(lineSql, {DBParam(S("MastId"), planId), DBParam(S("WareId"), wares[random.bounded(int(wares.size()))]),
                                 DBParam(S("WareColor"), S(colors[random.bounded(5)])), DBParam(S("WareSize"), QString()),
                                 DBParam(S("WareProp"), QString()), DBParam(S("Qty"), qty),
                                 DBParam(S("Price"), priced ? QVariant(price) : QVariant()),
                                 DBParam(S("Fund"), priced ? QVariant(fund) : QVariant()),
                                 DBParam(S("dlNote"), l % 7 == 0 ? S("加急") : QString()), DBParam(S("dlId"), ++lineId)});
        }
    }
}
