/*
 * Builds the plan goods summary in one pass. Query turns the Where fields into one shared
 * conditions text. It runs three grouped statements (inquiry line counts, ordered quantities, and
 * signed arrival quantities with amounts), each keyed by goods id, colour, size and property, and
 * a fourth grouped statement over the plan lines. Each plan row then becomes one loaded row,
 * filled by looking its key up in the three hashes, and the rows are written between BeginRows and
 * EndRows. AsData reads the current row back into an RPlanWareSum, AsDataChecked does so for every
 * ticked row, and ToggleCheck flips the tick of the current row.
 */
#include "purchasing/tracking/PlanWareSums.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

#include <QHash>
#include <cmath>

namespace {

// The key is columns 0 to 3 in the order every grouped statement selects them, so a plan row
// matches a sum only when all four agree; a null attribute and an empty one both become empty text
// here.
Tracking::TWareKey keyOf(const TRowRef &row)
{
    return {VariantToInt(row[0]), row[1].toString(), row[2].toString(), row[3].toString()};
}

// A holds column 4 (the count or quantity); B holds column 5 (the amount), or null when the
// statement has only five columns, as the inquiry and order statements do.
struct TSums {
    QVariant A;
    QVariant B;
};

// Runs a grouped statement whose first four columns are the key.
QHash<Tracking::TWareKey, TSums> grouped(const QString &sql, const TDBParameters &params)
{
    TMemDataSet ds;
    Database->OpenQuery(sql, params, ds);
    QHash<Tracking::TWareKey, TSums> out;
    out.reserve(ds.RecordCount());
    for (int i = 0; i < ds.RecordCount(); ++i) {
        const TRowRef row = ds.RowAt(i);
        // insert replaces an earlier entry with an equal key, so if two result rows map to one key
        // (for example a null and an empty colour), the later row wins.
        out.insert(keyOf(row), {row[4], ds.FieldCount() > 5 ? row[5] : QVariant()});
    }
    return out;
}

} // namespace

// In Query only the dates, department, catalogue code and audit state restrict all four
// statements; TypeIdFld restricts the plan statement alone, and UnFinishedFld filters the built
// rows.
TPlanWareSumWhere::TPlanWareSumWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    TypeIdFld = AddFieldDef(TFieldType::Integer, S("TypeId"), 0, true, QString());
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 30, true, QString());
    UnFinishedFld = AddFieldDef(TFieldType::Boolean, S("UnFinished"), 0, true, QString());
    CheckStatusFld = AddFieldDef(TFieldType::Boolean, S("CheckStatus"), 0, true, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, true, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, true, QString());
    Init();
}

TPlanWareSums::TPlanWareSums(QObject *owner) : TZqClientDataSet(owner), where_(new TPlanWareSumWhere(this))
{
    auto qty = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = QtyFormat;
        return f;
    };
    CheckBoxFld = AddFieldDef(TFieldType::Boolean, S("CheckBox"), 0, true, S("选定"));
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, true, S("分类"));
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    // The twelve goods text fields take their names and captions from WareTextName; Query fills
    // them in this order from plan columns 5 to 16.
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    PlanQtyFld = qty("PlanQty", "计划数量");
    InquiryTimesFld = AddFieldDef(TFieldType::Integer, S("InquiryTimes"), 0, true, S("询价次数"));
    OrderQtyFld = qty("OrderQty", "订单数量");
    BuyQtyFld = qty("BuyQty", "完成数量");
    // The amount uses the money format, unlike the quantity columns made by qty.
    BuyFundFld = AddFieldDef(TFieldType::Float, S("BuyFund"), 0, true, S("完成金额"));
    BuyFundFld->DisplayFormat = MoneyFormat;
    ResidualQtyFld = qty("ResidualQty", "未完成数量");
    // The data set is created only after every field is defined, so the Index values that Query
    // writes through are fixed.
    CreateDataSet();
}

void TPlanWareSums::Query()
{
    // Posts pending edits in the condition fields so that the values typed last are the ones read
    // below.
    where_->PostEdits();
    const TPlanWareSumWhere &w = *where_;
    Tracking::TConditions c;
    // Every statement names its master m and its detail d, so one conditions text and one
    // parameter list fit all four statements.
    c.DateFrom(S("m.BizDate"), w.BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w.EndDateFld->Value());
    c.Key(S("m.DeptId"), w.DeptIdFld->Value());
    c.CatalogueOfWare(S("d.WareId"), w.CataCodeFld->Value());
    c.Checked(S("m.CheckTime"), w.CheckStatusFld->Value());
    const QString conditions = c.Text();
    const TDBParameters &params = c.Params();

    // Count(*) counts inquiry detail lines per key; the count becomes InquiryTimes.
    const auto inquiries = grouped(S("select d.WareId, WareColor, WareSize, WareProp, Count(*) as Times from "
                                     "buinquiryfrm m, buinquiryfrmdl d where m.Id=d.MastId %1 group by d.WareId, "
                                     "WareColor, WareSize, WareProp")
                                       .arg(conditions),
                                   params);
    const auto orders = grouped(S("select d.WareId, WareColor, WareSize, WareProp, sum(d.Qty) as Qty from "
                                  "buorderfrm m, buorderfrmdl d where m.Id=d.MastId %1 group by d.WareId, WareColor, "
                                  "WareSize, WareProp")
                                    .arg(conditions),
                                params);
    // Returns count against the arrivals, as in every other arrival sum.
    const auto arrivals = grouped(S("select d.WareId, WareColor, WareSize, WareProp, sum(d.Qty*st.Sign) as Qty, "
                                    "sum(d.Qty*d.Price*st.Sign) as Fund from ((buy m inner join buydl d on "
                                    "m.Id=d.MastId) left join buytype st on st.Id=m.TypeId) where 1=1 %1 group by "
                                    "d.WareId, WareColor, WareSize, WareProp")
                                      .arg(conditions),
                                  params);
    QString planConditions = conditions;
    TDBParameters planParams = params;
    // Only a type id of 1 or more adds a condition; for example, TypeId 3 appends " and
    // m.TypeId=:TypeId" with 3 bound, while 0 or an empty field adds nothing.
    if (w.TypeIdFld->AsInteger() >= 1) {
        planConditions += S(" and m.TypeId=:TypeId");
        planParams << DBParam(S("TypeId"), w.TypeIdFld->AsInteger());
    }
    TMemDataSet plans;
    // The loop reads columns 0 to 3 as the key, 4 as Qty, 5 to 16 as goods texts, 17 as CataCode
    // and 18 as CataName, so WareTextSelect and this column order must keep that layout; "d.WareId
    // is not null" drops the plan masters that the left join keeps without lines.
    Database->OpenQuery(S("select d.WareId, d.WareColor, d.WareSize, d.WareProp, sum(d.Qty) as Qty, ") + WareTextSelect()
                            + S(", a.Code as CataCode, a.Name as CataName from (((buplanfrm m left join buplanfrmdl d "
                                "on m.Id=d.MastId) left join ware w on d.WareId=w.Id) left join wareclass a on "
                                "w.ClassId=a.Id) where d.WareId is not null")
                            + planConditions
                            + S(" group by d.WareId, w.Code, w.Name, w.LookId, w.PartNo, w.Brand, w.Package, "
                                "w.Barcode, w.S08, w.S09, w.S10, w.S11, w.Unit, a.Code, a.Name, d.WareColor, "
                                "d.WareSize, d.WareProp"),
                        planParams, plans);

    Tracking::BeginRows(*dataSet_, false);
    const bool unfinished = w.UnFinishedFld->AsBoolean();
    const int total = plans.RecordCount();
    // Keeps a null cell null and turns any other value into text.
    auto text = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
    for (int r = 0; r < total; ++r) {
        const TRowRef s = plans.RowAt(r);
        const Tracking::TWareKey key = keyOf(s);
        const QVariant planQty = Tracking::NumberOrNull(s[4]);
        // The remaining quantity starts as the whole plan quantity and changes only when the key
        // has arrivals; orders never reduce it.
        QVariant residual = planQty;
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        auto set = [&row](const TField *f, QVariant v) { row[size_t(f->Index())] = std::move(v); };
        set(CheckBoxFld, false);
        set(WareIdFld, key.WareId);
        set(WareColorFld, text(s[1]));
        set(WareSizeFld, text(s[2]));
        set(WarePropFld, text(s[3]));
        set(PlanQtyFld, planQty);
        for (int i = 0; i < 12; ++i)
            set(WareSFld[i], text(s[size_t(5 + i)]));
        set(CataCodeFld, text(s[17]));
        set(CataNameFld, text(s[18]));
        // Without a matching key, InquiryTimes, OrderQty, BuyQty and BuyFund are left as
        // NewLoadedRow made them.
        if (const auto it = inquiries.constFind(key); it != inquiries.cend())
            set(InquiryTimesFld, VariantToInt(it->A));
        if (const auto it = orders.constFind(key); it != orders.cend())
            set(OrderQtyFld, Tracking::NumberOrNull(it->A));
        if (const auto it = arrivals.constFind(key); it != arrivals.cend()) {
            set(BuyQtyFld, Tracking::NumberOrNull(it->A));
            residual = Tracking::Remaining(planQty, it->A);
            set(BuyFundFld, it->B.isNull() ? QVariant() : QVariant(RoundTo(VariantToDouble(it->B), 2)));
        }
        set(ResidualQtyFld, residual);
        // With the unfinished choice on, a residual of 0.4 rounds to 0 and the row is dropped,
        // while 0.6 rounds to 1 and the row is kept. Progress is reported for dropped rows as
        // well, so current reaches total.
        if (!unfinished || std::round(VariantToDouble(residual)) > 0)
            dataSet_->AppendLoadedRow(std::move(row));
        if (OnProgress)
            OnProgress(total, r + 1);
    }
    Tracking::EndRows(*dataSet_);
}

RPlanWareSum TPlanWareSums::AsData() const
{
    RPlanWareSum p;
    // An inactive or empty set, or no current record, gives a default record.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TFilterExpr::Row &row = dataSet_->RowAt(dataSet_->RecNo());
    // ReadWare fills the goods id, texts, attributes and catalogue from the fields WareFieldsOf
    // lists.
    Tracking::ReadWare(p, row, Tracking::WareFieldsOf(*this));
    p.Checked = Tracking::At(row, CheckBoxFld).toBool();
    p.PlanQty = Tracking::At(row, PlanQtyFld);
    p.InquiryTimes = Tracking::At(row, InquiryTimesFld);
    p.OrderQty = Tracking::At(row, OrderQtyFld);
    p.BuyQty = Tracking::At(row, BuyQtyFld);
    p.BuyFund = Tracking::At(row, BuyFundFld);
    p.ResidualQty = Tracking::At(row, ResidualQtyFld);
    return p;
}

RPlanWareSums TPlanWareSums::AsDataChecked() const
{
    // AsData is the reader CheckedRows uses for each row whose CheckBox is ticked.
    return Tracking::CheckedRows<RPlanWareSum>(*dataSet_, CheckBoxFld, [this] { return AsData(); });
}

void TPlanWareSums::ToggleCheck() { Tracking::ToggleCheck(*dataSet_, CheckBoxFld); }
