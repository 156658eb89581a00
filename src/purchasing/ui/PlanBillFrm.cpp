/*
 * Implements the purchase-plan editor: it builds the header controls, writes an RPlan into them
 * and reads it back, appends goods picked in a companion picker as lines, runs the plan finder
 * over its own plan set, offers the generate commands and prints. Printing first makes sure the
 * plan print group holds a template, building one from the plan line fields when the group is
 * empty, then fills a report with the current plan and its lines. Two free functions open a stored
 * plan by Id or show a given plan beside an owner widget.
 */
#include "purchasing/ui/PlanBillFrm.h"

#include "session/Operator.h"
#include "screens/ui/Mall.h"
#include "data/MessageSink.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/BillTypes.h"
#include "purchasing/BuyAprice.h"
#include "purchasing/PlanSet.h"
#include "purchasing/PlandlSet.h"
#include "purchasing/ui/PlanFinderFrm.h"
#include "purchasing/ui/PlanPickerFrm.h"
#include "reports/DefaultTemplates.h"
#include "reports/Rep.h"
#include "reports/engine/MemoView.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/ui/Reporter.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Report group the plan's print templates are kept under; Print hands it to both
// EnsureDefaultTemplate and the reporter.
constexpr int PlanPrintGroup = 1054;

// Selects the item of Id (none below 1); a stored document whose choice has
// left the list still shows it.
void selectId(TComboBox *box, int id, const QString &name)
{
    if (id < 1)
        box->setCurrentIndex(-1);
    else
        box->SelectItem(TComboItem{name, id, {}});
}

} // namespace

// planSet_ is the list RunFinder searches and FoundSet returns.
TbuPlanBillFrm::TbuPlanBillFrm(QWidget *owner)
    : TBillEditorOf(owner), planSet_(new TPlanSet(this))
{
    setObjectName(QStringLiteral("buPlanBillFrm"));
    BuildEditor();
}

TbuPlanBillFrm::~TbuPlanBillFrm() = default;

QString TbuPlanBillFrm::BillName() const { return QStringLiteral("采购计划"); }

int TbuPlanBillFrm::EntryRight() const { return BillType(TBillKind::Plan).EntryRight; }

// Only these six line fields are editable in the grid; the ware Id and the WareS texts that
// PickWare fills are not among them.
QStringList TbuPlanBillFrm::EditableLineFields() const
{
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"), QStringLiteral("Qty"),
            QStringLiteral("Price"), QStringLiteral("dlNote")};
}

// Lays the header out as two grid rows of caption and control pairs in columns 0-1, 2-3 and 4-5,
// with the control columns 1, 3 and 5 sharing the spare width.
void TbuPlanBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    auto dots = [this](auto slot) {
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dept_ = new TComboBox(this);
    type_ = new TComboBox(this);
    planName_ = new TzqEdit(this);
    planName_->setMaxLength(50);
    batchNo_ = new TzqEdit(this);
    batchNo_->setMaxLength(50);
    timeLimit_ = new TzqDateTimePicker(this);
    timeLimit_->SetShowCheckbox(true);
    timeLimit_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Kept in a member because RequiredItems hands it over together with the department box.
    deptCaption_ = caption(QStringLiteral("部门"));

    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(dept_, 1);
    deptRow->addWidget(dots([this] { dept_->PickRecord(); }));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(type_, 1);
    typeRow->addWidget(dots([this] { type_->PickRecord(); }));

    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(deptCaption_, 0, 2);
    panel->addLayout(deptRow, 0, 3);
    panel->addWidget(caption(QStringLiteral("名称")), 0, 4);
    panel->addWidget(planName_, 0, 5);
    panel->addWidget(caption(QStringLiteral("批号")), 1, 0);
    panel->addWidget(batchNo_, 1, 1);
    panel->addWidget(caption(QStringLiteral("期限")), 1, 2);
    panel->addWidget(timeLimit_, 1, 3);
    panel->addWidget(caption(QStringLiteral("类别")), 1, 4);
    panel->addLayout(typeRow, 1, 5);
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);

    LoadDepts(*dept_);
    LoadPlanTypes(*type_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, dept_, planName_, batchNo_, timeLimit_, type_})
        AddHeaderControl(w);
}

// A plan with a null BizDate shows the current date and time; Ids below 1 leave the department and
// type boxes unselected.
void TbuPlanBillFrm::WriteHeader(const RPlan &plan)
{
    bizDate_->SetAsDate(plan.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : plan.BizDate);
    selectId(dept_, plan.DeptId, plan.DeptName);
    selectId(type_, plan.TypeId, plan.TypeName);
    planName_->setText(plan.PlanName);
    batchNo_->setText(plan.BatchNo);
    timeLimit_->SetAsDate(plan.TimeLimit);
}

// Negative SelectedId values become 0, and a name is stored only with an Id above 0, so for
// SelectedId -1 the plan gets DeptId 0 and an empty DeptName; the type works the same way.
void TbuPlanBillFrm::ReadHeader(RPlan &plan) const
{
    plan.BizDate = bizDate_->AsDate();
    plan.DeptId = std::max(dept_->SelectedId(), 0);
    plan.DeptName = plan.DeptId > 0 ? dept_->currentText() : QString();
    plan.TypeId = std::max(type_->SelectedId(), 0);
    plan.TypeName = plan.TypeId > 0 ? type_->currentText() : QString();
    plan.PlanName = planName_->text();
    plan.BatchNo = batchNo_->text();
    plan.TimeLimit = timeLimit_->AsDate();
}

// The department is the only required item, counted as missing while its box has no Id of 1 or
// more.
QList<TBillEditorFrm::TRequiredItem> TbuPlanBillFrm::RequiredItems() const
{
    return {{deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }}};
}

bool TbuPlanBillFrm::RunFinder() { return TbuPlanFinderFrm::ShowForm(planSet_); }

TMemDataSet *TbuPlanBillFrm::FoundSet() const { return planSet_->DataSet(); }

// The picker is created on first use and then kept; each row it picks goes through PickWare.
void TbuPlanBillFrm::ShowPicker()
{
    if (!picker_) {
        picker_ = new TbuPlanPickerFrm(this);
        picker_->OnPick = [this](const RBuyAprice &row) { return PickWare(row); };
    }
    picker_->ShowPicker();
}

// Appends one line filled from the picked row: ware Id, the twelve WareS texts, Lprice as the
// price and an empty line note; AppendLine's result goes back to the picker.
bool TbuPlanBillFrm::PickWare(const RBuyAprice &row)
{
    return AppendLine([this, &row](TMemDataSet &) {
        lines_->WareIdFld->SetValue(row.WareId);
        for (int i = 0; i < 12; ++i)
            lines_->WareSFld[i]->SetValue(row.WareS[i]);
        lines_->PriceFld->SetValue(row.Lprice);
        lines_->dlNoteFld->SetValue(QString());
    });
}

void TbuPlanBillFrm::FillGenerateMenu(QMenu *menu)
{
    // The target documents are not part of this build yet: each command
    // says so after its own checks.
    menu->addAction(QStringLiteral("生成申请单"), this, [this] { generate(QString()); });
    menu->addAction(QStringLiteral("生成询价单"), this,
                    [this] { generate(QStringLiteral("计划单必须审核后才能生成询价单")); });
    menu->addAction(QStringLiteral("生成采购订单"), this,
                    [this] { generate(QStringLiteral("计划单必须审核后才能生成采购订单")); });
    menu->addAction(QStringLiteral("生成采购收货单"), this,
                    [this] { generate(QStringLiteral("计划单必须审核后才能生成采购收货单")); });
}

void TbuPlanBillFrm::generate(const QString &refusal)
{
    if (!refusal.isEmpty() && current_.CheckTime.isNull()) {
        ShowMsg(refusal);
        return;
    }
    ShowNotAvailable();
}

// Each print value of the current plan becomes a report variable, and the plan lines are added
// under the data set name d0.
void TbuPlanBillFrm::PreparePrint(TRep &rep)
{
    for (const auto &value : TPlanBill2::PrintValues(current_))
        rep.AddVar(value.first, value.second);
    rep.AddDataSet(QStringLiteral("d0"), lines_->DataSet());
}

QByteArray TbuPlanBillFrm::DefaultTemplate()
{
    // The printed columns: goods number, name, part number, unit,
    // quantity, price, amount and remark.
    TPlandlSet columns;
    // A fresh TPlandlSet serves only for its field definitions: only the printed fields stay
    // visible, so BuildListTemplate makes one column for each, in field order.
    TMemDataSet *ds = columns.DataSet();
    const QStringList printed = {QStringLiteral("WareS01"), QStringLiteral("WareS02"), QStringLiteral("WareS04"),
                                 QStringLiteral("WareS12"), QStringLiteral("Qty"),     QStringLiteral("Price"),
                                 QStringLiteral("Fund"),    QStringLiteral("dlNote")};
    for (int i = 0; i < ds->FieldCount(); ++i)
        ds->Fields(i)->Visible = printed.contains(ds->Fields(i)->FieldName);
    // Widths that fit across a portrait A4 page.
    const QList<int> widths = {80, 140, 110, 60, 70, 70, 80, 100};
    // widths[i] goes with printed[i], so both lists must keep the same length and order.
    for (int i = 0; i < printed.size(); ++i)
        ds->FieldByName(printed[i])->DisplayWidth = widths[i];

    TReportTemplate report;
    // The list template supplies the page, the ReportTitle1, ReportSummary1 and PageFooter1 bands
    // and the Sum<n> cells edited below by name.
    BuildListTemplate(report, *ds, QStringLiteral("采购计划"));
    TReportPage *page = report.Pages.front().get();
    const double width = page->ContentRect().width();
    auto text = [](TReportBand *band, const QString &name, double left, double top, double w, const QString &value) {
        auto memo = std::make_unique<TMemoView>();
        memo->Name = name;
        memo->Left = left;
        memo->Top = top;
        memo->Width = w;
        memo->Height = 20;
        memo->Text = value;
        memo->VAlignment = TMemoView::VAlign::Center;
        band->Add(std::move(memo));
    };
    // The plan's header values under the title, maker and auditor under the
    // totals; the bands below move down to make room.
    constexpr double extra = 44;
    TReportBand *title = page->FindBand(QStringLiteral("ReportTitle1"));
    const double third = width / 3;
    const double headTop = title->Height;
    text(title, QStringLiteral("PlanCode"), 0, headTop, third, QStringLiteral("编号: [u.\"Code\"]"));
    text(title, QStringLiteral("PlanName"), third, headTop, third, QStringLiteral("名称: [u.\"PlanName\"]"));
    text(title, QStringLiteral("PlanDept"), 2 * third, headTop, third, QStringLiteral("部门: [u.\"Dept\"]"));
    text(title, QStringLiteral("PlanDate"), 0, headTop + 22, third, QStringLiteral("日期: [u.\"BizDate\"]"));
    text(title, QStringLiteral("PlanLimit"), third, headTop + 22, third, QStringLiteral("期限: [u.\"TimeLimit\"]"));
    text(title, QStringLiteral("PlanBatch"), 2 * third, headTop + 22, third, QStringLiteral("批号: [u.\"BatchNo\"]"));
    // The title grows by two 22-high rows, and every other band's Top moves down by the same 44 so
    // none overlaps it.
    title->Height += extra;
    for (auto &band : page->Bands)
        if (band.get() != title)
            band->Top += extra;
    TReportBand *summary = page->FindBand(QStringLiteral("ReportSummary1"));
    const double signTop = summary->Height + 6;
    text(summary, QStringLiteral("PlanNote"), 0, signTop, width, QStringLiteral("备注: [u.\"Note\"]"));
    text(summary, QStringLiteral("PlanMaker"), 0, signTop + 22, third,
         QStringLiteral("制单人: [u.\"Billman\"]"));
    text(summary, QStringLiteral("PlanChecker"), third, signTop + 22, third,
         QStringLiteral("审核人: [u.\"Checkman\"]"));
    text(summary, QStringLiteral("PlanCheckTime"), 2 * third, signTop + 22, third,
         QStringLiteral("审核时间: [u.\"CheckTime\"]"));
    summary->Height += extra + 6;
    // A sum of unit prices means nothing.
    if (auto *priceSum = dynamic_cast<TMemoView *>(
            summary->FindObject(QStringLiteral("Sum%1").arg(printed.indexOf(QStringLiteral("Price")) + 1))))
        priceSum->Text.clear();
    // The loop above already moved the footer by 44; this adds the summary's growth of 50, so it
    // ends 94 below where the list template put it.
    if (TReportBand *footer = page->FindBand(QStringLiteral("PageFooter1")))
        footer->Top += extra + 6;
    return report.SaveToXml();
}

// Checks right 10002 first, then stores a default template only when the plan print group has
// none, fills the report and shows it in the reporter.
void TbuPlanBillFrm::Print()
{
    CheckRight(10002);
    EnsureDefaultTemplate(PlanPrintGroup, DefaultTemplateTitle, [] { return DefaultTemplate(); });
    TProjRep rep;
    PreparePrint(rep);
    ShowReporter(rep, PlanPrintGroup, this);
}

// The form is parented to the owner's window, or to nothing without an owner; if the Id cannot be
// opened the user is told the Id and the form is deleted later, so false comes back with nothing
// shown.
bool OpenPlanBill(QWidget *owner, int id)
{
    auto *frm = new TbuPlanBillFrm(owner ? owner->window() : nullptr);
    if (!frm->OpenBill(id)) {
        ShowMsg(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(id));
        frm->deleteLater();
        return false;
    }
    frm->ShowBeside(owner);
    return true;
}

TbuPlanBillFrm *ShowPlanDocument(QWidget *owner, const RPlan &plan, const QPoint &offset)
{
    auto *frm = new TbuPlanBillFrm(owner ? owner->window() : nullptr);
    frm->ShowDocument(plan);
    frm->ShowBeside(owner, offset);
    return frm;
}
