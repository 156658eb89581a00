#pragma once

#include "purchasing/shared/BilldlSet.h"

#include <QList>

// The line set of one document type with its line record Line: the record
// conversions every editor and store use, on the type's ReadAs / WriteAs
// (the common fields through ReadLine / WriteLine, then its own).
template <class Line>
class TBilldlSetOf : public TBilldlSet
{
  public:
    using TBilldlSet::TBilldlSet;

    // Every row as a line record, in row order.
    QList<Line> AsDatas()
    {
        return ReadRows<Line>([this] {
            Line line;
            ReadAs(line);
            return line;
        });
    }
    // Replaces every row by Lines; the first row is current.
    void SetAsDatas(const QList<Line> &lines)
    {
        WriteRows(lines, [this](const Line &line) { WriteAs(line); });
    }
    // The current row as a line (a cleared line when empty).
    Line AsData() const
    {
        Line line;
        if (dataSet_->Active() && !dataSet_->IsEmpty())
            ReadAs(line);
        return line;
    }
    // Appends Line as a new row and posts it; the new row is current.
    void AppendLine(const Line &line)
    {
        dataSet_->Append();
        WriteAs(line);
        dataSet_->Post();
    }

  protected:
    // The current row into Line, and Line into the current row (the set is
    // editing).
    virtual void ReadAs(Line &line) const = 0;
    virtual void WriteAs(const Line &line) = 0;
};
