/*
 * Builds the payables ledger from one SQL statement that unions three parts: the period's arrival
 * lines, lines of earlier arrivals invoiced in the period, and the other payables sources.
 * OpenWhere puts an opening row first, then walks the result in order, keeping the running balance
 * and the invoiced/uninvoiced split row by row. It reads the result by column position, so
 * lineColumns, the null padding in ledgerSql and the indexes in OpenWhere must change together.
 * AsData copies the current row into a plain struct, and NewInvoice turns such structs into an
 * unsaved invoice, leaving out rows that NeedsInvoice rejects.
 */
#include "payables/statements/ShldoutBookdl.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "payables/invoice/InvBill.h"
#include "payables/invoice/InvFundCalc.h"
#include "payables/statements/ShldoutBookParts.h"
#include "purchasing/shared/BillNewFrom.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QElapsedTimer>

namespace ShldoutBookdlParts {

// Each arrival line with the invoice it counts under: a line covered by two
// invoice lines stays one row.
QString lineJoins()
{
    return S(" from ((((buydl d inner join buy m on m.Id=d.MastId) left join buytype t on m.TypeId=t.Id) left join "
             "departments h on m.DeptId=h.Id) left join ware w on d.WareId=w.Id)")
        + TInvFundCalc::LineInvoiceJoin();
}

QString lineColumns()
{
    // OpenWhere expects these at positions 10 to 29: dlId, WareId, the twelve ware texts at 12 to
    // 23, Qty, Price and dlNote, then the invoice's date, number and id at 27 to 29.
    return S("d.dlId as dlId, d.WareId as WareId, ") + WareTextSelect()
        + S(", d.Qty as Qty, d.Price as Price, d.dlNote as dlNote, im.InvDate as InvDate, im.InvNo as InvNo, im.Id "
            "as InvId");
}

QString ledgerSql()
{
    using namespace ShldoutBookParts;
    // Arrival lines of the period, as TypeId 1 and OrderId 0, with Fund signed by the arrival
    // type. Its first ten columns give every branch of the union its shape.
    const QString arrivals =
        S("select m.BizDate as BizDate, t.Name as Brief, t.Sign*coalesce(d.Fund,0) as Fund, 1 as TypeId, m.Id as "
          "BillId, m.BillTime as BillTime, 0 as OrderId, m.Code as BillCode, m.[Note] as BillNote, h.Name as "
          "DeptName, ")
        + lineColumns() + lineJoins() + S(" where 1=1") + periodCondition();
    // Lines of earlier arrivals invoiced in the period: on the invoice's
    // date they move from "未开" to "已开".
    const QString invoiced =
        S(" union all select im.InvDate, im.InvNo, t.Sign*coalesce(d.Fund,0), 4, im.Id, im.BillTime, 1, im.Code, "
          "im.[Note], h.Name, ")
        + lineColumns() + lineJoins()
        + S(" where m.SupplierId=:Sup and m.BizDate<:Begin and im.InvDate>=:Begin and im.InvDate<:EndNext");
    // One null for each of the twenty line columns pads the sources that have no arrival line, so
    // every branch of the union has the same column count. The count must follow lineColumns.
    QString nulls;
    for (int i = 0; i < 20; ++i)
        nulls += S(", null");
    // Within one date and save time, OrderId puts an arrival line (0) ahead of an invoice row (1).
    // dlId then orders the lines within one document.
    return periodSql(arrivals + invoiced, nulls) + S(" order by BizDate, BillTime, OrderId, BillId, dlId");
}

} // namespace ShldoutBookdlParts

// The base adds no fields here, so the common fields are added first and come before the ledger's
// own. CreateDataSet must follow the last field added.
TShldoutBookdl::TShldoutBookdl(QObject *owner) : TShldoutBook(owner, TNoFields{})
{
    AddCommonFields();
    dlIdFld = AddField(TFieldType::Integer, S("dlId"), false, S("dlId"));
    WareIdFld = AddField(TFieldType::Integer, S("WareId"), false, S("WareId"));
    for (int i = 0; i < 12; ++i) {
        const QString name = WareTextName(i);
        WareSFld[i] = AddFieldDef(TFieldType::String, name, 50, true, WareCaption(name));
    }
    QtyFld = AddField(TFieldType::Float, S("Qty"), true, S("数量"));
    PriceFld = AddField(TFieldType::Float, S("Price"), true, S("单价"));
    dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("明细备注"));
    InvDoneFld = AddField(TFieldType::Float, S("InvDone"), true, S("发票|已开金额"));
    InvUndoFld = AddField(TFieldType::Float, S("InvUndo"), true, S("发票|未开金额"));
    InvDoneFld->DisplayFormat = S("0.00");
    InvUndoFld->DisplayFormat = S("0.00");
    InvDateFld = AddField(TFieldType::DateTime, S("InvDate"), true, S("发票|开票日期"));
    InvDateFld->DisplayFormat = S("yyyy-MM-dd");
    InvNoFld = AddFieldDef(TFieldType::String, S("InvNo"), 50, true, S("发票|发票号码"));
    InvIdFld = AddField(TFieldType::Integer, S("InvId"), false, S("InvId"));
    FundFld = AddField(TFieldType::Float, S("Fund"), false, S("Fund"));
    CreateDataSet();
}

void TShldoutBookdl::OpeningInvoiceSplit(int supplierId, const QDate &begin, double &done, double &undo)
{
    // The fund summary's opening figures, by the same calculation.
    TInvFundCalc calc;
    // The day before Begin is the upper date and no lower date is given, so every document before
    // the period counts.
    calc.Calc(supplierId, 0, begin.addDays(-1), QDate());
    calc.GetFunds(supplierId, done, undo);
    // Rounded to cents. Adding 0.0 turns a -0 into 0, so the opening row never shows "-0.00".
    done = RoundTo(done, 2) + 0.0;
    undo = RoundTo(undo, 2) + 0.0;
}

int TShldoutBookdl::OpenWhere()
{
    using namespace ShldoutBookParts;
    QElapsedTimer timer;
    timer.start();
    int supplierId = 0;
    QDate begin, end;
    conditionsOf(Where(), supplierId, begin, end);

    TMemDataSet src;
    Database->OpenQuery(ShldoutBookdlParts::ledgerSql(), periodParams(supplierId, begin, end), src);

    TRunning running;
    // The opening row starts from everything before the period, so the last row's balance is what
    // is owed at the period's end.
    running.balance = OpeningBalance(supplierId, begin);
    double done = 0, undo = 0;
    OpeningInvoiceSplit(supplierId, begin, done, undo);
    Tracking::BeginRows(*dataSet_, true);
    auto put = [](TMemDataSet::Row &row, const TField *f, QVariant v) { row[size_t(f->Index())] = std::move(v); };
    {
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        put(row, TypeIdFld, int(OpeningRow));
        // Dated the day before Begin. Only the balance and the split are filled; In and Out stay
        // empty.
        put(row, BizDateFld, QDateTime(begin.addDays(-1), QTime(0, 0)));
        put(row, BriefFld, S("期初"));
        put(row, BalanceFundFld, running.balance);
        put(row, InvDoneFld, done);
        put(row, InvUndoFld, undo);
        dataSet_->AppendLoadedRow(std::move(row));
    }
    Tracking::TDateReader date;
    const int count = src.RecordCount();
    for (int r = 0; r < count; ++r) {
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        // Column 3 is the row type and column 2 its signed amount; every source fills the first
        // ten columns.
        const int typeId = VariantToInt(src.ValueAt(r, 3));
        const double v = VariantToDouble(src.ValueAt(r, 2));
        put(row, BizDateFld, date(src.ValueAt(r, 0)));
        put(row, BriefFld, briefOf(typeId, src.ValueAt(r, 1).toString()));
        put(row, TypeIdFld, typeId);
        put(row, BillIdFld, VariantToInt(src.ValueAt(r, 4)));
        put(row, BillCodeFld, src.ValueAt(r, 7).toString());
        put(row, BillNoteFld, src.ValueAt(r, 8).toString());
        put(row, DeptNameFld, src.ValueAt(r, 9).toString());
        // Only arrival lines and invoice rows fill line and invoice columns. Other rows keep them
        // empty and carry the split unchanged.
        if (typeId == ArrivalRow || typeId == InvoiceRow) {
            put(row, dlIdFld, VariantToInt(src.ValueAt(r, 10)));
            put(row, WareIdFld, VariantToInt(src.ValueAt(r, 11)));
            for (int i = 0; i < 12; ++i)
                put(row, WareSFld[i], src.ValueAt(r, 12 + i).toString());
            // Qty and Price stay null when the source has none, instead of reading 0.
            if (!src.ValueAt(r, 24).isNull())
                put(row, QtyFld, VariantToDouble(src.ValueAt(r, 24)));
            if (!src.ValueAt(r, 25).isNull())
                put(row, PriceFld, VariantToDouble(src.ValueAt(r, 25)));
            put(row, dlNoteFld, src.ValueAt(r, 26).toString());
            const QVariant invDate = date(src.ValueAt(r, 27));
            // A line without an invoice leaves date, number and id empty, so its InvId reads below
            // 1, which NeedsInvoice tests.
            if (!invDate.isNull()) {
                put(row, InvDateFld, invDate);
                put(row, InvNoFld, src.ValueAt(r, 28).toString());
                put(row, InvIdFld, VariantToInt(src.ValueAt(r, 29)));
            }
            put(row, FundFld, v);
            // An arrival of the period: invoiced when its invoice is dated
            // by the period's end.
            const bool invoiced = TInvFundCalc::InvoicedBy(invDate, end);
            // Start from done 30 and undo 70. An invoice row of 20 gives done 50 and undo 50. An
            // arrival of 50 not invoiced by End gives done 30 and undo 120 instead. Each step
            // rounds to cents so the totals do not drift.
            if (typeId == InvoiceRow) {
                done = RoundTo(done + v, 2);
                undo = RoundTo(undo - v, 2);
            } else if (invoiced) {
                done = RoundTo(done + v, 2);
            } else {
                undo = RoundTo(undo + v, 2);
            }
        }
        // An invoice row repeats the balance with no In or Out, since its amount was counted on
        // its arrival's row in an earlier period. Every other row goes through TRunning: with a
        // balance of 100, an arrival of 50 puts 50 in In and 150 in Balance.
        if (typeId == InvoiceRow)
            put(row, BalanceFundFld, running.balance);
        else
            running.Add(v, row, InFundFld, OutFundFld, BalanceFundFld);
        // Every row shows the split as it stands after that row, payments included.
        put(row, InvDoneFld, done);
        put(row, InvUndoFld, undo);
        dataSet_->AppendLoadedRow(std::move(row));
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    Tracking::EndRows(*dataSet_);
    // Nanoseconds divided by 1e6 give milliseconds with their fraction.
    LostTime = double(timer.nsecsElapsed()) / 1e6;
    // The count includes the opening row.
    return dataSet_->RecordCount();
}

RShldoutBookdl TShldoutBookdl::AsData() const
{
    RShldoutBookdl r;
    // An inactive or empty set gives a default struct whose TypeId 0 fails NeedsInvoice.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return r;
    r.BizDate = BizDateFld->Value();
    r.Brief = BriefFld->AsString();
    r.InFund = InFundFld->Value();
    r.OutFund = OutFundFld->Value();
    r.BalanceFund = BalanceFundFld->Value();
    r.BillId = BillIdFld->AsInteger();
    r.TypeId = TypeIdFld->AsInteger();
    r.BillCode = BillCodeFld->AsString();
    r.BillNote = BillNoteFld->AsString();
    r.DeptName = DeptNameFld->AsString();
    r.dlId = dlIdFld->AsInteger();
    r.WareId = WareIdFld->AsInteger();
    for (int i = 0; i < 12; ++i)
        r.WareS[i] = WareSFld[i]->AsString();
    r.Qty = QtyFld->Value();
    r.Price = PriceFld->Value();
    r.dlNote = dlNoteFld->AsString();
    r.InvDone = InvDoneFld->Value();
    r.InvUndo = InvUndoFld->Value();
    r.InvDate = InvDateFld->Value();
    r.InvNo = InvNoFld->AsString();
    r.InvId = InvIdFld->AsInteger();
    r.Fund = FundFld->Value();
    return r;
}

bool TShldoutBookdl::NeedsInvoice(const RShldoutBookdl &row)
{
    // The opening row (-1), invoice rows (4) and the other sources fail the type test. A dlId
    // below 1 has no arrival line, and an InvId below 1 means the row read no invoice.
    return row.TypeId == ArrivalRow && row.dlId >= 1 && row.InvId < 1;
}

RInv TShldoutBookdl::NewInvoice(int supplierId, const QString &supplierName, const QList<RShldoutBookdl> &rows,
                                int &dropped)
{
    RInv inv;
    // InvDate takes the business date the new invoice was just stamped with.
    BillNewFrom::Stamp(inv);
    inv.InvDate = inv.BizDate;
    inv.HandmanId = -1;
    inv.SupplierId = supplierId;
    inv.SupplierName = supplierName;
    inv.TotalFund = 0;
    // Dropped is reset first, so it counts only this call's rows. If no row needs an invoice, the
    // result has no lines.
    dropped = 0;
    for (const RShldoutBookdl &row : rows) {
        if (!NeedsInvoice(row)) {
            ++dropped;
            continue;
        }
        RInvdl line;
        line.BuydlId = row.dlId;
        line.WareId = row.WareId;
        for (int i = 0; i < 12; ++i)
            line.WareS[i] = row.WareS[i];
        line.Qty = row.Qty;
        line.Price = row.Price;
        // An invoice line shows its arrival line's own amount (a return's
        // positive), as the invoice editor reads it back.
        line.Fund = qAbs(VariantToDouble(row.Fund));
        line.dlNote = row.dlNote;
        inv.Lines.append(line);
    }
    return inv;
}
