/*
 * Sets up the arrival picker's three sources on the companion picker base: open order lines of one
 * supplier, lines of audited plans, and the goods list. Each source gets a loader, a catalogue
 * filter and a pick handler that passes the chosen row to the matching OnPick callback. Extra
 * condition widgets are inserted at the front of each source's condition row. Order lines are read
 * lazily. readSupplier_ holds the supplier of the last read, and refreshOrdersIfChanged reloads
 * only when the box names a different one. Plan lines filter on the department that ShowPicker
 * last stored, which is copied into planDept_ at read time.
 */
#include "purchasing/arrival/ui/BuyPickerFrm.h"

#include "data/MemDataSet.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/tracking/OrderProgress.h"
#include "purchasing/tracking/PlanProgress.h"
#include "screens/ui/zqDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

TBuyPickerFrm::TBuyPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner), orders_(new TOrderProgress(this)), plans_(new TPlanProgress(this)),
      wares_(new TWareSet(this))
{
    setObjectName(QStringLiteral("BuyPickerFrm"));
    plans_->CheckBoxFld->Visible = false; // picking ticks nothing
    orders_->CodeFld->DisplayWidth = 100;
    plans_->CodeFld->DisplayWidth = 100;
    // The goods and what is still awaited come first; who ordered, the
    // order's remark, type and the spare goods texts wait in the column
    // chooser.
    for (TField *f : {orders_->NoteFld, orders_->TypeNameFld, orders_->CataNameFld, orders_->OldCodeFld,
                      orders_->DeptNameFld, orders_->BuymanNameFld, orders_->TaxRateFld, orders_->TimeLimitFld,
                      orders_->ArrDateFld, orders_->ComFlagFld, orders_->DiscountFld})
        f->Visible = false;
    // Only goods texts 0 to 3 stay visible. Texts 4 to 10 are hidden.
    for (int i = 4; i < 11; ++i)
        orders_->WareSFld[i]->Visible = false;
    // Date columns of both grids narrower than 84 are widened. For example, 75 becomes 84, while
    // 90 stays as it is.
    for (TMemDataSet *rows : {orders_->DataSet(), plans_->DataSet()})
        for (int i = 0; i < rows->FieldCount(); ++i)
            if (TField *f = rows->Fields(i); f->DataType == TFieldType::DateTime && f->DisplayWidth <= 75)
                f->DisplayWidth = 84;

    // AddSource returns the source's index, which is used below to reach its condition row and
    // button.
    const int order = AddSource(QStringLiteral("订单到货"), orders_->DataSet(), 1255,
                                {[this] { loadOrders(); }, [this](const QString &code) { orders_->FilterByCata(code); },
                                 PickRow(orders_, OnPickOrder)},
                                true);
    const int plan =
        AddSource(QStringLiteral("计划到货"), plans_->DataSet(), 1275,
                  {[this] { loadPlans(); }, [this](const QString &code) { plans_->FilterByCatalogue(code); },
                   PickRow(plans_, OnPickPlan)},
                  true);
    AddWareSource(QStringLiteral("其他到货"), wares_, OnPickWare);

    // The order source: supplier (with "...") and the fixed status before
    // "刷新"; a changed supplier is read by "刷新".
    QWidget *orderRow = ConditionRow(order);
    // The cast relies on the condition row being laid out horizontally.
    auto *row = static_cast<QHBoxLayout *>(orderRow->layout());
    supplier_ = new TComboBox(orderRow);
    LoadSuppliers(*supplier_);
    // With no entry selected, the box stays blank until ShowPicker presets a supplier.
    supplier_->setCurrentIndex(-1);
    supplier_->setMinimumWidth(160);
    auto *dots = new QToolButton(orderRow);
    dots->setText(QStringLiteral("..."));
    // "..." only changes the box. The new supplier is read when the order source button triggers
    // refreshOrdersIfChanged.
    connect(dots, &QToolButton::clicked, this, [this] { supplier_->PickRecord(); });
    status_ = new TComboBox(orderRow);
    LoadCompletionStates(*status_);
    // The status is fixed at unfinished and disabled, and loadOrders never reads it.
    status_->SetValue(TrackingCompletion::Unfinished);
    status_->setEnabled(false);
    status_->setMinimumWidth(80);
    // Inserting at increasing positions puts these widgets, in order, before whatever the row
    // already holds.
    int at = 0;
    row->insertWidget(at++, new QLabel(QStringLiteral("供货商"), orderRow));
    row->insertWidget(at++, supplier_);
    row->insertWidget(at++, dots);
    row->insertWidget(at++, new QLabel(QStringLiteral("状态"), orderRow));
    row->insertWidget(at++, status_);

    // The plan source: audited plans, always.
    QWidget *planRow = ConditionRow(plan);
    planAudit_ = new TComboBox(planRow);
    LoadAuditStates(*planAudit_);
    // loadPlans copies this fixed value into CheckStatusFld, so only audited plans are read.
    planAudit_->SetValue(true);
    planAudit_->setEnabled(false);
    planAudit_->setMinimumWidth(80);
    auto *planLayout = static_cast<QHBoxLayout *>(planRow->layout());
    planLayout->insertWidget(0, new QLabel(QStringLiteral("审核"), planRow));
    planLayout->insertWidget(1, planAudit_);

    // Activating the order source reloads only when the supplier differs from the one last read.
    connect(SourceButton(order), &QAbstractButton::clicked, this, [this] { refreshOrdersIfChanged(); });
    FinishSources();
}

void TBuyPickerFrm::ShowPicker(int supplierId, int deptId)
{
    {
        // The blocker keeps the preset from emitting the box's signals. The read, if one is
        // needed, comes from the refresh at the end.
        const QSignalBlocker quiet(supplier_);
        supplier_->SelectId(supplierId);
    }
    // A negative department counts as 0, which means all departments. For example, -1 becomes 0.
    deptId_ = std::max(deptId, 0);
    // setChecked emits no clicked signal, so the refresh below is called explicitly.
    SourceButton(OrderSource)->setChecked(true);
    TCompanionPickerFrm::ShowPicker();
    refreshOrdersIfChanged();
}

void TBuyPickerFrm::refreshOrdersIfChanged()
{
    // Both sides use max(...,0), so "no selection" (-1) and 0 both mean all suppliers. Since
    // readSupplier_ starts at -1, the first call always loads. After that, an unchanged 0 == 0
    // skips the read.
    if (readSupplier_ == std::max(supplier_->SelectedId(), 0))
        return;
    // LoadSource runs the loader registered for the order source, loadOrders, which updates
    // readSupplier_.
    LoadSource(OrderSource);
}

void TBuyPickerFrm::loadOrders()
{
    // Setting readSupplier_ before the read makes the query and later comparisons use the same
    // value.
    readSupplier_ = std::max(supplier_->SelectedId(), 0);
    // Many open lines take a moment: the hint panel counts them.
    LoadWithProgress(orders_, [this] { orders_->OpenOpenLines(readSupplier_); });
}

void TBuyPickerFrm::loadPlans()
{
    // The department is fixed at read time. A later ShowPicker with another department does not
    // change the rows already read.
    planDept_ = deptId_;
    LoadWithProgress(plans_, [this] {
        // The where-object is reset first so that no earlier conditions carry into this query.
        plans_->Where()->Reset();
        plans_->Where()->CheckStatusFld->SetValue(planAudit_->Value());
        // Department 0 adds no department condition.
        if (planDept_ > 0)
            plans_->Where()->DeptIdFld->SetValue(planDept_);
        plans_->Query();
    });
}
