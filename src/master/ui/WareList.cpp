#include "master/ui/WareList.h"

#include "session/Operator.h"
#include "screens/ui/Mall.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "master/ui/OrgList.h"
#include "master/ui/buWareEditorFrm.h"
#include "reports/ui/Reporter.h"

TWareList::TWareList(QObject *owner) : TWareSet(owner)
{
    DefaultCata.Id = -1;
}

bool TWareList::SaveRow(RWare &ware)
{
    if (!SaveWare(ware))
        return false;
    WriteRow(ware);
    return true;
}

void TWareList::openEditor(const RWare &ware)
{
    RWare record = ware;
    TbuWareEditorFrm::Execute(record, [this](RWare &w) { return SaveRow(w); }, owner_);
}

void TWareList::AddItem()
{
    CheckRight(Right);
    RWare ware;
    if (DefaultCata.Id > 0) {
        ware.ClassId = DefaultCata.Id;
        ware.CataCode = DefaultCata.Code;
        ware.CataName = DefaultCata.Name;
        ware.CataPath = DefaultCata.Path;
    }
    openEditor(ware);
}

void TWareList::EditItem()
{
    CheckRight(Right);
    if (!DataSet()->Active() || DataSet()->IsEmpty())
        return;
    openEditor(ReadRow());
}

bool TWareList::deleteCurrent(int id)
{
    bool deleted = false;
    try {
        deleted = DeleteWare(id);
    } catch (const EDatabaseError &e) {
        ShowMsg(IntegrityMessage(e.Message()));
        return false;
    }
    if (deleted && DataSet()->Locate(QStringLiteral("Id"), id))
        DataSet()->Delete();
    return deleted;
}

void TWareList::DeleteItem()
{
    CheckRight(Right);
    if (!DataSet()->Active() || DataSet()->IsEmpty())
        return;
    if (!ConfirmDelete())
        return;
    deleteCurrent(IdFld->AsInteger());
}

bool TWareList::DeleteAsked()
{
    CheckRight(Right);
    if (!DataSet()->Active() || DataSet()->IsEmpty())
        return false;
    const RWare ware = ReadRow();
    const QString question = QStringLiteral("\r\n确定需要删除吗?\t\t\r\n\t%1\r\n\t%2\r\n\t%3\r\n\t%4")
                                 .arg(ware.Code, ware.Name, ware.PartNo, ware.Brand);
    if (!MessageSink().Ask(question, TMessageSink::Icon::Warning, TMessageSink::Buttons::OkCancel))
        return false;
    return deleteCurrent(ware.Id);
}

void TWareList::RefreshList() { OpenWhere(); }

void TWareList::PrintList() { PrintDataSets({DataSet()}, PrintGroup, owner_); }

QStringList TWareList::SearchFields() const
{
    return {QStringLiteral("LookId"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("PartNo"),
            QStringLiteral("Barcode")};
}

bool TWareList::PickCurrent()
{
    if (!OnPick || !DataSet()->Active() || DataSet()->IsEmpty())
        return false;
    return OnPick(ReadRow());
}

bool TWareList::ImportItems()
{
    CheckRight(Right);
    if (!Importer) {
        ShowNotAvailable();
        return false;
    }
    return Importer(owner_);
}
