#pragma once

#include "data/DBParameter.h"
#include "data/MemDataSet.h"

#include <QString>
#include <functional>

// What a client and a supplier hold alike: the name and look-up code, tax
// and bank details, how to reach them and a note. Client and supplier
// records add their own.
struct RPartner {
    int Id = 0;
    QString Name;
    QString LookId;
    QString TaxId;
    QString LawMan;
    QString Bank;
    QString BankId;
    QString Linkman;
    QString Tel;
    QString Fax;
    QString Addr;
    QString Zip;
    QString Url;
    QString Email;
    QString Note;
};

// Every shared text of R from Text, given its column name ("Lawman" for
// LawMan).
void ReadPartnerTexts(RPartner &r, const std::function<QString(const char *column)> &text);
// Every shared text into the fields of the same names of the row DS is
// editing.
void WritePartnerTexts(const RPartner &r, TMemDataSet &ds);
// The shared texts but LawMan as parameters named after their columns.
TDBParameters PartnerTextParams(const RPartner &r);
// Stores a partner row in Table: an update of the row with R's Id when it
// is above 0, else an insert with the table's next Id, which R then takes.
// Params hold every column but Id and Lawman, added here as the statements
// name them (:Lawman in the update, :LawMan in the insert). True when one
// row was written.
bool SavePartnerRow(const QString &table, RPartner &r, TDBParameters params, const QString &updateSql,
                    const QString &insertSql);
