/*
 * Shared helpers for the engine classes: lookup and checking of parameters by name, a Qt
 * connection name for each engine object, and the field types that a result's columns load into.
 * Before binding, an engine calls CheckParamsUsed, then ParamValue for each parameter of the
 * statement.
 */
#include "data/SqlEngine.h"

#include "data/Exceptions.h"
#include "data/MemDataSet.h"

#include <QAtomicInt>

const QVariant &ParamValue(const TDBParameters &params, const TxDBParameters &blobs,
                           const QString &name, QByteArray *blob, bool *isBlob)
{
    // Blob matches return this object, so the returned reference stays valid after the call.
    static const QVariant null;
    for (const TDBParameter &p : params) { // exact spelling first: the common case
        if (p.Name == name) {
            *isBlob = false;
            return p.Value;
        }
    }
    // This second pass ignores case, so a statement's "id" takes a value supplied as "ID".
    for (const TDBParameter &p : params) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
            *isBlob = false;
            return p.Value;
        }
    }
    for (const TxDBParameter &b : blobs) {
        if (b.Name.compare(name, Qt::CaseInsensitive) == 0) {
            *isBlob = true;
            *blob = b.Stream;
            return null;
        }
    }
    throw EDatabaseError(QStringLiteral("参数 %1 没有值").arg(name), EDatabaseError::Kind::Parameter);
}

void CheckParamsUsed(const TAdaptedSql &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    auto check = [&](const QString &name) {
        // The exact test runs first; the case-insensitive scan runs only when it fails.
        if (!sql.UniqueParams.contains(name) && !sql.UniqueParams.contains(name, Qt::CaseInsensitive))
            throw EDatabaseError(QStringLiteral("参数 %1 不存在").arg(name), EDatabaseError::Kind::Parameter);
    };
    for (const TDBParameter &p : params)
        check(p.Name);
    for (const TxDBParameter &b : blobs)
        check(b.Name);
}

QString UniqueConnectionName(const QString &prefix)
{
    // The counter is atomic, so engines created on different threads get distinct numbers: prefix
    // "p" yields "p-0", then "p-1".
    static QAtomicInt counter;
    return QStringLiteral("%1-%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
}

QSqlDatabase NamedConnection(const QString &name, const QString &driver)
{
    // An existing connection is fetched without opening it.
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase::addDatabase(driver, name);
}

std::vector<TFieldType> TargetTypes(const TMemDataSet &target, const std::vector<int> &targets)
{
    std::vector<TFieldType> types(targets.size(), TFieldType::String);
    for (size_t c = 0; c < targets.size(); ++c)
        if (targets[c] >= 0)
            types[c] = target.Fields(targets[c])->DataType;
    return types;
}
