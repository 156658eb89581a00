/*
 * Shows the invoice match screen: date, supplier and result conditions over a TInvMatchSet, with
 * differing cells in red. Query writes the conditions into the set's Where() row and opens it
 * under RunTimedLoad; printing and opening a row's bill work on the rows this gives. Each row
 * carries its InvMatchKind flags in KindsFld, which the grid painter reads.
 */
#include "payables/invoice/ui/InvMatchFrm.h"

#include "data/DataAccess.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/invoice/InvMatchSet.h"
#include "payables/invoice/InvMatcher.h"
#include "payables/invoice/ui/InvScreens.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"

#include <QGridLayout>
#include <QStyleOptionViewItem>

namespace InvMatchCaption
{
inline const QString Supplier = QStringLiteral("供货商");
inline const QString Result = QStringLiteral("核对结果");
} // namespace InvMatchCaption

TInvMatchFrm::TInvMatchFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("发票核对"), QStringLiteral("发票核对"), Layout, parent),
      set_(new TInvMatchSet(this)), conditions_(new TBillConditions(this, Conditions()))
{
    setObjectName(QStringLiteral("InvMatchFrm"));
    // The conditions sit in row 0: dates at column 0, supplier at 4, result at 6.
    conditions_->AddDateRange(0, 0);
    conditions_->AddKey(
        0, 4, InvMatchCaption::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"));
    // The result list writes 1 for "不符" and 0 for "相符" into the Differs condition.
    conditions_->AddValue(
        0, 6, InvMatchCaption::Result,
        [](TComboBox &b) { b.LoadValues({{QStringLiteral("不符"), 1}, {QStringLiteral("相符"), 0}}); },
        QStringLiteral("Differs"));
    // Stretching column 8, past the last condition, keeps the conditions to the left.
    Conditions()->setColumnStretch(8, 1);
    BindGrid(set_->DataSet(), {set_->QtyFld, set_->QtyOverFld});
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        // The row's flags pick the red cells: the excess for Qty, the price difference for Price,
        // the days for Overdue and the result for any flag. Kinds 6 reddens the price difference,
        // the days and the result.
        const int kinds = VariantToInt(CellValue(option, set_->KindsFld));
        if ((field == set_->QtyOverFld && (kinds & InvMatchKind::Qty)) ||
            (field == set_->PriceDiffFld && (kinds & InvMatchKind::Price)) ||
            (field == set_->DaysFld && (kinds & InvMatchKind::Overdue)) || (field == set_->DiffersFld && kinds != 0))
            PaintCellText(option, Qt::red);
    };

    AddMenuItem(QStringLiteral("打印"), [this] { Print(); });
    AddMenuItem(QStringLiteral("调出单据"), [this] { OpenRowBill(); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenRowBill(); });
    // Reset is called here so the screen opens with the default conditions.
    Reset();
}

void TInvMatchFrm::Reset()
{
    conditions_->Reset();
    const QDate today = QDate::currentDate();
    // On the 15th of a month the range runs from the 1st to today, both at midnight.
    conditions_->BeginDate()->SetAsDate(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    conditions_->EndDate()->SetAsDate(QDateTime(today, QTime(0, 0)));
    // The result starts at 1, so only rows that differ are listed.
    static_cast<TComboBox *>(conditions_->Control(InvMatchCaption::Result))->SetValue(1);
}

void TInvMatchFrm::Query()
{
    conditions_->Write(set_->Where());
    // Edits are posted after Write so OpenWhere reads the values just written.
    set_->Where()->PostEdits();
    RunTimedLoad([this] { return set_->OpenWhere(); });
}

void TInvMatchFrm::Print()
{
    TInvMatchSet *s = set_;
    PrintRows(TInvMatchSet::PrintGroup,
              {s->CodeFld, s->InvNoFld, s->InvDateFld, s->SupplierNameFld, s->BuyCodeFld, s->WareS01Fld,
               s->WareS02Fld, s->DiffersFld, s->QtyFld, s->PriceFld, s->OrderCodeFld, s->OrderPriceFld,
               s->PriceDiffFld, s->ReceivedFld, s->InvoicedFld, s->QtyOverFld, s->DaysFld},
              ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                          {QStringLiteral("EndDate"), QStringLiteral("至")},
                                          {QStringLiteral("Supplier"), InvMatchCaption::Supplier},
                                          {QStringLiteral("Result"), InvMatchCaption::Result}}),
              {s->PriceFld, s->OrderPriceFld, s->PriceDiffFld, s->ReceivedFld, s->InvoicedFld, s->DaysFld});
}

void TInvMatchFrm::OpenRowBill()
{
    const TMemDataSet *ds = set_->DataSet();
    // Without a current row there is nothing to open.
    if (!ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    const int invId = set_->InvIdFld->AsInteger();
    // A row with an invoice opens it; a row with neither an invoice nor an arrival opens nothing.
    if (invId > 0) {
        OpenInvoice(invId, this);
        return;
    }
    // An uninvoiced row: its arrival.
    const int buyId = set_->BuyIdFld->AsInteger();
    if (buyId > 0)
        OpenBillOfKind(TBillKind::Buy, this, buyId);
}

TInvMatchFrm *ShowInvoiceMatch(QWidget *owner)
{
    // The form is parented to the owner's top-level window, or has none, and is shown without
    // waiting; the caller gets it back.
    auto *frm = new TInvMatchFrm(owner ? owner->window() : nullptr);
    frm->show();
    return frm;
}
