/*
 * Drives the fund summary screen. Query writes a period, a department key and a supplier text from
 * the conditions panel into the set's where, then loads the set and reports the time it took. The
 * grid shows the set's rows with footer sums over its amount fields, under a header tall enough
 * for three title rows. Print uses the conditions on screen, while ShowStatement reads the period
 * from the where, so it follows the last query.
 */
#include "payables/statements/ui/ShldoutFundFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/ui/UisComboBox.h"
#include "payables/otherpayables/ui/ShldoutScreens.h"
#include "payables/statements/ShldoutFundSet.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>

namespace ShldoutFundCaption
{
inline const QString Dept = QStringLiteral("部门");
inline const QString Supplier = QStringLiteral("供应商");
} // namespace ShldoutFundCaption

TShldoutFundFrm::TShldoutFundFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("应付款汇总"), QStringLiteral("应付款汇总"), Layout, parent),
      set_(new TShldoutFundSet(this)), conditions_(new TBillConditions(this, Conditions()))
{
    setObjectName(QStringLiteral("ShldoutFundFrm"));
    TBillConditions &c = *conditions_;
    // The period starts at row 0, column 0; the department key box at column 4 is written as
    // DeptId and DeptName; the supplier text on row 1 is written as SupplierKey.
    c.AddDateRange(0, 0);
    c.AddKey(
        0, 4, ShldoutFundCaption::Dept, [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
        QStringLiteral("DeptName"));
    c.AddText(1, 0, ShldoutFundCaption::Supplier, QStringLiteral("SupplierKey"))
        ->setToolTip(QStringLiteral("助记码、名称或电话包含的文字"));
    Conditions()->setColumnStretch(6, 1); // the controls keep their size

    BindGrid(set_->DataSet(), set_->AmountFields());
    // "发票|已开|期初" takes three title rows.
    QHeaderView *header = Grid()->horizontalHeader();
    // The height is three font lines plus 8 pixels: with a 14-pixel line, 3 × 14 + 8 = 50.
    header->setFixedHeight(3 * header->fontMetrics().height() + 8);
    set_->OnProgress = [this](int count, int position) { ShowProgress(count, position); };

    AddMenuItem(QStringLiteral("打印"), [this] { Print(); });
    AddMenuItem(QStringLiteral("查阅明细"), [this] { ShowStatement(); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { ShowStatement(); });
    // Runs last, so the screen opens on this month up to today.
    Reset();
}

TzqEdit *TShldoutFundFrm::SupplierEdit() const
{
    return static_cast<TzqEdit *>(conditions_->Control(ShldoutFundCaption::Supplier));
}

void TShldoutFundFrm::Reset()
{
    conditions_->Reset();
    // The begin date is the first of the month and the end date is today, both at midnight.
    const QDate today = QDate::currentDate();
    conditions_->BeginDate()->SetAsDate(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    conditions_->EndDate()->SetAsDate(QDateTime(today, QTime(0, 0)));
}

void TShldoutFundFrm::Query()
{
    // Written and then posted, so OpenWhere reads the values just entered.
    conditions_->Write(set_->Where());
    set_->Where()->PostEdits();
    // OpenWhere returns the milliseconds it took, and the timed load reports them.
    RunTimedLoad([this] { return set_->OpenWhere(); });
}

void TShldoutFundFrm::Print()
{
    QList<TPrintCondition> vars =
        ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                    {QStringLiteral("EndDate"), QStringLiteral("至")},
                                    {QStringLiteral("Dept"), ShldoutFundCaption::Dept},
                                    {QStringLiteral("Supplier"), ShldoutFundCaption::Supplier}});
    // The default layout keeps to what builds the balance: all sixteen
    // amounts do not fit a page; a designed template can print any column.
    const TShldoutFundSet *t = set_;
    // Eleven columns: supplier, opening and period payables, period payments and prepayments, then
    // closing payables, payments, prepayments, invoiced, uninvoiced and the balance.
    PrintRows(TShldoutFundSet::PrintGroup,
              {t->SupplierNameFld, t->ShldoutFundAFld, t->ShldoutFund1Fld, t->PayFund1Fld, t->PreoutFund1Fld,
               t->ShldoutFundZFld, t->PayFundZFld, t->PreoutFundZFld, t->InvFundZFld, t->UinvFundZFld,
               t->BalanceFundFld},
              vars);
}

void TShldoutFundFrm::ShowStatement()
{
    const TMemDataSet *ds = set_->DataSet();
    // Needs a loaded, non-empty set with a current row.
    if (!ds->Active() || ds->IsEmpty() || ds->RecNo() < 0)
        return;
    // The period the rows were computed for, not what was typed since.
    const TShldoutFundWhere *w = set_->Where();
    // The row's supplier id and the where's two dates go to OpenStatement, which sets the
    // statement's conditions and queries at once.
    OpenStatement(set_->SupplierIdFld->AsInteger(), w->BeginDateFld->AsDateTime().date(),
                  w->EndDateFld->AsDateTime().date(), this);
}

TShldoutFundFrm *ShowShldoutFund(QWidget *owner)
{
    // Parented to the owner's top-level window, or to none without an owner.
    auto *frm = new TShldoutFundFrm(owner ? owner->window() : nullptr);
    frm->show();
    return frm;
}
