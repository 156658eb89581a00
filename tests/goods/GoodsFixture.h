#pragma once

// Catalogues and goods for the goods tests, written through the stores.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "master/WareSet.h"
#include "support/MasterFixtures.h"

#include <QStringList>
#include <stdexcept>

namespace goods_fixture {

inline void AddCata(int id, const QString &code, const QString &name, int slfId, int prtId)
{
    master::AddCatalogue(code, name, slfId, prtId, id);
}

inline int AddWare(RWare w)
{
    if (!TWareSet::SaveWare(w))
        throw std::runtime_error("goods not saved");
    return w.Id;
}

inline int AddWare(const QVariant &classId, const QString &code, const QString &name, const QString &brand = QString())
{
    RWare w;
    w.ClassId = classId;
    w.Code = code;
    w.Name = name;
    w.Brand = brand;
    return AddWare(w);
}

// Tools 1. > Hand 1.2. > Drill 1.2.3., and Paint 1.21. whose code starts
// with Hand's digits; one goods item in each (brands with a quote and a
// percent sign) and one unclassified.
inline void AddBranches()
{
    AddCata(1, QStringLiteral("1."), QStringLiteral("Tools"), 1, 0);
    AddCata(2, QStringLiteral("1.2."), QStringLiteral("Hand"), 2, 1);
    AddCata(3, QStringLiteral("1.2.3."), QStringLiteral("Drill"), 3, 2);
    AddCata(4, QStringLiteral("1.21."), QStringLiteral("Paint"), 21, 1);
    AddWare(1, QStringLiteral("T1"), QStringLiteral("tool"), QStringLiteral("acme"));
    AddWare(2, QStringLiteral("H1"), QStringLiteral("hammer"), QStringLiteral("O'Neil"));
    AddWare(3, QStringLiteral("D1"), QStringLiteral("drill"), QStringLiteral("acme"));
    AddWare(4, QStringLiteral("P1"), QStringLiteral("paint"), QStringLiteral("brush 50%"));
    AddWare(QVariant(), QStringLiteral("U1"), QStringLiteral("loose"));
}

// The codes of the visible rows, sorted.
inline QStringList Codes(const TMemDataSet *ds)
{
    QStringList out;
    const int code = ds->FieldByName(QStringLiteral("Code"))->Index();
    for (int i = 0; i < ds->RecordCount(); ++i)
        out << ds->ValueAt(i, code).toString();
    out.sort();
    return out;
}

inline int CountRows(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    rs.OpenSql(sql, params);
    return VariantToInt(rs.FirstValue());
}

} // namespace goods_fixture
