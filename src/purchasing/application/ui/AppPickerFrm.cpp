/*
 * Builds the application editor's picker with two sources, plan progress rows and the goods list.
 * It routes the base picker's load, catalogue filter and pick calls to whichever source the index
 * names. A pick goes to OnPickPlan or OnPickWare, and with no handler set it is refused.
 */
#include "purchasing/application/ui/AppPickerFrm.h"

#include "data/MemDataSet.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/tracking/PlanProgress.h"

#include <QHBoxLayout>
#include <QLabel>

TAppPickerFrm::TAppPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner), plans_(new TPlanProgress(this)), wares_(new TWareSet(this)),
      audit_(new TComboBox(this))
{
    setObjectName(QStringLiteral("AppPickerFrm"));
    setWindowTitle(QStringLiteral("选择货物"));
    // Picking ticks nothing; codes and dates are read whole.
    plans_->CheckBoxFld->Visible = false;
    plans_->CodeFld->DisplayWidth = 100;
    TMemDataSet *planRows = plans_->DataSet();
    for (int i = 0; i < planRows->FieldCount(); ++i)
        if (TField *f = planRows->Fields(i); f->DataType == TFieldType::DateTime)
            f->DisplayWidth = 84;
    // AddSource returns the source's index; the plan source is added first, matching PlanSource =
    // 0 used below.
    const int plan = AddSource(QStringLiteral("来自计划"), plans_->DataSet(), 1275, true);
    AddSource(QStringLiteral("其他申请"), wares_->DataSet(), 1101);

    // The plan source's conditions: the audit choice before "刷新".
    auto *row = static_cast<QHBoxLayout *>(ConditionRow(plan)->layout());
    LoadAuditStates(*audit_);
    audit_->SetValue(true);
    audit_->setMinimumWidth(80);
    // The caption and the box go in front of the row's existing widgets, at positions 0 and 1.
    row->insertWidget(0, new QLabel(QStringLiteral("审核"), ConditionRow(plan)));
    row->insertWidget(1, audit_);
    // FinishSources runs after both sources and the extra condition controls are in place.
    FinishSources();
}

void TAppPickerFrm::LoadSource(int index)
{
    if (index == PlanSource) {
        // "刷新": the audit choice alone (none: either), queried again.
        LoadWithProgress(plans_, [this] {
            plans_->Where()->Reset();
            plans_->Where()->CheckStatusFld->SetValue(audit_->Value());
            plans_->Query();
        });
    } else {
        // The goods source resets its conditions before reopening.
        wares_->Where()->Reset();
        wares_->OpenWhere();
    }
}

void TAppPickerFrm::FilterByCatalogue(int index, const QString &code)
{
    // Each source has its own catalogue filter; any index other than PlanSource goes to the goods
    // list.
    if (index == PlanSource)
        plans_->FilterByCatalogue(code);
    else
        wares_->FilterByCata(code);
}

bool TAppPickerFrm::PickSource(int index)
{
    if (index == PlanSource)
        return OnPickPlan ? OnPickPlan(plans_->AsData()) : false;
    // Any index other than PlanSource picks the current goods row.
    return OnPickWare ? OnPickWare(wares_->ReadRow()) : false;
}
