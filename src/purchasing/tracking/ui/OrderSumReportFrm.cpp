/*
 * Builds the order execution summary screen over a TOrderWareSums set. Dates, supplier,
 * department, buyer, goods category, audit state and an unfinished tick sit in a conditions grid.
 * Query copies these controls into the set's where record, posts it and loads through RunLoad,
 * with hint text and progress fed by the set's OnProgress2 callback. ShowDetails hands the current
 * row's goods, plus this screen's dates and supplier, to a newly shown order reports screen and
 * queries it. Print sends the conditions as captions and values beside a fixed list of columns.
 */
#include "purchasing/tracking/ui/OrderSumReportFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/tracking/OrderWareSums.h"
#include "purchasing/tracking/PlanProgress.h"
#include "purchasing/tracking/ui/OrderReportsFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace
{

// Used by AddKey, ShowDetails and Print alike: both this screen and the order reports screen look
// up their supplier box by this caption through Control(), so every use must match the text the
// box was added with.
const QString SupplierCaption = QStringLiteral("供货商");

} // namespace

TbuOrderSumReportFrm::TbuOrderSumReportFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("订单执行汇总表"), QStringLiteral("订单执行汇总表"), Layout, parent),
      set_(new TOrderWareSums(this)), conditions_(new TBillConditions(this, Conditions())), cata_(new TPickEdit(this)),
      unfinished_(new QCheckBox(QStringLiteral("未完成"), this))
{
    setObjectName(QStringLiteral("buOrderSumReportFrm"));
    TBillConditions &c = *conditions_;
    // Conditions are placed by grid row and column: dates at row 0 column 0, supplier at row 0
    // column 4, department and buyer on row 1, the category picker at row 1 columns 4 and 5, then
    // audit and the unfinished tick on row 2.
    c.AddDateRange(0, 0);
    c.AddKey(
        0, 4, SupplierCaption, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    c.AddKey(
        1, 0, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        1, 2, QStringLiteral("采购员"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    QGridLayout *g = Conditions();
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    g->addWidget(new QLabel(QStringLiteral("货品类别"), this), 1, 4);
    g->addWidget(cata_, 1, 5);
    c.AddAudit(2, 0, QStringLiteral("Checks"));
    g->addWidget(unfinished_, 2, 2, 1, 2);

    // Package, barcode and the spare goods texts wait in the column chooser:
    // shown, they push the figures off the screen.
    for (int i = 5; i < 11; ++i)
        set_->WareSFld[i]->Visible = false;
    BindGrid(set_->DataSet(), {set_->OrderQtyFld, set_->BuyQtyFld, set_->OrderFundFld, set_->BuyFundFld});
    // A non-empty hint replaces the status text, while an empty hint keeps what was there; count
    // and position always reach the progress display.
    set_->OnProgress2 = [this](int count, int position, const QString &hint) {
        if (!hint.isEmpty())
            StatusLabel()->setText(hint);
        ShowProgress(count, position);
    };

    AddMenuItem(QStringLiteral("打印..."), [this] { Print(); });
    AddMenuItem(QStringLiteral("查看订单明细"), [this] { ShowDetails(); });
    // A double click on any cell does the same as the "查看订单明细" menu item.
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { ShowDetails(); });
}

// Clears the condition controls, the picked category and the tick; the set and its loaded rows are
// not touched.
void TbuOrderSumReportFrm::Reset()
{
    conditions_->Reset();
    cata_->ClearPicked();
    unfinished_->setChecked(false);
}

void TbuOrderSumReportFrm::Query()
{
    TOrderWhere *w = set_->Where();
    conditions_->Write(w);
    // A branch or a fixed node ("已分类", "未分类") alike.
    w->CataCodeFld->SetValue(PickedCataCode(cata_));
    // When ticked, writes TrackingCompletion::Unfinished; when unticked, writes a null QVariant
    // rather than any completion state.
    w->FinishedFld->SetValue(unfinished_->isChecked() ? QVariant(TrackingCompletion::Unfinished) : QVariant());
    // Posted only once every where field is set, and before the load starts.
    w->PostEdits();
    // OpenWhere runs wrapped by RunLoad and reads the where record that was just posted.
    RunLoad([this] { set_->OpenWhere(); });
}

void TbuOrderSumReportFrm::ShowDetails()
{
    // With no open set or no rows there is no current goods, so no second screen opens.
    if (!set_->IsOpen() || set_->DataSet()->IsEmpty())
        return;
    // The row is held by value, so later moves of the current record do not change what is handed
    // over.
    const ROrderWareSum row = set_->AsData();
    auto *frm = ShowOrderReports(this);
    TBillConditions *target = frm->ConditionControls();
    // The same supplier and dates, and the row's goods.
    target->BeginDate()->SetAsDate(conditions_->BeginDate()->AsDate());
    target->EndDate()->SetAsDate(conditions_->EndDate()->AsDate());
    // Only the dates and the supplier id carry over; department, buyer, audit, category and the
    // tick do not.
    const int supplier = static_cast<TComboBox *>(conditions_->Control(SupplierCaption))->SelectedId();
    static_cast<TComboBox *>(target->Control(SupplierCaption))->SelectId(supplier);
    RWare ware;
    // If the goods cannot be loaded, the ware edit is left unset and the query still runs on dates
    // and supplier alone.
    if (TWareSet::LoadWare(row.WareId, ware))
        frm->WareEdit()->ShowPicked(ware);
    frm->Query();
}

void TbuOrderSumReportFrm::Print()
{
    // Each pair names a print variable and the caption of the condition control its value is read
    // from. Category and the tick are appended by hand because they are not among the shared
    // condition controls.
    QList<TPrintCondition> vars = ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                                              {QStringLiteral("EndDate"), QStringLiteral("至")},
                                                              {QStringLiteral("Supplier"), SupplierCaption},
                                                              {QStringLiteral("Dept"), QStringLiteral("部门")},
                                                              {QStringLiteral("Buyman"), QStringLiteral("采购员")},
                                                              {QStringLiteral("Checked"), QStringLiteral("审核")}});
    vars.append({QStringLiteral("Cata"), QStringLiteral("货品类别"), cata_->text()});
    // When unticked the value is empty, so the printout shows nothing for completion.
    vars.append({QStringLiteral("UnFinished"), QStringLiteral("完成"),
                 unfinished_->isChecked() ? QStringLiteral("未完成") : QString()});
    // Prints goods texts 0, 1, 3 and 11, colour and size, then the quantities ordered, bought,
    // terminated, residual and over, then both funds. Goods texts 5 to 10 are not in this list.
    PrintRows(PrintGroup,
              {set_->WareSFld[0], set_->WareSFld[1], set_->WareSFld[3], set_->WareSFld[11], set_->WareColorFld,
               set_->WareSizeFld, set_->OrderQtyFld, set_->BuyQtyFld, set_->TerminateQtyFld, set_->ResidualQtyFld,
               set_->OverQtyFld, set_->OrderFundFld, set_->BuyFundFld},
              vars);
}

TbuOrderSumReportFrm *ShowOrderSumReport(QWidget *owner)
{
    // Parented to the owner's top-level window, or to nothing when there is no owner; the screen
    // is reset and shown but not queried.
    auto *frm = new TbuOrderSumReportFrm(owner ? owner->window() : nullptr);
    frm->Reset();
    frm->show();
    return frm;
}
