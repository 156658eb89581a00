#pragma once

#include "data/RecordSet.h"
#include "master/PartnerRecord.h"

#include <functional>

// One supplier as it travels between screens. A cleared record has Id 0 and
// empty texts.
struct RSupplier : RPartner {
    QString AccName;
    QString Mobile;
    QString Supplies;
    QString Credits;
};

// The table supplier: the counterparties of purchasing documents and payables.
class TSupplierSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TSupplierSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *LookIdFld;
    TField *NameFld;
    TField *LinkmanFld;
    TField *MobileFld;
    TField *TelFld;
    TField *FaxFld;
    TField *AddrFld;
    TField *ZipFld;
    TField *UrlFld;
    TField *EmailFld;
    TField *LawManFld;
    TField *TaxIdFld;
    TField *BankFld;
    TField *AccNameFld;
    TField *BankIdFld;
    TField *SuppliesFld;
    TField *CreditsFld;
    TField *NoteFld;

    void OpenAll();
    void OpenById(int id);

    // The current row; a cleared record when there is none.
    RSupplier AsData() const;
    // The row with the record's Id is edited, or one is appended; then posted.
    void SetAsData(const RSupplier &data);

    // Every text field of the record from Text, given its column name.
    static void ReadTexts(RSupplier &r, const std::function<QString(const char *column)> &text);
    // True and Data filled when exactly one row has Id.
    static bool LoadSupplier(int id, RSupplier &data);
    // Updates by Id when Id > 0, else inserts with a new Id written back.
    // True when exactly one row was written.
    static bool SaveSupplier(RSupplier &data);
    // Removes the supplier with its stored files and supplied goods in one
    // transaction; a database refusal rolls everything back and propagates.
    static bool DeleteSupplier(int id);

    // The names the master lists work with (master/MasterList.h).
    RSupplier Current() const { return AsData(); }
    void WriteRow(const RSupplier &data) { SetAsData(data); }
    bool Save(RSupplier &data) { return SaveSupplier(data); }
    bool Delete(int id) { return DeleteSupplier(id); }
};
