/*
 * Handles the texts that clients and suppliers share through one table of column names and member
 * pointers, so reading, writing into a row and building statement parameters all walk the same
 * list; SavePartnerRow then adds Lawman and Id.
 */
#include "master/PartnerRecord.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/TableClass.h"

namespace
{

struct TPartnerText {
    const char *Column;
    // Points at the RPartner member that the column fills.
    QString RPartner::*Member;
};

// In the order of the statements' parameters.
const TPartnerText kPartnerTexts[] = {
    {"Name", &RPartner::Name},       {"LookId", &RPartner::LookId}, {"TaxId", &RPartner::TaxId},
    {"Lawman", &RPartner::LawMan},   {"Bank", &RPartner::Bank},     {"BankId", &RPartner::BankId},
    {"Linkman", &RPartner::Linkman}, {"Tel", &RPartner::Tel},       {"Fax", &RPartner::Fax},
    {"Addr", &RPartner::Addr},       {"Zip", &RPartner::Zip},       {"Url", &RPartner::Url},
    {"Email", &RPartner::Email},     {"Note", &RPartner::Note},
};

bool isLawManText(const TPartnerText &t)
{
    return t.Member == &RPartner::LawMan;
}

} // namespace

void ReadPartnerTexts(RPartner &r, const std::function<QString(const char *column)> &text)
{
    for (const TPartnerText &t : kPartnerTexts)
        r.*t.Member = text(t.Column);
}

void WritePartnerTexts(const RPartner &r, TMemDataSet &ds)
{
    for (const TPartnerText &t : kPartnerTexts)
        ds.FieldByName(QLatin1String(t.Column))->SetValue(r.*t.Member);
}

TDBParameters PartnerTextParams(const RPartner &r)
{
    TDBParameters params;
    for (const TPartnerText &t : kPartnerTexts)
        if (!isLawManText(t))
            params << DBParam(QLatin1String(t.Column), r.*t.Member);
    return params;
}

bool SavePartnerRow(const QString &table, RPartner &r, TDBParameters params, const QString &updateSql,
                    const QString &insertSql)
{
    if (r.Id > 0) {
        params << DBParam(QStringLiteral("Lawman"), r.LawMan) << DBParam(QStringLiteral("Id"), r.Id);
        return Database->ExecSql(updateSql, params) == 1;
    }
    // The new Id is taken before the insert and given to r only when one row was written, so a
    // failed insert leaves r.Id at 0 and the next save inserts again.
    const int id = NextId(table);
    params << DBParam(QStringLiteral("LawMan"), r.LawMan) << DBParam(QStringLiteral("Id"), id);
    const bool saved = Database->ExecSql(insertSql, params) == 1;
    if (saved)
        r.Id = id;
    return saved;
}
