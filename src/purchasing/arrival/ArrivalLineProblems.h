#pragma once

#include "data/Utf8.h"

#include <QString>

// The refusals of the lines of a document whose lines each point at one
// arrival line (the quality check, the invoice): no lines at all, or two
// lines on the same arrival line, every ordered pair of positions counted
// from 1 (so each pair is named twice).
template <class Lines>
QString ArrivalLineProblems(const Lines &lines)
{
    if (lines.isEmpty())
        return S("\r\n明细不能为空,至少需要添加一条记录");
    QString message;
    for (int i = 0; i < lines.size(); ++i)
        for (int j = 0; j < lines.size(); ++j)
            if (i != j && lines[i].BuydlId == lines[j].BuydlId)
                message += S("\r\n明细第 %1 行与第 %2 行的记录重复.").arg(i + 1).arg(j + 1);
    return message;
}
