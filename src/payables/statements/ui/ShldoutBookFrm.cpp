/*
 * Hosts two reports on one grid: the statement in book_ and the ledger in bookdl_, which is used
 * through TShldoutBook pointers. The report box decides which one shown() returns, and SetReport
 * rebinds the grid, switches the layout id and shows the ledger-only menu items. Query needs a
 * supplier, writes the conditions into the shown report's where and records the supplier it ran
 * for. NewPayment, NewShldout and MakeInvoice prefer that recorded supplier over what the box
 * shows now. MakeInvoice gathers the selected ledger rows into an unsaved invoice and queries
 * again once that invoice is saved.
 */
#include "payables/statements/ui/ShldoutBookFrm.h"

#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/invoice/InvBill.h"
#include "payables/invoice/ui/InvScreens.h"
#include "payables/otherpayables/ui/ShldoutBillFrm.h"
#include "payables/payment/ui/PaymentScreens.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutBookdl.h"
#include "purchasing/shared/BillTypes.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/BillEditorFrm.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "session/Operator.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>

namespace ShldoutBookCaption
{
inline const QString Supplier = QStringLiteral("供应商");
} // namespace ShldoutBookCaption

TShldoutBookFrm::TShldoutBookFrm(QWidget *parent)
    : TTrackingFrm(QStringLiteral("应付账"), QStringLiteral("请选择一个报表"), StatementLayout, parent),
      book_(new TShldoutBook(this)), bookdl_(new TShldoutBookdl(this)),
      conditions_(new TBillConditions(this, Conditions())), report_(new QComboBox(this))
{
    setObjectName(QStringLiteral("ShldoutBookFrm"));
    QGridLayout *g = Conditions();
    // The item order must match TReport, index 0 the statement and 1 the ledger, because Report
    // and SetReport compare the index with the enum.
    report_->addItems({QStringLiteral("应付对账单"), QStringLiteral("应付明细账")});
    g->addWidget(new QLabel(QStringLiteral("报表"), this), 0, 0);
    g->addWidget(report_, 0, 1);
    // The period starts at row 0, column 2, after the report box; the supplier key box sits on row
    // 1, is filled by LoadSuppliers and is written as SupplierId.
    conditions_->AddDateRange(0, 2);
    conditions_->AddKey(
        1, 0, ShldoutBookCaption::Supplier, [](TComboBox &b) { LoadSuppliers(b); }, QStringLiteral("SupplierId"));

    // Goods by code, name and unit: the other goods texts wait in the column
    // chooser, so that the invoice columns stay in view.
    for (int i = 2; i < 11; ++i)
        bookdl_->WareSFld[i]->Visible = false;
    // The status text shows position / count only while rows remain; the final call, with position
    // equal to count, leaves the text as it was.
    bookdl_->OnProgress = [this](int count, int position) {
        if (position < count)
            StatusLabel()->setText(QStringLiteral("请稍候,正在提取 %1 / %2").arg(position).arg(count));
        ShowProgress(count, position);
    };
    // Extended row selection lets MakeInvoice take several ledger rows picked with Ctrl or Shift.
    Grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    AddMenuItem(QStringLiteral("打印"), [this] { Print(); });
    AddMenuItem(QStringLiteral("调出单据"), [this] { OpenRowBill(); });
    AddMenuItem(QStringLiteral("付款"), [this] { NewPayment(); });
    AddMenuItem(QStringLiteral("应付"), [this] { NewShldout(); });
    // These two actions are kept so that SetReport can show them only for the ledger.
    ledgerItems_ << AddMenuItem(QStringLiteral("生成发票单"), [this] { MakeInvoice(); });
    ledgerItems_ << AddMenuItem(QStringLiteral("查看发票信息"), [this] { ShowInvoice(); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenRowBill(); });
    // A choice in the box reaches SetReport, the same path a call from code takes.
    connect(report_, &QComboBox::currentIndexChanged, this, [this](int index) { SetReport(TReport(index)); });
    Reset();
    // The box already sits at index 0 after addItems, so this call binds the grid directly rather
    // than through the signal.
    SetReport(Statement);
}

TComboBox *TShldoutBookFrm::SupplierBox() const
{
    return static_cast<TComboBox *>(conditions_->Control(ShldoutBookCaption::Supplier));
}

TShldoutBookFrm::TReport TShldoutBookFrm::Report() const
{
    // Any index other than Ledger, including -1 for no selection, counts as the statement.
    return report_->currentIndex() == Ledger ? Ledger : Statement;
}

TShldoutBook *TShldoutBookFrm::shown() const
{
    return Report() == Ledger ? bookdl_ : book_;
}

void TShldoutBookFrm::SetReport(TReport report)
{
    // Asked from code for the other report, it only moves the box; the signal then calls back with
    // a matching index, so the rebinding below runs once.
    if (report_->currentIndex() != report) {
        report_->setCurrentIndex(report); // comes back here
        return;
    }
    // The heading names the report shown, and so does its printout.
    TitleLabel()->setText(report_->currentText());
    const bool ledger = report == Ledger;
    for (QAction *a : std::as_const(ledgerItems_))
        a->setVisible(ledger);
    // The grid takes the shown report's layout id (1259 ledger, 1227 statement) and its data set,
    // with footer sums on InFund and OutFund.
    const int layout = ledger ? LedgerLayout : StatementLayout;
    Grid()->Tag = layout;
    Grid()->SetLayoutId(layout);
    TShldoutBook *b = shown();
    BindGrid(b->DataSet(), {b->InFundFld, b->OutFundFld});
    ShowRowCount();
}

void TShldoutBookFrm::SetConditions(int supplierId, const QDate &from, const QDate &to)
{
    // Sets only the controls; the caller runs Query, as OpenStatement does.
    SupplierBox()->SelectId(supplierId);
    conditions_->BeginDate()->SetAsDate(QDateTime(from, QTime(0, 0)));
    conditions_->EndDate()->SetAsDate(QDateTime(to, QTime(0, 0)));
}

void TShldoutBookFrm::Reset()
{
    conditions_->Reset();
    // This month up to today.
    const QDate today = QDate::currentDate();
    // Runs from the first of the current month to today, both at midnight.
    conditions_->BeginDate()->SetAsDate(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    conditions_->EndDate()->SetAsDate(QDateTime(today, QTime(0, 0)));
}

void TShldoutBookFrm::Query()
{
    TComboBox *supplier = SupplierBox();
    // An id below 1 means no supplier is picked, and both reports need one.
    if (supplier->SelectedId() < 1) {
        ShowMsg(QStringLiteral("请先选择供应商."));
        supplier->setFocus();
        return;
    }
    // Only the report in view is loaded; the other keeps its earlier rows until it is queried
    // while shown.
    TShldoutBook *b = shown();
    conditions_->Write(b->Where());
    b->Where()->PostEdits();
    // After OpenWhere the lambda returns the report's LostTime for the frame to report.
    RunTimedLoad([b] {
        b->OpenWhere();
        return double(b->LostTime);
    });
    // Recorded after the load, so later changes in the box do not change which supplier the menu
    // acts on.
    shownSupplier_ = supplier->SelectedId();
    shownSupplierName_ = supplier->currentText();
}

void TShldoutBookFrm::Print()
{
    QList<TPrintCondition> vars =
        ConditionsOf(*conditions_, {{QStringLiteral("BeginDate"), QStringLiteral("时间段")},
                                    {QStringLiteral("EndDate"), QStringLiteral("至")},
                                    {QStringLiteral("Supplier"), ShldoutBookCaption::Supplier}});
    if (Report() == Statement) {
        const TShldoutBook *b = book_;
        PrintRows(b->PrintTemplate(),
                  {b->BizDateFld, b->BriefFld, b->InFundFld, b->OutFundFld, b->BalanceFundFld, b->BillCodeFld,
                   b->DeptNameFld, b->BillNoteFld},
                  vars, {b->BalanceFundFld});
        return;
    }
    const TShldoutBookdl *b = bookdl_;
    // The ledger adds the first two goods texts, quantity, price and the invoiced, uninvoiced and
    // invoice number columns.
    PrintRows(b->PrintTemplate(),
              {b->BizDateFld, b->BriefFld, b->BillCodeFld, b->WareSFld[0], b->WareSFld[1], b->QtyFld, b->PriceFld,
               b->InFundFld, b->OutFundFld, b->BalanceFundFld, b->InvDoneFld, b->InvUndoFld, b->InvNoFld},
              vars, {b->QtyFld, b->PriceFld, b->BalanceFundFld, b->InvDoneFld, b->InvUndoFld});
}

void TShldoutBookFrm::OpenRowBill()
{
    const TShldoutBook *b = shown();
    const TMemDataSet *ds = b->DataSet();
    // A closed or empty set has no current row to open.
    if (!ds->Active() || ds->IsEmpty())
        return;
    const int id = b->BillIdFld->AsInteger();
    // The row's type picks which document editor opens, using the row's bill id.
    switch (b->TypeIdFld->AsInteger()) {
    case TShldoutBook::ArrivalRow:
        Mall.OpenBill(FacadeKind::Buy, this, id);
        break;
    case TShldoutBook::PaymentRow:
        Mall.OpenBill(FacadeKind::Payment, this, id);
        break;
    case TShldoutBook::ShldoutRow:
        Mall.OpenBill(FacadeKind::Shldout, this, id);
        break;
    case TShldoutBook::InvoiceRow:
        Mall.OpenBill(FacadeKind::Inv, this, id);
        break;
    default:
        break; // the opening row has no document
    }
}

void TShldoutBookFrm::NewPayment()
{
    // Uses the supplier of the last query, falling back to the box before any query has run.
    OpenNewPayment(shownSupplier_ > 0 ? shownSupplier_ : SupplierBox()->SelectedId(), this);
}

void TShldoutBookFrm::NewShldout()
{
    // The editor opens on the top-level window and is placed beside this screen, then started as a
    // new document for the supplier.
    auto *frm = new TShldoutBillFrm(window());
    frm->ShowBeside(this);
    frm->NewForSupplier(shownSupplier_ > 0 ? shownSupplier_ : SupplierBox()->SelectedId());
}

void TShldoutBookFrm::MakeInvoice()
{
    // Acts only while the ledger is shown, because it reads bookdl_'s rows and grid selection.
    if (Report() != Ledger)
        return;
    TMemDataSet *ds = bookdl_->DataSet();
    // A closed set counts as no selection.
    const QList<int> selected = ds->Active() ? Grid()->SelectedRows() : QList<int>();
    if (selected.isEmpty()) {
        ShowMsgText(QStringLiteral("\r\n发现您没有选择任何记录, 请选择相关记录再操作.\t"));
        return;
    }
    // With one selected row the user is asked first, and Cancel returns so that more rows can be
    // picked.
    if (selected.size() == 1 &&
        !MessageSink().Ask(QStringLiteral("\r\n发现您只选择了一条记录, 系统支持多条记录合并生成发票单\t\r\n\r\n"
                                          "确定,这张发票只有一条货物记录\r\n"
                                          "取消,选择更多的记录,提示您按住Ctrl键再单击记录\r\n"),
                           TMessageSink::Icon::Question, TMessageSink::Buttons::OkCancel))
        return;
    QList<RShldoutBookdl> rows;
    // The current record is saved and restored around the walk, with controls disabled, so
    // stepping through the selection neither moves nor repaints the grid.
    const int position = ds->RecNo();
    ds->DisableControls();
    for (int r : selected) {
        ds->SetRecNo(r);
        rows << bookdl_->AsData();
    }
    ds->SetRecNo(position);
    ds->EnableControls();
    int dropped = 0;
    // NewInvoice builds lines from the rows and counts in dropped the rows it leaves out; it gets
    // the supplier of the last query, not the box's.
    const RInv inv = TShldoutBookdl::NewInvoice(shownSupplier_, shownSupplierName_, rows, dropped);
    // No lines means every row was dropped, so no editor opens.
    if (inv.Lines.isEmpty()) {
        ShowMsgText(QStringLiteral("\r\n发现全部的%1条记录均已生成或不需要生成发票, 请重新选择\t").arg(rows.size()));
        return;
    }
    if (dropped > 0)
        ShowMsgText(QStringLiteral("\r\n发现有 %1 条记录已经或不需要生成发票, 我们已将其消除\t").arg(dropped));
    // Once the invoice is saved the ledger shows its rows invoiced, so that
    // they cannot go onto a second invoice.
    connect(OpenNewInvoice(inv, this), &TBillEditorFrm::Saved, this, [this] {
        // Query reads the box again, so the reload is for the supplier the box shows at that
        // moment.
        if (shownSupplier_ > 0)
            Query();
    });
}

void TShldoutBookFrm::ShowInvoice()
{
    if (Report() != Ledger)
        return;
    const TMemDataSet *ds = bookdl_->DataSet();
    // A closed or empty set gives 0, as does a row with no invoice id; either case ends in the
    // message below.
    const int invId = ds->Active() && !ds->IsEmpty() ? bookdl_->InvIdFld->AsInteger() : 0;
    if (invId < 1) {
        ShowMsgText(QStringLiteral("\r\n对不起,没有发票信息可供查询.\t"));
        return;
    }
    OpenInvoice(invId, this);
}

TShldoutBookFrm *ShowShldoutBook(QWidget *owner)
{
    // raise and activateWindow bring the new screen to the front as well as showing it.
    auto *frm = new TShldoutBookFrm(owner ? owner->window() : nullptr);
    frm->show();
    frm->raise();
    frm->activateWindow();
    return frm;
}
