#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The supplier's details every supplier document prints (Supplier,
// SupplierLinkman, SupplierTel, SupplierFax, SupplierAddr, SupplierBank,
// SupplierAccName, SupplierBankId), read from the supplier list; a
// supplier that is gone prints the name the document loaded.
QList<QPair<QString, QString>> SupplierPrintValues(int supplierId, const QString &loadedName);
