/*
 * Plan lines carry only the common leading and note fields, so both list methods map rows straight
 * through ReadLine and WriteLine.
 */
#include "purchasing/PlandlSet.h"

TPlandlSet::TPlandlSet(QObject *owner) : TBilldlSet(owner)
{
    AddLeadingFields();
    AddNoteField();
    Finish();
}

RPlandls TPlandlSet::AsDatas()
{
    return ReadRows<RPlandl>([this] {
        RPlandl line;
        ReadLine(line);
        return line;
    });
}

void TPlandlSet::SetAsDatas(const RPlandls &lines)
{
    WriteRows(lines, [this](const RPlandl &line) { WriteLine(line); });
}
