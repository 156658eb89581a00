/*
 * Builds the inquiry editor's picker from three sources. Each source is a dataset with a loader, a
 * catalogue filter and a row pick that hands the row to one of the pick events. Both tracking sets
 * are loaded with their conditions reset and then narrowed to audited rows.
 */
#include "purchasing/inquiry/ui/InquiryPickerFrm.h"

#include "data/MemDataSet.h"
#include "master/WareSet.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"

TInquiryPickerFrm::TInquiryPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("搜索(&F)")), plans_(new TPlanProgress(this)),
      apps_(new TAppProgress(this)), wares_(new TWareSet(this))
{
    setObjectName(QStringLiteral("InquiryPickerFrm"));
    // Picking ticks nothing; codes and dates are read whole.
    for (TField *tick : {plans_->CheckBoxFld, apps_->CheckBoxFld})
        tick->Visible = false;
    plans_->CodeFld->DisplayWidth = 100;
    apps_->CodeFld->DisplayWidth = 100;
    // A date column 75 wide or narrower becomes 84; wider ones keep their width.
    for (TMemDataSet *rows : {plans_->DataSet(), apps_->DataSet()})
        for (int i = 0; i < rows->FieldCount(); ++i)
            if (TField *f = rows->Fields(i); f->DataType == TFieldType::DateTime && f->DisplayWidth <= 75)
                f->DisplayWidth = 84;
    AddSource(QStringLiteral("来自计划"), plans_->DataSet(), 1275,
              {[this] { loadPlans(); }, [this](const QString &code) { plans_->FilterByCatalogue(code); },
               PickRow(plans_, OnPickPlan)});
    AddSource(QStringLiteral("来自申请"), apps_->DataSet(), 1291,
              {[this] { loadApps(); }, [this](const QString &code) { apps_->FilterByCatalogue(code); },
               PickRow(apps_, OnPickApp)});
    AddWareSource(QStringLiteral("其他询价"), wares_, OnPickWare);
    FinishSources();
}

void TInquiryPickerFrm::loadPlans()
{
    LoadWithProgress(plans_, [this] {
        // The conditions are reset first, so conditions left from an earlier load do not narrow
        // this one.
        plans_->Where()->Reset();
        plans_->Where()->CheckStatusFld->SetValue(true);
        plans_->Query();
    });
}

void TInquiryPickerFrm::loadApps()
{
    LoadWithProgress(apps_, [this] {
        apps_->Where()->Reset();
        apps_->Where()->ChecksFld->SetValue(true);
        apps_->Where()->FinishedFld->SetValue(TrackingCompletion::Unfinished);
        apps_->Query();
    });
}
