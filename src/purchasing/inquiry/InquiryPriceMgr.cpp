/*
 * Runs the inquiry price management grid: one row per line of the current inquiry, with its
 * survey, quoted and executed prices beside those of the goods' previous inquiry line, and a rise
 * or fall sign for each pair. findSet_ lists the inquiries; the navigation methods move its cursor
 * and call LoadInquiry, which fills header_ and the rows from one statement. Each price kind has a
 * previous field (…1), an edited current one (…2) and the value as loaded (…22). PricesEdited and
 * SavePrices compare …2 with …22. Ticked rows feed AsInquiry.
 */
#include "purchasing/inquiry/InquiryPriceMgr.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/inquiry/InquirySet.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"

namespace {

// The lines of one inquiry with the prices of the previous inquiry line of
// the same goods: the latest line of an inquiry dated strictly before the
// current one (ties on the date go to the later line). One statement for all
// lines. The embedded engine takes one sub-query per line over the goods and
// inquiry index (the dates by the header's key); the server would walk its
// date index for that form, so it ranks the earlier lines of the inquiry's
// goods instead.
QString loadSql()
{
    // Both forms bind BizDate; only the Postgres form also binds WareMastId, which LoadInquiry
    // adds for that dialect alone. PrevRank 1 is the latest earlier line per goods, ordered by
    // date and then dlId.
    const QString previous =
        Database->Dialect() == TSqlDialect::Postgres
            ? S("(select x.dlId, x.WareId, x.Price, x.MarketPrice, x.ExecutePrice, row_number() over (partition by "
                "x.WareId order by xm.BizDate desc, x.dlId desc) as PrevRank from buinquiryfrmdl x inner join "
                "buinquiryfrm xm on xm.Id=x.MastId where xm.BizDate<:BizDate and x.WareId in (select WareId from "
                "buinquiryfrmdl where MastId=:WareMastId)) pv on pv.WareId=d.WareId and pv.PrevRank=1")
            : S("buinquiryfrmdl pv on pv.dlId=(select x.dlId from buinquiryfrmdl x inner join buinquiryfrm xm on "
                "xm.Id=x.MastId where x.WareId=d.WareId and xm.BizDate<:BizDate order by xm.BizDate desc, x.dlId "
                "desc limit 1)");
    // pv is a left join: a line whose goods has no earlier inquiry keeps a NULL PrevdlId and NULL
    // previous prices.
    return S("select d.dlId, d.MastId, d.WareId, d.WareColor, d.WareSize, d.WareProp, d.Qty, d.Price, "
             "d.MarketPrice, d.ExecutePrice, d.dlNote, pm.Code as PlanCode, ")
        + WareTextSelect()
        + S(", pv.dlId as PrevdlId, pv.Price as QuotPrice1, pv.MarketPrice as MarketPrice1, pv.ExecutePrice as "
            "ExecutePrice1 from ((((buinquiryfrmdl d inner join ware w on d.WareId=w.Id) left join buplanfrmdl pd on "
            "pd.dlId=d.PlandlId) left join buplanfrm pm on pm.Id=pd.MastId) left join ")
        + previous + S(") where d.MastId=:MastId order by d.dlId");
}

QVariant numberOrNull(const QVariant &v) { return Tracking::NumberOrNull(v); }

// Prices compare as numbers with NULL as 0.
bool samePrice(const QVariant &a, const QVariant &b)
{
    // Example: NULL and 0 count as the same price, and so do 2.5 and 2.5000000001; 2.5 and 2.51 do
    // not.
    return qAbs(VariantToDouble(a) - VariantToDouble(b)) < 1e-9;
}

} // namespace

TInquiryPriceMgr::TInquiryPriceMgr(QObject *owner) : TZqClientDataSet(owner), findSet_(new TInquirySet(this))
{
    CheckBoxFld = AddFieldDef(TFieldType::Boolean, S("CheckBox"), 0, true, S("选定"));
    dlIdFld = AddFieldDef(TFieldType::Integer, S("dlId"), 0, true, S("InquirydlId"));
    MastIdFld = AddFieldDef(TFieldType::Integer, S("MastId"), 0, false, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    QtyFld = AddFieldDef(TFieldType::Float, S("Qty"), 0, true, S("数量"));
    // Each price kind gets four fields: the previous price (read-only), the current price the user
    // edits, a hidden copy of the loaded price with no caption, and a read-only sign.
    auto group = [this](const char *prefix, const char *caption, TField *&previous, TField *&current,
                        TField *&loaded, TField *&sign, const char *signName) {
        const QString p = S(prefix), c = S(caption);
        previous = AddFieldDef(TFieldType::Float, p + S("1"), 0, true, c + S("|上期"));
        current = AddFieldDef(TFieldType::Float, p + S("2"), 0, true, c + S("|本期"));
        loaded = AddFieldDef(TFieldType::Float, p + S("22"), 0, false, QString());
        sign = AddFieldDef(TFieldType::String, S(signName), 10, true, c + S("|涨跌"));
        previous->ReadOnly = true;
        sign->ReadOnly = true;
    };
    group("QuotPrice", "市场调查价", QuotPrice1Fld, QuotPrice2Fld, QuotPrice22Fld, QuotSignFld, "QuotSign");
    group("MarketPrice", "供应商报价", MarketPrice1Fld, MarketPrice2Fld, MarketPrice22Fld, MarketSignFld, "MarketSign");
    group("ExecutePrice", "执行价", ExecutePrice1Fld, ExecutePrice2Fld, ExecutePrice22Fld, ExecuteSignFld,
          "ExecuteSign");
    dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    // Only the current prices (and the tick) are edited.
    for (TField *f : {dlIdFld, QtyFld, WareColorFld, WareSizeFld, WarePropFld, dlNoteFld, PlanCodeFld})
        f->ReadOnly = true;
    for (TField *f : WareSFld)
        f->ReadOnly = true;
    CreateDataSet();
    // The signs follow every posted edit of the current row, so changing a current price refreshes
    // its sign.
    dataSet_->BeforePost = [this](TMemDataSet &) { fillSigns(); };
}

QString TInquiryPriceMgr::TrendSign(const QVariant &previous, const QVariant &current)
{
    // There is no sign when either side is NULL or invalid, or when the two are equal. Example:
    // previous 10 and current 12 give the up arrow; previous 12 and current 10 give the down
    // arrow.
    if (previous.isNull() || !previous.isValid() || current.isNull() || !current.isValid())
        return {};
    const double p = VariantToDouble(previous), c = VariantToDouble(current);
    if (p == c)
        return {};
    return p >= c ? S("↓") : S("↑");
}

void TInquiryPriceMgr::fillSigns()
{
    QuotSignFld->SetValue(TrendSign(QuotPrice1Fld->Value(), QuotPrice2Fld->Value()));
    MarketSignFld->SetValue(TrendSign(MarketPrice1Fld->Value(), MarketPrice2Fld->Value()));
    ExecuteSignFld->SetValue(TrendSign(ExecutePrice1Fld->Value(), ExecutePrice2Fld->Value()));
}

void TInquiryPriceMgr::clearRows()
{
    // Any edit in progress is cancelled before the rows are emptied, and header_ becomes an empty
    // inquiry.
    header_ = RInquiry();
    dataSet_->Cancel();
    dataSet_->EmptyDataSet();
}

int TInquiryPriceMgr::OpenAll()
{
    const int count = findSet_->OpenAll();
    if (count == 0) {
        clearRows();
        return 0;
    }
    // Loads the inquiry at the first row of the found set.
    findSet_->DataSet()->First();
    LoadInquiry(findSet_->IdFld->AsInteger());
    return count;
}

bool TInquiryPriceMgr::LoadInquiry(int id)
{
    TMemDataSet head, unused;
    int version = 0;
    // A copy of the descriptor without its line table makes Load read only the header; unused is
    // never read here.
    TBillDescriptor headerOnly = TInquiryTraits::Descriptor();
    headerOnly.DetailTable.clear(); // the lines come with their previous prices below
    // An id below 1 or a failed load empties the grid and returns false.
    if (id < 1 || !BillStore::Load(headerOnly, id, head, unused, version)) {
        clearRows();
        return false;
    }
    RInquiry header;
    TInquiryTraits::ReadHeader(head, header);
    header.Version = version;
    header_ = header;
    TMemDataSet *found = findSet_->DataSet();
    // When called directly with an id, this moves findSet_'s cursor to that inquiry so that
    // navigation continues from it.
    if (found->Active() && (found->IsEmpty() || findSet_->IdFld->AsInteger() != id))
        found->Locate(S("Id"), id);

    // Same-day inquiries are not previous: compare with the day at midnight.
    const QDate day = Tracking::DateValue(header.BizDate).toDateTime().date();
    TMemDataSet src;
    // Example: an inquiry dated 10 May at 14:00 binds 10 May 00:00, so another inquiry from
    // earlier on 10 May is not treated as previous.
    TDBParameters params{DBParam(S("BizDate"), QDateTime(day, QTime(0, 0)))};
    if (Database->Dialect() == TSqlDialect::Postgres)
        params << DBParam(S("WareMastId"), id);
    params << DBParam(S("MastId"), id);
    Database->OpenQuery(loadSql(), params, src);
    const BillStore::TColumns c(src);
    const int cdlId = c.Index(S("dlId")), cMast = c.Index(S("MastId")), cWare = c.Index(S("WareId")),
              cColor = c.Index(S("WareColor")), cSize = c.Index(S("WareSize")), cProp = c.Index(S("WareProp")),
              cQty = c.Index(S("Qty")), cPrice = c.Index(S("Price")), cMarket = c.Index(S("MarketPrice")),
              cExec = c.Index(S("ExecutePrice")), cNote = c.Index(S("dlNote")), cPlan = c.Index(S("PlanCode")),
              cPrev = c.Index(S("PrevdlId")), cQuot1 = c.Index(S("QuotPrice1")), cMarket1 = c.Index(S("MarketPrice1")),
              cExec1 = c.Index(S("ExecutePrice1"));
    // Column positions of the twelve goods texts, in WareSFld order.
    int cWareS[12];
    for (int i = 0; i < 12; ++i)
        cWareS[i] = c.Index(WareTextName(i));

    Tracking::BeginRows(*dataSet_, true);
    const int total = src.RecordCount();
    for (int r = 0; r < total; ++r) {
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        auto set = [&row](const TField *f, QVariant v) { row[size_t(f->Index())] = std::move(v); };
        auto text = [&c, r](int col) { return c.Value(r, col).toString(); };
        auto number = [&c, r](int col) { return numberOrNull(c.Value(r, col)); };
        set(CheckBoxFld, false);
        set(dlIdFld, VariantToInt(c.Value(r, cdlId)));
        set(MastIdFld, VariantToInt(c.Value(r, cMast)));
        set(WareIdFld, VariantToInt(c.Value(r, cWare)));
        for (int i = 0; i < 12; ++i)
            set(WareSFld[i], text(cWareS[i]));
        set(WareColorFld, text(cColor));
        set(WareSizeFld, text(cSize));
        set(WarePropFld, text(cProp));
        set(QtyFld, number(cQty));
        const QVariant quot = number(cPrice), market = number(cMarket), execute = number(cExec);
        // execute2 starts as the stored executed price. When that is NULL and a previous line
        // exists, it takes the previous executed price, while ExecutePrice22 keeps the stored
        // NULL. Example: stored NULL, previous 8.5. The grid shows 8.5 and PricesEdited still
        // reports no edit, but SavePrices writes 8.5, because 8.5 differs from NULL read as 0.
        QVariant quot1, market1, execute1, execute2 = execute;
        // Without a previous line, all three …1 prices stay NULL and the signs stay empty.
        if (!c.Value(r, cPrev).isNull()) {
            quot1 = number(cQuot1);
            market1 = number(cMarket1);
            execute1 = number(cExec1);
            // Taken over, not loaded: the next save writes it.
            if (execute2.isNull())
                execute2 = execute1;
        }
        set(QuotPrice1Fld, quot1);
        set(QuotPrice2Fld, quot);
        set(QuotPrice22Fld, quot);
        set(QuotSignFld, TrendSign(quot1, quot));
        set(MarketPrice1Fld, market1);
        set(MarketPrice2Fld, market);
        set(MarketPrice22Fld, market);
        set(MarketSignFld, TrendSign(market1, market));
        set(ExecutePrice1Fld, execute1);
        set(ExecutePrice2Fld, execute2);
        set(ExecutePrice22Fld, execute);
        set(ExecuteSignFld, TrendSign(execute1, execute2));
        set(dlNoteFld, text(cNote));
        set(PlanCodeFld, text(cPlan));
        dataSet_->AppendLoadedRow(std::move(row));
        if (OnProgress)
            OnProgress(total, r + 1);
    }
    src.Close();
    Tracking::EndRows(*dataSet_);
    return true;
}

bool TInquiryPriceMgr::HasPrior() const
{
    const TMemDataSet *found = findSet_->DataSet();
    // Rows count from 0, so a cursor on row 0 has no prior inquiry.
    return found->Active() && !found->IsEmpty() && found->RecNo() > 0;
}

bool TInquiryPriceMgr::HasNext() const
{
    const TMemDataSet *found = findSet_->DataSet();
    return found->Active() && !found->IsEmpty() && found->RecNo() < found->RecordCount() - 1;
}

bool TInquiryPriceMgr::Prior()
{
    if (!HasPrior())
        return false;
    // The cursor moves first, then the inquiry under it is loaded; the result is LoadInquiry's.
    findSet_->DataSet()->SetRecNo(findSet_->DataSet()->RecNo() - 1);
    return LoadInquiry(findSet_->IdFld->AsInteger());
}

bool TInquiryPriceMgr::Next()
{
    if (!HasNext())
        return false;
    findSet_->DataSet()->SetRecNo(findSet_->DataSet()->RecNo() + 1);
    return LoadInquiry(findSet_->IdFld->AsInteger());
}

int TInquiryPriceMgr::OpenAt(int id)
{
    const int count = findSet_->OpenAll();
    if (count == 0) {
        clearRows();
        return 0;
    }
    TMemDataSet *found = findSet_->DataSet();
    // An id below 1, or one not in the set, opens the last inquiry of the set.
    if (id < 1 || !found->Locate(S("Id"), id))
        found->Last();
    LoadInquiry(findSet_->IdFld->AsInteger());
    return count;
}

bool TInquiryPriceMgr::goToRow(int row)
{
    TMemDataSet *found = findSet_->DataSet();
    // Rejects rows outside the set; Last on an empty set asks for row -1 and so returns false.
    if (!found->Active() || row < 0 || row >= found->RecordCount())
        return false;
    found->SetRecNo(row);
    return LoadInquiry(findSet_->IdFld->AsInteger());
}

bool TInquiryPriceMgr::First() { return goToRow(0); }

bool TInquiryPriceMgr::Last() { return goToRow(findSet_->DataSet()->RecordCount() - 1); }

bool TInquiryPriceMgr::GoToDate(const QDate &date)
{
    const TMemDataSet *found = findSet_->DataSet();
    if (!found->Active() || found->IsEmpty() || !date.isValid())
        return false;
    const int column = findSet_->BizDateFld->Index();
    // Takes the first row, in the set's order, whose day is on or after Date; when no row
    // qualifies, the last inquiry opens.
    for (int r = 0; r < found->RecordCount(); ++r)
        if (Tracking::DateValue(found->ValueAt(r, column)).toDateTime().date() >= date)
            return goToRow(r);
    return Last();
}

bool TInquiryPriceMgr::GoToCode(const QString &code)
{
    const TMemDataSet *found = findSet_->DataSet();
    const QString wanted = code.trimmed();
    if (!found->Active() || wanted.isEmpty())
        return false;
    const int column = findSet_->CodeFld->Index();
    // The code is trimmed, and an exact match ignoring case wins over the first row that only
    // contains it. Example: wanted A1 picks a row A1 even if A10 comes earlier.
    for (int r = 0; r < found->RecordCount(); ++r)
        if (found->ValueAt(r, column).toString().compare(wanted, Qt::CaseInsensitive) == 0)
            return goToRow(r);
    for (int r = 0; r < found->RecordCount(); ++r)
        if (found->ValueAt(r, column).toString().contains(wanted, Qt::CaseInsensitive))
            return goToRow(r);
    return false;
}

bool TInquiryPriceMgr::PricesEdited() const
{
    // A row counts as edited when any current price differs from its loaded copy. For the executed
    // price, a NULL loaded value is compared with the previous price instead, which matches the
    // take-over in LoadInquiry.
    if (!dataSet_->Active())
        return false;
    auto at = [this](int row, const TField *f) { return dataSet_->ValueAt(row, f->Index()); };
    for (int r = 0; r < dataSet_->RecordCount(); ++r) {
        const QVariant loaded = at(r, ExecutePrice22Fld);
        const QVariant shown = loaded.isNull() ? at(r, ExecutePrice1Fld) : loaded;
        if (!samePrice(at(r, QuotPrice2Fld), at(r, QuotPrice22Fld))
            || !samePrice(at(r, MarketPrice2Fld), at(r, MarketPrice22Fld))
            || !samePrice(at(r, ExecutePrice2Fld), shown))
            return true;
    }
    return false;
}

int TInquiryPriceMgr::SavePrices()
{
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return 0;
    // Pending edits are flushed and posted first, so the values below include the current row's
    // edit.
    dataSet_->FlushPendingEdits();
    dataSet_->CheckBrowseMode();
    struct TChange {
        int Row;
        QVariant Quot, Market, Execute, Fund;
    };
    QList<TChange> changes;
    const int total = dataSet_->RecordCount();
    auto at = [this](int row, const TField *f) { return dataSet_->ValueAt(row, f->Index()); };
    for (int r = 0; r < total; ++r) {
        const QVariant quot = at(r, QuotPrice2Fld), market = at(r, MarketPrice2Fld), execute = at(r, ExecutePrice2Fld);
        // Rows whose three current prices all match their loaded copies are skipped.
        if (samePrice(quot, at(r, QuotPrice22Fld)) && samePrice(market, at(r, MarketPrice22Fld))
            && samePrice(execute, at(r, ExecutePrice22Fld)))
            continue;
        // The amount follows the survey price, as the editor computes it.
        QVariant qty = at(r, QtyFld), price = quot, fund;
        // The price and the amount come back from NormaliseBillLine; those are the values written,
        // and shown afterwards.
        NormaliseBillLine(qty, price, fund);
        changes.append({r, price, market, execute, fund});
    }
    // When nothing changed, progress is reported as complete and no transaction opens.
    if (changes.isEmpty()) {
        if (OnProgress)
            OnProgress(total, total);
        return 0;
    }
    {
        // All line updates, the total and the version change commit together; header_ is changed
        // only after Commit.
        TTransaction transaction(*Database);
        const QString sql = S("update buinquiryfrmdl set Price=:QuotPrice, MarketPrice=:MarketPrice, "
                              "ExecutePrice=:ExecutePrice, Fund=:Fund where dlId=:dlId");
        for (int i = 0; i < changes.size(); ++i) {
            const TChange &ch = changes[i];
            Database->ExecSql(sql, {DBParam(S("QuotPrice"), ch.Quot), DBParam(S("MarketPrice"), ch.Market),
                                    DBParam(S("ExecutePrice"), ch.Execute), DBParam(S("Fund"), ch.Fund),
                                    DBParam(S("dlId"), at(ch.Row, dlIdFld))});
            if (OnProgress)
                OnProgress(changes.size(), i + 1);
        }
        // The total follows the amounts; a copy open in an editor is now
        // older than the stored inquiry.
        TMemDataSet sum;
        Database->OpenQuery(S("select sum(Fund) from buinquiryfrmdl where MastId=:Id"), {DBParam(S("Id"), header_.Id)},
                            sum);
        // An empty result counts as 0, and the sum is rounded to two decimals. This total shadows
        // the row count of the outer scope.
        const double total = sum.IsEmpty() ? 0.0 : RoundTo(VariantToDouble(sum.ValueAt(0, 0)), 2);
        // coalesce turns a NULL Version into 0 before adding one, in step with the increment of
        // header_.Version below.
        Database->ExecSql(S("update buinquiryfrm set TotalFund=:TotalFund, Version=coalesce(Version,0)+1 where Id=:Id"),
                          {DBParam(S("TotalFund"), total), DBParam(S("Id"), header_.Id)});
        transaction.Commit();
        header_.TotalFund = total;
        ++header_.Version;
    }
    // The saved rows are re-based: the loaded copies take the written values, so PricesEdited
    // turns false and a second save skips these rows. The cursor position is restored, and
    // controls stay disabled while this runs.
    const int position = dataSet_->RecNo();
    dataSet_->DisableControls();
    for (const TChange &ch : std::as_const(changes)) {
        dataSet_->SetRecNo(ch.Row);
        dataSet_->Edit();
        QuotPrice2Fld->SetValue(ch.Quot);
        QuotPrice22Fld->SetValue(ch.Quot);
        MarketPrice22Fld->SetValue(ch.Market);
        ExecutePrice22Fld->SetValue(ch.Execute);
        dataSet_->Post(); // recomputes the signs
    }
    dataSet_->SetRecNo(position);
    dataSet_->EnableControls();
    return changes.size();
}

void TInquiryPriceMgr::ToggleCheck() { Tracking::ToggleCheck(*dataSet_, CheckBoxFld); }

namespace {

// Sets the tick of every row to Tick(row).
template <class F>
void setTicks(TMemDataSet &ds, TField *check, F tick)
{
    // Only rows whose tick differs are edited; the cursor goes back to where it was.
    if (!ds.Active() || ds.IsEmpty())
        return;
    ds.CheckBrowseMode();
    const int position = ds.RecNo();
    ds.DisableControls();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const bool want = tick(r);
        if (ds.ValueAt(r, check->Index()).toBool() == want)
            continue;
        ds.SetRecNo(r);
        ds.Edit();
        check->SetValue(want);
        ds.Post();
    }
    ds.SetRecNo(position);
    ds.EnableControls();
}

} // namespace

void TInquiryPriceMgr::InvertChecks()
{
    // Each row's wanted tick is read before that row is edited, so every tick flips exactly once.
    setTicks(*dataSet_, CheckBoxFld, [this](int r) { return !dataSet_->ValueAt(r, CheckBoxFld->Index()).toBool(); });
}

void TInquiryPriceMgr::CheckAll()
{
    setTicks(*dataSet_, CheckBoxFld, [](int) { return true; });
}

void TInquiryPriceMgr::CheckExecuted()
{
    // Ticks rows that have a current executed price and unticks the rest.
    setTicks(*dataSet_, CheckBoxFld,
             [this](int r) { return !dataSet_->ValueAt(r, ExecutePrice2Fld->Index()).isNull(); });
}

RInquiry TInquiryPriceMgr::AsInquiry() const
{
    // Starts from the loaded header with no stored lines; only ticked rows become lines.
    RInquiry bill = header_;
    bill.StoredLines = RStoredLines();
    bill.Lines.clear();
    if (!dataSet_->Active())
        return bill;
    dataSet_->FlushPendingEdits();
    auto at = [this](int row, const TField *f) { return dataSet_->ValueAt(row, f->Index()); };
    for (int r = 0; r < dataSet_->RecordCount(); ++r) {
        if (!at(r, CheckBoxFld).toBool())
            continue;
        RInquirydl line;
        line.dlId = VariantToInt(at(r, dlIdFld));
        line.MastId = VariantToInt(at(r, MastIdFld));
        line.WareId = VariantToInt(at(r, WareIdFld));
        for (int i = 0; i < 12; ++i)
            line.WareS[i] = at(r, WareSFld[i]).toString();
        line.WareColor = at(r, WareColorFld).toString();
        line.WareSize = at(r, WareSizeFld).toString();
        line.WareProp = at(r, WarePropFld).toString();
        line.Qty = at(r, QtyFld);
        // Price and ExecutePrice both take the current executed price as shown, whether saved or
        // not; MarketPrice stays NULL.
        line.Price = at(r, ExecutePrice2Fld);
        line.ExecutePrice = line.Price;
        line.dlNote = at(r, dlNoteFld).toString();
        line.PlanCode = at(r, PlanCodeFld).toString();
        bill.Lines.append(std::move(line));
    }
    return bill;
}

RWare TInquiryPriceMgr::AsWare() const
{
    RWare ware;
    // With no current row, a default RWare is returned.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return ware;
    ware.Id = WareIdFld->AsInteger();
    // The twelve goods texts map by position onto these RWare members.
    QString *texts[12] = {&ware.Code,    &ware.Name, &ware.LookId, &ware.PartNo, &ware.Brand, &ware.Package,
                          &ware.Barcode, &ware.S08,  &ware.S09,    &ware.S10,    &ware.S11,   &ware.Unit};
    for (int i = 0; i < 12; ++i)
        *texts[i] = WareSFld[i]->AsString();
    return ware;
}

RWare TInquiryPriceMgr::PriorWare()
{
    // Moves up one row unless already on the first, posting any edit first; on the first row it
    // returns the same goods.
    if (dataSet_->Active() && dataSet_->RecNo() > 0) {
        dataSet_->CheckBrowseMode();
        dataSet_->Prior();
    }
    return AsWare();
}

RWare TInquiryPriceMgr::NextWare()
{
    // Moves down one row unless already on the last; otherwise the current goods come back
    // unchanged.
    if (dataSet_->Active() && dataSet_->RecNo() >= 0 && dataSet_->RecNo() < dataSet_->RecordCount() - 1) {
        dataSet_->CheckBrowseMode();
        dataSet_->Next();
    }
    return AsWare();
}
