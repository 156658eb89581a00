/*
 * Builds the plan summary screen over a TPlanWareSums set. Dates, department, plan type, category,
 * audit and an unfinished tick are written into the set's where record, which is posted and loaded
 * through RunLoad while the set reports progress. Rows are ticked by menu or double click, and the
 * ticked rows generate an inquiry document that opens in its editor. Print lists the conditions
 * with captions beside a fixed set of columns.
 */
#include "purchasing/tracking/ui/PlanSumReportFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/GenerateFromRows.h"
#include "purchasing/tracking/PlanWareSums.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

TbuPlanSumReportFrm::TbuPlanSumReportFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("计划执行汇总表"), QStringLiteral("计划报表"), PrintGroup, parent),
      set_(new TPlanWareSums(this)), conditions_(new TBillConditions(this, Conditions())), cata_(new TPickEdit(this)),
      unfinished_(new QCheckBox(QStringLiteral("未完成"), this))
{
    setObjectName(QStringLiteral("buPlanSumReportFrm"));
    TBillConditions &c = *conditions_;
    // The date range sits at row 0 column 0, department at row 0 column 4, plan type at row 1
    // column 0, category at row 1 columns 2 and 3, and audit at row 1 column 4.
    c.AddDateRange(0, 0);
    c.AddKey(
        0, 4, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        1, 0, QStringLiteral("计划类别"), [](TComboBox &b) { LoadPlanTypes(b); }, QStringLiteral("TypeId"),
        QStringLiteral("TypeName"));
    QGridLayout *g = Conditions();
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    g->addWidget(new QLabel(QStringLiteral("分类"), this), 1, 2);
    g->addWidget(cata_, 1, 3);
    c.AddAudit(1, 4, QStringLiteral("CheckStatus"));
    // The unfinished tick spans two columns at the start of row 2.
    g->addWidget(unfinished_, 2, 0, 1, 2);

    BindGrid(set_->DataSet(), {set_->PlanQtyFld, set_->OrderQtyFld, set_->BuyQtyFld, set_->BuyFundFld});
    // Only count and position arrive here; unlike the order summary, no status hint is passed on.
    set_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };

    AddMenuItem(QStringLiteral("选定/取消"), [this] { ToggleCheck(); });
    AddMenuItem(QStringLiteral("生成询价单"), [this] {
        GenerateFromRows<RInquiry>(set_->AsDataChecked(), QStringLiteral("未订"), &TInquiryBill2::NewFromPlanWareSums,
                                   [this](const RInquiry &inquiry) { ShowBillEditor<TInquiryBillFrm>(this, inquiry); });
    });
    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });

    // A double click on any column toggles the tick, with no exception for the tick column.
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { ToggleCheck(); });
    // Only the tick column gets custom painting; every other cell draws as usual.
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        if (field == set_->CheckBoxFld)
            PaintTickCell(option, field);
    };
}

void TbuPlanSumReportFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    unfinished_->setChecked(false);
}

void TbuPlanSumReportFrm::Query()
{
    TPlanWareSumWhere *w = set_->Where();
    conditions_->Write(w);
    // A branch or a fixed node ("已分类", "未分类") alike.
    w->CataCodeFld->SetValue(cata_->HasPicked() ? cata_->GetPicked<RWareCata>().Code : QString());
    // When ticked, writes true; when unticked, writes a null value rather than false.
    w->UnFinishedFld->SetValue(unfinished_->isChecked() ? QVariant(true) : QVariant());
    // Posted after all where fields are set and before Query reads them.
    w->PostEdits();
    RunLoad([this] { set_->Query(); });
}

// The guard makes the menu item and double click do nothing before a query or on an empty result.
void TbuPlanSumReportFrm::ToggleCheck()
{
    if (set_->IsOpen() && !set_->DataSet()->IsEmpty())
        set_->ToggleCheck();
}

void TbuPlanSumReportFrm::Print()
{
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                                              {QStringLiteral("EndDate"), QStringLiteral("至")},
                                                              {QStringLiteral("Dept"), QStringLiteral("部门")},
                                                              {QStringLiteral("PlanType"), QStringLiteral("计划类别")},
                                                              {QStringLiteral("Checked"), QStringLiteral("审核")}});
    vars.append({QStringLiteral("Cata"), QStringLiteral("分类"), cata_->text()});
    vars.append({QStringLiteral("UnFinished"), QStringLiteral("完成"),
                 unfinished_->isChecked() ? QStringLiteral("未完成") : QString()});
    // Prints the category name first, then goods texts 0, 1, 3 and 11, colour and size, then
    // planned quantity, inquiry times, ordered and bought quantity, bought fund and residual
    // quantity.
    PrintRows(PrintGroup,
              {set_->CataNameFld, set_->WareSFld[0], set_->WareSFld[1], set_->WareSFld[3], set_->WareSFld[11],
               set_->WareColorFld, set_->WareSizeFld, set_->PlanQtyFld, set_->InquiryTimesFld, set_->OrderQtyFld,
               set_->BuyQtyFld, set_->BuyFundFld, set_->ResidualQtyFld},
              vars);
}

TbuPlanSumReportFrm *ShowPlanSumReport(QWidget *owner)
{
    // The screen opens reset but not queried, so it starts with no rows.
    auto *frm = new TbuPlanSumReportFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}
