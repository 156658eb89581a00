/*
 * Defines the four concrete importers. Each constructor fills the base's protected settings:
 * target field order, key fields and their table, the words for duplicates, layout id and example
 * file name. The constructor then calls Reopen. By that point set_ is constructed and
 * TSetImporter's Target and OpenEmpty are the overriders called, so the set opens empty with its
 * fields.
 */
#include "master/import/MasterImporters.h"

#include "data/Utf8.h"

TWareImporter::TWareImporter()
{
    // This order is the order of ImportFields, AutoMapping's result and the columns LoadRows
    // fills.
    FieldNames = {QStringLiteral("LookId"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("PartNo"),
                  QStringLiteral("Brand"), QStringLiteral("Package"), QStringLiteral("Barcode"), QStringLiteral("Unit"),
                  QStringLiteral("S08"), QStringLiteral("S09"), QStringLiteral("S10"), QStringLiteral("F01"),
                  QStringLiteral("F02"), QStringLiteral("F03"), QStringLiteral("F04"), QStringLiteral("F05"),
                  QStringLiteral("Note"), QStringLiteral("ClassId")};
    // Both keys must be non-blank for LoadRows, and either one matching makes RowExists true.
    KeyFieldNames = {QStringLiteral("Code"), QStringLiteral("Name")};
    KeyTable = QStringLiteral("Ware");
    existingWhat_ = S("货号或名称");
    layoutId_ = 1114;
    exampleName_ = QStringLiteral("ware.xlsx");
    // Runs last, after the field names are set, and opens the set empty.
    Reopen();
}

namespace {

// Suppliers and clients share their target fields.
QStringList companyImportFields()
{
    // Suppliers and clients both use this list, in this order.
    return {QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("Linkman"), QStringLiteral("Tel"),
            QStringLiteral("Fax"),    QStringLiteral("Addr"), QStringLiteral("Zip"),     QStringLiteral("Bank"),
            QStringLiteral("BankId"), QStringLiteral("Url"),  QStringLiteral("Email"),   QStringLiteral("Note")};
}

} // namespace

TSupplierImporter::TSupplierImporter()
{
    FieldNames = companyImportFields();
    // Only Name is required and compared with the stored rows.
    KeyFieldNames = {QStringLiteral("Name")};
    KeyTable = QStringLiteral("Supplier");
    existingWhat_ = S("名称");
    layoutId_ = 1116;
    exampleName_ = QStringLiteral("supplier.xlsx");
    Reopen();
}

TEmployeeImporter::TEmployeeImporter()
{
    FieldNames = {QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("Tel"), QStringLiteral("Addr"),
                  QStringLiteral("Note")};
    // Only the name is required and compared.
    KeyFieldNames = {QStringLiteral("Name")};
    KeyTable = QStringLiteral("Employee");
    existingWhat_ = S("姓名");
    layoutId_ = 1099;
    exampleName_ = QStringLiteral("employee.xlsx");
    Reopen();
}

TClientImporter::TClientImporter()
{
    FieldNames = companyImportFields();
    // Same fields and key as suppliers, checked against the Client table.
    KeyFieldNames = {QStringLiteral("Name")};
    KeyTable = QStringLiteral("Client");
    existingWhat_ = S("名称");
    layoutId_ = 116;
    exampleName_ = QStringLiteral("client.xlsx");
    Reopen();
}
