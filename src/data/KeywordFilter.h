#pragma once

#include <QString>

class TMemDataSet;

// The search box of the list screens: keeps the rows whose field FieldName
// contains Text. An empty text or an unknown field removes the filter. The
// text is a value, never filter syntax, so quotes and percent signs in it
// match themselves.
void ApplyKeywordFilter(TMemDataSet &ds, const QString &fieldName, const QString &text);
