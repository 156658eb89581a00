/*
 * Shared base of the plan and application line tracking sets. A derived set declares its fields by
 * calling the Add...Columns groups, then calls Load. Load reads one statement into scratch rows,
 * fills the downstream figures and the completion text in place, and adopts the rows under the
 * completion filter. The progress and catalogue choices are kept in members and recombined by
 * applyFilters whenever one changes; each Load clears them. Reading, ticking and termination all
 * act on the current row.
 */
#include "purchasing/tracking/LineProgress.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

// kind_ is only handed on to Tracking::ToggleTerminate.
TLineProgress::TLineProgress(TBillKind kind, QObject *owner) : TZqClientDataSet(owner), kind_(kind) {}

void TLineProgress::AddBillColumns()
{
    CheckBoxFld = AddFieldDef(TFieldType::Boolean, S("CheckBox"), 0, true, S("选定"));
    BillIdFld = AddFieldDef(TFieldType::Integer, S("BillId"), 0, false, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 20, true, S("编号"));
}

void TLineProgress::AddDateColumns()
{
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("日期"));
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, false, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, S("部门"));
}

// lineId_ is kept for Load, which needs the field's name and index, so this group must be added
// before Load is called.
TField *TLineProgress::AddLineColumns(const char *lineId, const char *priceCaption)
{
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, S("期限"));
    NoteFld = AddFieldDef(TFieldType::String, S("Note"), 50, true, S("主表备注"));
    lineId_ = AddFieldDef(TFieldType::Integer, S(lineId), 0, false, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, false, QString());
    // The twelve ware text columns take their names and captions from WareTextName and
    // WareCaption, matching the twelve WareS entries of RLineProgress.
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    PriceFld = AddFieldDef(TFieldType::Float, S("Price"), 0, true, S(priceCaption));
    PriceFld->DisplayFormat = PriceFormat;
    return lineId_;
}

void TLineProgress::AddDownstreamColumns(bool inquiriesShown)
{
    // Only the inquiry count's visibility is chosen by the set; the four quantities are always
    // visible.
    InquirysFld = AddFieldDef(TFieldType::Integer, S("Inquirys"), 0, inquiriesShown, S("询价次数"));
    OrderQtyFld = AddQtyColumn("OrderQty", "数量|订单");
    OrderReQtyFld = AddQtyColumn("OrderReQty", "数量|未订");
    ArriveQtyFld = AddQtyColumn("ArriveQty", "数量|到货");
    ResidualQtyFld = AddQtyColumn("ResidualQty", "数量|未到");
}

void TLineProgress::AddClosingColumns()
{
    ArrDateFld = AddFieldDef(TFieldType::DateTime, S("ArrDate"), 0, true, S("到货日期"));
    ComIdFld = AddFieldDef(TFieldType::Integer, S("ComId"), 0, false, QString());
    ComFlagFld = AddFieldDef(TFieldType::String, S("ComFlag"), 10, true, S("完成"));
    dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    BillManFld = AddFieldDef(TFieldType::String, S("BillMan"), 50, true, S("制单人"));
    BillTimeFld = AddFieldDef(TFieldType::DateTime, S("BillTime"), 0, true, S("制单时间"));
    CheckManFld = AddFieldDef(TFieldType::String, S("CheckMan"), 50, true, S("审核人"));
    CheckTimeFld = AddFieldDef(TFieldType::DateTime, S("CheckTime"), 0, true, S("审核时间"));
}

TField *TLineProgress::AddQtyColumn(const char *name, const char *caption)
{
    TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(caption));
    f->DisplayFormat = QtyFormat;
    return f;
}

void TLineProgress::Load(const QString &sql, const TDBParameters &params, const TField *qty,
                         const QVariant &completion, const TRowFill &fill)
{
    // Read straight into rows with this set's fields, the figures filled in
    // place: no value is copied from one set into another.
    TMemDataSet rows;
    Tracking::PrepareRows(*dataSet_, rows);
    Database->OpenQuery(sql, params, rows);
    // Downstream lines name the tracked line in a column named as its Id.
    const Tracking::TDownstreamSums downstream(lineId_->FieldName);

    // Field positions are looked up once, outside the row loop.
    const Tracking::TLineFields fields = Tracking::LineFieldsOf(*this, lineId_);
    // The decimals of QtyFormat go to downstream.Fill along with the line's quantity column.
    const int decimals = FormatDecimals(QtyFormat);
    TColumnStore &st = rows.LoadedColumns();
    const size_t dlId = size_t(lineId_->Index()), comId = size_t(ComIdFld->Index()),
                 comFlag = size_t(ComFlagFld->Index());
    const int lineQty = qty->Index();
    const int total = int(st.RowCount());
    for (int r = 0; r < total; ++r) {
        const size_t row = size_t(r);
        int line = 0;
        // line starts at 0, so a row whose Id cannot be read is passed on with 0.
        st.Integer(row, dlId, line);
        if (fill)
            fill(st, row, line);
        const double residual = downstream.Fill(st, row, fields, line, lineQty, decimals);
        // A non-NULL ComId means the line is terminated. The derived set's LineFlag picks the text
        // from that and the residual returned by Fill.
        st.SetText(row, comFlag, LineFlag(!st.IsNull(row, comId), residual));
        // Called as (total, r + 1), so the last call is (total, total). With no rows it is never
        // called.
        if (OnProgress)
            OnProgress(total, r + 1);
    }

    // The progress and catalogue filters are dropped on every load; only this load's completion
    // choice survives, and AdoptRows receives just that filter.
    inquiry_ = order_ = arrive_ = 0;
    cata_.clear();
    completion_ = completion;
    Tracking::AdoptRows(*dataSet_, rows, completionFilter());
}

// The default uses the same rule as loading, applied to the residual now in the row.
QString TLineProgress::ToggledFlag(bool terminated) const { return LineFlag(terminated, ResidualQtyFld->Value()); }

bool TLineProgress::hasCurrentRow() const
{
    // A RecNo below 0 means no record is positioned.
    return dataSet_->Active() && !dataSet_->IsEmpty() && dataSet_->RecNo() >= 0;
}

void TLineProgress::readShared(RLineProgress &p, const TFilterExpr::Row &row) const
{
    Tracking::ReadLine(p, row, Tracking::LineFieldsOf(*this, lineId_));
    p.Checked = Tracking::At(row, CheckBoxFld).toBool();
}

void TLineProgress::ToggleCheck() { Tracking::ToggleCheck(*dataSet_, CheckBoxFld); }

// ToggledFlag is passed through a lambda so that a derived set's override computes the new
// ComFlag.
bool TLineProgress::ToggleTerminate()
{
    return Tracking::ToggleTerminate(*dataSet_, kind_, Tracking::LineFieldsOf(*this, lineId_),
                                     [this](bool terminated) { return ToggledFlag(terminated); });
}

// Values other than 1 and 2 for inquiry, and other than 1 to 4 for order and arrive, fall through
// the checks in progressFilter and restrict nothing.
void TLineProgress::FilterByProgress(int inquiry, int order, int arrive)
{
    inquiry_ = inquiry;
    order_ = order;
    arrive_ = arrive;
    applyFilters();
}

void TLineProgress::FilterByCatalogue(const QString &code)
{
    cata_ = code;
    applyFilters();
}

TFilterExpr::Ptr TLineProgress::completionFilter() const
{
    return Tracking::CompletionFilter(completion_, ResidualQtyFld->Index(), ComIdFld->Index());
}

TFilterExpr::Ptr TLineProgress::progressFilter() const
{
    // The choices and column indices are copied into locals and captured by value, so a filter
    // already installed does not change when the members change later.
    const int inquiry = inquiry_, order = order_, arrive = arrive_;
    // With all three at 0 no filter is returned.
    if (!inquiry && !order && !arrive)
        return nullptr;
    const int inq = InquirysFld->Index(), ord = OrderQtyFld->Index(), ordRe = OrderReQtyFld->Index(),
              arr = ArriveQtyFld->Index(), res = ResidualQtyFld->Index();
    return Tracking::RowFilter([=](const TFilterExpr::Row &row) {
        auto isNull = [&row](int i) { return row[size_t(i)].isNull(); };
        auto num = [&row](int i) { return VariantToDouble(row[size_t(i)]); };
        // Inquiry 1 keeps only rows with a NULL count; 2 keeps only counts above 0. A stored count
        // of 0 passes neither.
        if (inquiry == 1 && !isNull(inq))
            return false;
        if (inquiry == 2 && !(num(inq) > 0))
            return false;
        // The order checks only reject rows; a row that passes goes on to the arrival check.
        // Example: a line of 10 with 4 ordered and 6 not ordered passes case 2. Case 4 keeps rows
        // whose not-ordered quantity is negative, that is, ordered beyond the line.
        switch (order) {
        case 1:
            if (!isNull(ord))
                return false;
            break;
        case 2:
            if (!(num(ord) > 0 && num(ordRe) > 0))
                return false;
            break;
        case 3:
            if (num(ordRe) != 0)
                return false;
            break;
        case 4:
            if (!(num(ordRe) < 0))
                return false;
            break;
        }
        // The arrival choice decides the result directly. Example: for a line of 10, an arrival of
        // 4 leaves a residual of 6 (case 2), 10 leaves 0 (case 3), and 12 leaves -2 (case 4).
        switch (arrive) {
        case 1:
            return isNull(arr);
        case 2:
            return num(arr) > 0 && num(res) > 0;
        case 3:
            return num(res) == 0;
        case 4:
            return num(res) < 0;
        }
        return true;
    });
}

void TLineProgress::applyFilters()
{
    // Choices made before any load are stored, but the next Load clears them anyway.
    if (!dataSet_->Active())
        return;
    // All three filters must hold: completion, then progress, then catalogue.
    Tracking::ApplyFilter(*dataSet_,
                          TFilterExpr::And(completionFilter(), TFilterExpr::And(progressFilter(), Tracking::CatalogueFilter(
                                                                                                    CataCodeFld->Index(), cata_))));
}
