#pragma once

#include "support/TestDatabase.h"

#include <QString>

// A database from before an arrival line could be inspected and invoiced
// only once, still holding lines covered twice: the upgrade leaves plain
// indexes where a new database has unique ones (Schema), so the rows a
// fixture needs can be written. Run as the database's owner.
inline void AllowArrivalLinesCoveredTwice()
{
    for (const char *table : {"buinvfrmdl", "buqualifrmdl"}) {
        const QString name = QStringLiteral("ix_%1_buydlid").arg(QLatin1String(table));
        TTestDatabase::Current()->ExecAsOwner(QStringLiteral("drop index %1").arg(name));
        TTestDatabase::Current()->ExecAsOwner(
            QStringLiteral("create index %1 on %2 (BuydlId)").arg(name, QLatin1String(table)));
    }
}
