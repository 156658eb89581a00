#pragma once

#include <QHash>
#include <QString>

// Number display formats: quantities and unit prices with the decimals of
// settings keys 6 and 7, amounts always with two. Before the settings are
// loaded the first two show eight decimals.
extern QString QtyFormat;
extern QString PriceFormat;
extern const QString MoneyFormat;

// The format "0." followed by Decimals zeros ("0." alone for none).
QString DecimalFormat(int decimals);

// Settings read at start-up for the screens: integer keys 5, 19, 20, 2015,
// 2037, 2038 and the boolean key 2040, and the captions of the goods and
// client labels.
struct TCommonSettings {
    QHash<int, int> Ints;
    bool Bool2040 = false;
    QHash<QString, QString> Captions;

    // The caption of a label name; the name itself when it has none.
    QString Caption(const QString &name) const { return Captions.value(name, name); }
};
extern TCommonSettings CommonSettings;

// Loads formats, settings, label captions and the company record, in that
// order; run at start-up and after the options dialog.
void LoadCommonSettings();
