/*
 * Names the goods texts a line carries and builds the select fragment that reads them; besides,
 * rounds a line's figures to the configured formats and turns keys and stored dates into the
 * values the store and the screens use.
 */
#include "purchasing/shared/BillRecord.h"

#include "data/Field.h"
#include "data/FormatFloat.h"
#include "session/CommonSettings.h"

const char *const kWareTextColumns[12] = {"Code",    "Name", "LookId", "PartNo", "Brand", "Package",
                                          "Barcode", "S08",  "S09",    "S10",    "S11",   "Unit"};

QString WareTextName(int index) { return QStringLiteral("WareS%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

QString WareTextSelect()
{
    // Built on the first call only; later calls return the same text.
    static const QString text = [] {
        QStringList parts;
        for (int i = 0; i < 12; ++i)
            parts << QStringLiteral("w.%1 as %2").arg(QLatin1String(kWareTextColumns[i]), WareTextName(i));
        return parts.join(QStringLiteral(", "));
    }();
    return text;
}

namespace {

// Formatting with a format and reading the text back is rounding to its decimals.
double roundToFormat(double value, const QString &format) { return RoundTo(value, FormatDecimals(format)); }

} // namespace

void NormaliseBillLine(QVariant &qty, QVariant &price, QVariant &fund)
{
    const double q = VariantToDouble(qty);
    const double p = VariantToDouble(price);
    // A quantity or price of 0 is left as given, so a NULL stays NULL.
    if (q != 0.0)
        qty = roundToFormat(q, QtyFormat);
    if (p != 0.0)
        price = roundToFormat(p, PriceFormat);
    // Fund is the rounded quantity times the rounded price; a product of 0, a missing price
    // included, becomes NULL.
    const double f = roundToFormat(VariantToDouble(qty) * VariantToDouble(price), MoneyFormat);
    fund = f == 0.0 ? QVariant() : QVariant(f);
}

// Any id below 1 becomes NULL, so the column never holds 0 or -1.
QVariant KeyOrNull(int id) { return id >= 1 ? QVariant(id) : QVariant(); }

QString StoredDateText(const QVariant &value) { return value.isNull() ? QString() : DateTimeToText(value.toDateTime()); }
