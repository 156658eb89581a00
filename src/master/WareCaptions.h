#pragma once

#include <QString>

// The caption of a goods field label ("WareS01" ... "WareS12", "WareF01" ...
// "WareF05", "WareColorLabel", "WareSizeLabel", "WarePropLabel"): the user's
// caption once the labels are loaded (LoadCommonSettings), before that the
// built-in one ("货号", "品名", ...; "vWareS08" for the free slots).
QString WareCaption(const QString &labelName);

// The storage-location caption, which is not a label.
inline QString LocationCaption() { return QStringLiteral("货位"); }
