/*
 * Empties the document tables, and on request the master-data tables, with unconditional deletes
 * run inside one transaction. Each list is first filtered down to the tables the schema defines,
 * keeping its order, because that order puts the rows that refer to other rows first. KeptTables
 * is only a list; nothing here deletes from or filters it.
 */
#include "maintenance/DataClearer.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QSet>

namespace clearingimpl {

// Only the tables this schema has: a document of the list that is not
// built (yet) has nothing to delete.
QStringList existing(const QStringList &tables)
{
    // Names are compared in lower case, so "Buy" in the schema matches "buy" in the list. The
    // list's own spelling is what is returned and sent in the statement.
    QSet<QString> names;
    for (const TTableDef &t : SchemaTables())
        names.insert(t.Name.toLower());
    // Input order is kept, since it is the delete order.
    QStringList result;
    for (const QString &table : tables)
        if (names.contains(table.toLower()))
            result << table;
    return result;
}

void run(TDatabase &db, const QStringList &tables)
{
    // Each table is deleted in the listed order, and the first failing statement throws, which
    // skips the rest. No transaction is opened here; Clear supplies it.
    for (const QString &table : tables)
        db.Execute(QStringLiteral("delete from ") + table);
}

} // namespace clearingimpl

QStringList TDataClearer::BusinessTables()
{
    return clearingimpl::existing(
        {QStringLiteral("paymentdl"), QStringLiteral("payment"), QStringLiteral("buinvfrmdl"),
         QStringLiteral("buinvfrm"), QStringLiteral("buqualifrmdl"), QStringLiteral("buqualifrm"),
         QStringLiteral("buydl"), QStringLiteral("buy"), QStringLiteral("buordercom"), QStringLiteral("buorderfrmdl"),
         QStringLiteral("buorderfrm"), QStringLiteral("buinquiryfrmdl"), QStringLiteral("buinquiryfrm"),
         QStringLiteral("buappcom"), QStringLiteral("buappfrmdl"), QStringLiteral("buappfrm"),
         QStringLiteral("buplancom"), QStringLiteral("buplanfrmdl"), QStringLiteral("buplanfrm"),
         QStringLiteral("shouldoutdl"), QStringLiteral("shouldout")});
}

QStringList TDataClearer::BaseTables()
{
    // The goods a supplier supplies go before both; the catalogue names a
    // buyer, so it goes before the employees.
    return clearingimpl::existing({QStringLiteral("fn_bank"), QStringLiteral("suppwares"),
                                   QStringLiteral("supplierdocs"), QStringLiteral("supplier"), QStringLiteral("ware"),
                                   QStringLiteral("wareclass"), QStringLiteral("employee"),
                                   QStringLiteral("departments")});
}

QStringList TDataClearer::KeptTables()
{
    return {QStringLiteral("keyvalue"),   QStringLiteral("options"),     QStringLiteral("operator"),
            QStringLiteral("Company"),    QStringLiteral("syscols"),     QStringLiteral("report"),
            QStringLiteral("backup"),     QStringLiteral("link"),        QStringLiteral("unit"),
            QStringLiteral("warehouse"),  QStringLiteral("buplantype"),  QStringLiteral("buordertype"),
            QStringLiteral("buytype"),    QStringLiteral("costing"),     QStringLiteral("districts"),
            QStringLiteral("client"),     QStringLiteral("shouldout_item"),
            // The id counters outlive the documents: an id is never given twice.
            QStringLiteral("idcounter")};
}

void TDataClearer::ClearBusinessData(TDatabase &db) { clearingimpl::run(db, BusinessTables()); }

void TDataClearer::ClearBaseData(TDatabase &db) { clearingimpl::run(db, BaseTables()); }

void TDataClearer::Clear(TDatabase &db, bool all)
{
    TTransaction transaction(db);
    // The documents go before the master data, because document rows refer to suppliers, wares and
    // employees.
    ClearBusinessData(db);
    if (all)
        ClearBaseData(db);
    transaction.Commit();
}
