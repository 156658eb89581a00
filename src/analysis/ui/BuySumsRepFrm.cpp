/*
 * Builds the received-goods summary screen: a condition grid (dates, department, buyer, type,
 * supplier, audit state, goods category, object) over one summary set per object. The constructor
 * creates every object's set up front, fills the object box from their captions and binds the
 * supplier set. Changing the box rebinds the grid to that set's earlier result without querying.
 * Query copies the on-screen conditions through a TBuyWhere into an RBuyWhere and searches only
 * the current set. Print and ShowCharts read the current set's rows as the grid shows them.
 */
#include "analysis/ui/BuySumsRepFrm.h"

#include "analysis/BuySumWareSets.h"
#include "analysis/ui/ChartsFrm.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/WareCataSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataPickerFrm.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqDBGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace BuySumsRepParts
{

// The date captions are shared by the condition labels and the print variables, so both show the
// same text.
const QString BeginCaption = QStringLiteral("日期(始)");
const QString EndCaption = QStringLiteral("日期(止)");

} // namespace BuySumsRepParts

// The conditions are laid out in TTrackingFrm's Conditions grid, where TBillConditions places each
// control by row and column; the category picker and object box are added by hand into row 2 after
// it.
TBuysumsRepFrm::TBuysumsRepFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("报表"), QStringLiteral("采购收货汇总分析"), 0, parent),
      conditions_(new TBillConditions(this, TTrackingFrm::Conditions())), where_(new TBuyWhere(this)),
      cata_(new TPickEdit(this)), object_(new QComboBox(this))
{
    setObjectName(QStringLiteral("BuysumsRepFrm"));
    TBillConditions &c = *conditions_;
    // Each condition takes a label column and a control column, so row 0 puts the two dates and
    // the department at columns 0, 2 and 4.
    c.AddDate(0, 0, BuySumsRepParts::BeginCaption, QStringLiteral("BeginDate"));
    c.AddDate(0, 2, BuySumsRepParts::EndCaption, QStringLiteral("EndDate"));
    c.AddKey(
        0, 4, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddKey(
        1, 0, QStringLiteral("采购员"), [](TComboBox &b) { LoadEmployees(b); }, QStringLiteral("BuymanId"),
        QStringLiteral("BuymanName"));
    c.AddKey(
        1, 2, QStringLiteral("类型"), [](TComboBox &b) { LoadBuyTypes(b); }, QStringLiteral("TypeId"),
        QStringLiteral("TypeName"), false);
    c.AddKey(
        1, 4, QStringLiteral("供货商"), [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"),
        QStringLiteral("SupplierName"));
    // The audit state takes row 2 column 0, leaving columns 2 to 5 of that row for the category
    // picker and the object box below.
    c.AddAudit(2, 0, QStringLiteral("CheckStatus"));
    QGridLayout *g = TTrackingFrm::Conditions();
    // The category edit is read-only and choice-only: a value comes only from the picker, and
    // Conditions reads the picked code rather than the text.
    cata_->SetKind(CataPickKind());
    ChoiceOnlyEdit(*cata_);
    cata_->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("货品类别"), this), 2, 2);
    g->addWidget(cata_, 2, 3);
    // One set per object is created in TObject order, so a box index equals the object value that
    // the currentIndexChanged handler converts back with TObject(index).
    for (int i = 0; i < BuySumObjects::Count; ++i) {
        sets_[i] = BuySumObjects::Make(BuySumObjects::TObject(i), this);
        object_->addItem(sets_[i]->ObjectCaption());
    }
    g->addWidget(new QLabel(QStringLiteral("对象"), this), 2, 4);
    g->addWidget(object_, 2, 5);
    // Package, barcode and the spare goods texts wait in the column chooser:
    // shown, they push the figures off the screen.
    auto *wares = static_cast<TBuysum4wareSet *>(sets_[BuySumObjects::Ware]);
    for (int i = 5; i < 11; ++i)
        wares->WareSFld[i]->Visible = false;

    AddBottomMenuItem(QStringLiteral("图表分析"), [this] { ShowCharts(); });
    AddBottomMenuItem(QStringLiteral("打印"), [this] { Print(); });
    // The index is set before the signal is connected, so this setCurrentIndex does not reach
    // ChooseObject, and the explicit call binds the grid exactly once.
    object_->setCurrentIndex(BuySumObjects::Supplier);
    ChooseObject(BuySumObjects::Supplier);
    connect(object_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ChooseObject(BuySumObjects::TObject(index)); });
    // Starts with cleared conditions and nothing loaded; rows come only from "查找".
    Reset();
}

void TBuysumsRepFrm::ChooseObject(BuySumObjects::TObject object)
{
    // An index outside the object range, such as -1 from a cleared box, leaves the current object
    // and the grid as they are.
    if (object < 0 || object >= BuySumObjects::Count)
        return;
    current_ = object;
    TBuySumSet *set = sets_[object];
    TzqDBGrid *grid = Grid();
    // The other set's columns go; the chosen set's saved layout comes.
    grid->SetDataSet(nullptr);
    // The layout id is set before binding, so the new set's columns come up in its saved layout;
    // Tag is kept equal to that id.
    grid->SetLayoutId(set->LayoutId());
    grid->Tag = set->LayoutId();
    // Only the quantity and fund fields get footer sums.
    BindGrid(set->DataSet(), {set->QtyFld, set->FundFld});
    // The count shows the set's previous result, which is empty if that object was never queried.
    ShowRowCount();
}

RBuyWhere TBuysumsRepFrm::Conditions() const
{
    // where_ is a pointer member, so this const method may still write the controls into it;
    // posting the edits makes its fields hold the control values before they are read.
    conditions_->Write(where_);
    where_->PostEdits();
    RBuyWhere w;
    w.BeginDate = where_->BeginDateFld->Value();
    w.EndDate = where_->EndDateFld->Value();
    w.SupplierId = where_->SupplierIdFld->AsInteger();
    w.DeptId = where_->DeptIdFld->AsInteger();
    w.BuymanId = where_->BuymanIdFld->AsInteger();
    w.TypeId = where_->TypeIdFld->AsInteger();
    w.Checked = where_->CheckStatusFld->Value();
    // A branch or a fixed node ("已分类", "未分类") alike.
    w.CataCode = PickedCataCode(cata_);
    return w;
}

void TBuysumsRepFrm::Query()
{
    // Only the current set is searched; the other objects' sets keep whatever rows they already
    // had.
    const RBuyWhere w = Conditions();
    TBuySumSet *set = CurrentSet();
    RunLoad([set, &w] { set->Search(w); });
}

void TBuysumsRepFrm::Reset()
{
    // The object choice and the loaded rows are kept; only the conditions and the picked category
    // are cleared.
    conditions_->Reset();
    cata_->ClearPicked();
}

void TBuysumsRepFrm::Print()
{
    TBuySumSet *set = CurrentSet();
    // Each pair names a print variable and its caption; the category and the object, which
    // TBillConditions does not hold, are appended afterwards with their display text.
    QList<TPrintCondition> vars =
        ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), BuySumsRepParts::BeginCaption},
                                    {QStringLiteral("EndDate"), BuySumsRepParts::EndCaption},
                                    {QStringLiteral("Dept"), QStringLiteral("部门")},
                                    {QStringLiteral("Buyman"), QStringLiteral("采购员")},
                                    {QStringLiteral("BuyType"), QStringLiteral("类型")},
                                    {QStringLiteral("Supplier"), QStringLiteral("供货商")},
                                    {QStringLiteral("Checked"), QStringLiteral("审核")}});
    vars.append({QStringLiteral("Cata"), QStringLiteral("货品类别"), cata_->text()});
    vars.append({QStringLiteral("Object"), QStringLiteral("对象"), set->ObjectCaption()});
    // The columns the grid shows, in its order.
    QList<TField *> printed;
    // Every printed column except quantity and fund goes into noSum, matching the footer sums
    // bound in ChooseObject, so only those two are totalled in print.
    QList<TField *> noSum;
    TzqDBGrid *grid = Grid();
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i).Visible)
            if (TField *f = grid->ColumnField(i)) {
                printed << f;
                if (f != set->QtyFld && f != set->FundFld)
                    noSum << f;
            }
    // The current set's template group chooses the print template.
    PrintRows(set->TemplateGroup(), printed, vars, noSum);
}

TChartsFrm *TBuysumsRepFrm::ShowCharts()
{
    // The chart window deletes itself on close and reads the current set's rows as they are when
    // it opens.
    auto *charts = new TChartsFrm(this);
    charts->SetDataSet(CurrentSet()->DataSet());
    // Day and Month open on the value page, where dates can lie along an axis; every other object
    // opens on the bar page.
    const bool dated = current_ == BuySumObjects::Day || current_ == BuySumObjects::Month;
    charts->SetPage(dated ? TChartsFrm::ValuePage : TChartsFrm::BarPage);
    charts->show();
    return charts;
}

TBuysumsRepFrm *ShowBuySums(QWidget *owner)
{
    // The screen is parented to the owner's top-level window, not the owner itself; a null owner
    // gives a top-level window.
    auto *frm = new TBuysumsRepFrm(owner ? owner->window() : nullptr);
    frm->setWindowState(frm->windowState() | Qt::WindowMaximized);
    frm->show();
    return frm;
}
