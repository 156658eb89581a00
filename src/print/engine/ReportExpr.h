#pragma once

#include "print/engine/MemoView.h"

#include <QList>
#include <QString>
#include <QVariant>

class TField;

// The bracket expressions of memo and barcode texts, parsed once per text:
//   ds."Field" (also <ds."Field">)   a field of the data set's current row;
//                                    the data set "u" is the print variables;
//                                    a data set name may hold spaces
//   [[X]] in a text                  the literal text [X]
//   Name                             a print variable (unknown: the name)
//   Page, TotalPages, Line, Date, Time  (Page#, TotalPages#, Line# alike)
//   SUM(<ds."Field">[,Band[,Flags]]) also COUNT, AVG, MIN, MAX: over the rows
//                                    of the band's range (group, page, report);
//                                    Flags 2: a running total from the first row
class TReportExpr {
public:
    enum class Kind { Literal, Field, Variable, Page, TotalPages, Line, Date, Time, Aggregate, Invalid };
    enum class Func { Sum, Count, Avg, Min, Max };

    Kind ExprKind = Kind::Literal;
    QString Text; // Literal: the text; else the expression as written
    QString DataSet;
    QString Field;
    Func Function = Func::Sum;
    QString BandName; // second argument of an aggregate, or COUNT(Band)
    int Flags = 0; // third argument of an aggregate
    static constexpr int RunningTotal = 2;

    // Splits a text into literals and bracket expressions.
    // With AllowExpressions false the whole text is one literal.
    static QList<TReportExpr> ParseText(const QString &text, bool allowExpressions = true);
    // One expression without its brackets.
    static TReportExpr Parse(const QString &expr);

    // The text of a value under a memo's display format; Field (may be null)
    // gives the default format of a data field's value.
    static QString FormatValue(const QVariant &value, TMemoView::FormatKind kind, const QString &format,
                               const TField *field = nullptr);
};
