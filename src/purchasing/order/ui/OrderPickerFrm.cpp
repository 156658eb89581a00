/*
 * Picks order lines from four sources: inquiry lines of the chosen supplier, unfinished audited
 * plan lines, unfinished audited application lines and all goods. LoadSource fills a source,
 * FilterByCatalogue passes a catalogue code to it, and PickSource hands its current row to the
 * matching On callback. Inquiry lines are reloaded only when the supplier differs from the one
 * last read. A label above the hint line shows the last prices of the active source's current
 * goods.
 */
#include "purchasing/order/ui/OrderPickerFrm.h"

#include "data/MemDataSet.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/inquiry/InquiryDetails.h"
#include "purchasing/order/ui/OrderPricesFrm.h"
#include "purchasing/tracking/AppProgress.h"
#include "purchasing/tracking/PlanProgress.h"

#include "screens/ui/zqDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A list shown at a fixed choice: the source always reads these rows.
TComboBox *fixedBox(QWidget *parent, const std::function<void(TComboBox &)> &load, const QVariant &value)
{
    // The box is loaded, set to the value and disabled, so the user sees the condition but cannot
    // change it, and LoadSource always reads that value.
    auto *box = new TComboBox(parent);
    load(*box);
    box->SetValue(value);
    box->setEnabled(false);
    box->setMinimumWidth(80);
    return box;
}

void addCaptioned(QHBoxLayout *row, int &at, const QString &caption, QWidget *control)
{
    // The label is parented to the control's parent. Each call inserts at and then at+1 and moves
    // at on by two, so successive calls keep their order: from 0, a label lands at 0, its control
    // at 1, and at becomes 2.
    row->insertWidget(at++, new QLabel(caption, control->parentWidget()));
    row->insertWidget(at++, control);
}

} // namespace

TbuOrderPickerFrm::TbuOrderPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner), inquiries_(new TInquiryDetails(this)), plans_(new TPlanProgress(this)),
      apps_(new TAppProgress(this)), wares_(new TWareSet(this)), prices_(new QLabel(this))
{
    setObjectName(QStringLiteral("buOrderPickerFrm"));
    // Picking ticks nothing; codes and dates are read whole.
    for (TField *tick : {plans_->CheckBoxFld, apps_->CheckBoxFld})
        tick->Visible = false;
    plans_->CodeFld->DisplayWidth = 100;
    apps_->CodeFld->DisplayWidth = 100;
    inquiries_->CodeFld->DisplayWidth = 100;
    // The goods and prices come first: the supplier is the box's, and who
    // asked, till when, package, barcode and the spare goods texts matter
    // less here (they wait in the column chooser).
    for (TField *f : {inquiries_->SupplierNameFld, inquiries_->DeptNameFld, inquiries_->BuymanNameFld,
                      inquiries_->TimeLimitFld, inquiries_->NoteFld, inquiries_->CataNameFld})
        f->Visible = false;
    // Goods texts 5 to 10 of the inquiry lines are hidden, which is six columns.
    for (int i = 5; i < 11; ++i)
        inquiries_->WareSFld[i]->Visible = false;
    // Date columns narrower than 76 are widened to 84 in all three tracking lists so whole dates
    // fit.
    for (TMemDataSet *rows : {inquiries_->DataSet(), plans_->DataSet(), apps_->DataSet()})
        for (int i = 0; i < rows->FieldCount(); ++i)
            if (TField *f = rows->Fields(i); f->DataType == TFieldType::DateTime && f->DisplayWidth <= 75)
                f->DisplayWidth = 84;

    // Each AddSource returns the source's index, which the condition rows below are looked up by.
    const int inquiry = AddSource(QStringLiteral("来自询价"), inquiries_->DataSet(), 1276, true);
    const int plan = AddSource(QStringLiteral("来自计划"), plans_->DataSet(), 1275, true);
    const int app = AddSource(QStringLiteral("来自申请"), apps_->DataSet(), 1291, true);
    AddSource(QStringLiteral("其他订货"), wares_->DataSet(), 1101);

    // The inquiry source: its supplier (with "...") before "刷新".
    QWidget *inquiryRow = ConditionRow(inquiry);
    // The cast assumes ConditionRow lays its widgets out in a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(inquiryRow->layout());
    supplier_ = new TComboBox(inquiryRow);
    LoadSuppliers(*supplier_);
    // The supplier box starts with no choice, which LoadSource reads as supplier 0.
    supplier_->setCurrentIndex(-1);
    supplier_->setMinimumWidth(160);
    // Starting at 0 puts the caption, the box and "..." ahead of the widgets the row already
    // holds.
    int at = 0;
    addCaptioned(row, at, QStringLiteral("供货商"), supplier_);
    auto *dots = new QToolButton(inquiryRow);
    dots->setText(QStringLiteral("..."));
    row->insertWidget(at++, dots);
    connect(dots, &QToolButton::clicked, this, [this] { supplier_->PickRecord(); });
    // A supplier change reloads inquiries only while that source is active. Otherwise the reload
    // waits for that source's button or for ShowPicker.
    connect(supplier_, &QComboBox::currentIndexChanged, this, [this] {
        if (ActiveSource() == InquirySource)
            refreshInquiriesIfChanged();
    });

    // The plan and application sources: unfinished lines of audited
    // documents, always.
    auto completion = [](TComboBox &b) { LoadCompletionStates(b); };
    auto audit = [](TComboBox &b) { LoadAuditStates(b); };
    QWidget *planRow = ConditionRow(plan);
    planCompletion_ = fixedBox(planRow, completion, TrackingCompletion::Unfinished);
    planAudit_ = fixedBox(planRow, audit, true);
    at = 0;
    addCaptioned(static_cast<QHBoxLayout *>(planRow->layout()), at, QStringLiteral("到货"), planCompletion_);
    addCaptioned(static_cast<QHBoxLayout *>(planRow->layout()), at, QStringLiteral("审核"), planAudit_);
    QWidget *appRow = ConditionRow(app);
    appCompletion_ = fixedBox(appRow, completion, TrackingCompletion::Unfinished);
    appAudit_ = fixedBox(appRow, audit, true);
    at = 0;
    addCaptioned(static_cast<QHBoxLayout *>(appRow->layout()), at, QStringLiteral("到货"), appCompletion_);
    addCaptioned(static_cast<QHBoxLayout *>(appRow->layout()), at, QStringLiteral("审核"), appAudit_);

    // The last prices of the current row's goods, above the hint line.
    prices_->setObjectName(QStringLiteral("PricesLabel"));
    prices_->setTextFormat(Qt::PlainText);
    // The price label goes at position 2 of the dialog's vertical layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, prices_);
    for (int i = 0; i < SourceCount(); ++i) {
        // A row move in a source that is not active leaves the label alone.
        connect(SourceGrid(i)->DataSet(), &TMemDataSet::CurrentChanged, this, [this, i] {
            if (ActiveSource() == i)
                showPrices();
        });
        connect(SourceButton(i), &QAbstractButton::clicked, this, [this, i] {
            if (i == InquirySource)
                refreshInquiriesIfChanged();
            showPrices();
        });
    }
    // FinishSources runs after all four sources and their condition rows exist.
    FinishSources();
}

void TbuOrderPickerFrm::ShowPicker(int supplierId)
{
    {
        // The blocker stops the supplier change from reloading inquiries here. The reload then
        // happens at most once, after the picker is shown.
        const QSignalBlocker quiet(supplier_);
        supplier_->SelectId(supplierId);
    }
    TCompanionPickerFrm::ShowPicker();
    if (ActiveSource() == InquirySource)
        refreshInquiriesIfChanged();
    showPrices();
}

void TbuOrderPickerFrm::refreshInquiriesIfChanged()
{
    // No choice, or any id below 1, counts as supplier 0. With SelectedId -1 after an earlier read
    // of 0 the values match and nothing is reloaded, while any other supplier forces LoadSource.
    if (inquiriesRead_ && readSupplier_ == std::max(supplier_->SelectedId(), 0))
        return;
    LoadSource(InquirySource);
}

void TbuOrderPickerFrm::LoadSource(int index)
{
    switch (index) {
    case InquirySource:
        // The supplier and the read flag are recorded before querying, and
        // refreshInquiriesIfChanged compares against them.
        readSupplier_ = std::max(supplier_->SelectedId(), 0);
        inquiriesRead_ = true;
        inquiries_->Where()->Reset();
        inquiries_->Where()->SupplierIdFld->SetValue(readSupplier_);
        if (readSupplier_ > 0) {
            inquiries_->Query();
        } else {
            // No supplier chosen: no inquiry line is its.
            TMemDataSet *rows = inquiries_->DataSet();
            // Without a supplier the rows are emptied, or created empty when the set is closed, so
            // the grid shows no stale lines.
            rows->Active() ? rows->EmptyDataSet() : rows->CreateDataSet();
        }
        break;
    case PlanSource:
        LoadWithProgress(plans_, [this] {
            plans_->Where()->Reset();
            // The plan and application queries take their audit and completion states from the
            // fixed boxes.
            plans_->Where()->CheckStatusFld->SetValue(planAudit_->Value());
            plans_->Where()->ArriveFld->SetValue(planCompletion_->Value());
            plans_->Query();
        });
        break;
    case AppSource:
        LoadWithProgress(apps_, [this] {
            apps_->Where()->Reset();
            apps_->Where()->ChecksFld->SetValue(appAudit_->Value());
            apps_->Where()->FinishedFld->SetValue(appCompletion_->Value());
            apps_->Query();
        });
        break;
    default:
        // The goods source has no conditions, so its where-record is reset and the set reopened.
        wares_->Where()->Reset();
        wares_->OpenWhere();
    }
    // The label is refreshed only when the reloaded source is the one on screen.
    if (index == ActiveSource())
        showPrices();
}

void TbuOrderPickerFrm::FilterByCatalogue(int index, const QString &code)
{
    switch (index) {
    case InquirySource:
        inquiries_->FilterByCatalogue(code);
        break;
    case PlanSource:
        plans_->FilterByCatalogue(code);
        break;
    case AppSource:
        apps_->FilterByCatalogue(code);
        break;
    default:
        wares_->FilterByCata(code);
    }
}

bool TbuOrderPickerFrm::PickSource(int index)
{
    switch (index) {
    case InquirySource:
        // Each source returns false when no callback is set, and otherwise returns what its
        // callback does.
        return OnPickInquiry ? OnPickInquiry(inquiries_->AsData()) : false;
    case PlanSource:
        return OnPickPlan ? OnPickPlan(plans_->AsData()) : false;
    case AppSource:
        return OnPickApp ? OnPickApp(apps_->AsData()) : false;
    default:
        // The goods source hands on a row read from the ware set, not an AsData record.
        return OnPickWare ? OnPickWare(wares_->ReadRow()) : false;
    }
}

void TbuOrderPickerFrm::showPrices()
{
    const int index = ActiveSource();
    TMemDataSet *rows = index >= 0 ? SourceGrid(index)->DataSet() : nullptr;
    int wareId = 0;
    if (rows && rows->Active() && !rows->IsEmpty()) {
        // The goods list names its id "Id" and the other three name it "WareId". A missing field
        // or an empty or closed set leaves wareId at 0.
        const TField *ware = rows->FindField(index == WareSource ? QStringLiteral("Id") : QStringLiteral("WareId"));
        wareId = ware ? ware->AsInteger() : 0;
    }
    prices_->setText(LastPricesLine(wareId));
}
