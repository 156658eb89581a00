/*
 * Adds typed fields to a where row through its AddFieldDef, one field per call, so the row's
 * fields follow the order of the calls. The paired helpers build both field names from one stem.
 */
#include "purchasing/shared/ConditionFields.h"

#include "data/CustomWhere.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"

TField *TConditionFields::Date(const char *name) const
{
    return where_.AddFieldDef(TFieldType::DateTime, S(name), 0, true, QString());
}

TField *TConditionFields::Key(const char *name) const
{
    return where_.AddFieldDef(TFieldType::Integer, S(name), 0, true, QString());
}

TField *TConditionFields::Text(const char *name, int size) const
{
    return where_.AddFieldDef(TFieldType::String, S(name), size, true, QString());
}

TField *TConditionFields::Flag(const char *name) const
{
    return where_.AddFieldDef(TFieldType::Boolean, S(name), 0, true, QString());
}

void TConditionFields::Period(TField *&begin, TField *&end) const
{
    begin = Date("BeginDate");
    end = Date("EndDate");
}

void TConditionFields::KeyAndName(const char *of, TField *&id, TField *&name, int nameSize) const
{
    // The names join the stem and a suffix: KeyAndName("Supplier", ...) adds SupplierId and then
    // SupplierName.
    id = where_.AddFieldDef(TFieldType::Integer, S(of) + S("Id"), 0, true, QString());
    name = where_.AddFieldDef(TFieldType::String, S(of) + S("Name"), nameSize, true, QString());
}

void TConditionFields::CodeAndName(const char *of, TField *&code, TField *&name) const
{
    code = where_.AddFieldDef(TFieldType::String, S(of) + S("Code"), 50, true, QString());
    name = where_.AddFieldDef(TFieldType::String, S(of) + S("Name"), 50, true, QString());
}

void TConditionFields::WareTexts(TField **fields, int count) const
{
    // Fields must hold at least Count slots; slot i gets the i-th goods text name from
    // WareTextName.
    for (int i = 0; i < count; ++i)
        fields[i] = where_.AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
}
