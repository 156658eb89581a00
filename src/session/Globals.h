#pragma once

#include <QString>

class TKeyValue2;
class TPickListSet;

// The global objects of the project layer. Company and CurOperator are
// objects of their own units; these two are created by InitGlobals (after
// the data-access layer) and destroyed by DoneGlobals.
extern TKeyValue2 *Options;     // the keyvalue settings in memory
extern TPickListSet *PickLists; // the pick lists in memory

// Program-wide date and time formats: shown and written as text this way.
inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The layers in start-up order: the data-access layer (when not yet there),
// then Company cleared, Options, PickLists and CurOperator emptied.
void InitGlobals();
// Frees Options and PickLists, then the data-access layer.
void DoneGlobals();
