/*
 * Checks and sets up the PostgreSQL login roles of a shared database. GrantWorkstation first vets
 * the role with roleProblem. Then, inside one transaction, it grants connect, schema usage, the
 * four row rights on each table of SchemaTables and usage on each sequence of the current schema.
 * If the role could still create objects afterwards, it throws before Commit. WorkstationRoles
 * lists the roles that already read the schema's tables, and OwnerProblem says whether the
 * connected login may create or upgrade the schema; both give an empty result on other dialects,
 * while GrantWorkstation throws.
 */
#include "data/ServerRoles.h"

#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"

namespace ServerRoles {

namespace {

// A role name inside a statement (names cannot be bound): quoted, a quote doubled.
QString identifier(const QString &name)
{
    // Names are spliced into the statement text, so an embedded double quote is doubled: a"b
    // becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Runs a one-value query whose only parameter is :Role.
QVariant value(TDatabase &db, const QString &sql, const QString &role)
{
    return db.QueryValue(sql, {DBParam(QStringLiteral("Role"), role)});
}

// Collects the first column of each row as text; a query with no rows gives an empty list.
QStringList column(TDatabase &db, const QString &sql)
{
    TMemDataSet ds;
    db.OpenQuery(sql, {}, ds);
    QStringList values;
    for (int i = 0; i < ds.RecordCount(); ++i)
        values << ds.ValueAt(i, 0).toString();
    return values;
}

void checkServer(TDatabase &db)
{
    // Every later query reads PostgreSQL catalogs, so any other dialect is refused here with an
    // EDatabaseError.
    if (db.Dialect() != TSqlDialect::Postgres)
        throw EDatabaseError(QStringLiteral("只有数据库服务器(PostgreSQL)上的数据库才有登陆角色."));
}

// Why Role must not be a workstation role; empty when it may.
QString roleProblem(TDatabase &db, const QString &role)
{
    // A blank or whitespace-only name is refused before any catalog query is made.
    if (role.trimmed().isEmpty())
        return QStringLiteral("没有给出工作站的登陆角色.");
    TMemDataSet ds;
    // Returns one row of four booleans: superuser, same role as the connected login, owner of the
    // current database, and owner of some table in the current schema.
    db.OpenQuery(QStringLiteral("select rolsuper, rolname=current_user, "
                                "exists(select 1 from pg_database where datname=current_database() "
                                "and datdba=r.oid), "
                                "exists(select 1 from pg_tables where schemaname=current_schema() "
                                "and tableowner=r.rolname) "
                                "from pg_roles r where rolname=:Role"),
                 {DBParam(QStringLiteral("Role"), role)}, ds);
    // No row means pg_roles has no role of that name.
    if (ds.IsEmpty())
        return QStringLiteral("服务器上没有登陆角色 %1,请先创建它(create role ... login password ...).").arg(role);
    if (ds.ValueAt(0, 0).toBool())
        return QStringLiteral("%1 是超级用户,可以做任何事,不能作为工作站的登陆角色.").arg(role);
    // Any of the last three columns is enough to refuse the role.
    if (ds.ValueAt(0, 1).toBool() || ds.ValueAt(0, 2).toBool() || ds.ValueAt(0, 3).toBool())
        return QStringLiteral("%1 是数据库或其中表的所有者,不能作为工作站的登陆角色;请另建一个角色.").arg(role);
    return QString();
}

} // namespace

void GrantWorkstation(TDatabase &db, const QString &role)
{
    checkServer(db);
    const QString problem = roleProblem(db, role);
    if (!problem.isEmpty())
        throw EDatabaseError(problem);
    // The quoted role is built once and reused in every grant and revoke below.
    const QString who = identifier(role);
    // All grants and revokes up to Commit run in this transaction; the CREATE check below throws
    // before Commit is reached.
    TTransaction transaction(db);
    db.ExecDirect(QStringLiteral("grant connect on database %1 to %2")
                      .arg(identifier(db.QueryValue(QStringLiteral("select current_database()")).toString()), who));
    db.ExecDirect(QStringLiteral("grant usage on schema %1 to %2")
                      .arg(identifier(db.QueryValue(QStringLiteral("select current_schema()")).toString()), who));
    for (const TTableDef &table : SchemaTables()) {
        // Lowered because a quoted identifier must match the stored name exactly.
        const QString name = identifier(table.Name.toLower());
        // Revoking first leaves exactly the four row rights granted on the next line, whatever the
        // role held before.
        db.ExecDirect(QStringLiteral("revoke all on table %1 from %2").arg(name, who));
        db.ExecDirect(QStringLiteral("grant select, insert, update, delete on table %1 to %2").arg(name, who));
    }
    // Sequences are read from the catalog rather than from SchemaTables, so sequences made for
    // serial columns are covered too.
    const QStringList sequences = column(
        db, QStringLiteral("select sequencename from pg_sequences where schemaname=current_schema() order by 1"));
    for (const QString &sequence : sequences) {
        db.ExecDirect(QStringLiteral("revoke all on sequence %1 from %2").arg(identifier(sequence), who));
        db.ExecDirect(QStringLiteral("grant usage, select on sequence %1 to %2").arg(identifier(sequence), who));
    }
    // A right given to everyone would let the role change the schema after all.
    if (value(db, QStringLiteral("select has_schema_privilege(:Role, current_schema(), 'CREATE') or "
                                 "has_database_privilege(:Role, current_database(), 'CREATE')"),
              role)
            .toBool())
        throw EDatabaseError(QStringLiteral("登陆角色 %1 可以在这个数据库中建表(权限来自 PUBLIC 或其他角色),不能作为工作站的登陆角色.\r\n"
                                            "请数据库所有者执行: revoke create on schema public from public; "
                                            "revoke create on database ... from public;")
                                 .arg(role));
    transaction.Commit();
}

// Empty on the embedded engine, where there are no roles.
QStringList WorkstationRoles(TDatabase &db)
{
    if (db.Dialect() != TSqlDialect::Postgres)
        return {};
    // Any table of the schema: a table made again (a repaired operator
    // table) has no grants yet.
    return column(db, QStringLiteral("select distinct r.rolname from pg_class c cross join aclexplode(c.relacl) a "
                                     "join pg_roles r on r.oid=a.grantee join pg_namespace n on n.oid=c.relnamespace "
                                     "where n.nspname=current_schema() and c.relkind='r' "
                                     "and a.privilege_type='SELECT' and a.grantee<>c.relowner and not r.rolsuper "
                                     "order by 1"));
}

QString OwnerProblem(TDatabase &db)
{
    if (db.Dialect() != TSqlDialect::Postgres)
        return QString();
    // Read only so it can be named in the message.
    const QString login = db.QueryValue(QStringLiteral("select current_user")).toString();
    // The tables there are: the login must own them (or be a member of the owner role).
    const QString owner = db.QueryValue(QStringLiteral("select tableowner from pg_tables where schemaname=current_schema() "
                                                       "and not pg_has_role(current_user, tableowner, 'USAGE') "
                                                       "order by tablename limit 1"))
                              .toString();
    if (!owner.isEmpty())
        return QStringLiteral("登陆角色 %1 不是数据库中表的所有者(所有者是 %2),不能创建或升级数据库.\r\n"
                              "请用所有者的登陆名运行 xiangbo-admin init.")
            .arg(login, owner);
    // The two-argument form checks the current user's CREATE right on the current schema.
    if (!db.QueryValue(QStringLiteral("select has_schema_privilege(current_schema(), 'CREATE')")).toBool())
        return QStringLiteral("登陆角色 %1 不能在这个数据库中建表,不能创建或升级数据库.\r\n"
                              "请用数据库所有者的登陆名运行 xiangbo-admin init.")
            .arg(login);
    return QString();
}

} // namespace ServerRoles
