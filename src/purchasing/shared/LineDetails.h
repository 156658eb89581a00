#pragma once

#include "data/Field.h"
#include "data/QuerySet.h"

#include <QString>
#include <QVariant>

namespace Tracking {
class TConditions;
}

// One document line (Line, a line record) with its document's header
// (MastId is the document's Id): who dealt with which supplier, when.
template <class Line>
struct RLineDetail : Line {
    QString Code;
    QString OldCode;
    QVariant BizDate;
    int DeptId = 0;
    QString DeptName;
    int SupplierId = 0;
    QString SupplierName;
    int BuymanId = 0;
    QString BuymanName;
    QString Note; // the document's note
    QString CataCode;
    QString CataName;
};

// The lines of one kind of supplier document with their document's header,
// the goods and the plan and application numbers behind them: the shared
// columns, conditions, record and catalogue filter of the line lists. A
// list states its own columns between the shared ones (the Add...Columns
// groups, called in the order shown), its conditions and its statement.
class TLineDetails : public TQuerySet {
    Q_OBJECT
public:
    TField *IdFld;
    TField *CodeFld;
    TField *OldCodeFld;
    TField *BizDateFld;
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *SupplierIdFld;
    TField *SupplierNameFld;
    TField *BuymanIdFld;
    TField *BuymanNameFld;
    TField *NoteFld;
    TField *dlIdFld;
    TField *WareIdFld;
    TField *CataCodeFld;
    TField *CataNameFld;
    TField *WareSFld[12];
    TField *WareColorFld;
    TField *WareSizeFld;
    TField *WarePropFld;
    TField *QtyFld;
    TField *PriceFld;
    TField *FundFld;
    TField *dlNoteFld;
    TField *PlanCodeFld;
    TField *AppCodeFld;

    // The catalogue filter on the loaded rows ("sys-all" or empty: none;
    // "sys-classed"; "sys-nulled"; else the code and its sub-catalogues).
    void FilterByCatalogue(const QString &code);

protected:
    explicit TLineDetails(QObject *owner);

    // The captions a list gives its header columns.
    struct THeadCaptions {
        bool IdShown;
        int OldCodeSize;
        QString OldCode;
        QString BizDate;
        QString Buyman;
    };
    // The shared columns in groups. "ID", "编号", the document's own number,
    // its date, the department, supplier and buyer (Ids hidden):
    void AddHeadColumns(const THeadCaptions &captions);
    // The document's note with its caption and the line's Id (hidden):
    void AddNoteColumns(const QString &noteCaption);
    // The goods' catalogue (the code hidden) and the goods Id (hidden):
    void AddCatalogueColumns();
    void AddWareIdColumn();
    // The goods texts, colour, size and property, "数量", "单价", "金额":
    void AddGoodsColumns();
    // "细表备注":
    void AddLineNoteColumn();
    // The number of a document behind the line ("计划号", ...).
    TField *AddCodeColumn(const char *name, const char *caption);

    // " and ..." conditions on the document m: its date from Begin to End,
    // its supplier, department and buyer.
    static void AddHeadConditions(Tracking::TConditions &c, const TField *begin, const TField *end,
                                  const TField *supplier, const TField *dept, const TField *buyman);
    // The goods d.WareId, the catalogue branch (CataColumn: the catalogue's
    // code) and, with no goods chosen, the goods code, name and look-up code
    // containing WareS[0..2].
    static void AddGoodsConditions(Tracking::TConditions &c, const TField *wareId, const QString &cataColumn,
                                   const TField *cataCode, TField *const *wareS);

    // An Id field's value, 0 for NULL.
    static int IdOf(const TField *f) { return f->IsNull() ? 0 : f->AsInteger(); }

    // The shared columns of the current row into R; false (R untouched)
    // when there is none.
    template <class Line>
    bool ReadCurrent(RLineDetail<Line> &r) const
    {
        if (!dataSet_->Active() || dataSet_->IsEmpty())
            return false;
        r.MastId = IdOf(IdFld);
        r.Code = CodeFld->AsString();
        r.OldCode = OldCodeFld->AsString();
        r.BizDate = BizDateFld->Value();
        r.DeptId = IdOf(DeptIdFld);
        r.DeptName = DeptNameFld->AsString();
        r.SupplierId = IdOf(SupplierIdFld);
        r.SupplierName = SupplierNameFld->AsString();
        r.BuymanId = IdOf(BuymanIdFld);
        r.BuymanName = BuymanNameFld->AsString();
        r.Note = NoteFld->AsString();
        r.CataCode = CataCodeFld->AsString();
        r.CataName = CataNameFld->AsString();
        r.dlId = IdOf(dlIdFld);
        r.WareId = IdOf(WareIdFld);
        for (int i = 0; i < 12; ++i)
            r.WareS[i] = WareSFld[i]->AsString();
        r.WareColor = WareColorFld->AsString();
        r.WareSize = WareSizeFld->AsString();
        r.WareProp = WarePropFld->AsString();
        r.Qty = QtyFld->Value();
        r.Price = PriceFld->Value();
        r.Fund = FundFld->Value();
        r.dlNote = dlNoteFld->AsString();
        r.PlanCode = PlanCodeFld->AsString();
        r.AppCode = AppCodeFld->AsString();
        return true;
    }
};
