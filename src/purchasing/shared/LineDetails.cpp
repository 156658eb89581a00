/*
 * Declares the columns of a line-detail query in head, note, catalogue, goods and line-note
 * blocks, and turns a finder's condition fields into Tracking conditions. Head conditions name the
 * header through the alias m, and goods conditions name the lines through d and the goods through
 * w, so the statement must use those aliases. FilterByCatalogue applies a catalogue filter to the
 * open data set.
 */
#include "purchasing/shared/LineDetails.h"

#include "data/Field.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

TLineDetails::TLineDetails(QObject *owner) : TQuerySet(owner) {}

void TLineDetails::AddHeadColumns(const THeadCaptions &captions)
{
    // Captions supplies the Id's flag, the old code's size and several captions; the key columns
    // of department, supplier and buyman pass false where their name columns pass true.
    IdFld = AddField(TFieldType::Integer, S("Id"), -1, captions.IdShown, S("ID"));
    CodeFld = AddField(TFieldType::String, S("Code"), 20, true, S("编号"));
    OldCodeFld = AddField(TFieldType::String, S("OldCode"), captions.OldCodeSize, true, captions.OldCode);
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), -1, true, captions.BizDate);
    DeptIdFld = AddField(TFieldType::Integer, S("DeptId"), -1, false, QString());
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = AddField(TFieldType::Integer, S("SupplierId"), -1, false, QString());
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    BuymanIdFld = AddField(TFieldType::Integer, S("BuymanId"), -1, false, QString());
    BuymanNameFld = AddField(TFieldType::String, S("BuymanName"), 50, true, captions.Buyman);
}

void TLineDetails::AddNoteColumns(const QString &noteCaption)
{
    NoteFld = AddField(TFieldType::String, S("Note"), 50, true, noteCaption);
    dlIdFld = AddField(TFieldType::Integer, S("dlId"), -1, false, QString());
}

void TLineDetails::AddCatalogueColumns()
{
    CataCodeFld = AddField(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddField(TFieldType::String, S("CataName"), 50, true, S("货品类别"));
}

void TLineDetails::AddWareIdColumn() { WareIdFld = AddField(TFieldType::Integer, S("WareId"), -1, false, QString()); }

void TLineDetails::AddGoodsColumns()
{
    for (int i = 0; i < 12; ++i) {
        const QString name = WareTextName(i);
        WareSFld[i] = AddField(TFieldType::String, name, 50, true, WareCaption(name));
    }
    WareColorFld = AddField(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddField(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddField(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    QtyFld = AddField(TFieldType::Float, S("Qty"), -1, true, S("数量"));
    QtyFld->DisplayFormat = QtyFormat;
    PriceFld = AddField(TFieldType::Float, S("Price"), -1, true, S("单价"));
    PriceFld->DisplayFormat = PriceFormat;
    FundFld = AddField(TFieldType::Float, S("Fund"), -1, true, S("金额"));
    // Fund uses a fixed two-decimal format here, while Qty and Price take the session's formats.
    FundFld->DisplayFormat = S("0.00");
}

void TLineDetails::AddLineNoteColumn() { dlNoteFld = AddField(TFieldType::String, S("dlNote"), 50, true, S("细表备注")); }

TField *TLineDetails::AddCodeColumn(const char *name, const char *caption)
{
    return AddField(TFieldType::String, S(name), 20, true, S(caption));
}

void TLineDetails::AddHeadConditions(Tracking::TConditions &c, const TField *begin, const TField *end,
                                     const TField *supplier, const TField *dept, const TField *buyman)
{
    // Each field's value is passed on as it stands, so TConditions decides what to do with an
    // empty date, supplier, department or buyman.
    c.DateFrom(S("m.BizDate"), begin->Value());
    c.DateTo(S("m.BizDate"), end->Value());
    c.Key(S("m.SupplierId"), supplier->Value());
    c.Key(S("m.DeptId"), dept->Value());
    c.Key(S("m.BuymanId"), buyman->Value());
}

void TLineDetails::AddGoodsConditions(Tracking::TConditions &c, const TField *wareId, const QString &cataColumn,
                                      const TField *cataCode, TField *const *wareS)
{
    c.Key(S("d.WareId"), wareId->Value());
    c.Catalogue(cataColumn, cataCode->Value());
    // The first three goods texts are searched only when no goods Id is chosen: when IdOf gives
    // below 1, e.g. 0, each text adds a Contains on its w. column; with WareId 42 only the key
    // condition applies.
    if (IdOf(wareId) < 1)
        for (int i = 0; i < 3; ++i)
            c.Contains(S("w.") + QLatin1String(kWareTextColumns[i]), wareS[i]->Value());
}

void TLineDetails::FilterByCatalogue(const QString &code)
{
    // Does nothing while the data set is closed; otherwise the filter matches the code against the
    // CataCode column, located by its index.
    if (dataSet_->Active())
        Tracking::ApplyFilter(*dataSet_, Tracking::CatalogueFilter(CataCodeFld->Index(), code));
}
