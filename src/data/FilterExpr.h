#pragma once

#include "data/ColumnStore.h"

#include <QString>
#include <QVariant>
#include <memory>

class TMemDataSet;

// A row filter of an in-memory data set, evaluated in code. It is built
// either from the filter texts the screens use (F like '%x%', F = null,
// F <> null, F=5, joined by and/or, with not and parentheses) or directly
// through the builders below, which take user text as a value, never as
// filter syntax.
class TFilterExpr {
public:
    using Row = TRowRef;
    virtual ~TFilterExpr() = default;
    virtual bool Matches(const Row &row) const = 0;
    // Whether every row this filter keeps is also kept by Wider (a search
    // text that contains the previous one): the data set then looks only at
    // the rows Wider kept. False when not known.
    virtual bool Narrows(const TFilterExpr &wider) const
    {
        (void)wider;
        return false;
    }

    using Ptr = std::shared_ptr<const TFilterExpr>;

    // Parses a filter text against the fields of a data set. Throws
    // EDatabaseError on a syntax error or an unknown field.
    static Ptr Parse(const QString &text, const TMemDataSet &dataSet);

    // SQL LIKE with % and _ (case-insensitive).
    static Ptr Like(int fieldIndex, const QString &pattern);
    // The field's text contains Text (case-insensitive; % and _ are literal).
    static Ptr Contains(int fieldIndex, const QString &text);
    // The field's text starts with Text.
    static Ptr StartsWith(int fieldIndex, const QString &text);
    static Ptr Equals(int fieldIndex, const QVariant &value);
    static Ptr IsNull(int fieldIndex);
    static Ptr Not(Ptr expr);
    static Ptr And(Ptr left, Ptr right); // either may be null: the other one
    static Ptr Or(Ptr left, Ptr right);
};

// Case-insensitive SQL LIKE match of Text against Pattern (% and _).
bool LikeMatch(const QString &text, const QString &pattern);
