#pragma once

// Master rows, upstream documents, orders and arrivals for the order screen
// tests, over the store fixtures.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "order/OrderFixtures.h"
#include "purchasing/order/OrderdlSet.h"

namespace ordui
{

using namespace inqui;
using namespace ordfix;

// The values of one line column in the rows shown, in order.
inline QVariantList LineColumn(const TOrderdlSet &lines, const TField *field)
{
    QVariantList out;
    TMemDataSet *ds = lines.DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, field->Index());
    return out;
}

inline QStringList LineTexts(const TOrderdlSet &lines, const TField *field)
{
    QStringList out;
    for (const QVariant &v : LineColumn(lines, field))
        out << v.toString();
    return out;
}

inline QList<double> LineNumbers(const TOrderdlSet &lines, const TField *field)
{
    QList<double> out;
    for (const QVariant &v : LineColumn(lines, field))
        out << (v.isNull() ? -1.0 : VariantToDouble(v));
    return out;
}

// The whole numbers of one field over the rows a data set shows, in order.
inline QList<int> Column(TMemDataSet *ds, const QString &field)
{
    QList<int> out;
    const int index = ds->FieldByName(field)->Index();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VariantToInt(ds->ValueAt(r, index));
    return out;
}

inline void SetLine(TOrderdlSet &lines, int row, TField *field, const QVariant &value)
{
    TMemDataSet *ds = lines.DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    field->SetValue(value);
    ds->Post();
}

} // namespace ordui
