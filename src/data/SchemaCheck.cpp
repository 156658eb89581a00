/*
 * Classifies a connected database using catalogue reads alone, before anything writes to it.
 * DatabaseStateProblem then turns the two refusing states into a message that names the database.
 * Empty and Program let the program go on.
 */
#include "data/SchemaCheck.h"

#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Schema.h"

namespace
{

QStringList tableNames(TDatabase &db)
{
    TMemDataSet ds;
    if (db.Dialect() == TSqlDialect::Postgres)
        db.OpenQuery(
            QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema()"), {},
            ds);
    else
        db.OpenQuery(QStringLiteral(
                         "select name from sqlite_master where type='table' and name not like 'sqlite!_%' escape '!'"),
                     {}, ds);
    QStringList names;
    for (int i = 0; i < ds.RecordCount(); ++i)
        names << ds.ValueAt(i, 0).toString().toLower();
    return names;
}

} // namespace

TDatabaseState InspectDatabase(TDatabase &db)
{
    // The checks run in order: no tables gives Empty; tables without a stored version give
    // Foreign, even when operator exists; a versioned database lacking operator gives
    // NoOperatorTable.
    const QStringList tables = tableNames(db);
    if (tables.isEmpty())
        return TDatabaseState::Empty;
    if (StoredSchemaVersion(db) <= 0)
        return TDatabaseState::Foreign;
    if (!tables.contains(QStringLiteral("operator")))
        return TDatabaseState::NoOperatorTable;
    return TDatabaseState::Program;
}

QString DatabaseStateProblem(TDatabaseState state, const TDatabase &db)
{
    const TConnectionSettings s = TDatabase::ParseConnectionString(db.ConnectionString());
    // The name shown is the Database setting for MS SQL connections and the Data Source otherwise.
    const QString name = db.IsMsSql() ? s.Database : s.DataSource;
    switch (state) {
    case TDatabaseState::Foreign:
        return QStringLiteral("%1 不是本系统的数据库(其中有别的表,却没有本系统的版本信息),程序没有改动它.\r\n"
                              "请选择本系统的数据库,或者一个新的数据库文件.")
            .arg(name);
    case TDatabaseState::NoOperatorTable:
        return QStringLiteral("数据库 %1 中缺少操作员表(operator),程序不能在这个数据库上运行.\r\n"
                              "请管理员用 xiangbo-admin init 修复数据库后再启动.")
            .arg(name);
    case TDatabaseState::Empty:
    case TDatabaseState::Program:
        break;
    }
    // Empty and Program have no problem, so the text is empty for them.
    return QString();
}
