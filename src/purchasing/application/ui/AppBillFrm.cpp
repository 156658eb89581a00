/*
 * Implements the purchase application editor on top of the generic bill editor. It builds the
 * header and footer controls and moves RApp values between them and the bill. It also names the
 * required controls and the guard on adding lines. The finder and the list behind navigation come
 * from the owned TAppSet. The picker is made on first use and feeds lines through PickWare and
 * PickPlan. The generate menu builds an inquiry, an order or an arrival from the current
 * application, and printing uses the bill's print values with the current lines.
 */
#include "purchasing/application/ui/AppBillFrm.h"

#include "data/MessageSink.h"
#include "data/Utf8.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/application/AppSet.h"
#include "purchasing/application/ui/AppFinderFrm.h"
#include "purchasing/application/ui/AppPickerFrm.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/inquiry/ui/InquiryBillFrm.h"
#include "purchasing/order/ui/OrderBillFrm.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

// appSet_ is parented to the form, so Qt frees it with the editor; it exists before BuildEditor
// runs.
TAppBillFrm::TAppBillFrm(QWidget *owner) : TBillEditorOf(owner), appSet_(new TAppSet(this))
{
    setObjectName(QStringLiteral("AppBillFrm"));
    BuildEditor();
}

TAppBillFrm::~TAppBillFrm() = default;

// Only these line fields are editable; BuymanName and PlanCode, which the line set marks
// read-only, are not among them.
QStringList TAppBillFrm::EditableLineFields() const
{
    return {QStringLiteral("WareColor"), QStringLiteral("WareSize"), QStringLiteral("WareProp"),
            QStringLiteral("Qty"),       QStringLiteral("Price"),    QStringLiteral("PrePrice"),
            QStringLiteral("Purpose"),   QStringLiteral("Deadline"), QStringLiteral("dlNote")};
}

void TAppBillFrm::BuildHeader(QGridLayout *panel)
{
    // Captions are parented to the form, so they are owned and freed with it.
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dept_ = new TComboBox(this);
    appName_ = new TzqEdit(this);
    appName_->setMaxLength(50);
    appCode_ = new TzqEdit(this);
    appCode_->setMaxLength(50);
    timeLimit_ = new TzqDateTimePicker(this);
    // Of the two date pickers, only the time limit shows a checkbox.
    timeLimit_->SetShowCheckbox(true);
    timeLimit_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The department caption is kept so RequiredItems can hand it to the base editor with its box.
    deptCaption_ = caption(QStringLiteral("部门"));

    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(dept_, 1);
    deptRow->addWidget(PickButton(this, [this] { dept_->PickRecord(); }));

    // Row 0 holds date, department and name, and row 1 holds code and time limit; captions sit in
    // even columns and controls in odd ones, and the loop below stretches only those odd columns.
    panel->addWidget(caption(QStringLiteral("日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(deptCaption_, 0, 2);
    panel->addLayout(deptRow, 0, 3);
    panel->addWidget(caption(QStringLiteral("名称")), 0, 4);
    panel->addWidget(appName_, 0, 5);
    panel->addWidget(caption(QStringLiteral("单号")), 1, 0);
    panel->addWidget(appCode_, 1, 1);
    panel->addWidget(caption(QStringLiteral("期限")), 1, 2);
    panel->addWidget(timeLimit_, 1, 3);
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);

    LoadDepts(*dept_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, dept_, appName_, appCode_, timeLimit_})
        AddHeaderControl(w);
}

void TAppBillFrm::BuildFooter(QHBoxLayout *row)
{
    // The applicant caption is kept for RequiredItems, like the department's.
    appmanCaption_ = new QLabel(QStringLiteral("申请人"), this);
    appman_ = new TComboBox(this);
    appman_->setMinimumWidth(120);
    row->addWidget(appmanCaption_);
    row->addWidget(appman_);
    row->addWidget(PickButton(this, [this] { appman_->PickRecord(); }));
    row->addSpacing(12);
    LoadEmployees(*appman_);
    // The applicant box sits in the footer but is registered as a header control, like the
    // controls of BuildHeader.
    AddHeaderControl(appman_);
}

void TAppBillFrm::WriteHeader(const RApp &app)
{
    // An application with no date shows the current date and time; any stored date is shown as it
    // is.
    bizDate_->SetAsDate(app.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : app.BizDate);
    SelectBoxId(dept_, app.DeptId, app.DeptName);
    appName_->setText(app.AppName);
    appCode_->setText(app.AppCode);
    timeLimit_->SetAsDate(app.TimeLimit);
    SelectBoxId(appman_, app.AppmanId, app.AppmanName);
}

void TAppBillFrm::ReadHeader(RApp &app) const
{
    app.BizDate = bizDate_->AsDate();
    // A missing department is stored as 0 with an empty name, e.g. SelectedId -1 gives max(-1, 0)
    // = 0, so no stale combo text is kept.
    app.DeptId = std::max(dept_->SelectedId(), 0);
    app.DeptName = app.DeptId > 0 ? dept_->currentText() : QString();
    app.AppName = appName_->text();
    app.AppCode = appCode_->text();
    app.TimeLimit = timeLimit_->AsDate();
    // Unlike the department, a missing applicant is stored as -1: SelectedId 0 gives AppmanId -1
    // and an empty AppmanName.
    app.AppmanId = appman_->SelectedId() > 0 ? appman_->SelectedId() : -1;
    app.AppmanName = app.AppmanId > 0 ? appman_->currentText() : QString();
}

QList<TBillEditorFrm::TRequiredItem> TAppBillFrm::RequiredItems() const
{
    // Both department and applicant are required, and a selection id below 1 counts as empty; each
    // caption goes with its box.
    return {{deptCaption_, dept_, [this] { return dept_->SelectedId() < 1; }},
            {appmanCaption_, appman_, [this] { return appman_->SelectedId() < 1; }}};
}

bool TAppBillFrm::RunFinder()
{
    // The finder runs modally over appSet_, and its result goes back to the base editor.
    return TAppFinderFrm::ShowForm(appSet_);
}

TMemDataSet *TAppBillFrm::FoundSet() const
{
    return appSet_->DataSet();
}

QList<TBillEditorFrm::TLineGuard> TAppBillFrm::LineGuards() const
{
    // Lines may be added only once a department is chosen; otherwise the message asks for one
    // first.
    return {{dept_, [this] { return dept_->SelectedId() < 1; }, QStringLiteral("请先选择部门.")}};
}

void TAppBillFrm::ShowPicker()
{
    // The picker is built once and reused; picker_ is a QPointer, so it reads null again if the
    // picker widget is deleted, and a new one is made.
    if (!picker_) {
        picker_ = new TAppPickerFrm(this);
        picker_->OnPickWare = [this](const RWare &ware) { return PickWare(ware); };
        picker_->OnPickPlan = [this](const RPlanProgress &row) { return PickPlan(row); };
    }
    picker_->ShowPicker();
}

bool TAppBillFrm::PickWare(const RWare &ware)
{
    // The line is built from the goods inside AddLine, whose result goes back to the picker as
    // accept or refuse.
    return AddLine([this, &ware] { lines_->AppendLine(TAppBill2::LineFromWare(ware)); });
}

bool TAppBillFrm::PickPlan(const RPlanProgress &row)
{
    return AddLine([this, &row] { lines_->AppendLine(TAppBill2::LineFromPlanProgress(row)); });
}

void TAppBillFrm::FillGenerateMenu(QMenu *menu)
{
    // The first lambda holds once the current application has a CheckTime, that is, once it is
    // audited; the other three each build a new bill from current_ and open it in its editor, in
    // the order inquiry, order, arrival.
    AddGenerateCommands(menu, this, QStringLiteral("申请单"), [this] { return !current_.CheckTime.isNull(); },
                        [this] {
                            RInquiry inquiry;
                            TInquiryBill2::NewFromApp(current_, inquiry);
                            ShowGeneratedBill<TInquiryBillFrm>(this, inquiry);
                        },
                        [this] {
                            ROrder order;
                            TOrderBill2::NewFromApp(current_, order);
                            ShowGeneratedBill<TbuOrderBillFrm>(this, order);
                        },
                        [this] {
                            RBuy arrival;
                            TBuyBill2::NewFromApp(current_, arrival);
                            ShowGeneratedBill<TBuyBillFrm>(this, arrival);
                        });
}

void TAppBillFrm::PreparePrint(TRep &rep)
{
    // Uses the same print values and lines as Print, but fills a job supplied by the caller.
    FillPrintJob(rep, TAppBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TAppBillFrm::DefaultTemplate()
{
    // Goods number, name, part number, unit, quantity, price, amount,
    // purpose, buyer and plan number across a portrait A4 page.
    return BuildBillTemplate<TAppdlSet>(
        {TBillKind::App,
         {{S("WareS01"), 70}, {S("WareS02"), 120}, {S("WareS04"), 90}, {S("WareS12"), 45}, {S("Qty"), 60},
          {S("Price"), 60}, {S("Fund"), 70}, {S("Purpose"), 80}, {S("BuymanName"), 60}, {S("PlanCode"), 80}},
         {{S("编号"), S("Code")}, {S("名称"), S("AppName")}, {S("部门"), S("Dept")}, {S("日期"), S("BizDate")},
          {S("期限"), S("TimeLimit")}, {S("单号"), S("AppCode")}},
         {{S("备注"), S("Note"), true}, {S("申请人"), S("AppmanName")}, {S("制单人"), S("Billman")},
          {S("审核人"), S("Checkman")}}});
}

void TAppBillFrm::Print()
{
    PrintBillDocument(this, TBillKind::App, TAppBill2::PrintValues(current_), lines_->DataSet(), &DefaultTemplate);
}
