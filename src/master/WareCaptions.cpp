/*
 * Resolves a goods label name to its caption. A caption loaded into CommonSettings.Captions wins.
 * Otherwise a built-in table supplies one, and any other label gets its own name with "v" in
 * front.
 */
#include "master/WareCaptions.h"

#include "session/CommonSettings.h"

#include <QHash>

namespace {

const QHash<QString, QString> &initialCaptions()
{
    // A function-local static, built on first use. Only the listed labels have built-in captions;
    // S08 to S11 and F01 to F05 fall through to the "v" form.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("WareS01"), QStringLiteral("货号")},      {QStringLiteral("WareS02"), QStringLiteral("品名")},
        {QStringLiteral("WareS03"), QStringLiteral("助查码")},    {QStringLiteral("WareS04"), QStringLiteral("规格")},
        {QStringLiteral("WareS05"), QStringLiteral("品牌")},      {QStringLiteral("WareS06"), QStringLiteral("封装")},
        {QStringLiteral("WareS07"), QStringLiteral("条码")},      {QStringLiteral("WareS12"), QStringLiteral("基本单位")},
        {QStringLiteral("WareColorLabel"), QStringLiteral("颜色")}, {QStringLiteral("WareSizeLabel"), QStringLiteral("材料")},
        {QStringLiteral("WarePropLabel"), QStringLiteral("图号")},
    };
    return captions;
}

} // namespace

QString WareCaption(const QString &labelName)
{
    // A loaded caption overrides a built-in one for the same label.
    const auto loaded = CommonSettings.Captions.constFind(labelName);
    if (loaded != CommonSettings.Captions.cend())
        return loaded.value();
    // Free slots read "vWareS08", "vWareF01", ... until the labels load.
    return initialCaptions().value(labelName, QStringLiteral("v") + labelName);
}
