#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Master rows for tests, inserted with bound values into the connected
// Database. Each function returns the row's Id: the one given, or the next
// free one when Id is 0. More holds further columns (name -> value; a null
// QVariant stores null).
namespace master {

int AddRow(const QString &table, int id, const QVariantMap &values);

int AddDepartment(const QString &name, int id = 0, const QVariantMap &more = {});
int AddEmployee(const QString &name, int id = 0, const QVariantMap &more = {});
int AddSupplier(const QString &name, int id = 0, const QVariantMap &more = {});
int AddPlanType(const QString &name, int id = 0);
int AddOrderType(const QString &name, int id = 0);

// A catalogue node: Code is its dotted path ("1.", "1.3."), SlfId its own
// number and PrtId the parent's (0 at the top).
int AddCatalogue(const QString &code, const QString &name, int slfId, int prtId, int id = 0,
                 const QVariantMap &more = {});

// Goods in catalogue ClassId (0: none).
int AddWare(const QString &code, const QString &name, int classId = 0, int id = 0, const QVariantMap &more = {});

} // namespace master
