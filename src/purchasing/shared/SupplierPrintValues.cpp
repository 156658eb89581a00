/*
 * Collects the supplier's printable details as name/value pairs, loading the supplier record by
 * Id.
 */
#include "purchasing/shared/SupplierPrintValues.h"

#include "data/Utf8.h"
#include "master/SupplierSet.h"

QList<QPair<QString, QString>> SupplierPrintValues(int supplierId, const QString &loadedName)
{
    RSupplier supplier;
    // Ids below 1 skip the load, and the name falls back to the loaded one whenever supplier.Id
    // stays below 1.
    if (supplierId >= 1)
        TSupplierSet::LoadSupplier(supplierId, supplier);
    return {{S("Supplier"), supplier.Id >= 1 ? supplier.Name : loadedName},
            {S("SupplierLinkman"), supplier.Linkman},
            {S("SupplierTel"), supplier.Tel},
            {S("SupplierFax"), supplier.Fax},
            {S("SupplierAddr"), supplier.Addr},
            {S("SupplierBank"), supplier.Bank},
            {S("SupplierAccName"), supplier.AccName},
            {S("SupplierBankId"), supplier.BankId}};
}
