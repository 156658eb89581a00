/*
 * Holds the number display formats and the screen settings as globals, and refills them in
 * LoadCommonSettings.
 */
#include "session/CommonSettings.h"

#include "session/Company.h"
#include "session/Globals.h"
#include "data/KeyValue.h"
#include "data/Labels.h"

QString QtyFormat = QStringLiteral("0.00000000");
QString PriceFormat = QStringLiteral("0.00000000");
const QString MoneyFormat = QStringLiteral("0.00");
TCommonSettings CommonSettings;

QString DecimalFormat(int decimals)
{
    // Negative counts are clamped to none: 3 gives "0.000", while 0 and -1 both give "0.".
    return QStringLiteral("0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

void LoadCommonSettings()
{
    // A missing key reads as 0, so its format becomes "0.".
    QtyFormat = DecimalFormat(TKeyValue::GetValueDef(SettingKey::QtyDecimals, 0));
    PriceFormat = DecimalFormat(TKeyValue::GetValueDef(SettingKey::PriceDecimals, 0));

    // The program's settings in memory when they exist, so start-up reads
    // the table once; a set of its own otherwise (tools, tests).
    TKeyValue2 own;
    TKeyValue2 &options = Options ? *Options : own;
    // Ints is cleared only here; the keys read later are added to the same table.
    CommonSettings.Ints.clear();
    for (int key : {19, 20})
        CommonSettings.Ints.insert(key, options.GetInt(key));

    const TLabels labels;
    CommonSettings.Captions.clear();
    for (const QString &name : TLabels::WareLabelNames() + TLabels::ClientLabelNames())
        CommonSettings.Captions.insert(name, labels.GetLabel(name));

    Company.LoadCompany();

    for (int key : {2015, 2037, 2038, SettingKey::SaleWareSearchItem})
        CommonSettings.Ints.insert(key, options.GetInt(key));
    CommonSettings.Bool2040 = options.GetBool(2040);
}
