/*
 * Sets or clears a contains filter on one field of a TMemDataSet; an inactive dataset is left as
 * it is.
 */
#include "data/KeywordFilter.h"

#include "data/FilterExpr.h"
#include "data/MemDataSet.h"

void ApplyKeywordFilter(TMemDataSet &ds, const QString &fieldName, const QString &text)
{
    if (!ds.Active())
        return;
    const TField *field = ds.FindField(fieldName);
    if (text.isEmpty() || !field) {
        ds.SetFiltered(false);
        ds.SetFilterExpr(nullptr);
        return;
    }
    // The expression is set before filtering is switched on. An off filter just stores it, and the
    // following SetFiltered(true) rebuilds the view once.
    ds.SetFilterExpr(TFilterExpr::Contains(field->Index(), text));
    ds.SetFiltered(true);
}
