/*
 * Sets each master list's own rules in its constructor through the flags of TMasterList, and
 * supplies the overrides for goods and suppliers.
 */
#include "master/MasterLists.h"

std::function<bool(QWidget *owner)> EmployeeImporter;

TEmployeeListCore::TEmployeeListCore(QObject *owner) : TMasterList(Right, owner)
{
    ImportOffered = true;
    // The importer is copied here, so one installed after the list was made does not reach it.
    Importer = EmployeeImporter;
}

TUnitListCore::TUnitListCore(QObject *owner) : TMasterList(Right, owner)
{
    CatchDeleteErrors = false;
}

TClientListCore::TClientListCore(QObject *owner) : TMasterList(Right, owner)
{
    ImportOffered = true;
}

TWareListCore::TWareListCore(QObject *owner) : TMasterList(Right, owner)
{
    // -1 marks no default catalogue until the screen sets one.
    DefaultCata.Id = -1;
    ImportOffered = true;
    ConfirmByName = false;
}

RWare TWareListCore::NewRecord() const
{
    RWare ware;
    // Only an Id above 0 fills in the catalogue; otherwise the new goods start with none.
    if (DefaultCata.Id > 0) {
        ware.ClassId = DefaultCata.Id;
        ware.CataCode = DefaultCata.Code;
        ware.CataName = DefaultCata.Name;
        ware.CataPath = DefaultCata.Name; // as the goods read back show it
    }
    return ware;
}

bool TWareListCore::DeleteAsked()
{
    CheckRight(Right);
    if (IsEmptyList())
        return false;
    const RWare ware = Current();
    // This question is asked whatever ConfirmByName says.
    const QString question = QStringLiteral("\r\n确定需要删除吗?\t\t\r\n\t%1\r\n\t%2\r\n\t%3\r\n\t%4")
                                 .arg(ware.Code, ware.Name, ware.PartNo, ware.Brand);
    if (!MessageSink().Ask(question, TMessageSink::Icon::Warning, TMessageSink::Buttons::OkCancel))
        return false;
    return DeleteOrExplain(ware.Id);
}

TSupplierListCore::TImporter TSupplierListCore::Importer;

TSupplierListCore::TSupplierListCore(QObject *owner) : TMasterList(Right, owner)
{
    ImportOffered = true;
}

std::optional<RSupplier> TSupplierListCore::LoadForEdit()
{
    RSupplier data;
    // When the supplier cannot be read, RecordToEdit returns nothing.
    if (!LoadSupplier(IdFld->AsInteger(), data))
        return std::nullopt;
    return data;
}
