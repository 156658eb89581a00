/*
 * Builds and upgrades the database from the table definitions that SchemaTables returns, for both
 * SQLite and PostgreSQL. EnsureSchema first reads the stored version and refuses a newer database.
 * Then, in one transaction, it creates missing tables with their seed rows, adds missing columns,
 * creates indexes, defines the PostgreSQL functions, runs the versioned migration steps and
 * records the new version. The anonymous helpers turn definitions into SQL text, quoting every
 * identifier through quoted, and read each engine's catalogue to find what already exists. Unique
 * indexes on existing tables go through ensureUniqueIndex, which collects notes that are shown
 * only after the commit.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/IdCounter.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>

namespace schema {
// Each builder fills Name, Type, Size, NotNull and Default in that order. Only Text takes a size,
// and Serial is the only builder that always sets not null.
TColumnDef Int(const QString &name, bool notNull) { return {name, TColumnType::Integer, 0, notNull, {}}; }
TColumnDef Float(const QString &name) { return {name, TColumnType::Float, 0, false, {}}; }
TColumnDef Text(const QString &name, int size, bool notNull) { return {name, TColumnType::Text, size, notNull, {}}; }
TColumnDef Memo(const QString &name) { return {name, TColumnType::Memo, 0, false, {}}; }
TColumnDef Date(const QString &name) { return {name, TColumnType::DateTime, 0, false, {}}; }
TColumnDef Bool(const QString &name) { return {name, TColumnType::Boolean, 0, false, {}}; }
TColumnDef Blob(const QString &name) { return {name, TColumnType::Blob, 0, false, {}}; }
TColumnDef Serial(const QString &name) { return {name, TColumnType::Serial, 0, true, {}}; }
} // namespace schema

namespace {

bool isPg(TDatabase &db) { return db.Dialect() == TSqlDialect::Postgres; }

// Wraps the identifier in double quotes. On PostgreSQL it is lower-cased first, so KeyId becomes
// "keyid"; SQLite keeps the name as written.
QString quoted(TDatabase &db, const QString &ident)
{
    return QLatin1Char('"') + (isPg(db) ? ident.toLower() : ident) + QLatin1Char('"');
}

// Maps a column type to the engine's SQL type. A Text column of size 0 becomes varchar(255). A
// Serial becomes serial on PostgreSQL but plain integer on SQLite, where columnSql adds the
// autoincrement key.
QString columnType(TDatabase &db, const TColumnDef &c)
{
    const bool pg = isPg(db);
    switch (c.Type) {
    case TColumnType::Integer: return QStringLiteral("integer");
    case TColumnType::Float: return pg ? QStringLiteral("double precision") : QStringLiteral("real");
    case TColumnType::Text: return QStringLiteral("varchar(%1)").arg(c.Size > 0 ? c.Size : 255);
    case TColumnType::Memo: return QStringLiteral("text");
    case TColumnType::DateTime: return pg ? QStringLiteral("timestamp(0)") : QStringLiteral("timestamp");
    case TColumnType::Boolean: return QStringLiteral("boolean");
    case TColumnType::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    case TColumnType::Serial: return pg ? QStringLiteral("serial") : QStringLiteral("integer");
    }
    // Reached only for a value outside the enumeration, since every listed case returns above.
    return QStringLiteral("text");
}

QString columnSql(TDatabase &db, const TTableDef &t, const TColumnDef &c)
{
    QString sql = quoted(db, c.Name) + QLatin1Char(' ') + columnType(db, c);
    // On SQLite a Serial column is itself the table's primary key, so it returns early with no
    // default or not null clause. For example, Serial("Id") gives "Id" integer primary key
    // autoincrement.
    if (c.Type == TColumnType::Serial && !isPg(db))
        return sql + QStringLiteral(" primary key autoincrement");
    // Default is appended as raw SQL text, so a Default of "0" gives default 0.
    if (!c.Default.isEmpty())
        sql += QStringLiteral(" default ") + c.Default;
    if (c.NotNull)
        sql += QStringLiteral(" not null");
    return sql;
}

QString joinQuoted(TDatabase &db, const QStringList &names)
{
    QStringList parts;
    for (const QString &n : names)
        parts << quoted(db, n);
    return parts.join(QLatin1Char(','));
}

// Collects the column clauses, then a table primary key clause, then one clause per foreign key.
// The primary key clause is added only when no SQLite Serial column has already declared the key,
// because SQLite rejects a table with two primary keys.
QString createTableSql(TDatabase &db, const TTableDef &t)
{
    QStringList parts;
    bool serialKey = false;
    for (const TColumnDef &c : t.Columns) {
        parts << columnSql(db, t, c);
        serialKey = serialKey || (c.Type == TColumnType::Serial && !isPg(db));
    }
    if (!t.PrimaryKey.isEmpty() && !serialKey)
        parts << QStringLiteral("primary key (%1)").arg(joinQuoted(db, t.PrimaryKey));
    for (const TForeignKeyDef &fk : t.ForeignKeys)
        parts << QStringLiteral("foreign key (%1) references %2 (%3)")
                     .arg(joinQuoted(db, fk.Columns), quoted(db, fk.RefTable), joinQuoted(db, fk.RefColumns));
    return QStringLiteral("create table %1 (%2)").arg(quoted(db, t.Name), parts.join(QStringLiteral(", ")));
}

// Names are lower-cased so callers can compare them with t.Name.toLower() whatever case the
// catalogue uses. On SQLite the list also holds the engine's own tables.
QStringList existingTables(TDatabase &db)
{
    TMemDataSet ds;
    if (isPg(db))
        db.OpenQuery(QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema()"), {}, ds);
    else
        db.OpenQuery(QStringLiteral("select name from sqlite_master where type='table'"), {}, ds);
    QStringList names;
    for (int i = 0; i < ds.RecordCount(); ++i)
        names << ds.ValueAt(i, 0).toString().toLower();
    return names;
}

QSet<QString> existingColumns(TDatabase &db, const QString &table)
{
    TMemDataSet ds;
    QSet<QString> names;
    if (isPg(db)) {
        db.OpenQuery(QStringLiteral("select column_name from information_schema.columns "
                                    "where table_schema=current_schema() and table_name=:t"),
                     {DBParam(QStringLiteral("t"), table.toLower())}, ds);
        for (int i = 0; i < ds.RecordCount(); ++i)
            names.insert(ds.ValueAt(i, 0).toString().toLower());
    } else {
        db.OpenQuery(QStringLiteral("select name from pragma_table_info(:t)"), {DBParam(QStringLiteral("t"), table)}, ds);
        for (int i = 0; i < ds.RecordCount(); ++i)
            names.insert(ds.ValueAt(i, 0).toString().toLower());
    }
    return names;
}

// Binds each map entry to a numbered parameter in the map's key order. For example, {Id, Name,
// Sign} on buytype gives insert into "buytype" ("Id","Name","Sign") values (:p0,:p1,:p2) on
// SQLite.
void insertSeedRow(TDatabase &db, const TTableDef &t, const QVariantMap &row)
{
    QStringList columns, params;
    TDBParameters values;
    int n = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++n) {
        columns << quoted(db, it.key());
        params << QStringLiteral(":p%1").arg(n);
        values << DBParam(QStringLiteral("p%1").arg(n), it.value());
    }
    db.ExecSql(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(quoted(db, t.Name), columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
               values);
}

// Defines getdate() plus year, month and day for both timestamp and timestamptz, six extract
// overloads in all. Because each uses create or replace, this can run at every start without
// failing.
void createFunctions(TDatabase &db)
{
    if (!isPg(db))
        return; // registered on the connection by the embedded engine
    db.ExecDirect(QStringLiteral("create or replace function getdate() returns timestamp language sql stable "
                                 "as 'select localtimestamp(0)'"));
    const char *parts[] = {"year", "month", "day"};
    for (const char *part : parts) {
        for (const char *type : {"timestamp", "timestamptz"}) {
            db.ExecDirect(QStringLiteral("create or replace function %1(%2) returns integer language sql immutable "
                                         "as 'select extract(%1 from $1)::integer'")
                              .arg(QLatin1String(part), QLatin1String(type)));
        }
    }
}

// Labels without a caption of their own get their initial one; captions
// the user chose stay.
void fillLabelCaptions(TDatabase &db)
{
    // Reads the stored labels row. When no row exists, a null QString is passed to
    // TLabels::WithInitialCaptions instead.
    const TDBParameters key{DBParam(QStringLiteral("KeyId"), SettingKey::Labels)};
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select Vstr from keyvalue where KeyId=:KeyId"), key, ds);
    const QString stored = ds.IsEmpty() ? QString() : ds.ValueAt(0, 0).toString();
    const QString filled = TLabels::WithInitialCaptions(stored);
    // Nothing is written when the row exists and filling changed nothing, so running the step
    // again is a no-op.
    if (!ds.IsEmpty() && filled == stored)
        return;
    TDBParameters params = key;
    params << DBParam(QStringLiteral("Vstr"), filled);
    // A missing row is inserted with zero numbers and Vbool false; an existing row has only Vstr
    // changed.
    if (ds.IsEmpty())
        db.ExecSql(QStringLiteral("insert into keyvalue(KeyId, Vstr, Vint, Vfloat, Vbool) values (:KeyId, :Vstr, 0, 0, :Vbool)"),
                   params << DBParam(QStringLiteral("Vbool"), false));
    else
        db.ExecSql(QStringLiteral("update keyvalue set Vstr=:Vstr where KeyId=:KeyId"), params);
}

// Builds the name from the table and its columns, lower-cased: table buy with columns SupplierId
// and BizDate gives ix_buy_supplierid_bizdate. indexState and the drop in ensureUniqueIndex look
// the index up by this same name.
QString indexName(const TTableDef &t, const TIndexDef &ix)
{
    return QStringLiteral("ix_%1_%2").arg(t.Name, ix.Columns.join(QLatin1Char('_'))).toLower();
}

// The if not exists clause makes the call repeatable at every run. It also means an existing index
// of this name is kept as it is, unique or not, which is why ensureUniqueIndex checks the state
// first.
void createIndex(TDatabase &db, const TTableDef &t, const TIndexDef &ix, bool unique)
{
    db.ExecDirect(QStringLiteral("create %1index if not exists %2 on %3 (%4)")
                      .arg(unique ? QStringLiteral("unique ") : QString(), indexName(t, ix), quoted(db, t.Name),
                           joinQuoted(db, ix.Columns)));
}

enum class TIndexState { Missing, Plain, Unique };

// Looks the index up by name in the engine's catalogue. PostgreSQL's indisunique is a boolean
// while SQLite's unique column is an integer, so both types are read. No row found means Missing.
TIndexState indexState(TDatabase &db, const TTableDef &t, const QString &name)
{
    TMemDataSet ds;
    if (isPg(db))
        db.OpenQuery(QStringLiteral("select i.indisunique from (pg_index i inner join pg_class c on "
                                    "c.oid=i.indexrelid) inner join pg_namespace n on n.oid=c.relnamespace where "
                                    "c.relname=:n and n.nspname=current_schema()"),
                     {DBParam(QStringLiteral("n"), name)}, ds);
    else
        db.OpenQuery(QStringLiteral("select \"unique\" from pragma_index_list(:t) where name=:n"),
                     {DBParam(QStringLiteral("t"), t.Name), DBParam(QStringLiteral("n"), name)}, ds);
    if (ds.IsEmpty())
        return TIndexState::Missing;
    const QVariant unique = ds.ValueAt(0, 0);
    return (unique.typeId() == QMetaType::Bool ? unique.toBool() : VariantToInt(unique) != 0) ? TIndexState::Unique
                                                                                               : TIndexState::Plain;
}

// The rows that share the columns of a unique index, one text each: the
// index's own naming of them, else the shared values and how many rows hold
// them.
QStringList duplicateRows(TDatabase &db, const TTableDef &t, const TIndexDef &ix)
{
    TMemDataSet ds;
    QStringList out;
    // The table's own query yields (what, holder) pairs ordered by what, and consecutive rows with
    // the same first value are merged. For example, (A,x), (A,y), (B,z) gives "A: x, y" and "B:
    // z".
    if (!ix.DuplicatesSql.isEmpty()) {
        db.OpenQuery(ix.DuplicatesSql, {}, ds);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            const QString what = ds.ValueAt(r, 0).toString();
            const QString holder = ds.ValueAt(r, 1).toString();
            if (r > 0 && ds.ValueAt(r - 1, 0).toString() == what)
                out.last() += QStringLiteral(", ") + holder;
            else
                out << what + QStringLiteral(": ") + holder;
        }
        return out;
    }
    // Rows with a NULL in any indexed column are left out, because both engines let NULLs repeat
    // under a unique index.
    QStringList present;
    for (const QString &c : ix.Columns)
        present << quoted(db, c) + QStringLiteral(" is not null");
    const QString columns = joinQuoted(db, ix.Columns);
    // Groups by the index columns and keeps only groups of two or more rows; the count comes in
    // the column after them.
    db.OpenQuery(QStringLiteral("select %1, count(*) from %2 where %3 group by %1 having count(*)>1")
                     .arg(columns, quoted(db, t.Name), present.join(QStringLiteral(" and "))),
                 {}, ds);
    const int n = ix.Columns.size();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < n; ++c)
            values << ix.Columns[c] + QLatin1Char('=') + ds.ValueAt(r, c).toString();
        // For example, an index on Code with two rows holding 01 gives "Code=01 (2)".
        out << QStringLiteral("%1 (%2)").arg(values.join(QStringLiteral(", ")), ds.ValueAt(r, n).toString());
    }
    return out;
}

// A unique index of a table that already existed: made, in place of a plain
// index of the same name, only while no two rows share its columns. Else
// the plain index stays (tried again at the next run) and the rows are
// named in Notes: an upgrade never drops a user's rows.
void ensureUniqueIndex(TDatabase &db, const TTableDef &t, const TIndexDef &ix, QStringList &notes)
{
    const QString name = indexName(t, ix);
    const TIndexState state = indexState(db, t, name);
    // An index that is already unique needs nothing, and the duplicate query is not run.
    if (state == TIndexState::Unique)
        return;
    const QStringList rows = duplicateRows(db, t, ix);
    if (!rows.isEmpty()) {
        // A missing index is still created, as a plain one, so the columns stay indexed while the
        // duplicates remain.
        if (state == TIndexState::Missing)
            createIndex(db, t, ix, false);
        notes << QStringLiteral("唯一索引%1(%2)暂不能建立, 重复的记录:\r\n%3").arg(name, t.Name, rows.join(QStringLiteral("\r\n")));
        return;
    }
    // The plain index must be dropped before the unique one of the same name is created; otherwise
    // create index if not exists would find the name taken and keep the index plain.
    if (state == TIndexState::Plain)
        db.ExecDirect(QStringLiteral("drop index %1").arg(name));
    createIndex(db, t, ix, true);
}

// A new right for every operator holding the rights After and Also (none:
// After alone), placed right after After in the operator's rights string
// (the order of the rights list); an operator holding it already is left
// alone.
void grantRightAfter(TDatabase &db, int after, int also, int granted)
{
    // Rights are matched as comma-bounded tokens, so 103 cannot match inside 1036. A right is
    // found only when a comma stands on each side of it.
    const auto token = [](int right) { return QStringLiteral(",%1,").arg(right); };
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select LoginId, Rights from [operator]"), {}, ds);
    for (int i = 0; i < ds.RecordCount(); ++i) {
        QString rights = ds.ValueAt(i, 1).toString();
        const qsizetype at = rights.indexOf(token(after));
        // An operator is skipped when they lack the After right, when Also is required (also > 0)
        // but absent, or when the right has already been granted.
        if (at < 0 || (also > 0 && !rights.contains(token(also))) || rights.contains(token(granted)))
            continue;
        // The new token is inserted just past the end of the After token.
        rights.insert(at + token(after).size(), token(granted));
        db.ExecSql(QStringLiteral("update [operator] set Rights=:Rights where LoginId=:LoginId"),
                   {DBParam(QStringLiteral("Rights"), rights), DBParam(QStringLiteral("LoginId"), ds.ValueAt(i, 0))});
    }
}

// The purchase summary has a right of its own now (1037); whoever could open
// it before, with the arrival report right (1036), keeps it.
void grantPurchaseSummaryRight(TDatabase &db) { grantRightAfter(db, 1036, 0, 1037); }

// The invoice match list has a right of its own (1074), for whoever holds
// the invoice report right (1068) and the purchase summary right (1037).
void grantInvoiceMatchRight(TDatabase &db) { grantRightAfter(db, 1068, 1037, 1074); }

// The supplier scorecard has a right of its own (1075), for whoever may open
// the purchase summary (1037).
void grantSupplierScoreRight(TDatabase &db) { grantRightAfter(db, 1037, 0, 1075); }

// Steps for changes that adding missing tables and columns cannot express,
// by the version they bring the database to.
const QList<std::pair<int, std::function<void(TDatabase &)>>> &migrations()
{
    // Each step runs at most once per upgrade, in list order, when the stored version is below the
    // step's number; EnsureSchema applies the condition.
    static const QList<std::pair<int, std::function<void(TDatabase &)>>> steps{{3, fillLabelCaptions},
                                                                                       {6, grantPurchaseSummaryRight},
                                                                                       {7, StartIdCounters},
                                                                                       {9, grantInvoiceMatchRight},
                                                                                       {10, grantSupplierScoreRight}};
    return steps;
}

} // namespace

// Lists each table name followed by its column names, as spelled in the definitions. Names shared
// by several tables, such as Id, appear once per table.
QStringList SchemaIdentifiers()
{
    QStringList names;
    for (const TTableDef &t : SchemaTables()) {
        names << t.Name;
        for (const TColumnDef &c : t.Columns)
            names << c.Name;
    }
    return names;
}

int StoredSchemaVersion(TDatabase &db)
{
    // No keyvalue table, or no version row in it, gives 0, the same as a database with no stored
    // version.
    if (!existingTables(db).contains(QStringLiteral("keyvalue")))
        return 0;
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select Vint from keyvalue where KeyId=:Id"),
                 {DBParam(QStringLiteral("Id"), kSchemaVersionKey)}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

void EnsureSchema(TDatabase &db)
{
    // The version is read and checked before the transaction starts, so a database newer than the
    // program is refused with nothing written.
    const int stored = StoredSchemaVersion(db);
    if (stored > SchemaVersion())
        throw EDatabaseError(QStringLiteral("数据库版本(%1)比程序新(%2),请升级程序.").arg(stored).arg(SchemaVersion()));
    // Every change below, including the version row, is committed only by the Commit call at the
    // end.
    TTransaction transaction(db);
    const QStringList tables = existingTables(db);
    QStringList notes;
    // Tables come in SchemaTables order, referenced tables first, so each foreign key of a new
    // table points at a table that already exists.
    for (const TTableDef &t : SchemaTables()) {
        const bool existed = tables.contains(t.Name.toLower());
        // Seed rows go only into a table this run created, never into an existing one.
        if (!existed) {
            db.ExecDirect(createTableSql(db, t));
            for (const QVariantMap &seed : t.SeedRows)
                insertSeedRow(db, t, seed);
        } else {
            // Existing tables only gain missing columns. Columns are compared lower-cased and are
            // never altered or dropped.
            const QSet<QString> columns = existingColumns(db, t.Name);
            for (const TColumnDef &c : t.Columns)
                if (!columns.contains(c.Name.toLower()))
                    db.ExecDirect(QStringLiteral("alter table %1 add column %2").arg(quoted(db, t.Name), columnSql(db, t, c)));
        }
        for (const TIndexDef &ix : t.Indexes) {
            // A unique index on a table that already existed may meet rows that break it, so it
            // goes through ensureUniqueIndex. On a new table, or for a plain index, create index
            // if not exists is enough.
            if (ix.Unique && existed)
                ensureUniqueIndex(db, t, ix, notes);
            else
                createIndex(db, t, ix, ix.Unique);
        }
    }
    createFunctions(db);
    // Steps run only when a version was stored: a database at 0 gets none. For example, stored 6
    // runs steps 7, 9 and 10 in that order.
    for (const auto &[version, step] : migrations())
        if (version > stored && stored > 0)
            step(db);
    const TDBParameters params{DBParam(QStringLiteral("Vint"), SchemaVersion()),
                               DBParam(QStringLiteral("KeyId"), kSchemaVersionKey)};
    // Updates the version row, and inserts it when the update reports no row changed.
    if (db.ExecSql(QStringLiteral("update keyvalue set Vint=:Vint where KeyId=:KeyId"), params) == 0)
        db.ExecSql(QStringLiteral("insert into keyvalue(KeyId, Vint) values (:KeyId, :Vint)"), params);
    transaction.Commit();
    // The duplicate notes are shown only once the commit has succeeded.
    if (!notes.isEmpty())
        ShowMsg(QStringLiteral("数据库中有重复的记录, 以下唯一索引暂时没有建立; 请删除多余的记录, 下次启动程序(或运行 "
                               "xiangbo-admin init)时再建立.\r\n")
                + notes.join(QStringLiteral("\r\n")));
}

// An existing path returns true without being opened or checked. Otherwise the folder is created,
// and an empty file is written, closed and limited to the owner's read and write permissions.
bool CreateEmbeddedFile(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (info.exists())
        return true;
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("不能创建目录: %1").arg(info.absolutePath());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("不能创建数据库文件: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString EmbeddedConnectionString(const QString &path)
{
    // The path passes through ConnStrValue before it is placed after Data Source.
    return QStringLiteral("Provider=QSQLITE;Data Source=%1;").arg(ConnStrValue(path));
}
