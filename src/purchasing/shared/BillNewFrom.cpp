/*
 * Carries out the plain steps of making a document from others: stamping a head as new by the
 * database clock, quantities left and whether any remain, rounded to the quantity format, and
 * copying goods onto a line.
 */
#include "purchasing/shared/BillNewFrom.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "master/WareSet.h"
#include "session/CommonSettings.h"
#include "session/Operator.h"

void BillNewFrom::Stamp(RBillHead &head)
{
    // The server clock dates new documents alike on every workstation; BizDate keeps only its day.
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
    // Example: with a two-decimal quantity format, 10 less 3.333 gives 6.67.
    return RoundTo(VariantToDouble(qty) - VariantToDouble(done), FormatDecimals(QtyFormat));
}

bool BillNewFrom::HasQtyLeft(const QVariant &left)
{
    return RoundTo(VariantToDouble(left), FormatDecimals(QtyFormat)) > 0;
}

void BillNewFrom::SetWare(RBillLine &line, const RWare &ware)
{
    line.WareId = ware.Id;
    // The order is that of kWareTextColumns, from the goods code in WareS01 to the unit in
    // WareS12.
    const QString texts[12] = {ware.Code,    ware.Name, ware.LookId, ware.PartNo, ware.Brand, ware.Package,
                               ware.Barcode, ware.S08,  ware.S09,    ware.S10,    ware.S11,   ware.Unit};
    for (int i = 0; i < 12; ++i)
        line.WareS[i] = texts[i];
}
