#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TBuySumSet;

// The seven summary objects in the order the screen offers them.
namespace BuySumObjects
{

enum TObject { Day, Month, Supplier, Dept, Buyman, Ware, Catalogue, Count };

// A new set of the object, owned by Owner.
TBuySumSet *Make(TObject object, QObject *owner);
// The object's word on the administrator's command line: "day", "month",
// "supplier", "department", "buyer", "ware", "catalogue".
QString KeyOf(TObject object);
QStringList Keys();
// The object of a command-line word; Count when there is none.
TObject FromKey(const QString &key);

} // namespace BuySumObjects
