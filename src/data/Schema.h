#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TDatabase;

// The database schema, defined once for both engines. Each table lists its
// columns in the spelling the SQL texts use; PostgreSQL gets them in lower
// case. A database is created or upgraded in place by EnsureSchema.
enum class TColumnType { Integer, Float, Text, Memo, DateTime, Boolean, Blob, Serial };

struct TColumnDef {
    QString Name;
    TColumnType Type;
    int Size = 0; // text columns
    bool NotNull = false;
    QString Default; // SQL literal for rows that give no value; empty: none
};

struct TForeignKeyDef {
    QStringList Columns;
    QString RefTable;
    QStringList RefColumns;
};

struct TIndexDef {
    QStringList Columns;
    bool Unique = false;
    // For a unique index over rows an older program may have written twice:
    // a query naming each such row in two texts, what the rows share and
    // which row holds it, ordered by the first. The upgrade lists them when
    // it cannot make the index (the key values are named otherwise).
    QString DuplicatesSql = {};
};

struct TTableDef {
    QString Name;
    QList<TColumnDef> Columns;
    QStringList PrimaryKey;
    QList<TForeignKeyDef> ForeignKeys;
    QList<TIndexDef> Indexes;
    QList<QVariantMap> SeedRows; // inserted when the table is created
};

// Every table of the system in creation order (referenced tables first).
const QList<TTableDef> &SchemaTables();
// The version EnsureSchema brings a database to (stored in keyvalue).
int SchemaVersion();
constexpr int kSchemaVersionKey = 9000;

// Table and column names as written, for restoring the case of result columns.
QStringList SchemaIdentifiers();

// Creates missing tables (with their seed rows), columns, indexes and SQL
// functions, then records the schema version. Runs in one transaction. A
// unique index new to a table that holds rows breaking it is left plain
// (tried again at every later run) and the rows are named in a message.
void EnsureSchema(TDatabase &db);
// The schema version stored in a database; 0 when it has none.
int StoredSchemaVersion(TDatabase &db);

// Creates an empty embedded database file (and its folder) when missing.
// Returns false with a message when the file cannot be created.
bool CreateEmbeddedFile(const QString &path, QString &error);
// "Provider=QSQLITE;Data Source=<path>;"
QString EmbeddedConnectionString(const QString &path);

// Table builders used by the table list.
namespace schema {
TColumnDef Int(const QString &name, bool notNull = false);
TColumnDef Float(const QString &name);
TColumnDef Text(const QString &name, int size, bool notNull = false);
TColumnDef Memo(const QString &name);
TColumnDef Date(const QString &name);
TColumnDef Bool(const QString &name);
TColumnDef Blob(const QString &name);
TColumnDef Serial(const QString &name);
} // namespace schema
