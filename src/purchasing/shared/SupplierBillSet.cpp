/*
 * Builds the condition rows and list columns that supplier documents share. Each where-class
 * constructor registers its fields, so every Fld pointer is set before the Add...Conditions
 * methods read it. Those methods append " and ..." clauses with bound values to a
 * Tracking::TConditions that the caller owns. TSupplierBillSet only adds columns, leaving each
 * derived list to state its own statement.
 */
#include "purchasing/shared/SupplierBillSet.h"

#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

TSupplierBillWhere::TSupplierBillWhere(QObject *owner) : TBillWhere(owner)
{
    SupplierIdFld = AddKey("SupplierId");
    SupplierNameFld = AddText("SupplierName");
}

TSupplierGoodsWhere::TSupplierGoodsWhere(QObject *owner) : TSupplierBillWhere(owner)
{
    DeptIdFld = AddKey("DeptId");
    DeptNameFld = AddText("DeptName");
    BuymanIdFld = AddKey("BuymanId");
    BuymanNameFld = AddText("BuymanName");
    WareIdFld = AddKey("WareId");
    AddWareTexts();
    CodeFld = AddText("Code");
    PlanCodeFld = AddText("PlanCode");
    AppdlIdFld = AddKey("AppdlId");
    PlandlIdFld = AddKey("PlandlId");
    CataCodeFld = AddText("CataCode");
    CataNameFld = AddText("CataName");
}

void TSupplierGoodsWhere::AddPartyConditions(Tracking::TConditions &c) const
{
    AddDays(c, S("m.BizDate"));
    c.Key(S("m.SupplierId"), SupplierIdFld->Value());
    c.Key(S("m.DeptId"), DeptIdFld->Value());
    c.Key(S("m.BuymanId"), BuymanIdFld->Value());
}

void TSupplierGoodsWhere::AddGoodsConditions(Tracking::TConditions &c) const
{
    c.CatalogueOfWare(S("d.WareId"), CataCodeFld->Value());
    // A goods Id of 1 or more skips the texts entirely, because the chosen goods is the caller's
    // condition; 0 or NULL lets the texts narrow the goods instead.
    if (WareIdFld->AsInteger() >= 1)
        return;
    for (int i = 0; i < 3; ++i) {
        const QString text = WareSFld[i]->AsString();
        // Each non-blank text adds its own condition, so two texts must both match. The arg call
        // puts the column name in %1 and a literal "%1" in %2, which Bound then fills with the
        // parameter; the text "ab" binds "%ab%", matched literally.
        if (!text.trimmed().isEmpty())
            c.Bound(S("d.WareId in (select Id from ware where %1 like %2 escape '!')")
                        .arg(QLatin1String(kWareTextColumns[i]), S("%1")),
                    QLatin1Char('%') + Tracking::LikePrefix(text));
    }
}

TSupplierBillSet::TSupplierBillSet(QObject *owner) : TBillListSet(owner) {}

void TSupplierBillSet::AddSupplierColumns(const QString &caption)
{
    AddNamedKey("Supplier", 50, caption, SupplierIdFld, SupplierNameFld);
}

void TSupplierBillSet::AddLineSums(TField *&count, TField *&qty, TField *&fund)
{
    count = AddInteger("DetailCount", S("种数"));
    qty = AddNumber("Qty", S("数量"));
    fund = AddNumber("Fund", S("金额"), S("#.00"));
}
