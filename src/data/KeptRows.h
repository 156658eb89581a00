#pragma once

#include <QString>

class TMemDataSet;

// The rows of a list read whole, kept when the list closes, so that opening
// it again while its tables are as they were needs no second read (a few
// hundred thousand goods take a second or more). One set of rows per name;
// they are given back only under the change marker they were read under
// (TablesChangeMarker), and freed when not taken back within KeepFor.
// Main thread only.
namespace KeptRows {

constexpr int KeepForMs = 10 * 60 * 1000;

// Keeps the rows of From (From is left closed) under Name, read under
// Marker; rows kept before under Name are freed. Nothing without an
// application object, an empty marker or an inactive From.
void Keep(const QString &name, const QString &marker, TMemDataSet &from);
// Moves the rows kept under Name into Target (whose sort and filter apply)
// when they were read under Marker; otherwise frees them and returns false.
bool Take(const QString &name, const QString &marker, TMemDataSet &target);
bool Holds(const QString &name);
void Drop(const QString &name);

} // namespace KeptRows
