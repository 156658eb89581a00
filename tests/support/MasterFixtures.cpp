/*
 * Inserts master rows for tests through one generic routine. AddRow builds an insert statement
 * from a column-to-value map, binds every value as a named parameter, and picks the Id itself when
 * it is given 0. The typed helpers only fold their fixed columns (Name, Code, catalogue numbers,
 * class) into the caller's extra map before calling it. A fixed column therefore overrides a key
 * of the same name in More.
 */
#include "support/MasterFixtures.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"

namespace master {

int AddRow(const QString &table, int id, const QVariantMap &values)
{
    // The new Id is one above the table's largest, for example max 7 gives 8; a result with no row
    // gives 1.
    if (id == 0) {
        TMemDataSet ds;
        Database->OpenQuery(QStringLiteral("select max(Id) from %1").arg(table), {}, ds);
        id = (ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0))) + 1;
    }
    QStringList columns{QStringLiteral("Id")};
    QStringList params{QStringLiteral(":Id")};
    TDBParameters bound{DBParam(QStringLiteral("Id"), id)};
    // Each map key becomes both a column name and a parameter ":Key", so keys must be column
    // names; columns and params are filled in one pass and stay aligned.
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        params << QLatin1Char(':') + it.key();
        bound << DBParam(it.key(), it.value());
    }
    Database->ExecSql(QStringLiteral("insert into %1(%2) values (%3)")
                          .arg(table, columns.join(QLatin1String(", ")), params.join(QLatin1String(", "))),
                      bound);
    return id;
}

namespace {

// More is taken by value so the caller's map stays unchanged; insert replaces an existing key, so
// the fixed value wins.
QVariantMap with(QVariantMap more, const QString &column, const QVariant &value)
{
    more.insert(column, value);
    return more;
}

} // namespace

int AddDepartment(const QString &name, int id, const QVariantMap &more)
{
    return AddRow(QStringLiteral("departments"), id, with(more, QStringLiteral("Name"), name));
}

int AddEmployee(const QString &name, int id, const QVariantMap &more)
{
    return AddRow(QStringLiteral("employee"), id, with(more, QStringLiteral("Name"), name));
}

int AddSupplier(const QString &name, int id, const QVariantMap &more)
{
    return AddRow(QStringLiteral("supplier"), id, with(more, QStringLiteral("Name"), name));
}

int AddPlanType(const QString &name, int id)
{
    return AddRow(QStringLiteral("buplantype"), id, {{QStringLiteral("Name"), name}});
}

int AddOrderType(const QString &name, int id)
{
    return AddRow(QStringLiteral("buordertype"), id, {{QStringLiteral("Name"), name}});
}

int AddCatalogue(const QString &code, const QString &name, int slfId, int prtId, int id, const QVariantMap &more)
{
    QVariantMap values = more;
    values.insert(QStringLiteral("Code"), code);
    values.insert(QStringLiteral("Name"), name);
    values.insert(QStringLiteral("SlfId"), slfId);
    values.insert(QStringLiteral("PrtId"), prtId);
    return AddRow(QStringLiteral("wareclass"), id, values);
}

int AddWare(const QString &code, const QString &name, int classId, int id, const QVariantMap &more)
{
    QVariantMap values = more;
    values.insert(QStringLiteral("Code"), code);
    values.insert(QStringLiteral("Name"), name);
    // ClassId 0 stores null rather than a class 0.
    values.insert(QStringLiteral("ClassId"), classId ? QVariant(classId) : QVariant());
    return AddRow(QStringLiteral("ware"), id, values);
}

} // namespace master
