#pragma once

// Master rows, orders, plans and arrivals for the arrival screen tests, over
// the store fixtures.
#include "arrival/ArrivalFixtures.h"
#include "orderscreens/OrderScreenFixture.h"
#include "purchasing/arrival/BuydlSet.h"
#include "purchasing/order/OrderBill.h"

namespace arrui
{

using namespace arrfix;
using namespace ordui;

// One line column of the rows shown, in order; -1 stands for empty.
inline QList<double> Numbers(const TBuydlSet &lines, const TField *field)
{
    QList<double> out;
    TMemDataSet *ds = lines.DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const QVariant v = ds->ValueAt(r, field->Index());
        out << (v.isNull() ? -1.0 : VariantToDouble(v));
    }
    return out;
}

inline QStringList Texts(const TBuydlSet &lines, const TField *field)
{
    QStringList out;
    TMemDataSet *ds = lines.DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, field->Index()).toString();
    return out;
}

inline void SetLine(TBuydlSet &lines, int row, TField *field, const QVariant &value)
{
    TMemDataSet *ds = lines.DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    field->SetValue(value);
    ds->Post();
}

// An order of supplier Supplier (department 1, buyer 1, tax rate TaxRate)
// with Lines, saved and, when Audited, audited.
inline ROrder OrderOf(const QList<ROrderdl> &lines, bool audited, int supplier = 1, int taxRate = 0)
{
    ROrder o = NewOrder(lines);
    o.SupplierId = supplier;
    o.TaxRate = taxRate;
    o = SavedOrder(o);
    if (audited && !TOrderBill2::CheckBill(o))
        qFatal("order not audited");
    TOrderBill2::LoadBill(o);
    return o;
}

} // namespace arrui
