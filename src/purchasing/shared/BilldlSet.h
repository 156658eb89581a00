#pragma once

#include "data/ZqClientDataSet.h"
#include "purchasing/shared/BillRecord.h"

// The lines of a document in its editor: the common line fields of every
// document type, and the normalisation of a row before it is posted
// (NormaliseBillLine). A type's set adds its own fields between
// AddLeadingFields and AddNoteField, or after them, and calls Finish.
class TBilldlSet : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TBilldlSet(QObject *owner = nullptr);

    TField *dlIdFld = nullptr;
    TField *MastIdFld = nullptr;
    TField *WareIdFld = nullptr;
    TField *WareSFld[12] = {}; // WareS01 ... WareS12, read-only
    TField *WareColorFld = nullptr;
    TField *WareSizeFld = nullptr;
    TField *WarePropFld = nullptr;
    TField *QtyFld = nullptr;
    TField *PriceFld = nullptr;
    TField *FundFld = nullptr; // read-only, computed
    TField *dlNoteFld = nullptr;

protected:
    // dlId, MastId, WareId, the goods texts, the three attributes, Qty,
    // Price and Fund: AddKeyFields (dlId, MastId) then AddWareFields (the
    // rest), for a type whose own fields sit between them.
    void AddLeadingFields();
    void AddKeyFields();
    void AddWareFields();
    void AddNoteField();
    // Creates the empty table and installs the normalisation.
    void Finish();

    // The common fields of the current row, and the same written into it
    // (the set must be editing).
    void ReadLine(RBillLine &line) const;
    void WriteLine(const RBillLine &line);

    // Runs before a row is posted; types with more to compute extend it.
    virtual void NormaliseRow();
};

// The line set of a document without lines (other payables): an empty
// table, so that the editor machinery has lines to point at and none to
// save.
class TNoLinesSet : public TBilldlSet {
    Q_OBJECT
public:
    explicit TNoLinesSet(QObject *owner = nullptr);

    QList<RBillLine> AsDatas() const { return {}; }
    void SetAsDatas(const QList<RBillLine> &) {}
};
