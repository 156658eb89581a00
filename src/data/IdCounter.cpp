/*
 * Reserves ids of document headers and line tables through table idcounter, so that no id is
 * handed out twice. TakeNewIds moves a table's counter first and only then compares it with the
 * largest key stored, jumping past any rows written without the counter. StartIdCounters sets each
 * counter to the largest of its old value, its table's key and every column of another table
 * listed as naming that key. It then deletes termination marks whose lines are gone, after the
 * counters have already counted them.
 */
#include "data/IdCounter.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"

const QList<TCountedTable> &CountedTables()
{
    using Refs = QList<QPair<QString, QString>>;
    // Built once on first call; References lists, for each table, the columns of other tables that
    // store its key.
    static const QList<TCountedTable> tables{
        {S("buplanfrm"), S("Id"), {}},
        {S("buplanfrmdl"), S("dlId"),
         Refs{{S("buplancom"), S("PlandlId")}, {S("buappfrmdl"), S("PlandlId")}, {S("buinquiryfrmdl"), S("PlandlId")},
              {S("buorderfrmdl"), S("PlandlId")}, {S("buydl"), S("PlandlId")}}},
        {S("buappfrm"), S("Id"), {}},
        {S("buappfrmdl"), S("dlId"),
         Refs{{S("buappcom"), S("AppdlId")}, {S("buinquiryfrmdl"), S("AppdlId")}, {S("buorderfrmdl"), S("AppdlId")},
              {S("buydl"), S("AppdlId")}}},
        {S("buinquiryfrm"), S("Id"), {}},
        {S("buinquiryfrmdl"), S("dlId"), {}},
        {S("buorderfrm"), S("Id"), {}},
        {S("buorderfrmdl"), S("dlId"), Refs{{S("buordercom"), S("OrdlId")}, {S("buydl"), S("OrdlId")}}},
        {S("buy"), S("Id"), Refs{{S("paymentdl"), S("BuyId")}}},
        {S("buydl"), S("dlId"), Refs{{S("buqualifrmdl"), S("BuydlId")}, {S("buinvfrmdl"), S("BuydlId")}}},
        {S("buqualifrm"), S("Id"), {}},
        {S("buqualifrmdl"), S("dlId"), {}},
        {S("buinvfrm"), S("Id"), {}},
        {S("buinvfrmdl"), S("dlId"), {}},
        {S("payment"), S("Id"), {}},
        {S("paymentdl"), S("dlId"), {}},
        {S("shouldout"), S("Id"), {}},
    };
    return tables;
}

int TakeNewIds(TDatabase &db, const QString &table, const QString &column, int count)
{
    const TDBParameter key = DBParam(S("TableName"), table.toLower());
    const TDBParameter taken = DBParam(S("Count"), count);
    // Moving the counter first takes its row lock on the server before
    // anything is read, so the reads below see every save that took ids
    // of this table before.
    if (db.ExecSql(S("update idcounter set LastId=coalesce(LastId,0)+:Count where TableName=:TableName"), {taken, key})
        != 1)
        db.ExecSql(S("insert into idcounter(TableName, LastId) values (:TableName, :Count)"), {key, taken});
    TMemDataSet ds;
    db.OpenQuery(S("select LastId, (select max(%1) from %2) from idcounter where TableName=:TableName").arg(column, table),
                 {key}, ds);
    int last = VariantToInt(ds.ValueAt(0, 0));
    const int stored = VariantToInt(ds.ValueAt(0, 1));
    // The block is last-count+1 to last; a stored key above last-count would collide with it.
    // Example: count 2 moves LastId to 10 (block 9 and 10) while the table holds 12; 12 > 8, so
    // last becomes 14, the block is 13 and 14, and the counter is written back.
    if (stored > last - count) {
        last = stored + count;
        db.ExecSql(S("update idcounter set LastId=:LastId where TableName=:TableName"), {DBParam(S("LastId"), last), key});
    }
    return last - count + 1;
}

void StartIdCounters(TDatabase &db)
{
    // Counters first: an orphan mark still counts for where they start.
    for (const TCountedTable &t : CountedTables()) {
        // One union of the counter, the table's own key and each referencing column; the outer max
        // picks the largest, through the name m the first select gives the column.
        QStringList maxima{S("select LastId as m from idcounter where TableName=:TableName"),
                           S("select max(%1) from %2").arg(t.Column, t.Table)};
        for (const auto &[table, column] : t.References)
            maxima << S("select max(%1) from %2").arg(column, table);
        const TDBParameter key = DBParam(S("TableName"), t.Table.toLower());
        const int last = VariantToInt(db.QueryValue(S("select max(m) from (%1) x").arg(maxima.join(S(" union all "))), {key}));
        const TDBParameters params{DBParam(S("LastId"), last), key};
        if (db.ExecSql(S("update idcounter set LastId=:LastId where TableName=:TableName"), params) != 1)
            db.ExecSql(S("insert into idcounter(TableName, LastId) values (:TableName, :LastId)"), params);
    }
    struct TMarks {
        const char *Table, *Column, *Lines;
    };
    // Each entry names a marks table, its column holding a line id, and the line table whose dlId
    // that id must match.
    for (const TMarks &m : {TMarks{"buplancom", "PlandlId", "buplanfrmdl"}, TMarks{"buappcom", "AppdlId", "buappfrmdl"},
                            TMarks{"buordercom", "OrdlId", "buorderfrmdl"}})
        db.ExecSql(S("delete from %1 where not exists (select 1 from %2 d where d.dlId=%1.%3)")
                       .arg(QLatin1String(m.Table), QLatin1String(m.Lines), QLatin1String(m.Column)));
}
