#pragma once

#include "purchasing/shared/ui/BillFinderFrm.h"

class TComboBox;
class TCustomWhere;

// The finder of a document kept per supplier and handler (the quality
// check, the invoice): dates, supplier, handler and audit state into the
// list's conditions row (BeginDate, EndDate, SupplierId, HandmanId,
// Checks), then the list's search.
class TSupplierDocFinderFrm : public TBillFinderFrm
{
    Q_OBJECT
  public:
    TSupplierDocFinderFrm(TMemDataSet *result, int layoutId, TCustomWhere *where, std::function<void()> open,
                          QWidget *parent = nullptr);

    TComboBox *SupplierBox() const;
    TComboBox *HandmanBox() const;
    TComboBox *AuditBox() const;
};
