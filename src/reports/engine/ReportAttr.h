#pragma once

#include <QColor>
#include <QString>

// Attribute texts of the template file: numbers in their shortest exact
// form, Booleans as "True"/"False", colours as the file's integer colour
// (blue in the high byte, red in the low one; clNone for "no colour").

// 1 unit of position and size = 1/96 inch, the designer's pixel.
constexpr double UnitsPerMm = 96.0 / 25.4;
constexpr int ColorNone = 0x1FFFFFFF;

QString NumText(double value);
double ParseNum(const QString &text, double fallback = 0);
QString BoolText(bool value);
bool ParseBool(const QString &text);
// Invalid QColor for ColorNone.
QColor ColorFromInt(int value);
int ColorToInt(const QColor &color);
