/*
 * Defines the common line fields of a document editor's line set and the hook that normalises a
 * row before it is posted. A derived set calls the field-adding steps in the order of its columns,
 * then Finish, which creates the table and installs the BeforePost hook. ReadLine and WriteLine
 * move the shared fields between the current row and an RBillLine.
 */
#include "purchasing/shared/BilldlSet.h"

#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "session/CommonSettings.h"

TBilldlSet::TBilldlSet(QObject *owner) : TZqClientDataSet(owner) {}

void TBilldlSet::AddLeadingFields()
{
    AddKeyFields();
    AddWareFields();
}

void TBilldlSet::AddKeyFields()
{
    dlIdFld = AddFieldDef(TFieldType::Integer, S("dlId"), 0, false, QString());
    MastIdFld = AddFieldDef(TFieldType::Integer, S("MastId"), 0, false, QString());
}

void TBilldlSet::AddWareFields()
{
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    // Each of the twelve goods texts takes its name from WareTextName and its caption from the
    // goods labels, and is read-only.
    for (int i = 0; i < 12; ++i) {
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
        WareSFld[i]->ReadOnly = true;
    }
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    QtyFld = AddFieldDef(TFieldType::Float, S("Qty"), 0, true, S("数量"));
    PriceFld = AddFieldDef(TFieldType::Float, S("Price"), 0, true, S("单价"));
    FundFld = AddFieldDef(TFieldType::Float, S("Fund"), 0, true, S("金额"));
    QtyFld->DisplayFormat = QtyFormat;
    PriceFld->DisplayFormat = PriceFormat;
    FundFld->DisplayFormat = MoneyFormat;
    // Fund is read-only for input; NormaliseRow sets it on every post.
    FundFld->ReadOnly = true;
}

void TBilldlSet::AddNoteField() { dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("备注")); }

void TBilldlSet::Finish()
{
    CreateDataSet();
    // The hook captures this and calls the virtual NormaliseRow, so a derived type's override runs
    // on every post of this set.
    dataSet_->BeforePost = [this](TMemDataSet &) { NormaliseRow(); };
}

void TBilldlSet::NormaliseRow()
{
    QVariant qty = QtyFld->Value();
    QVariant price = PriceFld->Value();
    QVariant fund;
    // Fund goes in empty; whatever NormaliseBillLine leaves in the three values is written back,
    // so Qty and Price may change as well.
    NormaliseBillLine(qty, price, fund);
    QtyFld->SetValue(qty);
    PriceFld->SetValue(price);
    FundFld->SetValue(fund);
}

void TBilldlSet::ReadLine(RBillLine &line) const
{
    // Reads dlNoteFld like every other field, so a set that never called AddNoteField must not use
    // ReadLine or WriteLine.
    line.dlId = dlIdFld->AsInteger();
    line.MastId = MastIdFld->AsInteger();
    line.WareId = WareIdFld->AsInteger();
    for (int i = 0; i < 12; ++i)
        line.WareS[i] = WareSFld[i]->AsString();
    line.WareColor = WareColorFld->AsString();
    line.WareSize = WareSizeFld->AsString();
    line.WareProp = WarePropFld->AsString();
    line.Qty = QtyFld->Value();
    line.Price = PriceFld->Value();
    line.Fund = FundFld->Value();
    line.dlNote = dlNoteFld->AsString();
}

void TBilldlSet::WriteLine(const RBillLine &line)
{
    dlIdFld->SetValue(line.dlId);
    MastIdFld->SetValue(line.MastId);
    WareIdFld->SetValue(line.WareId);
    for (int i = 0; i < 12; ++i)
        WareSFld[i]->SetValue(line.WareS[i]);
    WareColorFld->SetValue(line.WareColor);
    WareSizeFld->SetValue(line.WareSize);
    WarePropFld->SetValue(line.WareProp);
    QtyFld->SetValue(line.Qty);
    PriceFld->SetValue(line.Price);
    FundFld->SetValue(line.Fund);
    dlNoteFld->SetValue(line.dlNote);
}

TNoLinesSet::TNoLinesSet(QObject *owner) : TBilldlSet(owner)
{
    // Only dlId and MastId exist here; no goods, quantity or note fields are added.
    AddKeyFields();
    Finish();
}
