/*
 * Loads purchase order lines into a client data set with their arrivals, amount, residual quantity
 * and completion text, filters them by completion and catalogue, and sets or lifts a line's
 * termination mark. open builds the conditions from the TOrderWhere in where_ and reads the line
 * statement into scratch rows. It can fill names and document numbers from six look-up statements,
 * then computes the amount, arrival figures and residual for each row, and adopts the rows under
 * the completion filter. finished_ and cata_ keep the filter choices that applyFilters recombines.
 * ToggleDone changes buordercom for the current row and then edits that row to match, and
 * ToggleDoneRows repeats this over bookmarked rows.
 */
#include "purchasing/tracking/OrderProgress.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/TrackingSupport.h"
#include "purchasing/tracking/LineProgress.h"
#include "session/CommonSettings.h"

#include <utility>

namespace
{

// Puts into column Text of every row the text of its key in column Key,
// from a look-up statement of two columns: the key and the text.
void fillTexts(TColumnStore &st, size_t key, size_t text, const QString &sql)
{
    TMemDataSet ds;
    Database->OpenQuery(sql, {}, ds);
    const TColumnStore &texts = ds.LoadedColumns();
    // An empty look-up leaves every text column as the statement read it.
    if (texts.RowCount() == 0)
        return;
    Tracking::TRowsByKey byKey;
    // The index is built on column 0, the key; Find returns a row number, or a negative value when
    // the key is absent.
    byKey.Build(texts, 0);
    for (size_t row = 0; row < st.RowCount(); ++row) {
        int id = 0;
        // Rows whose key cannot be read are skipped and keep their text.
        if (!st.Integer(row, key, id))
            continue;
        if (const int found = byKey.Find(id); found >= 0)
            if (const QString *value = texts.Text(size_t(found), 1))
                st.SetText(row, text, *value);
    }
}

// Termination always wins. Otherwise a residual of 0 or less gives "√" and a positive one gives an
// empty text; for example, a residual of 3 yields empty and -1 yields "√".
QString completionFlag(bool terminated, double residualQty)
{
    static const QString stopped = S("中止"), done = S("√");
    if (terminated)
        return stopped;
    return residualQty <= 0 ? done : QString();
}

} // namespace

// where_ is created with this set as its owner.
TOrderProgress::TOrderProgress(QObject *owner) : TZqClientDataSet(owner), where_(new TOrderWhere(this))
{
    // field passes a label through S(); qty also applies QtyFormat to the new field.
    auto field = [this](TFieldType type, const char *name, int size, bool visible, const char *label) {
        return AddFieldDef(type, S(name), size, visible, S(label));
    };
    auto qty = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = QtyFormat;
        return f;
    };
    BillIdFld = field(TFieldType::Integer, "BillId", 0, false, "");
    CodeFld = field(TFieldType::String, "Code", 20, true, "编号");
    OldCodeFld = field(TFieldType::String, "OldCode", 30, true, "单号");
    BizDateFld = field(TFieldType::DateTime, "BizDate", 0, true, "订单日期");
    TypeIdFld = field(TFieldType::Integer, "TypeId", 0, false, "");
    TypeNameFld = field(TFieldType::String, "TypeName", 30, true, "类别");
    DeptIdFld = field(TFieldType::Integer, "DeptId", 0, false, "");
    DeptNameFld = field(TFieldType::String, "DeptName", 50, true, "部门");
    SupplierIdFld = field(TFieldType::Integer, "SupplierId", 0, false, "");
    SupplierNameFld = field(TFieldType::String, "SupplierName", 50, true, "供应商");
    BuymanIdFld = field(TFieldType::Integer, "BuymanId", 0, false, "");
    BuymanNameFld = field(TFieldType::String, "BuymanName", 50, true, "采购员");
    TimeLimitFld = field(TFieldType::DateTime, "TimeLimit", 0, true, "交货期限");
    TaxRateFld = field(TFieldType::Integer, "TaxRate", 0, true, "税率");
    NoteFld = field(TFieldType::String, "Note", 250, true, "主表备注");
    OrderdlIdFld = field(TFieldType::Integer, "OrderdlId", 0, false, "");
    WareIdFld = field(TFieldType::Integer, "WareId", 0, false, "");
    CataCodeFld = field(TFieldType::String, "CataCode", 50, false, "");
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 250, true, S("分类"));
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    OrderQtyFld = qty("OrderQty", "数量|订单");
    CompleteQtyFld = qty("CompleteQty", "数量|已到");
    ResidualQtyFld = qty("ResidualQty", "数量|未到");
    ArrDateFld = field(TFieldType::DateTime, "ArrDate", 0, true, "到货日期");
    ComIdFld = field(TFieldType::Integer, "ComId", 0, false, "");
    ComFlagFld = field(TFieldType::String, "ComFlag", 10, true, "完成");
    PriceFld = field(TFieldType::Float, "Price", 0, true, "单价");
    PriceFld->DisplayFormat = PriceFormat;
    DiscountFld = field(TFieldType::Float, "Discount", 0, true, "折扣");
    FundFld = field(TFieldType::Float, "Fund", 0, true, "金额");
    FundFld->DisplayFormat = S("0.00");
    dlNoteFld = field(TFieldType::String, "dlNote", 50, true, "细表备注");
    PlanCodeFld = field(TFieldType::String, "PlanCode", 20, true, "计划号");
    AppCodeFld = field(TFieldType::String, "AppCode", 20, true, "申请号");
    AppdlIdFld = field(TFieldType::Integer, "AppdlId", 0, false, "");
    PlandlIdFld = field(TFieldType::Integer, "PlandlId", 0, false, "");
    // ArrFund is hidden; open fills it from the arrival amount sums.
    ArrFundFld = field(TFieldType::Float, "ArrFund", 0, false, "");
    // The data set is created only after every field above has been declared.
    CreateDataSet();
    // Rows in order date and line order, sorted here: on the server a sort
    // of the wide rows spilled to disk.
    dataSet_->SetSort(S("BizDate, OrderdlId"));
}

// Converts the residual with VariantToDouble and applies the same rule used when loading.
QString TOrderProgress::CompletionFlag(bool terminated, const QVariant &residualQty)
{
    return completionFlag(terminated, VariantToDouble(residualQty));
}

// Uses the same thresholds as completionFlag. For example, an over-arrived line with a residual of
// -1 counts as Finished.
int TOrderProgress::FinishStatus(bool terminated, const QVariant &residualQty)
{
    if (terminated)
        return TrackingCompletion::Terminated;
    return VariantToDouble(residualQty) <= 0 ? TrackingCompletion::Finished : TrackingCompletion::Unfinished;
}

// The order lines with their orders, goods and catalogue, each column named
// after its field. The names of the order's department, supplier, type and
// buyer, the plan and application numbers and the arrivals are read apart
// and fill the NULL columns: on the embedded engine a join per row costs
// more than reading the small tables once. No order: the set sorts its
// rows by order date and line.
QString TOrderProgress::StatementSql(const QString &conditions)
{
    // Columns that open fills later are selected as null placeholders so the rows carry them.
    // ComId is the left-joined buordercom.OrdlId, which is NULL for a line with no termination
    // row. Because of "where 1=1", the conditions text is appended as it is, whether empty or not.
    const QString sql =
        S("select m.Id as BillId, m.Code, m.OldCode, m.BizDate, m.TypeId, null as TypeName, m.DeptId, null as "
          "DeptName, m.SupplierId, null as SupplierName, m.BuymanId, null as BuymanName, m.TimeLimit, m.TaxRate, "
          "m.Note, d.dlId as OrderdlId, d.WareId, a.Code as CataCode, a.Name as CataName, ") +
        WareTextSelect() +
        S(", d.WareColor, d.WareSize, d.WareProp, d.Qty as OrderQty, null as CompleteQty, null as ResidualQty, null "
          "as ArrDate, c.OrdlId as ComId, null as ComFlag, d.Price, d.Discount, null as Fund, d.dlNote, null as "
          "PlanCode, null as AppCode, d.AppdlId, d.PlandlId, null as ArrFund from ((((buorderfrm m inner join "
          "buorderfrmdl d on m.Id=d.MastId) inner join ware w on d.WareId=w.Id) left join buordercom c on "
          "d.dlId=c.OrdlId) left join wareclass a on w.ClassId=a.Id) where 1=1");
    return sql + conditions;
}

QString TOrderProgress::ArrivedSql()
{
    // For each order line, this sums arrived quantity and amount multiplied by the arrival type's
    // Sign, and takes the latest arrival date. A missing type makes that product NULL, which sum
    // skips. Arrival lines without an order line are left out.
    return S("select sd.OrdlId as L, sum(sd.Qty*st.Sign)+0.1-0.1 as Q, max(sm.BizDate) as D, "
             "sum(sd.Qty*sd.Price*st.Sign)+0.1-0.1 as F from ((buydl sd inner join buy sm on sm.Id=sd.MastId) left "
             "join buytype st on st.Id=sm.TypeId) where sd.OrdlId is not null group by sd.OrdlId");
}

QStringList TOrderProgress::LookupSql()
{
    // The order must match the lookedUp pairs in open: departments, suppliers, order types,
    // employees (the buyer), then plan and application numbers. The last two read only lines that
    // some order line refers to.
    return {S("select Id, Name from departments"), S("select Id, Name from supplier"),
            S("select Id, Name from buordertype"), S("select Id, Name from employee"),
            S("select pd.dlId, pm.Code from buplanfrmdl pd inner join buplanfrm pm on pm.Id=pd.MastId where pd.dlId "
              "in (select PlandlId from buorderfrmdl)"),
            S("select ad.dlId, am.Code from buappfrmdl ad inner join buappfrm am on am.Id=ad.MastId where ad.dlId in "
              "(select AppdlId from buorderfrmdl)")};
}

// PostEdits comes first so values still being typed are included.
QString TOrderProgress::ConditionsOf(TOrderWhere &where, TDBParameters &params)
{
    where.PostEdits();
    const TOrderWhere &w = where;
    Tracking::TConditions c;
    w.AddOrderConditions(c);
    // A leading % lets the plan number appear anywhere. LikePrefix supplies the rest of the
    // pattern, with '!' as the escape character.
    if (!Tracking::IsEmpty(w.PlanCodeFld->Value()))
        c.Bound(S("d.PlandlId in (select pd.dlId from buplanfrmdl pd inner join buplanfrm pm on pm.Id=pd.MastId "
                  "where pm.Code like %1 escape '!')"),
                QLatin1Char('%') + Tracking::LikePrefix(w.PlanCodeFld->AsString()));
    c.Key(S("d.AppdlId"), w.AppdlIdFld->Value());
    c.Key(S("d.PlandlId"), w.PlandlIdFld->Value());
    c.Catalogue(S("a.Code"), w.CataCodeFld->Value());
    // When a ware Id of 1 or more is set, the code, name and LookId text conditions are left out.
    if (w.WareIdFld->AsInteger() < 1) {
        c.Contains(S("w.Code"), w.WareSFld[0]->Value());
        c.Contains(S("w.Name"), w.WareSFld[1]->Value());
        c.Contains(S("w.LookId"), w.WareSFld[2]->Value());
    }
    params = c.Params();
    return c.Text();
}

int TOrderProgress::OpenWhere() { return open(true); }

// Skips the look-ups, so the name and number columns stay NULL.
int TOrderProgress::OpenFigures() { return open(false); }

int TOrderProgress::open(bool lookUp)
{
    TDBParameters params;
    const QString conditions = ConditionsOf(*where_, params);
    // Read before loading; the completion filter uses this load's value.
    const QVariant finished = where_->FinishedFld->Value();

    // Read straight into rows with this set's fields, the figures filled in
    // place: no value is copied from one set into another.
    TMemDataSet rows;
    Tracking::PrepareRows(*dataSet_, rows);
    Database->OpenQuery(StatementSql(conditions), params, rows);
    using Tracking::TLineSums;
    // The arrival sums are read once for all lines, with quantity, date and amount.
    const TLineSums arrived(ArrivedSql(), TLineSums::Qty | TLineSums::Date | TLineSums::Fund);
    TColumnStore &st = rows.LoadedColumns();
    // The key and text columns of each look-up, in LookupSql's order.
    const QStringList lookups = LookupSql();
    // Each pair holds a key field and a text field, and index i matches lookups[i]; both lists
    // have six entries.
    const std::pair<const TField *, const TField *> lookedUp[] = {
        {DeptIdFld, DeptNameFld}, {SupplierIdFld, SupplierNameFld}, {TypeIdFld, TypeNameFld},
        {BuymanIdFld, BuymanNameFld}, {PlandlIdFld, PlanCodeFld}, {AppdlIdFld, AppCodeFld}};
    if (lookUp)
        for (qsizetype i = 0; i < lookups.size(); ++i)
            fillTexts(st, size_t(lookedUp[i].first->Index()), size_t(lookedUp[i].second->Index()), lookups[i]);

    const int decimals = FormatDecimals(QtyFormat);
    const size_t dlId = size_t(OrderdlIdFld->Index()), orderQty = size_t(OrderQtyFld->Index()),
                 complete = size_t(CompleteQtyFld->Index()), residualQty = size_t(ResidualQtyFld->Index()),
                 arrDate = size_t(ArrDateFld->Index()), arrFund = size_t(ArrFundFld->Index()),
                 comId = size_t(ComIdFld->Index()), comFlag = size_t(ComFlagFld->Index()),
                 price = size_t(PriceFld->Index()), discount = size_t(DiscountFld->Index()),
                 fund = size_t(FundFld->Index());
    const int total = int(st.RowCount());
    for (int r = 0; r < total; ++r) {
        const size_t row = size_t(r);
        // f starts at 1 and done stays 0 for a line with no arrivals, so its residual equals the
        // ordered quantity.
        double qty = 0, p = 0, f = 1, done = 0;
        st.Number(row, orderQty, qty);
        st.Number(row, price, p);
        // A discount never typed counts as 1.
        if (!st.Number(row, discount, f))
            f = 1;
        // Example: 3 × 12.5 × 0.9 gives 33.75, rounded to 2 decimals.
        st.SetReal(row, fund, RoundTo(qty * p * f, 2));
        int line = 0;
        // Find runs only when the line Id reads. A line without arrivals gets -1 and keeps NULL
        // arrival columns.
        if (const int a = st.Integer(row, dlId, line) ? arrived.Find(line) : -1; a >= 0) {
            // An arrived sum of exactly 0, such as arrivals cancelled by returns, leaves
            // CompleteQty NULL while done holds 0.
            if (arrived.QtyOf(a, done) && done != 0)
                st.SetReal(row, complete, done);
            // Missing or invalid dates leave ArrDate NULL.
            if (const QDateTime *date = arrived.DateOf(a); date && date->isValid())
                st.SetDateTime(row, arrDate, *date);
            if (double amount = 0; arrived.FundOf(a, amount))
                st.SetReal(row, arrFund, amount);
        }
        // Rounded to the quantity format's decimals. Example: 10 ordered and 4 arrived leaves 6;
        // 10 arrived leaves 0.
        const double residual = RoundTo(qty - done, decimals);
        // A zero residual stays NULL, but completionFlag still receives 0 and gives "√".
        if (residual != 0)
            st.SetReal(row, residualQty, residual);
        st.SetText(row, comFlag, completionFlag(!st.IsNull(row, comId), residual));
        if (OnProgress)
            OnProgress(total, r + 1);
    }

    // Each load clears the catalogue filter, and AdoptRows installs only the completion filter.
    cata_.clear();
    finished_ = finished;
    Tracking::AdoptRows(*dataSet_, rows,
                        Tracking::CompletionFilter(finished_, ResidualQtyFld->Index(), ComIdFld->Index()));
    return dataSet_->RecordCount();
}

// Reset drops earlier conditions. A supplierId below 1 means any supplier. It always opens
// unfinished lines with the look-ups.
int TOrderProgress::OpenOpenLines(int supplierId)
{
    where_->Reset();
    if (supplierId >= 1)
        where_->SupplierIdFld->SetValue(supplierId);
    where_->FinishedFld->SetValue(TrackingCompletion::Unfinished);
    return OpenWhere();
}

ROrderProgress TOrderProgress::AsData() const
{
    ROrderProgress p;
    // A cleared record is returned when the set is closed, empty or not positioned.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TFilterExpr::Row &row = dataSet_->RowAt(dataSet_->RecNo());
    // Values are read by column index from the stored row, not through the fields.
    auto at = [&row](const TField *f) -> QVariant { return row[size_t(f->Index())]; };
    auto str = [&at](const TField *f) { return at(f).toString(); };
    auto num = [&at](const TField *f) { return VariantToInt(at(f)); };
    p.BillId = num(BillIdFld);
    p.Code = str(CodeFld);
    p.OldCode = str(OldCodeFld);
    p.BizDate = at(BizDateFld);
    p.DeptId = num(DeptIdFld);
    p.DeptName = str(DeptNameFld);
    p.TypeId = num(TypeIdFld);
    p.TypeName = str(TypeNameFld);
    p.SupplierId = num(SupplierIdFld);
    p.SupplierName = str(SupplierNameFld);
    p.BuymanId = num(BuymanIdFld);
    p.BuymanName = str(BuymanNameFld);
    p.TimeLimit = at(TimeLimitFld);
    p.TaxRate = num(TaxRateFld);
    p.Note = str(NoteFld);
    p.OrderdlId = num(OrderdlIdFld);
    Tracking::ReadWare(p, row, Tracking::WareFieldsOf(*this));
    p.Price = at(PriceFld);
    p.Discount = at(DiscountFld);
    p.Fund = at(FundFld);
    p.OrderQty = at(OrderQtyFld);
    p.CompleteQty = at(CompleteQtyFld);
    p.ResidualQty = at(ResidualQtyFld);
    p.ArrDate = at(ArrDateFld);
    p.ArrFund = at(ArrFundFld);
    p.ComId = at(ComIdFld);
    p.ComFlag = str(ComFlagFld);
    p.dlNote = str(dlNoteFld);
    p.PlanCode = str(PlanCodeFld);
    p.AppCode = str(AppCodeFld);
    p.PlandlId = num(PlandlIdFld);
    p.AppdlId = num(AppdlIdFld);
    return p;
}

ROrderProgresses TOrderProgress::AsDatas(const QList<int> &positions) const
{
    ROrderProgresses out;
    if (!dataSet_->Active())
        return out;
    // Any pending edit is settled before the cursor moves between records.
    dataSet_->CheckBrowseMode();
    const int current = dataSet_->RecNo();
    // Controls are disabled while stepping, so attached views do not follow each move, and the
    // starting position is restored at the end.
    dataSet_->DisableControls();
    for (int pos : positions) {
        // Out-of-range positions are skipped silently; a repeated position yields a repeated
        // record.
        if (pos < 0 || pos >= dataSet_->RecordCount())
            continue;
        dataSet_->SetRecNo(pos);
        out.append(AsData());
    }
    dataSet_->SetRecNo(current);
    dataSet_->EnableControls();
    return out;
}

bool TOrderProgress::ToggleDone()
{
    // Requires an open, non-empty set and a current line Id of 1 or more.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || OrderdlIdFld->AsInteger() < 1)
        return false;
    const int dlId = OrderdlIdFld->AsInteger();
    // This is the state the row shows, which may differ from the database.
    const bool terminated = !ComIdFld->Value().isNull();
    // A statement changes one row only when the mark is as this row shows
    // it: a mark another workstation set or lifted meanwhile counts as failed.
    const TDBParameters key{DBParam(S("OrdlId"), dlId)};
    int affected = 0;
    {
        TTransaction transaction(*Database);
        // affected is the number of rows deleted, so a mark already lifted elsewhere gives 0 and
        // the row is left unchanged.
        if (terminated) {
            affected = Database->ExecSql(S("delete from buordercom where OrdlId=:OrdlId"), key);
        } else {
            // The line is marked only when no mark exists yet; MarkLine's result becomes 1 or 0.
            TMemDataSet ds;
            Database->OpenQuery(S("select OrdlId from buordercom where OrdlId=:OrdlId"), key, ds);
            if (ds.IsEmpty())
                affected = BillTracking::MarkLine(TBillKind::Order, dlId) ? 1 : 0;
        }
        // The commit happens even when nothing changed; a failure shows only through affected.
        transaction.Commit();
    }
    if (affected != 1)
        return false;
    // After the commit the row follows: ComId becomes the line Id or NULL, and ComFlag is
    // recomputed from the new state and the row's residual.
    dataSet_->Edit();
    ComIdFld->SetValue(terminated ? QVariant() : QVariant(dlId));
    ComFlagFld->SetValue(CompletionFlag(!terminated, ResidualQtyFld->Value()));
    dataSet_->Post();
    return true;
}

int TOrderProgress::ToggleDoneRows(const QList<int> &positions, QString &message)
{
    message.clear();
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return 0;
    // Bookmarks: a toggled row may leave the filtered rows.
    QList<TMemDataSet::TBookmark> marks;
    // Remembers the starting row. With no positions, only the current row is toggled.
    const TMemDataSet::TBookmark current = dataSet_->Bookmark();
    if (positions.isEmpty())
        marks << current;
    dataSet_->DisableControls();
    // Positions are read as record numbers before any toggle, and out-of-range ones are skipped.
    for (int pos : positions)
        if (pos >= 0 && pos < dataSet_->RecordCount()) {
            dataSet_->SetRecNo(pos);
            marks << dataSet_->Bookmark();
        }
    int failed = 0;
    // Each row counts once as failed, whether its bookmark cannot be reached or ToggleDone returns
    // false.
    for (TMemDataSet::TBookmark mark : std::as_const(marks))
        if (!dataSet_->GotoBookmark(mark) || !ToggleDone())
            ++failed;
    // Returns to the starting row; the result of this call is not checked.
    dataSet_->GotoBookmark(current);
    dataSet_->EnableControls();
    // The message is set only when something failed, and it starts with a line break.
    if (failed > 0)
        message = S("\r\n至少有 %1 条记录没有操作正确, 请检查").arg(failed);
    return failed;
}

// The code is kept in cata_ until the next open clears it.
void TOrderProgress::FilterByCata(const QString &code)
{
    cata_ = code;
    applyFilters();
}

// Both filters must hold: the completion choice of the last open and the catalogue code.
void TOrderProgress::applyFilters()
{
    if (!dataSet_->Active())
        return;
    Tracking::ApplyFilter(
        *dataSet_, TFilterExpr::And(Tracking::CompletionFilter(finished_, ResidualQtyFld->Index(), ComIdFld->Index()),
                                    Tracking::CatalogueFilter(CataCodeFld->Index(), cata_)));
}

TOrderWareFigures TOrderProgress::SumsForWare(int wareId) const
{
    TOrderWareFigures s;
    if (!dataSet_->Active())
        return s;
    const int ware = WareIdFld->Index(), ordered = OrderQtyFld->Index(), arrived = CompleteQtyFld->Index(),
              residual = ResidualQtyFld->Index(), comId = ComIdFld->Index();
    // Rows of other wares are skipped. A positive residual goes to TerminatedOpen or Open
    // depending on termination, and a negative one to Over, so Over is never positive. Example:
    // residuals 5 (open), 3 (terminated) and -2 give Open 5, TerminatedOpen 3 and Over -2.
    for (int r = 0; r < dataSet_->RecordCount(); ++r) {
        const TRowRef row = dataSet_->RowAt(r);
        if (VariantToInt(row[size_t(ware)]) != wareId)
            continue;
        const double rest = VariantToDouble(row[size_t(residual)]);
        s.Ordered += VariantToDouble(row[size_t(ordered)]);
        s.Arrived += VariantToDouble(row[size_t(arrived)]);
        const bool terminated = !row[size_t(comId)].isNull();
        if (rest > 0 && terminated)
            s.TerminatedOpen += rest;
        else if (rest > 0)
            s.Open += rest;
        else if (rest < 0)
            s.Over += rest;
    }
    return s;
}
