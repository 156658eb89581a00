/*
 * Builds the condition row of a goods search by declaring its ten fields in order, each with a
 * type, a size and a caption, and then calling Init once all of them exist; the catalogue and Id
 * fields carry no caption, the text fields a fixed one or the one WareCaption or LocationCaption
 * supplies.
 */
#include "master/WareWhere.h"

#include "master/WareCaptions.h"

TWareWhere::TWareWhere(QObject *owner) : TCustomWhere(owner)
{
    IdFld = AddFieldDef(TFieldType::Integer, QStringLiteral("Id"), 0, true, QString());
    // ClassId and CataCode are texts, not numbers, so they can hold the "sys-" codes as well as a
    // catalogue code.
    ClassIdFld = AddFieldDef(TFieldType::String, QStringLiteral("ClassId"), 50, true, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, QStringLiteral("CataCode"), 50, true, QString());
    LookIdFld = AddFieldDef(TFieldType::String, QStringLiteral("LookId"), 50, true, QStringLiteral("助查码"));
    WareCodeFld = AddFieldDef(TFieldType::String, QStringLiteral("WareCode"), 50, true, QStringLiteral("货号"));
    WareNameFld = AddFieldDef(TFieldType::String, QStringLiteral("WareName"), 50, true, WareCaption(QStringLiteral("WareS02")));
    PartNoFld = AddFieldDef(TFieldType::String, QStringLiteral("WarePartNo"), 200, true, WareCaption(QStringLiteral("WareS04")));
    PackageFld = AddFieldDef(TFieldType::String, QStringLiteral("WarePackage"), 50, true, WareCaption(QStringLiteral("WareS06")));
    BarCodeFld = AddFieldDef(TFieldType::String, QStringLiteral("WareBarcode"), 50, true, WareCaption(QStringLiteral("WareS07")));
    LocationFld = AddFieldDef(TFieldType::String, QStringLiteral("WareLocation"), 50, true, LocationCaption());
    // Runs after the last definition, so it sees the whole field list.
    Init();
}
