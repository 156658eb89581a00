// Purchasing documents: their headers, lines, links and termination marks.
//
// Every document is a header table and a detail table. Headers point at the
// master lists with foreign keys (an empty choice is stored as NULL), lines
// at their header and their goods. The links from a line to the upstream
// line it was made from (PlandlId, AppdlId, OrdlId) are indexed but carry no
// foreign key: 0 means "none", and a guarded delete may leave them dangling.
#include "data/SchemaParts.h"

#include "data/IdCounter.h"

namespace schema {

namespace {

// A header with the common columns around the type's own ones (after Code).
// Version counts the saves of the document: a save or delete names the
// version it loaded, so that a copy another workstation changed meanwhile
// is refused instead of written over.
TTableDef header(const char *table, const QList<TColumnDef> &own, const QList<TForeignKeyDef> &keys)
{
    TTableDef t{S(table), {Int(S("Id"), true), Text(S("Code"), 20)}, {S("Id")}, keys, {}, {}};
    t.Columns += own;
    TColumnDef version = Int(S("Version"));
    version.Default = S("0");
    t.Columns += {Date(S("BizDate")), Int(S("DeptId")),      Text(S("Billman"), 50), Date(S("BillTime")),
                  Text(S("Checkman"), 50), Date(S("CheckTime")), Text(S("Note"), 50), version};
    t.ForeignKeys.prepend(fk("DeptId", "departments"));
    t.Indexes = {index("Code", true), index("BizDate")};
    return t;
}

// An arrival line is inspected by one inspection line and invoiced by one
// invoice line (of document Table/Header, called Name): a unique index on
// the line's BuydlId. Older programs let a line be covered twice; such lines
// are named by their arrival and the documents covering them.
TIndexDef oneLinePerArrivalLine(const char *table, const char *header, const char *name)
{
    TIndexDef ix = index("BuydlId", true);
    ix.DuplicatesSql =
        QStringLiteral("select '到货单' || coalesce(b.Code, '?') || ' 明细' || d.BuydlId, '%3' || coalesce(m.Code, "
                       "'?') from ((%1 d left join %2 m on m.Id=d.MastId) left join buydl l on l.dlId=d.BuydlId) "
                       "left join buy b on b.Id=l.MastId where d.BuydlId in (select BuydlId from %1 group by "
                       "BuydlId having count(*)>1) order by d.BuydlId, m.Code")
            .arg(QLatin1String(table), QLatin1String(header), QString::fromUtf8(name));
    return ix;
}

// Lines with the common columns, the type's own ones and its upstream links.
TTableDef detail(const char *table, const char *headerTable, const QList<TColumnDef> &own,
                 const QList<const char *> &links, const QList<TForeignKeyDef> &keys = {})
{
    TTableDef t{S(table),
                {Int(S("dlId"), true), Int(S("MastId"), true), Int(S("WareId")), Text(S("WareColor"), 30),
                 Text(S("WareSize"), 30), Text(S("WareProp"), 30), Float(S("Qty")), Float(S("Price")),
                 Float(S("Fund")), Text(S("dlNote"), 50)},
                {S("dlId")},
                {fk("MastId", headerTable), fk("WareId", "ware")},
                {index("MastId"), index("WareId")},
                {}};
    t.Columns += own;
    t.ForeignKeys += keys;
    for (const char *link : links) {
        t.Columns.append(Int(S(link)));
        t.Indexes.append(index(link));
    }
    return t;
}

// One row per terminated line.
TTableDef termination(const char *table, const char *column)
{
    return {S(table), {Int(S(column), true)}, {S(column)}, {}, {}, {}};
}

} // namespace

void AddPurchasingTables(QList<TTableDef> &t)
{
    // Purchase plan.
    t.append(header("buplanfrm",
                    {Text(S("PlanName"), 50), Text(S("BatchNo"), 50), Int(S("TypeId")), Date(S("TimeLimit"))},
                    {fk("TypeId", "buplantype")}));
    t.append(detail("buplanfrmdl", "buplanfrm", {Int(S("ComIs"))}, {}));
    t.append(termination("buplancom", "PlandlId"));

    // Purchase application.
    t.append(header("buappfrm",
                    {Text(S("AppName"), 50), Text(S("AppCode"), 50), Date(S("TimeLimit")), Int(S("AppmanId"))},
                    {fk("AppmanId", "employee")}));
    t.append(detail("buappfrmdl", "buappfrm",
                    {Float(S("PrePrice")), Text(S("Purpose"), 50), Date(S("Deadline")), Int(S("BuymanId"))},
                    {"PlandlId"}, {fk("BuymanId", "employee")}));
    t.append(termination("buappcom", "AppdlId"));

    // Supplier inquiry.
    t.append(header("buinquiryfrm",
                    {Text(S("OldCode"), 30), Int(S("SupplierId")), Int(S("BuymanId")), Int(S("TaxRate")),
                     Date(S("TimeLimit")), Float(S("TotalFund"))},
                    {fk("SupplierId", "supplier"), fk("BuymanId", "employee")}));
    t.append(detail("buinquiryfrmdl", "buinquiryfrm", {Float(S("MarketPrice")), Float(S("ExecutePrice"))},
                    {"PlandlId", "AppdlId"}));
    // The previous price of a goods: its lines and their inquiries from the
    // index alone, the dates by the header's key.
    t.last().Indexes.append({{S("WareId"), S("MastId")}, false});

    // Purchase order.
    t.append(header("buorderfrm",
                    {Text(S("OldCode"), 50), Int(S("SupplierId")), Int(S("BuymanId")), Int(S("TypeId")),
                     Int(S("TaxRate")), Date(S("TimeLimit")), Float(S("TotalFund")), Text(S("Paymethod"), 50)},
                    {fk("SupplierId", "supplier"), fk("BuymanId", "employee"), fk("TypeId", "buordertype")}));
    t.append(detail("buorderfrmdl", "buorderfrm", {Float(S("Discount"))}, {"PlandlId", "AppdlId"}));
    t.append(termination("buordercom", "OrdlId"));

    // Goods arrival.
    t.append(header("buy",
                    {Text(S("OldCode"), 50), Int(S("SupplierId")), Int(S("BuymanId")), Int(S("TypeId")),
                     Int(S("TaxRate")), Float(S("TotalFund"))},
                    {fk("SupplierId", "supplier"), fk("BuymanId", "employee"), fk("TypeId", "buytype")}));
    // The payables statement reads one supplier's arrivals of a period.
    t.last().Indexes.append({{S("SupplierId"), S("BizDate")}, false});
    t.append(detail("buydl", "buy", {Float(S("Tax"))}, {"OrdlId", "PlandlId", "AppdlId"}));
    // Order tracking sums the arrivals of every order line from this index
    // alone, without reading the lines.
    t.last().Indexes.append({{S("OrdlId"), S("MastId"), S("Qty"), S("Price")}, false});

    // Quality inspection: no department, supplier or goods of its own (they
    // are its arrival lines'); the remark column is Notes. A line names the
    // arrival line it inspected, and only its findings are stored.
    {
        TColumnDef version = Int(S("Version"));
        version.Default = S("0");
        t.append({S("buqualifrm"),
                  {Int(S("Id"), true), Text(S("Code"), 20), Text(S("UserCode"), 50), Date(S("BizDate")),
                   Float(S("TotalFund")), Int(S("HandmanId")), Text(S("Notes"), 50), Text(S("Billman"), 50),
                   Date(S("BillTime")), Text(S("Checkman"), 50), Date(S("CheckTime")), version},
                  {S("Id")},
                  {fk("HandmanId", "employee")},
                  {index("Code", true), index("BizDate")},
                  {}});
        t.append({S("buqualifrmdl"),
                  {Int(S("dlId"), true), Int(S("MastId"), true), Int(S("BuydlId")), Float(S("UnQty")),
                   Text(S("Quatxt"), 250), Text(S("Trtmnt"), 250), Text(S("dlNote"), 50)},
                  {S("dlId")},
                  {fk("MastId", "buqualifrm")},
                  {index("MastId"), oneLinePerArrivalLine("buqualifrmdl", "buqualifrm", "质检单")},
                  {}});
    }

    // Purchase invoice: which arrival lines an invoice covers. Its lines
    // store the arrival line and a remark only; amounts are read by join.
    // Arrivals read these tables to refuse deleting an invoiced line.
    {
        TColumnDef version = Int(S("Version"));
        version.Default = S("0");
        t.append({S("buinvfrm"),
                  {Int(S("Id"), true), Text(S("Code"), 20), Text(S("InvCode"), 50), Text(S("InvNo"), 50),
                   Date(S("InvDate")), Int(S("SupplierId")), Float(S("TotalFund")), Int(S("HandmanId")),
                   Text(S("Billman"), 50), Date(S("BillTime")), Text(S("Checkman"), 50), Date(S("CheckTime")),
                   Text(S("Note"), 50), version,
                   // Who let it be saved while it differed from its orders
                   // or arrivals, and when.
                   Text(S("MatchMan"), 50), Date(S("MatchTime"))},
                  {S("Id")},
                  {fk("SupplierId", "supplier"), fk("HandmanId", "employee")},
                  {index("Code", true), index("InvDate")},
                  {}});
        t.append({S("buinvfrmdl"),
                  {Int(S("dlId"), true), Int(S("MastId"), true), Int(S("BuydlId")), Text(S("dlNote"), 50)},
                  {S("dlId")},
                  {fk("MastId", "buinvfrm")},
                  {index("MastId"), oneLinePerArrivalLine("buinvfrmdl", "buinvfrm", "发票单")},
                  {}});
    }

    // Payment: money paid to (Sign 1) or received back from (Sign -1) a
    // supplier. Its lines settle arrivals, matched by the arrival's number
    // (BuyCode); BuyId only shows and opens the arrival, so no foreign key.
    t.append(header("payment",
                    {Int(S("SupplierId")), Int(S("Sign")), Float(S("Prefund")), Float(S("OtherFund")),
                     Float(S("PayFund")), Float(S("DisFund")), Int(S("BankId")), Int(S("HandmanId"))},
                    {fk("SupplierId", "supplier"), fk("BankId", "fn_bank"), fk("HandmanId", "employee")}));
    t.last().Indexes.append({{S("SupplierId"), S("BizDate")}, false});
    t.append({S("paymentdl"),
              {Int(S("dlId"), true), Int(S("MastId"), true), Int(S("BuyId")), Text(S("BuyCode"), 50),
               Float(S("dlPayFund")), Float(S("dlDisFund")), Text(S("dlNote"), 50)},
              {S("dlId")},
              {fk("MastId", "payment")},
              {index("MastId"), index("BuyCode"), index("BuyId")},
              {}});

    // Other payables: one row per document, no lines.
    t.append(header("shouldout",
                    {Int(S("SupplierId")), Int(S("ItemId")), Float(S("Fund")), Int(S("Sign")), Int(S("HandmanId"))},
                    {fk("SupplierId", "supplier"), fk("ItemId", "shouldout_item"), fk("HandmanId", "employee")}));
    t.last().Indexes.append({{S("SupplierId"), S("BizDate")}, false});

    // The largest Id or dlId each document table ever handed out: a save
    // counts up from it, so an id is never given twice (IdCounter.h).
    TTableDef counters{S("idcounter"), {Text(S("TableName"), 50, true), Int(S("LastId"))}, {S("TableName")}, {}, {}, {}};
    for (const TCountedTable &c : CountedTables())
        counters.SeedRows << Row({{"TableName", c.Table.toLower()}, {"LastId", 0}});
    t.append(counters);
}

} // namespace schema
