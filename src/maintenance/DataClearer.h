#pragma once

#include <QStringList>

class TDatabase;

// "数据清理": deletes the purchasing documents, or the documents and the
// master data, in one transaction. Tables outside both lists (operators,
// settings, document types, templates, units, warehouses, the company
// record, clients, the backup settings) are kept.
class TDataClearer {
public:
    // The document tables in delete order (lines before their headers,
    // later documents before the ones they come from); only tables the
    // schema has.
    static QStringList BusinessTables();
    // The master-data tables in delete order, the tables that refer to
    // them first.
    static QStringList BaseTables();
    // Tables kept by both kinds of clearing.
    static QStringList KeptTables();

    static void ClearBusinessData(TDatabase &db);
    static void ClearBaseData(TDatabase &db);
    // Documents, and with All the master data too, in one transaction: a
    // failing statement rolls everything back and its error (the driver's
    // text and the statement) is thrown.
    static void Clear(TDatabase &db, bool all);
};
