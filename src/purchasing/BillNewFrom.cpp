/*
 * Fills a copied document header so that it opens as a new, unsaved document, and works out the
 * quantities that are still open on upstream lines.
 */
#include "purchasing/BillNewFrom.h"

#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"

void BillNewFrom::Stamp(RBillHead &head)
{
    const QDateTime now = Database->ServerNow();
    head.Id = 0;
    head.Code.clear();
    head.BizDate = QDateTime(now.date(), QTime(0, 0));
    head.BillTime = now;
    head.CheckTime = QVariant();
    head.Billman = CurOperator.LoginId;
    head.Checkman.clear();
}

QVariant BillNewFrom::Remaining(const QVariant &qty, const QVariant &done)
{
    // The difference is rounded to the decimals of the quantity format: 10 ordered and 3.5 done
    // gives 6.5.
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), FormatDecimals(QtyFormat));
}
