/*
 * Builds the plan line set from the shared leading fields and the note field only.
 */
#include "purchasing/plan/PlandlSet.h"

TPlandlSet::TPlandlSet(QObject *owner) : TBilldlSetOf<RPlandl>(owner)
{
    AddLeadingFields();
    AddNoteField();
    Finish();
}
