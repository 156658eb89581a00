#pragma once

#include "print/engine/XmlElement.h"

#include <QColor>
#include <QString>

// Attribute texts of the template file: numbers in their shortest exact
// form, Booleans as "True"/"False", colours as the file's integer colour
// (blue in the high byte, red in the low one; clNone for "no colour").
// Files written on systems with a decimal comma hold "26,45671" where
// others hold "26.45671"; both read the same.

// 1 unit of position and size = 1/96 inch, the designer's pixel.
constexpr double UnitsPerMm = 96.0 / 25.4;
constexpr int ColorNone = 0x1FFFFFFF;
constexpr int ColorDefault = 0x20000000;

QString NumText(double value);
double ParseNum(const QString &text, double fallback = 0);
// A whole number, also when written with decimals ("8,0").
int ParseInt(const QString &text, int fallback = 0);
QString BoolText(bool value);
bool ParseBool(const QString &text);
// Invalid QColor for ColorNone and ColorDefault; a negative value is a
// system colour (0xFF0000nn, nn its index), drawn in its usual default.
QColor ColorFromInt(int value);
QColor ParseColor(const QString &text);
int ColorToInt(const QColor &color);

// The attributes of one element as read from a file, and as the engine
// wrote them right after reading. Saving compares the two: an attribute
// whose value was not edited is written back in its original text (decimal
// comma, system colour, the file's own spelling), one the file did not have
// is left out while it keeps the value it was read with.
struct TAttrOrigin {
    TXmlAttrs Read;
    TXmlAttrs Normal;

    void Clear()
    {
        Read.clear();
        Normal.clear();
    }
    // Written: the attributes as the engine writes them now.
    TXmlAttrs Merge(const TXmlAttrs &written) const;
};
