/*
 * Keeps one operator's warehouse rights. LoadRights reads the operator's Houses text once and
 * stores it together with the login Id. Allowed then answers from that text without the database,
 * so LoadRights must run first.
 */
#include "master/HouseRightSet.h"

#include "session/Operator.h"

#include <QRegularExpression>

THouseRightSet::THouseRightSet(QObject *owner) : TRecordSet(owner) {}

void THouseRightSet::LoadRights(const QString &loginId)
{
    loginId_ = loginId;
    OpenSql(QStringLiteral("select Houses from [operator] where LoginId=:LoginId"),
            {DBParam(QStringLiteral("LoginId"), loginId)});
    // A missing operator or a null Houses gives an empty text, which Allowed treats as no
    // restriction.
    houses_ = FirstValue().toString();
}

bool THouseRightSet::Allowed(int houseId, TRequest request) const
{
    // Only PutIn and TakeOut are restricted; every other request is allowed.
    if (request != PutIn && request != TakeOut)
        return true;
    // The superuser login is matched without regard to case.
    if (loginId_.compare(TOperator::SuperUser, Qt::CaseInsensitive) == 0 || houses_.trimmed().isEmpty())
        return true;
    // Entries are read one by one: a plain substring search would find
    // "1.1." inside "21.1." and grant warehouse 1 by mistake.
    static const QRegularExpression entry(QStringLiteral("(\\d+)\\.(\\d)\\."));
    for (auto it = entry.globalMatch(houses_); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Each entry is a warehouse number, a dot, a one-digit request and a dot: "3.1.3.2."
        // allows warehouse 3 for requests 1 and 2, and nothing else.
        if (m.captured(1).toInt() == houseId && m.captured(2).toInt() == int(request))
            return true;
    }
    return false;
}
