/*
 * Builds the quality inspection editor on top of TBillEditorOf. It sets up the header controls,
 * chooses which line columns can be typed and summed, moves the header in and out of an RQua, and
 * adds lines from the arrival picker. The finder, copying, required items and line checks hand off
 * to TQuaSet, TbuQualiFinderFrm and TQuaBill2. Printing uses the line data set only, with a
 * default template of ten line columns.
 */
#include "purchasing/inspection/ui/QuaBillFrm.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/inspection/QuaSet.h"
#include "purchasing/inspection/ui/QuaFinderFrm.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TbuQualiBillFrm::TbuQualiBillFrm(QWidget *owner) : TBillEditorOf(owner), quaSet_(new TQuaSet(this))
{
    setObjectName(QStringLiteral("buQualiBillFrm"));
    // What the user types follows the goods: the less used goods texts and
    // the columns the editor never fills wait in the column chooser.
    for (int i = 4; i < 11; ++i)
        lines_->WareSFld[i]->Visible = false;
    for (TField *f : {lines_->TaxFld, lines_->PurePriceFld, lines_->AppCodeFld})
        f->Visible = false;
    // Called after the visibility settings, so the editor is built with those columns already
    // hidden.
    BuildEditor();
}

TbuQualiBillFrm::~TbuQualiBillFrm() = default;

QStringList TbuQualiBillFrm::EditableLineFields() const
{
    // Only the inspection's own findings are typed; every arrival column stays read-only in the
    // grid.
    return {QStringLiteral("UnQty"), QStringLiteral("Quatxt"), QStringLiteral("Trtmnt"), QStringLiteral("dlNote")};
}

QStringList TbuQualiBillFrm::SumLineFields() const
{
    // Qty and Fund total the arrival side of the lines, and UnQty totals the failed units.
    return {QStringLiteral("Qty"), QStringLiteral("Fund"), QStringLiteral("UnQty")};
}

void TbuQualiBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    bizDate_ = new TzqDateTimePicker(this);
    bizDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    total_ = new TzqEdit(this);
    total_->setReadOnly(true); // computed on save
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userCode_ = new TzqEdit(this);
    userCode_->setMaxLength(50);
    handman_ = new TComboBox(this);
    handmanCaption_ = caption(QStringLiteral("经手"));
    auto *handmanRow = new QHBoxLayout;
    handmanRow->addWidget(handman_, 1);
    handmanRow->addWidget(PickButton(this, [this] {
        // The pick button does nothing while the bill is closed or audited, so the inspector
        // cannot be changed there.
        if (State() != bsClosed && State() != bsAudited)
            handman_->PickRecord();
    }));

    panel->addWidget(caption(QStringLiteral("检验日期")), 0, 0);
    panel->addWidget(bizDate_, 0, 1);
    panel->addWidget(caption(QStringLiteral("合计金额")), 0, 2);
    panel->addWidget(total_, 0, 3);
    panel->addWidget(caption(QStringLiteral("检验单号")), 1, 0);
    panel->addWidget(userCode_, 1, 1);
    panel->addWidget(handmanCaption_, 1, 2);
    panel->addLayout(handmanRow, 1, 3);
    // The two value columns stretch equally; the caption columns keep their natural width.
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 2);

    // Employees are loaded once the box exists. Only the three typed controls, not the read-only
    // total, are registered as header controls.
    LoadEmployees(*handman_);
    for (QWidget *w : std::initializer_list<QWidget *>{bizDate_, userCode_, handman_})
        AddHeaderControl(w);
}

void TbuQualiBillFrm::WriteHeader(const RQua &bill)
{
    // A bill without a date shows the current date instead of a blank.
    bizDate_->SetAsDate(bill.BizDate.isNull() ? QVariant(QDateTime::currentDateTime()) : bill.BizDate);
    // A NULL total shows as empty, anything else with two decimals, e.g. 1234.5 as 1234.50.
    total_->setText(bill.TotalFund.isNull() ? QString()
                                            : FormatFloat(QStringLiteral("0.00"), VariantToDouble(bill.TotalFund)));
    userCode_->setText(bill.UserCode);
    SelectBoxId(handman_, bill.HandmanId, bill.HandmanName);
}

void TbuQualiBillFrm::ReadHeader(RQua &bill) const
{
    bill.BizDate = bizDate_->AsDate();
    bill.UserCode = userCode_->text();
    // No selection or an id of 0 reads back as -1, the "none" value SaveBill rejects, and the name
    // is then cleared.
    bill.HandmanId = handman_->SelectedId() > 0 ? handman_->SelectedId() : -1;
    bill.HandmanName = bill.HandmanId > 0 ? handman_->currentText() : QString();
}

void TbuQualiBillFrm::PrepareCopy(RQua &bill) const
{
    // The report number belongs to the original; an arrival line is
    // inspected once, so the copy starts without lines.
    bill.UserCode.clear();
    bill.Lines.clear();
    // Cleared along with the lines, since it was their sum.
    bill.TotalFund = QVariant();
}

QList<TBillEditorFrm::TRequiredItem> TbuQualiBillFrm::RequiredItems() const
{
    // The check reads the box when it runs, so the caption is flagged whenever no inspector with
    // an id of 1 or more is selected.
    return {{handmanCaption_, handman_, [this] { return handman_->SelectedId() < 1; }}};
}

QString TbuQualiBillFrm::LineProblems() const
{
    // Checks the lines now in the grid with the same rules SaveBill applies.
    return TQuaBill2::LineProblems(lines_->AsDatas());
}

bool TbuQualiBillFrm::RunFinder()
{
    return TbuQualiFinderFrm::ShowForm(quaSet_);
}

TMemDataSet *TbuQualiBillFrm::FoundSet() const
{
    return quaSet_->DataSet();
}

void TbuQualiBillFrm::ShowPicker()
{
    // Created on first use and then kept; the QPointer becomes null if the picker is destroyed, so
    // the next call makes a new one.
    if (!picker_) {
        picker_ = new TbuQualiPickerFrm(this);
        picker_->OnPick = [this](const RBuyDetail &row) { return Pick(row); };
    }
    picker_->ShowPicker();
}

bool TbuQualiBillFrm::Pick(const RBuyDetail &row)
{
    const RQuadl line = TQuaBill2::LineFromDetail(row);
    // AddLine decides whether the editor takes lines now; the lambda appends only if AddLine runs
    // it, and the result goes back to the picker.
    return AddLine([this, &line] { lines_->AppendLine(line); });
}

void TbuQualiBillFrm::PreparePrint(TRep &rep)
{
    // The header values are empty, so only the line data set goes into the print job.
    FillPrintJob(rep, {}, lines_->DataSet());
}

QByteArray TbuQualiBillFrm::DefaultTemplate()
{
    // The lines only: no header or footer values, and every total of the
    // list kept.
    return BuildBillTemplate<TQuadlSet>(
        {TBillKind::Qua,
         {{S("BuyDate"), 70}, {S("SupplierName"), 100}, {S("WareS01"), 60}, {S("WareS02"), 100}, {S("WareS12"), 45},
          {S("Qty"), 70}, {S("UnQty"), 70}, {S("Quatxt"), 120}, {S("Trtmnt"), 120}, {S("dlNote"), 70}},
         {},
         {},
         {}});
}

// Passes DefaultTemplate as the template to use when the print needs a default.
void TbuQualiBillFrm::Print()
{
    // The lines only, without header values.
    PrintBillDocument(this, TBillKind::Qua, {}, lines_->DataSet(), &DefaultTemplate);
}
