#pragma once

#include <QString>

// Formats a number with a display format of the forms the system uses:
// "0.00", ",0.00", "#,##0.00", "0." (no decimals), "0.####" (optional
// decimals). A comma anywhere in the integer part turns on thousands
// separators. Rounding is half away from zero on the decimal value.
QString FormatFloat(const QString &format, double value);

// Rounds half away from zero to the given number of decimals, on the value as
// written in decimal (2.675 -> 2.68), not on its binary approximation.
double RoundTo(double value, int decimals);

// The number of decimals a format such as "0.000" shows (mandatory ones).
int FormatDecimals(const QString &format);
