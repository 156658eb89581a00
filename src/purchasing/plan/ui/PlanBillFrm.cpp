/*
 * Builds the purchase plan editor on the shared bill editor. The header shows date, department,
 * name, batch, deadline and type, and WriteHeader and ReadHeader copy them between the controls
 * and RPlan. The base editor calls these overrides to find plans through TPlanSet and to add lines
 * through the goods picker. The generate menu turns current_ into an application, inquiry, order
 * or arrival bill, each opened in its own editor. Printing feeds PrintValues and the line set to a
 * template.
 */
#include "purchasing/plan/ui/PlanBillFrm.h"

#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/application/ui/AppBillFrm.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/plan/PlanSet.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanFinderFrm.h"
#include "purchasing/plan/ui/PlanPickerFrm.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

TbuPlanBillFrm::TbuPlanBillFrm(QWidget *owner)
    : TBillEditorOf(owner), planSet_(new TPlanSet(this))
{
    setObjectName(QStringLiteral("buPlanBillFrm"));
    // Called from this constructor, where virtual calls reach this class's overrides such as
    // BuildHeader.
    BuildEditor();
}

TbuPlanBillFrm::~TbuPlanBillFrm() = default;

QStringList TbuPlanBillFrm::EditableLineFields() const
{
    // WareId and Fund are not in this list: the goods comes only from PickWare.
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"), QStringLiteral("Qty"),
            QStringLiteral("Price"), QStringLiteral("dlNote")};
}

void TbuPlanBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dept_ = new TComboBox(this);
    type_ = new TComboBox(this);
    planName_ = new TzqEdit(this);
    planName_->setMaxLength(50);
    batchNo_ = new TzqEdit(this);
    batchNo_->setMaxLength(50);
    timeLimit_ = new TzqDateTimePicker(this);
    // The checkbox lets the deadline stay unset, which matches TimeLimit being a date or NULL.
    timeLimit_->SetShowCheckbox(true);
    timeLimit_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deptCaption_ = caption(QStringLiteral("部门"));

    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(dept_, 1);
    deptRow->addWidget(PickButton(this, [this] { dept_->PickRecord(); }));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(type_, 1);
    typeRow->addWidget(PickButton(this, [this] { type_->PickRecord(); }));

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
    // Only the input columns stretch; the caption columns 0, 2 and 4 keep their width.
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);

    LoadDepts(*dept_);
    LoadPlanTypes(*type_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, dept_, planName_, batchNo_, timeLimit_, type_})
        AddHeaderControl(w);
}

void TbuPlanBillFrm::WriteHeader(const RPlan &plan)
{
    // A plan with no date, such as a new one, shows the current date and time.
    bizDate_->SetAsDate(plan.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : plan.BizDate);
    SelectBoxId(dept_, plan.DeptId, plan.DeptName);
    SelectBoxId(type_, plan.TypeId, plan.TypeName);
    planName_->setText(plan.PlanName);
    batchNo_->setText(plan.BatchNo);
    timeLimit_->SetAsDate(plan.TimeLimit);
}

void TbuPlanBillFrm::ReadHeader(RPlan &plan) const
{
    plan.BizDate = bizDate_->AsDate();
    // No selection, a negative id, is stored as 0. A name is kept only with a key above 0, so the
    // head never holds a name without its id.
    plan.DeptId = std::max(dept_->SelectedId(), 0);
    plan.DeptName = plan.DeptId > 0 ? dept_->currentText() : QString();
    plan.TypeId = std::max(type_->SelectedId(), 0);
    plan.TypeName = plan.TypeId > 0 ? type_->currentText() : QString();
    plan.PlanName = planName_->text();
    plan.BatchNo = batchNo_->text();
    plan.TimeLimit = timeLimit_->AsDate();
}

QList<TBillEditorFrm::TRequiredItem> TbuPlanBillFrm::RequiredItems() const
{
    // The department is the one required field. The check returns true, which means missing, while
    // SelectedId is below 1; deptCaption_ is passed with the box.
    return {{deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }}};
}

bool TbuPlanBillFrm::RunFinder() { return TbuPlanFinderFrm::ShowForm(planSet_); }

TMemDataSet *TbuPlanBillFrm::FoundSet() const { return planSet_->DataSet(); }

void TbuPlanBillFrm::ShowPicker()
{
    // Built on first use and then kept. QPointer becomes null if the picker is destroyed, and the
    // next call then builds a new one.
    if (!picker_) {
        picker_ = new TbuPlanPickerFrm(this);
        picker_->OnPick = [this](const RBuyAprice &row) { return PickWare(row); };
    }
    picker_->ShowPicker();
}

bool TbuPlanBillFrm::PickWare(const RBuyAprice &row)
{
    // The result of AppendLine answers the pick, so a line that cannot be appended refuses the
    // row.
    return AppendLine([this, &row](TMemDataSet &) {
        lines_->WareIdFld->SetValue(row.WareId);
        // All twelve goods texts are copied from the row; the price is the row's Lprice.
        for (int i = 0; i < 12; ++i)
            lines_->WareSFld[i]->SetValue(row.WareS[i]);
        lines_->PriceFld->SetValue(row.Lprice);
        lines_->dlNoteFld->SetValue(QString());
    });
}

void TbuPlanBillFrm::FillGenerateMenu(QMenu *menu)
{
    menu->addAction(QStringLiteral("生成申请单"), this, [this] { generateApp(); });
    // The inquiry, order and arrival commands get a condition: current_ has a CheckTime. The
    // application command above is added without this condition.
    AddGenerateCommands(menu, this, QStringLiteral("计划单"), [this] { return !current_.CheckTime.isNull(); },
                        [this] {
                            RInquiry inquiry;
                            TInquiryBill2::NewFromPlan(current_, inquiry);
                            ShowGeneratedBill<TInquiryBillFrm>(this, inquiry);
                        },
                        [this] {
                            ROrder order;
                            TOrderBill2::NewFromPlan(current_, order);
                            ShowGeneratedBill<TbuOrderBillFrm>(this, order);
                        },
                        [this] {
                            RBuy arrival;
                            TBuyBill2::NewFromPlan(current_, arrival);
                            ShowGeneratedBill<TBuyBillFrm>(this, arrival);
                        });
}

void TbuPlanBillFrm::generateApp()
{
    RApp app;
    // Built from current_ as it is shown, not reloaded, and opened in a new application editor.
    TAppBill2::NewFromPlan(current_, app);
    ShowGeneratedBill<TAppBillFrm>(this, app);
}

void TbuPlanBillFrm::PreparePrint(TRep &rep)
{
    FillPrintJob(rep, TPlanBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TbuPlanBillFrm::DefaultTemplate()
{
    // Goods number, name, part number, unit, quantity, price, amount and
    // remark, in widths that fit across a portrait A4 page.
    return BuildBillTemplate<TPlandlSet>(
        {TBillKind::Plan,
         {{S("WareS01"), 80}, {S("WareS02"), 140}, {S("WareS04"), 110}, {S("WareS12"), 60}, {S("Qty"), 70},
          {S("Price"), 70}, {S("Fund"), 80}, {S("dlNote"), 100}},
         {{S("编号"), S("Code")}, {S("名称"), S("PlanName")}, {S("部门"), S("Dept")}, {S("日期"), S("BizDate")},
          {S("期限"), S("TimeLimit")}, {S("批号"), S("BatchNo")}},
         {{S("备注"), S("Note"), true}, {S("制单人"), S("Billman")}, {S("审核人"), S("Checkman")},
          {S("审核时间"), S("CheckTime")}}});
}

void TbuPlanBillFrm::Print()
{
    // DefaultTemplate is passed as a function rather than its result, so the template is built
    // only if PrintBillDocument calls it.
    PrintBillDocument(this, TBillKind::Plan, TPlanBill2::PrintValues(current_), lines_->DataSet(), &DefaultTemplate);
}

bool OpenPlanBill(QWidget *owner, int id) { return OpenBillEditor<TbuPlanBillFrm>(owner, id); }

// Opens a plan built in memory, such as a generated one, in a new editor moved by offset.
TbuPlanBillFrm *ShowPlanDocument(QWidget *owner, const RPlan &plan, const QPoint &offset)
{
    return ShowBillEditor<TbuPlanBillFrm>(owner, plan, offset);
}
