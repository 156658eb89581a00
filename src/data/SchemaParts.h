#pragma once

#include "data/Schema.h"
#include "data/Utf8.h"

#include <QVariantMap>
#include <initializer_list>
#include <utility>

// The table lists of the subsystems, appended by SchemaTables() in creation
// order (referenced tables first). Each subsystem keeps its tables in a file
// of its own.
namespace schema {
QVariantMap Row(std::initializer_list<std::pair<const char *, QVariant>> values);

// A single-column foreign key and index of a table definition.
inline TForeignKeyDef fk(const char *column, const char *table, const char *refColumn = "Id")
{
    return {{S(column)}, S(table), {S(refColumn)}};
}
inline TIndexDef index(const char *column, bool unique = false) { return {{S(column)}, unique}; }

// Organisation lists, goods and catalogue, suppliers, clients and districts.
void AddMasterTables(QList<TTableDef> &t);
// Purchasing documents and their links.
void AddPurchasingTables(QList<TTableDef> &t);
} // namespace schema
