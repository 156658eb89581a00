#pragma once

#include "data/RecordSet.h"
#include "master/PartnerRecord.h"

#include <QVariant>

// A client as screens pass it around. DistrictId is null when the client has
// no district.
struct RClient : RPartner {
    QVariant DistrictId;
    QString DistCode;
    QString DistName;
};

// The clients with their district's code and name.
class TClientSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TClientSet(QObject *owner = nullptr);

    TField *IdFld;
    TField *LookIdFld;
    TField *NameFld;
    TField *LinkmanFld;
    TField *TelFld;
    TField *FaxFld;
    TField *AddrFld;
    TField *ZipFld;
    TField *UrlFld;
    TField *EmailFld;
    TField *LawManFld;
    TField *TaxIdFld;
    TField *BankFld;
    TField *BankIdFld;
    TField *NoteFld;
    TField *DistIdFld;
    TField *DistCodeFld;
    TField *DistNameFld;

    void OpenAll();
    // True when exactly one row was read.
    bool OpenById(int id);

    // The current row.
    RClient ReadRow() const;
    // Edits the row of the record's Id, or appends one; in memory only.
    void WriteRow(const RClient &client);

    // Updates by Id when Id > 0, else inserts with max(Id)+1 and gives the
    // record its Id. A district Id that is null or not above 0 is stored as
    // null. True when one row was written.
    static bool SaveClient(RClient &client);
    // True when one row went; a refusal by the database propagates.
    static bool DeleteClient(int id);
    // OpenById on a scratch set.
    static bool LoadClient(int id, RClient &client);

    // The shape the shared list steps use.
    RClient Current() const { return ReadRow(); }
    bool Save(RClient &client) { return SaveClient(client); }
    bool Delete(int id) { return DeleteClient(id); }
};
