#include "master/ui/SupplierList.h"

#include "session/Operator.h"
#include "screens/ui/Mall.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "master/ui/OrgList.h"
#include "master/ui/SupplierEditorFrm.h"
#include "reports/ui/Reporter.h"

std::function<bool(QWidget *)> TSupplierList::Importer;

TSupplierList::TSupplierList(QObject *owner) : TSupplierSet(owner) {}

void TSupplierList::openEditor(const RSupplier &data)
{
    TSupplierEditorFrm::Execute(
        data, [this](RSupplier &r) { return SaveRow(r); }, [this](int id) { return DeleteRow(id); }, owner_);
}

void TSupplierList::AddItem()
{
    CheckRight(Right);
    openEditor(RSupplier());
}

void TSupplierList::EditItem()
{
    CheckRight(Right);
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return;
    RSupplier data;
    if (LoadSupplier(IdFld->AsInteger(), data))
        openEditor(data);
}

void TSupplierList::DeleteItem()
{
    CheckRight(Right);
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return;
    if (!ConfirmDelete(NameFld->AsString()))
        return;
    try {
        if (DeleteSupplier(IdFld->AsInteger()))
            DeleteCurrent();
    } catch (const EAbort &) {
        throw;
    } catch (const EDatabaseError &e) {
        ShowMsg(IntegrityMessage(e.Message()));
    } catch (const std::exception &e) {
        ShowMsg(IntegrityMessage(QString::fromUtf8(e.what())));
    }
}

void TSupplierList::RefreshList() { OpenAll(); }

void TSupplierList::PrintList() { PrintDataSets({DataSet()}, PrintGroup, owner_); }

QStringList TSupplierList::SearchFields() const
{
    return {QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("Tel")};
}

bool TSupplierList::PickCurrent()
{
    if (!OnPick)
        return false;
    return OnPick(AsData());
}

bool TSupplierList::ImportItems()
{
    CheckRight(Right);
    if (!Importer) {
        ShowNotAvailable();
        return false;
    }
    return Importer(owner_);
}

bool TSupplierList::SaveRow(RSupplier &data)
{
    if (!SaveSupplier(data))
        return false;
    SetAsData(data);
    return true;
}

bool TSupplierList::DeleteRow(int id)
{
    if (!DeleteSupplier(id))
        return false;
    if (dataSet_->Active() && dataSet_->Locate(QStringLiteral("Id"), id))
        dataSet_->Delete();
    return true;
}
