#pragma once

#include <QString>

// The next document code of a table: Prefix + yymm of the server clock + a
// sequence of at least four digits, restarting at 0001 every month. After
// 9999 the sequence goes on with five digits; the largest sequence is taken
// by number, not as text. A largest code whose sequence is not a number
// makes the save fail with EDatabaseError.
QString GetNewCode(const QString &prefix, const QString &table);
