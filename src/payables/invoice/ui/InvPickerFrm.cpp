#include "payables/invoice/ui/InvPickerFrm.h"

#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/arrival/BuySet.h"
#include "screens/ui/zqDBGrid.h"

TbuInvPickerFrm::TbuInvPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("搜索(F3)"), false), details_(new TBuyDetails(this))
{
    setObjectName(QStringLiteral("buInvPickerFrm"));
    // The supplier is the editor's and the invoice columns are empty here;
    // the arrival's number, date and type, the goods and the amounts come
    // first
    // (the rest waits in the column chooser).
    for (TField *f : {details_->IdFld, details_->OldCodeFld, details_->DeptNameFld, details_->InvNoFld,
                      details_->InvDateFld, details_->SupplierNameFld, details_->QuaDateFld, details_->UnqualifiedFld,
                      details_->QuatxtFld, details_->TrtmntFld, details_->BuymanNameFld, details_->NoteFld,
                      details_->CataNameFld, details_->PurePriceFld, details_->PureFundFld})
        f->Visible = false;
    for (int i = 4; i < 11; ++i)
        details_->WareSFld[i]->Visible = false;
    details_->CodeFld->DisplayWidth = 100;
    AddSource(QStringLiteral("到货记录"), details_->DataSet(), 1283);
    FinishSources();
}

void TbuInvPickerFrm::ShowPicker(int supplierId)
{
    supplierId_ = supplierId;
    // The first show reads through the source's first activation.
    if (SourceGrid(0)->DataSet()->Active())
        LoadSource(0);
    TCompanionPickerFrm::ShowPicker();
}

void TbuInvPickerFrm::LoadSource(int)
{
    TBuyWhere *w = details_->Where();
    w->Reset();
    w->InvTypeFld->SetValue(BuyInvType::NotInvoiced);
    w->SupplierIdFld->SetValue(supplierId_);
    details_->OpenWhere();
}

void TbuInvPickerFrm::FilterByCatalogue(int, const QString &code)
{
    details_->FilterByCatalogue(code);
}

bool TbuInvPickerFrm::PickSource(int)
{
    return OnPick ? OnPick(details_->AsData()) : false;
}
