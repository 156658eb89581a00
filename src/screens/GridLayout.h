#pragma once

#include <QList>
#include <QString>

class TMemDataSet;

// One column of a grid as its stored layout sees it.
struct TLayoutColumn {
    QString FieldName;
    bool Visible = true;
    int Width = 0;
};

// The grid layout text kept per screen in syscols: one "Field=TrueWidth" (or
// "FalseWidth") line per column, in column order ("Code=True75").
class TGridLayout {
public:
    // One column per visible field of the data set, in field order, with the
    // field's display width.
    static QList<TLayoutColumn> DefaultColumns(const TMemDataSet &dataSet);

    // The layout text of Columns, hidden ones included.
    static QString LayoutText(const QList<TLayoutColumn> &columns);

    // Applies a layout text: each column named in the text takes its
    // visibility and width, then the named columns are moved to their line's
    // position, from the last line to the first. A damaged line stops the
    // work there and leaves Columns as they are at that moment; the result is
    // false then. An empty text changes nothing.
    static bool Apply(QList<TLayoutColumn> &columns, const QString &text);

    // The stored text of a layout id ("" when none is stored).
    static QString Read(int layoutId);
    // Stores the text under the layout id (update when a row exists, else insert).
    static void Write(int layoutId, const QString &text);
};
