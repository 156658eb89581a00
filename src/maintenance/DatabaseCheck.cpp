/*
 * Runs a fixed series of read-only queries over a database and turns each offending row into one
 * English line. Run clears the list, holds an administrator session for the whole run and calls
 * the checks in a set order, so findings come grouped: totals, links, suppliers, document numbers,
 * double coverage, balances. Most checks hand a query to collect, which passes each row's values
 * to a formatter. checkCoverage and checkBalances read their rows themselves because they merge
 * rows before reporting. The pair and link tables below drive the loops of checkTotals and
 * checkLinks.
 */
#include "maintenance/DatabaseCheck.h"

#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "maintenance/AdminSession.h"
#include "payables/statements/ShldoutFundSet.h"

#include <QHash>
#include <QMap>

namespace {

// Amounts are sums of doubles: a difference below half a cent is rounding.
constexpr double kCent = 0.005;

// Formats an amount with two decimals for the finding's text only; comparisons use the raw doubles
// against kCent.
QString money(const QVariant &value) { return FormatFloat(S("0.00"), VariantToDouble(value)); }

// Documents whose header total is the sum of their own lines' Fund.
const char *const kOwnTotals[][2] = {
    {"buinquiryfrm", "buinquiryfrmdl"},
    {"buorderfrm", "buorderfrmdl"},
    {"buy", "buydl"},
};

// A column that names another document's line (0 or NULL: none) and the
// line table it names.
struct TLink {
    // The line table that holds the linking column.
    const char *Table;
    const char *Header; // the line's document; empty for termination marks
    // The column holding the linked line's dlId.
    const char *Column;
    // The line table in which that dlId must exist.
    const char *Target;
};
// Each row is checked on its own, so a line table with several link columns appears once per
// column and one line can give several findings.
const TLink kLinks[] = {
    {"buappfrmdl", "buappfrm", "PlandlId", "buplanfrmdl"},
    {"buinquiryfrmdl", "buinquiryfrm", "PlandlId", "buplanfrmdl"},
    {"buinquiryfrmdl", "buinquiryfrm", "AppdlId", "buappfrmdl"},
    {"buorderfrmdl", "buorderfrm", "PlandlId", "buplanfrmdl"},
    {"buorderfrmdl", "buorderfrm", "AppdlId", "buappfrmdl"},
    {"buydl", "buy", "OrdlId", "buorderfrmdl"},
    {"buydl", "buy", "PlandlId", "buplanfrmdl"},
    {"buydl", "buy", "AppdlId", "buappfrmdl"},
    {"buqualifrmdl", "buqualifrm", "BuydlId", "buydl"},
    {"buinvfrmdl", "buinvfrm", "BuydlId", "buydl"},
    {"buplancom", "", "PlandlId", "buplanfrmdl"},
    {"buappcom", "", "AppdlId", "buappfrmdl"},
    {"buordercom", "", "OrdlId", "buorderfrmdl"},
};

// Tables whose Code must be unique; checkCodes reports each code shared by two or more rows.
const char *const kNumberedTables[] = {"buplanfrm", "buappfrm", "buinquiryfrm", "buorderfrm", "buy",
                                       "buqualifrm", "buinvfrm",  "payment",      "shouldout"};

} // namespace

TDatabaseCheck::TDatabaseCheck(TDatabase &db) : db_(db) {}

QStringList TDatabaseCheck::Run()
{
    // Earlier findings are dropped so that a second Run on the same object reports only the
    // current state.
    findings_.clear();
    // The session lives until Run returns, so every check below runs inside it.
    const TAdminSession session(db_, S("sa"));
    checkTotals();
    checkLinks();
    checkSuppliers();
    checkCodes();
    checkCoverage();
    checkBalances();
    return findings_;
}

void TDatabaseCheck::collect(const QString &sql, const std::function<QString(const QVariantList &)> &line)
{
    TMemDataSet ds;
    db_.OpenQuery(sql, {}, ds);
    // One finding per result row, with the values in the order of the query's select list; a query
    // that returns nothing adds nothing.
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < ds.FieldCount(); ++c)
            values << ds.ValueAt(r, c);
        findings_ << line(values);
    }
}

void TDatabaseCheck::checkTotals()
{
    // Builds one formatter per table name. The query columns are Id, Code, TotalFund and the
    // lines' sum, so v[1] is printed before v[0].
    const auto totalLine = [](const QString &table) {
        return [table](const QVariantList &v) {
            return S("%1 %2 (Id %3): TotalFund %4, its lines sum to %5")
                .arg(table, v[1].toString(), v[0].toString(), money(v[2]), money(v[3]));
        };
    };
    // Appended to each totals query so that only headers off by more than half a cent are listed:
    // TotalFund 100.00 against lines summing to 99.996 stays quiet, but 100.00 against 99.99 is
    // reported. A header with no lines gets a NULL sum from the left join, which coalesce turns
    // into 0, so a non-zero total on an empty document is reported.
    const QString differs = S(" where abs(coalesce(h.TotalFund,0)-coalesce(s.Total,0))>%1 order by h.Id").arg(kCent);
    for (const auto &pair : kOwnTotals) {
        const QString header = QLatin1String(pair[0]);
        collect(S("select h.Id, h.Code, h.TotalFund, s.Total from %1 h left join "
                  "(select MastId, sum(coalesce(Fund,0)) as Total from %2 group by MastId) s on s.MastId=h.Id")
                        .arg(header, QLatin1String(pair[1]))
                    + differs,
                totalLine(header));
    }
    // Inspections and invoices total the arrival lines they name; an invoice
    // counts a return line negative.
    collect(S("select h.Id, h.Code, h.TotalFund, s.Total from buqualifrm h left join "
              "(select q.MastId, sum(coalesce(b.Fund,0)) as Total from buqualifrmdl q inner join buydl b on "
              "b.dlId=q.BuydlId group by q.MastId) s on s.MastId=h.Id")
                + differs,
            totalLine(S("buqualifrm")));
    // The sign comes from the arrival's type, and an arrival with no matching type counts
    // positive. Example: a return whose type has Sign -1 and a line of 50.00 adds -50.00 to the
    // invoice's sum.
    collect(S("select h.Id, h.Code, h.TotalFund, s.Total from buinvfrm h left join "
              "(select i.MastId, sum(coalesce(t.Sign,1)*coalesce(b.Fund,0)) as Total from ((buinvfrmdl i inner join "
              "buydl b on b.dlId=i.BuydlId) inner join buy a on a.Id=b.MastId) left join buytype t on t.Id=a.TypeId "
              "group by i.MastId) s on s.MastId=h.Id")
                + differs,
            totalLine(S("buinvfrm")));
}

void TDatabaseCheck::checkLinks()
{
    for (const TLink &link : kLinks) {
        const QString table = QLatin1String(link.Table), column = QLatin1String(link.Column),
                      target = QLatin1String(link.Target), header = QLatin1String(link.Header);
        // A link counts as missing only when it is set (neither NULL nor 0) and no row of the
        // target table has that dlId.
        const QString missing = S("coalesce(x.%1,0)<>0 and not exists (select 1 from %2 t where t.dlId=x.%1)")
                                    .arg(column, target);
        // Termination mark tables have no header to join, so only the dangling value is reported.
        if (header.isEmpty()) {
            collect(S("select x.%1 from %2 x where %3 order by x.%1").arg(column, table, missing),
                    [=](const QVariantList &v) {
                        return S("%1: %2 %3 names no line of %4").arg(table, column, v[0].toString(), target);
                    });
            continue;
        }
        // Because of the inner join to the header, a line whose MastId names no header is not
        // listed here.
        collect(S("select x.dlId, h.Code, x.%1 from %2 x inner join %3 h on h.Id=x.MastId where %4 order by x.dlId")
                    .arg(column, table, header, missing),
                [=](const QVariantList &v) {
                    return S("%1 %2 of %3 %4: %5 %6 names no line of %7")
                        .arg(table, v[0].toString(), header, v[1].toString(), column, v[2].toString(), target);
                });
    }
    // Payment lines settle arrivals by number; the Id only opens them.
    collect(S("select d.dlId, p.Code, d.BuyCode from paymentdl d inner join payment p on p.Id=d.MastId "
              "where coalesce(d.BuyCode,'')<>'' and not exists (select 1 from buy b where b.Code=d.BuyCode) "
              "order by d.dlId"),
            [](const QVariantList &v) {
                return S("paymentdl %1 of payment %2: BuyCode %3 names no arrival")
                    .arg(v[0].toString(), v[1].toString(), v[2].toString());
            });
    // Compares the two ways a payment line names an arrival. A NULL BuyCode compares as empty and
    // so is reported, while a BuyId that names no arrival drops out of the inner join.
    collect(S("select d.dlId, p.Code, d.BuyId, b.Code, d.BuyCode from (paymentdl d inner join payment p on "
              "p.Id=d.MastId) inner join buy b on b.Id=d.BuyId where b.Code<>coalesce(d.BuyCode,'') order by d.dlId"),
            [](const QVariantList &v) {
                return S("paymentdl %1 of payment %2: BuyId %3 is arrival %4, BuyCode says %5")
                    .arg(v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString());
            });
}

void TDatabaseCheck::checkSuppliers()
{
    // All three queries select, in this order, the line's dlId, the document's code, the other
    // document's code, that document's supplier and the document's own supplier.
    const auto otherSupplier = [](const QString &what) {
        return [what](const QVariantList &v) {
            return S("%1 %2 of %3: %4 belongs to supplier %5, the document to supplier %6")
                .arg(what, v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString());
        };
    };
    // An arrival line that follows an order line must have the order's supplier.
    collect(S("select d.dlId, m.Code, o.Code, o.SupplierId, m.SupplierId from ((buydl d inner join buy m on "
              "m.Id=d.MastId) inner join buorderfrmdl ol on ol.dlId=d.OrdlId) inner join buorderfrm o on o.Id=ol.MastId "
              "where o.SupplierId<>m.SupplierId order by d.dlId"),
            otherSupplier(S("buydl")));
    collect(S("select i.dlId, m.Code, a.Code, a.SupplierId, m.SupplierId from ((buinvfrmdl i inner join buinvfrm m on "
              "m.Id=i.MastId) inner join buydl b on b.dlId=i.BuydlId) inner join buy a on a.Id=b.MastId "
              "where a.SupplierId<>m.SupplierId order by i.dlId"),
            otherSupplier(S("buinvfrmdl")));
    // Payments reach the arrival through its Code, so an arrival code used twice can give one
    // payment line a finding for each arrival.
    collect(S("select d.dlId, p.Code, b.Code, b.SupplierId, p.SupplierId from (paymentdl d inner join payment p on "
              "p.Id=d.MastId) inner join buy b on b.Code=d.BuyCode where b.SupplierId<>p.SupplierId order by d.dlId"),
            otherSupplier(S("paymentdl")));
}

void TDatabaseCheck::checkCodes()
{
    for (const char *name : kNumberedTables) {
        const QString table = QLatin1String(name);
        // NULL codes group together too, so several documents without a code are reported as one
        // shared empty code.
        collect(S("select Code, count(*) from %1 group by Code having count(*)>1 order by Code").arg(table),
                [table](const QVariantList &v) {
                    return S("%1: Code %2 is used by %3 documents").arg(table, v[0].toString(), v[1].toString());
                });
    }
}

void TDatabaseCheck::checkCoverage()
{
    for (const auto &[lines, header, what] :
         {std::tuple{"buinvfrmdl", "buinvfrm", "invoiced"}, std::tuple{"buqualifrmdl", "buqualifrm", "inspected"}}) {
        TMemDataSet ds;
        // Keeps only arrival lines named more than once in the line table, then lists every naming
        // row; two lines of the same document count twice and repeat its code.
        db_.OpenQuery(S("select x.BuydlId, h.Code from %1 x inner join %2 h on h.Id=x.MastId where x.BuydlId in "
                        "(select BuydlId from %1 group by BuydlId having count(*)>1) order by x.BuydlId, h.Code")
                          .arg(QLatin1String(lines), QLatin1String(header)),
                      {}, ds);
        // QMap orders the findings by arrival line Id. Example: buydl 7 named by invoices A and B
        // gives "buydl 7: invoiced 2 times, by buinvfrm A, B".
        QMap<int, QStringList> codes;
        for (int r = 0; r < ds.RecordCount(); ++r)
            codes[VariantToInt(ds.ValueAt(r, 0))] << ds.ValueAt(r, 1).toString();
        for (auto it = codes.constBegin(); it != codes.constEnd(); ++it)
            findings_ << S("buydl %1: %2 %3 times, by %4 %5")
                             .arg(it.key())
                             .arg(QLatin1String(what))
                             .arg(it.value().size())
                             .arg(QLatin1String(header), it.value().join(S(", ")));
    }
}

void TDatabaseCheck::checkBalances()
{
    // What each supplier owes by the documents' lines, each signed by its
    // type: arrivals and returns, other payables, and what was paid.
    TMemDataSet ds;
    // Arrival lines and other payables add their signed amounts; payments subtract the sum of
    // their four amounts times their sign.
    db_.OpenQuery(S("select SupplierId, sum(Amount) from ("
                    "select m.SupplierId, t.Sign*coalesce(d.Fund,0) as Amount from (buydl d inner join buy m on "
                    "m.Id=d.MastId) left join buytype t on t.Id=m.TypeId"
                    " union all select SupplierId, Sign*coalesce(Fund,0) from shouldout"
                    " union all select SupplierId, -Sign*(coalesce(PayFund,0)+coalesce(OtherFund,0)+coalesce(DisFund,0)"
                    "+coalesce(Prefund,0)) from payment) x group by SupplierId"),
                  {}, ds);
    QHash<int, double> documents;
    for (int r = 0; r < ds.RecordCount(); ++r)
        documents[VariantToInt(ds.ValueAt(r, 0))] += VariantToDouble(ds.ValueAt(r, 1));

    // The fund summary's own balances, keyed by supplier, are compared with the sums above.
    TShldoutFundSet summary;
    summary.OpenWhere();
    TMemDataSet *rows = summary.DataSet();
    QMap<int, std::pair<QString, double>> shown;
    for (int r = 0; r < rows->RecordCount(); ++r)
        shown[VariantToInt(rows->ValueAt(r, summary.SupplierIdFld->Index()))] = {
            rows->ValueAt(r, summary.SupplierNameFld->Index()).toString(),
            VariantToDouble(rows->ValueAt(r, summary.BalanceFundFld->Index()))};
    // A supplier with a document balance beyond half a cent but no summary row is added with
    // balance 0 so that it gets reported; one within half a cent of zero is not added.
    for (auto it = documents.constBegin(); it != documents.constEnd(); ++it)
        if (!shown.contains(it.key()) && qAbs(it.value()) > kCent)
            shown[it.key()] = {QString(), 0.0};
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        // A supplier in the summary with no documents counts as owing 0. Example: a summary
        // balance of 120.00 against documents giving 100.00 differs by 20.00 and yields a finding.
        const double owed = documents.value(it.key());
        if (qAbs(owed - it.value().second) > kCent)
            findings_ << S("supplier %1 (%2): the fund summary's balance is %3, its documents' lines give %4")
                             .arg(it.key())
                             .arg(it.value().first, money(it.value().second), money(owed));
    }
}
