/*
 * Builds the purchase invoice editor on the shared bill editor: a header of date, codes, supplier
 * and handler, lines picked from the supplier's arrival details, and a side label for the
 * three-way match. Changes to the lines, supplier or date go through scheduleMatch, which folds
 * them into one RunMatch on a later event loop turn. RunMatch passes the lines' BuydlIds to
 * TInvMatcher, keeps each line's difference flags for the grid painter and refreshes the label.
 * ConfirmSave runs the match again, asks the user when differences remain, and keeps who agreed
 * and when, which ReadHeader then writes into the bill.
 */
#include "payables/invoice/ui/InvBillFrm.h"

#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/ui/SupplierPick.h"
#include "master/ui/UisComboBox.h"
#include "payables/invoice/InvSet.h"
#include "payables/invoice/ui/InvFinderFrm.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillPrint.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"

#include "data/Database.h"
#include "data/MessageSink.h"
#include "purchasing/shared/ui/TrackingFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "session/Operator.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

TbuInvBillFrm::TbuInvBillFrm(QWidget *owner) : TBillEditorOf(owner), invSet_(new TbuInvSet(this))
{
    setObjectName(QStringLiteral("buInvBillFrm"));
    // The goods and the amounts first; the less used goods texts and the
    // columns the editor never fills wait in the column chooser.
    for (int i = 4; i < 11; ++i)
        lines_->WareSFld[i]->Visible = false;
    for (TField *f : {lines_->TaxFld, lines_->PurePriceFld, lines_->AppCodeFld})
        f->Visible = false;
    // The connects below use supplier_ and invDate_, which are null until BuildHeader sets them.
    BuildEditor();

    // The match follows the lines, the supplier and the date.
    TMemDataSet *lines = lines_->DataSet();
    connect(lines, &TMemDataSet::DataReset, this, [this] { scheduleMatch(); });
    connect(lines, &TMemDataSet::RowInserted, this, [this] { scheduleMatch(); });
    connect(lines, &TMemDataSet::RowRemoved, this, [this] { scheduleMatch(); });
    connect(supplier_, &QComboBox::currentIndexChanged, this, [this] { scheduleMatch(); });
    connect(invDate_->Editor(), &QDateTimeEdit::dateChanged, this, [this] { scheduleMatch(); });
    // Only the quantity and price cells are checked. The row's BuydlId looks up its flags in
    // kinds_; a line with no difference gets 0 and keeps its colour.
    Grid()->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *field) {
        if (field != lines_->QtyFld && field != lines_->PriceFld)
            return;
        const int kinds = MatchKinds(VariantToInt(CellValue(option, lines_->BuydlIdFld)));
        if ((field == lines_->QtyFld && (kinds & InvMatchKind::Qty)) ||
            (field == lines_->PriceFld && (kinds & InvMatchKind::Price)))
            PaintCellText(option, Qt::red);
    };
}

TbuInvBillFrm::~TbuInvBillFrm() = default;

QStringList TbuInvBillFrm::EditableLineFields() const
{
    return {QStringLiteral("dlNote")};
}

QStringList TbuInvBillFrm::SumLineFields() const
{
    return {QStringLiteral("Qty"), QStringLiteral("Fund")};
}

void TbuInvBillFrm::BuildHeader(QGridLayout *panel)
{
    auto caption = [this](const QString &text) { return new QLabel(text, this); };
    invDate_ = new TzqDateTimePicker(this);
    invDate_->Editor()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    total_ = new TzqEdit(this);
    total_->setReadOnly(true); // computed on save
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    invCode_ = new TzqEdit(this);
    invCode_->setMaxLength(50);
    invNo_ = new TzqEdit(this);
    invNo_->setMaxLength(50);
    supplier_ = new TComboBox(this);
    handman_ = new TComboBox(this);
    supplierCaption_ = caption(QStringLiteral("供货方"));
    invNoCaption_ = caption(QStringLiteral("发票号码"));
    handmanCaption_ = caption(QStringLiteral("经手"));

    panel->addWidget(caption(QStringLiteral("开票日期")), 0, 0);
    panel->addWidget(invDate_, 0, 1);
    panel->addWidget(caption(QStringLiteral("发票代码")), 0, 2);
    panel->addWidget(invCode_, 0, 3);
    panel->addWidget(invNoCaption_, 0, 4);
    panel->addWidget(invNo_, 0, 5);
    panel->addWidget(supplierCaption_, 1, 0);
    panel->addLayout(WithPickButton(supplier_), 1, 1);
    panel->addWidget(handmanCaption_, 1, 2);
    panel->addLayout(WithPickButton(handman_), 1, 3);
    panel->addWidget(caption(QStringLiteral("发票金额")), 1, 4);
    panel->addWidget(total_, 1, 5);
    panel->setColumnStretch(1, 3);
    panel->setColumnStretch(3, 2);
    panel->setColumnStretch(5, 2);

    LoadSuppliers(*supplier_);
    LoadEmployees(*handman_);
    for (QWidget *w : std::initializer_list<QWidget *>{invDate_, invCode_, invNo_, supplier_, handman_})
        AddHeaderControl(w);
}

void TbuInvBillFrm::WriteHeader(const RInv &bill)
{
    // A new invoice is dated today (the editor stamps BizDate).
    const QVariant date = !bill.InvDate.isNull()   ? bill.InvDate
                          : !bill.BizDate.isNull() ? bill.BizDate
                                                   : QVariant(QDateTime::currentDateTime());
    invDate_->SetAsDate(date);
    // A NULL amount shows empty; otherwise two decimals, so 1234.5 shows as 1234.50.
    total_->setText(bill.TotalFund.isNull() ? QString()
                                            : FormatFloat(QStringLiteral("0.00"), VariantToDouble(bill.TotalFund)));
    invCode_->setText(bill.InvCode);
    invNo_->setText(bill.InvNo);
    SelectBoxId(supplier_, bill.SupplierId, bill.SupplierName);
    SelectBoxId(handman_, bill.HandmanId, bill.HandmanName);
}

void TbuInvBillFrm::ReadHeader(RInv &bill) const
{
    // No choice, or an id of 0 or less, is written as -1, and the name is kept only for a real
    // choice.
    auto chosen = [](const TComboBox *box) { return box->SelectedId() > 0 ? box->SelectedId() : -1; };
    bill.InvDate = invDate_->AsDate();
    bill.InvCode = invCode_->text();
    bill.InvNo = invNo_->text();
    bill.SupplierId = chosen(supplier_);
    bill.SupplierName = bill.SupplierId > 0 ? supplier_->currentText() : QString();
    bill.HandmanId = chosen(handman_);
    bill.HandmanName = bill.HandmanId > 0 ? handman_->currentText() : QString();
    // The agreement comes from the latest ConfirmSave, which clears it first, so a save without
    // differences stores none.
    bill.MatchMan = agreedBy_;
    bill.MatchTime = agreedAt_;
}

void TbuInvBillFrm::PrepareCopy(RInv &bill) const
{
    // The supplier's number belongs to the original, and its arrival lines
    // are invoiced already: a copy starts without lines and amount.
    bill.InvNo.clear();
    // With InvDate NULL, WriteHeader falls back to BizDate or to now.
    bill.InvDate = QVariant();
    bill.Lines.clear();
    bill.TotalFund = QVariant();
}

QList<TBillEditorFrm::TRequiredItem> TbuInvBillFrm::RequiredItems() const
{
    // Each item pairs a caption and control with a test that is true while the value is missing.
    return {{supplierCaption_, supplier_, [this] { return supplier_->SelectedId() < 1; }},
            {invNoCaption_, invNo_, [this] { return invNo_->text().trimmed().isEmpty(); }},
            {handmanCaption_, handman_, [this] { return handman_->SelectedId() < 1; }}};
}

QString TbuInvBillFrm::LineProblems() const
{
    return TbuInvBill2::LineProblems(lines_->AsDatas());
}

QList<TBillEditorFrm::TLineGuard> TbuInvBillFrm::LineGuards() const
{
    // No lines can be taken until a supplier is chosen, since the picker lists that supplier's
    // arrivals.
    return {{supplier_, [this] { return supplier_->SelectedId() < 1; }, QStringLiteral("请先选择供货商.")}};
}

bool TbuInvBillFrm::RunFinder()
{
    return TbuInvFinderFrm::ShowForm(invSet_);
}

TMemDataSet *TbuInvBillFrm::FoundSet() const
{
    return invSet_->DataSet();
}

void TbuInvBillFrm::ShowPicker()
{
    // picker_ is a QPointer, so the picker is made once and made again only if it has been
    // destroyed.
    if (!picker_) {
        picker_ = new TbuInvPickerFrm(this);
        picker_->OnPick = [this](const RBuyDetail &row) { return Pick(row); };
    }
    picker_->ShowPicker(supplier_->SelectedId());
}

bool TbuInvBillFrm::Pick(const RBuyDetail &row)
{
    const RInvdl line = TbuInvBill2::LineFromDetail(row);
    // line is captured by reference, so the lambda must run within the AddLine call; the result is
    // false when the editor refuses the line.
    return AddLine([this, &line] { lines_->AppendLine(line); });
}

void TbuInvBillFrm::PreparePrint(TRep &rep)
{
    FillPrintJob(rep, TbuInvBill2::PrintValues(current_), lines_->DataSet());
}

QByteArray TbuInvBillFrm::DefaultTemplate()
{
    return BuildBillTemplate<TbuInvdlSet>(
        {TBillKind::Inv,
         {{S("WareS01"), 60}, {S("WareS02"), 110}, {S("WareS04"), 65}, {S("WareS12"), 45}, {S("Qty"), 80},
          {S("Price"), 80}, {S("Fund"), 85}, {S("dlNote"), 90}, {S("OrderCode"), 85}},
         QList<TPrintValue>{{S("编号"), S("Code")}, {S("发票代码"), S("InvCode")}, {S("发票号码"), S("InvNo")},
                            {S("开票日期"), S("BizDate")}} +
             SupplierPrintFields(S("供货方")),
         {{S("备注"), S("Note"), true}, {S("发票金额"), S("TotalFund")}, {S("经手"), S("HandmanName")},
          {S("制单人"), S("Billman")}, {S("审核人"), S("Checkman")}}});
}

void TbuInvBillFrm::Print()
{
    PrintBillDocument(this, TBillKind::Inv, TbuInvBill2::PrintValues(current_), lines_->DataSet(), &DefaultTemplate);
}

void TbuInvBillFrm::BuildLineSide(QVBoxLayout *side)
{
    matchLabel_ = new QLabel(this);
    matchLabel_->setObjectName(QStringLiteral("matchLabel"));
    matchLabel_->setWordWrap(true);
    matchLabel_->setMaximumWidth(120);
    side->addWidget(matchLabel_);
}

void TbuInvBillFrm::scheduleMatch()
{
    // Changes that arrive before the timer fires share one run: a DataReset followed by three
    // RowInserted gives a single match.
    if (matchPending_)
        return;
    matchPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is checked again because a direct RunMatch, as ConfirmSave makes, clears it;
        // the queued run is then skipped.
        if (matchPending_)
            RunMatch();
    });
}

void TbuInvBillFrm::RunMatch()
{
    matchPending_ = false;
    QList<int> buydlIds;
    const TMemDataSet *ds = lines_->DataSet();
    // An inactive line set gives an empty id list and so a match of no lines.
    if (ds->Active()) {
        const int column = lines_->BuydlIdFld->Index();
        for (int r = 0; r < ds->RecordCount(); ++r)
            buydlIds << VariantToInt(ds->ValueAt(r, column));
    }
    // A new invoice or a copy has no stored lines to stand in for.
    const int invId = State() == bsNew ? 0 : current_.Id;
    // The rules are loaded again on each run, so a change to the company's limits shows in the
    // next match.
    const TInvMatcher matcher(TInvMatchRules::Load());
    match_ = matcher.MatchInvoice(invId, invDate_->AsDate().toDate(), supplier_->SelectedId(), buydlIds);
    kinds_.clear();
    for (const RInvMatchLine &l : std::as_const(match_.Lines))
        if (l.Kinds != 0)
            kinds_.insert(l.Arrival.BuydlId, l.Kinds);
    showMatch();
}

void TbuInvBillFrm::showMatch()
{
    const int count = match_.Count();
    // No lines gives no text, lines without difference give "核对相符", and 3 differences give
    // "与订单或到货不符 3 处".
    QString text = count > 0 ? QStringLiteral("与订单或到货不符 %1 处").arg(count)
                             : (match_.Lines.isEmpty() ? QString() : QStringLiteral("核对相符"));
    // The agreement shown is the stored bill's, not the one of a save under way, and never for a
    // new invoice.
    if (!current_.MatchMan.isEmpty() && State() != bsNew)
        text += QStringLiteral("\n%1 于 %2 确认保存")
                    .arg(current_.MatchMan, current_.MatchTime.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    matchLabel_->setText(text);
    matchLabel_->setStyleSheet(count > 0 ? QStringLiteral("color: red") : QString());
    // The grid is repainted so OnFieldDraw picks up the new kinds_.
    Grid()->viewport()->update();
}

bool TbuInvBillFrm::ConfirmSave()
{
    agreedBy_.clear();
    agreedAt_ = QVariant();
    // The match is made now on the lines as they stand, not left to a queued timer.
    RunMatch();
    if (match_.Count() == 0)
        return true;
    // A long list is cut: the match list shows every line.
    constexpr int kShown = 20;
    const QStringList all = TInvMatcher::Describe(match_);
    QStringList shown = all.mid(0, kShown);
    // With 25 texts, the first 20 are shown and then "... 共 25 处".
    if (all.size() > kShown)
        shown << QStringLiteral("... 共 %1 处").arg(all.size());
    const QString text = QStringLiteral("\r\n以下明细与订单或到货不符: \r\n%1\r\n\r\n是否仍然保存?\t")
                             .arg(shown.join(QStringLiteral("\r\n")));
    if (!MessageSink().Ask(text, TMessageSink::Icon::Question, TMessageSink::Buttons::YesNo))
        return false;
    agreedBy_ = CurOperator.LoginId;
    // The time is the database server's, not the workstation's.
    agreedAt_ = Database->ServerNow();
    return true;
}
