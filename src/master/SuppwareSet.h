#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"

// One goods line a supplier supplies, with the supplier's and the goods'
// texts for showing it. WareS01 ... WareS12 are the goods Code, Name,
// LookId, PartNo, Brand, Package, Barcode, S08, S09, S10, S11 and Unit.
struct RSuppware {
    int Id = 0;
    int SupplierId = 0;
    int WareId = 0;
    QString SuppName;
    QString SuppLinkman;
    QString SuppMobile;
    QString SuppTel;
    QString SuppFax;
    QString SuppAddr;
    QString SuppCredits;
    QString WareS[12];
    QVariant Price;    // null when not agreed
    QVariant TaxPrice; // null when not agreed
    QString Notes;
};

// The conditions of TSuppwareSet::OpenWhere: one row, an empty field is no
// condition.
class TSuppwareWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TSuppwareWhere(QObject *owner = nullptr);

    TField *SupplierIdFld;
    TField *SuppNameFld;
    TField *SuppCreditsFld;
    TField *WareIdFld;
    TField *WareSFld[5]; // WareS01 ... WareS05
};

// The goods suppliers supply (table suppwares) with the supplier's and the
// goods' columns.
class TSuppwareSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TSuppwareSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *SupplierIdFld;
    TField *SuppNameFld;
    TField *SuppLinkmanFld;
    TField *SuppMobileFld;
    TField *SuppTelFld;
    TField *SuppFaxFld;
    TField *SuppAddrFld;
    TField *SuppCreditsFld;
    TField *WareIdFld;
    TField *WareSFld[12];
    TField *PriceFld;
    TField *TaxPriceFld;
    TField *NotesFld;

    TSuppwareWhere *Where() const { return where_; }

    // Opens the lines that meet every condition set in Where().
    void OpenWhere();

    // Current row into a record (a cleared one when there is none).
    void ReadRow(RSuppware &r) const;
    // The row with the record's Id is edited, or one is appended; only the
    // in-memory rows change.
    void WriteRow(const RSuppware &r);

    // Updates by Id when Id > 0, else inserts with a new Id written back.
    static bool SaveSuppware(RSuppware &r);
    // SaveSuppware, then WriteRow on success.
    bool SaveRow(RSuppware &r);
    static bool DeleteSuppware(int id);
    // DeleteSuppware of the current line, which leaves on success; false
    // when the set is empty.
    bool DeleteCurrent();

private:
    TSuppwareWhere *where_;
};
