#pragma once

// Picking in the invoice editor's picker, for the invoice screen tests.
#include "payables/invoice/ui/InvPickerFrm.h"
#include "purchasing/arrival/BuyDetails.h"

#include <QtTest>

namespace invscreens
{

// Makes the row of arrival line dlId current in Picker and picks it.
inline void PickArrivalLine(TbuInvPickerFrm *picker, int dlId)
{
    QVERIFY(picker);
    TMemDataSet *ds = picker->Details()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (VariantToInt(ds->ValueAt(r, picker->Details()->dlIdFld->Index())) == dlId) {
            ds->SetRecNo(r);
            picker->PickCurrent();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("arrival line %1 not offered").arg(dlId)));
}

} // namespace invscreens
