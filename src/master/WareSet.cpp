/*
 * The goods list. whereSql builds a parameterised query from the TWareWhere conditions, which
 * OpenWhere runs at once and OpenWhereInBackground runs through a TBackgroundRead. Only the
 * unconditioned full list is marked with a change marker of the ware, wareclass and costing
 * tables. KeepRows can then store those rows in KeptRows, and ReopenKept restores them without a
 * query while the marker still matches. FilterByCata, setPart and FilterByWhere narrow the loaded
 * rows in memory with TFilterExpr. The static save, delete, load and move methods write to the
 * database directly, and ChangeCata updates both the database and the current row.
 */
#include "master/WareSet.h"

#include "data/BackgroundRead.h"
#include "data/ChangeMarker.h"
#include "data/DataAccess.h"
#include "data/Exceptions.h"
#include "data/KeptRows.h"
#include "data/Database.h"
#include "data/LikeText.h"
#include "data/TableClass.h"
#include "master/WareCaptions.h"
#include "session/CommonSettings.h"
#include "master/WareCataSet.h"
#include "master/WareWhere.h"

namespace {

// The left joins keep goods that have no catalogue or costing method. The aliases match the field
// names, and the trailing space lets a where clause be appended directly, as OpenById does.
const QString kSelect = QStringLiteral(
    "select w.*, c.Code as CataCode, c.Name as CataName, c.Name as CataPath,  t.Name as CostName "
    "from ((ware w left join wareclass c on c.Id=w.ClassId)  left join costing t on t.Id=w.CostId) ");
// Starts with a space so it can follow a where clause.
const QString kOrder = QStringLiteral(" order by w.ClassId,w.Name,PartNo,Brand,Package,Unit");

// The tables whose rows the goods list shows, and the name its rows are kept under.
const QStringList kListTables = {QStringLiteral("ware"), QStringLiteral("wareclass"), QStringLiteral("costing")};
// The key under which KeptRows holds the full goods list.
const QString kKeptGoods = QStringLiteral("goods list");

// These three codes are not real catalogue codes: they stand for all goods, classified goods and
// unclassified goods, and both whereSql and cataFilter test for them first.
const QString kSysAll = QStringLiteral("sys-all");
const QString kSysClassed = QStringLiteral("sys-classed");
const QString kSysNulled = QStringLiteral("sys-nulled");

// A null gives an empty string, and any other value is trimmed, so " sys-all " still matches
// kSysAll.
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Ids of 0 or below become null. For example, 0 stores a null ClassId, meaning unclassified,
// instead of pointing at catalogue 0.
QVariant classIdOf(int cataId) { return cataId > 0 ? QVariant(cataId) : QVariant(); }

} // namespace

TWareSet::TWareSet(QObject *owner) : TRecordSet(owner), where_(new TWareWhere(this))
{
    // Captions read through label follow the loaded user labels as of construction time.
    const auto label = [](const char *name) { return WareCaption(QString::fromLatin1(name)); };
    IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), 0, true, QStringLiteral("ID"));
    ClassIdFld = AddField(TFieldType::Integer, QStringLiteral("ClassId"), 0, false, QString());
    CatacodeFld = AddField(TFieldType::String, QStringLiteral("CataCode"), 50, false, QString());
    CataNameFld = AddField(TFieldType::String, QStringLiteral("CataName"), 50, true, QStringLiteral("类别"));
    CataPathFld = AddField(TFieldType::String, QStringLiteral("CataPath"), 50, false, QStringLiteral("分类"));
    CodeFld = AddField(TFieldType::String, QStringLiteral("Code"), 30, true, QStringLiteral("货号"));
    NameFld = AddField(TFieldType::String, QStringLiteral("Name"), 30, true, label("WareS02"));
    LookIdFld = AddField(TFieldType::String, QStringLiteral("LookId"), 30, true, QStringLiteral("助查码"));
    PartNoFld = AddField(TFieldType::String, QStringLiteral("PartNo"), 200, true, label("WareS04"));
    BrandFld = AddField(TFieldType::String, QStringLiteral("Brand"), 30, true, label("WareS05"));
    PackageFld = AddField(TFieldType::String, QStringLiteral("Package"), 30, true, label("WareS06"));
    BarcodeFld = AddField(TFieldType::String, QStringLiteral("Barcode"), 30, true, label("WareS07"));
    UnitFld = AddField(TFieldType::String, QStringLiteral("Unit"), 30, true, label("WareS12"));
    S08Fld = AddField(TFieldType::String, QStringLiteral("S08"), 50, true, label("WareS08"));
    S09Fld = AddField(TFieldType::String, QStringLiteral("S09"), 50, true, label("WareS09"));
    S10Fld = AddField(TFieldType::String, QStringLiteral("S10"), 50, true, label("WareS10"));
    S11Fld = AddField(TFieldType::String, QStringLiteral("S11"), 50, true, label("WareS11"));
    F01Fld = AddField(TFieldType::Float, QStringLiteral("F01"), 0, true, label("WareF01"));
    F02Fld = AddField(TFieldType::Float, QStringLiteral("F02"), 0, true, label("WareF02"));
    F03Fld = AddField(TFieldType::Float, QStringLiteral("F03"), 0, true, label("WareF03"));
    F04Fld = AddField(TFieldType::Float, QStringLiteral("F04"), 0, true, label("WareF04"));
    F05Fld = AddField(TFieldType::Float, QStringLiteral("F05"), 0, true, label("WareF05"));
    NoteFld = AddField(TFieldType::String, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    CostPriceFld = AddField(TFieldType::Float, QStringLiteral("CostPrice"), 0, true, QStringLiteral("入库成本价"));
    InnerPriceFld = AddField(TFieldType::Float, QStringLiteral("InnerPrice"), 0, true, QStringLiteral("对内结算价"));
    SalePrice1Fld = AddField(TFieldType::Float, QStringLiteral("SalePrice1"), 0, true, QStringLiteral("销售建议价1"));
    SalePrice2Fld = AddField(TFieldType::Float, QStringLiteral("SalePrice2"), 0, true, QStringLiteral("销售建议价2"));
    SalePrice3Fld = AddField(TFieldType::Float, QStringLiteral("SalePrice3"), 0, true, QStringLiteral("销售建议价3"));
    ProfitRateFld = AddField(TFieldType::Integer, QStringLiteral("ProfitRate"), 0, true, QStringLiteral("销售提成率"));
    InPriceFld = AddField(TFieldType::Float, QStringLiteral("InPrice"), 0, true, QStringLiteral("入库价"));
    OutPriceFld = AddField(TFieldType::Float, QStringLiteral("OutPrice"), 0, true, QStringLiteral("出库价"));
    MinQtyFld = AddField(TFieldType::Float, QStringLiteral("MinQty"), 0, true, QStringLiteral("库存下限"));
    MaxQtyFld = AddField(TFieldType::Float, QStringLiteral("MaxQty"), 0, true, QStringLiteral("库存上限"));
    // All seven price fields share PriceFormat, and the quantity limits below use QtyFormat.
    for (TField *price : {CostPriceFld, InnerPriceFld, SalePrice1Fld, SalePrice2Fld, SalePrice3Fld, InPriceFld, OutPriceFld})
        price->DisplayFormat = PriceFormat;
    MinQtyFld->DisplayFormat = QtyFormat;
    MaxQtyFld->DisplayFormat = QtyFormat;
    CostIdFld = AddField(TFieldType::Integer, QStringLiteral("CostId"), 0, false, QString());
    CostNameFld = AddField(TFieldType::String, QStringLiteral("CostName"), 0, true, QStringLiteral("成本核算法"));
    LocationFld = AddField(TFieldType::String, QStringLiteral("Location"), 50, true, LocationCaption());
}

TWareSet::~TWareSet() = default;

QString TWareSet::whereSql(TDBParameters &params)
{
    // Posts a value still being edited in the condition row, so it is part of the query.
    where_->PostEdits();
    where_->DataSet()->CheckBrowseMode();
    // Every condition is a bound parameter; typed text is matched literally.
    QStringList conditions;
    // The caller's parameters are cleared so they hold only this query's bindings.
    params.clear();
    const QString cataCode = textOf(where_->CataCodeFld->Value());
    if (cataCode == kSysNulled) {
        conditions << QStringLiteral("w.ClassId is null");
    } else if (cataCode == kSysClassed) {
        conditions << QStringLiteral("w.ClassId is not null");
    } else if (!cataCode.isEmpty() && cataCode != kSysAll) {
        // Codes end with a dot, so "1.2." never takes in "1.21.".
        conditions << QStringLiteral("c.Code like :CataCode escape '!'");
        // For example, code "1.2." binds the literal "1.2." followed by "%", which matches "1.2."
        // and "1.2.3.".
        params << DBParam(QStringLiteral("CataCode"), LikeLiteral(cataCode) + QLatin1Char('%'));
    }
    // The Id condition applies only when the Id condition field is not null.
    if (!where_->IdFld->IsNull()) {
        conditions << QStringLiteral("w.Id=:Id");
        params << DBParam(QStringLiteral("Id"), where_->IdFld->AsInteger());
    }
    // The column name doubles as the parameter name. For example, Code gives "w.Code like :Code
    // escape '!'" bound to "%text%".
    const std::pair<TField *, const char *> contains[] = {
        {where_->LookIdFld, "LookId"},     {where_->WareCodeFld, "Code"},   {where_->WareNameFld, "Name"},
        {where_->PartNoFld, "PartNo"},     {where_->PackageFld, "Package"}, {where_->BarCodeFld, "Barcode"},
    };
    for (const auto &[field, column] : contains) {
        const QString text = field->AsString();
        if (text.isEmpty())
            continue;
        const QString name = QString::fromLatin1(column);
        conditions << QStringLiteral("w.%1 like :%1 escape '!'").arg(name);
        params << DBParam(name, QLatin1Char('%') + LikeLiteral(text) + QLatin1Char('%'));
    }
    // With no conditions the result is exactly kSelect + kOrder, which markRead and ReopenKept
    // take to mean the full list.
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return kSelect + where + kOrder;
}

QString TWareSet::listMarker()
{
    // No marker, no keeping: a list closed after the connection (at the
    // program's end) or a marker the database refused is simply read again.
    if (!Database || !Database->Connected())
        return QString();
    // A failed marker query yields an empty marker, which turns keeping off instead of failing the
    // read.
    try {
        return TablesChangeMarker(*Database, kListTables);
    } catch (const EDatabaseError &) {
        return QString();
    }
}

void TWareSet::markRead(const QString &sql, const TDBParameters &params)
{
    // Cleared first, so a read that does not qualify leaves no marker from an earlier one.
    markedSql_.clear();
    marker_.clear();
    // Only the unconditioned full list, on a set with KeepsRows, is marked.
    if (!KeepsRows || !params.isEmpty() || sql != kSelect + kOrder)
        return;
    // Taken before the rows are read, so a change made during the read gives a different marker in
    // KeepRows and the rows are not kept.
    marker_ = listMarker();
    if (!marker_.isEmpty())
        markedSql_ = sql;
}

void TWareSet::KeepRows()
{
    // Keeps the rows only while the set still holds the marked full list. A later open with other
    // SQL or parameters, or a closed set, skips it.
    if (markedSql_.isEmpty() || sql_ != markedSql_ || !params_.isEmpty() || !dataSet_->Active())
        return;
    // Rows changed since they were read are not worth the memory.
    if (listMarker() == marker_)
        KeptRows::Keep(kKeptGoods, marker_, *dataSet_);
}

bool TWareSet::ReopenKept()
{
    // A cheap check first, before any query or marker is built.
    if (!KeptRows::Holds(kKeptGoods))
        return false;
    TDBParameters params;
    // whereSql also posts any pending condition edits. Kept rows stand only for the full list, so
    // any condition refuses them.
    const QString sql = whereSql(params);
    if (!params.isEmpty() || sql != kSelect + kOrder)
        return false;
    const QString marker = listMarker();
    // Take gets the current marker. On false nothing is restored and the caller has to read the
    // list.
    if (!KeptRows::Take(kKeptGoods, marker, *dataSet_))
        return false;
    // Leaves the same state a normal read of the full list would, so a later requery or KeepRows
    // behaves alike.
    sql_ = sql;
    params_ = params;
    markedSql_ = sql;
    marker_ = marker;
    return true;
}

int TWareSet::OpenWhere()
{
    TDBParameters params;
    const QString sql = whereSql(params);
    markRead(sql, params);
    // Controls are enabled again on both the success path and the exception path, so a failed read
    // does not leave bound views frozen.
    dataSet_->DisableControls();
    try {
        OpenSql(sql, params);
    } catch (...) {
        dataSet_->EnableControls();
        throw;
    }
    dataSet_->EnableControls();
    // The number of rows read.
    return dataSet_->RecordCount();
}

bool TWareSet::OpenWhereInBackground(TBackgroundRead &read)
{
    TDBParameters params;
    const QString sql = whereSql(params);
    // whereSql has already run, so pending condition edits are posted even when a running read
    // refuses this one.
    if (read.Running())
        return false;
    markRead(sql, params);
    // Until the rows are in, the set holds the rows of before (or none): they
    // are not the ones the marker belongs to, and a failed read leaves them.
    const QString marker = marker_;
    markedSql_.clear();
    marker_.clear();
    // If the start fails, the marker stays cleared and sql_ and params_ keep the previous query.
    if (!read.Start(Database->ConnectionString(), sql, params, *dataSet_))
        return false;
    sql_ = sql; // "刷新" and Requery read the same again
    params_ = params;
    if (!marker.isEmpty()) {
        // A connection of a failed read is left behind; the one of the read
        // that finishes was made last and so runs last.
        connect(&read, &TBackgroundRead::Finished, this, [this, marker, sql] {
            marker_ = marker;
            markedSql_ = sql;
        }, Qt::SingleShotConnection);
    }
    return true;
}

int TWareSet::GoodsCount()
{
    // A temporary set, so the rows of this set are not disturbed.
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select count(*) from ware"));
    return VariantToInt(rs.FirstValue());
}

bool TWareSet::OpenById(int id)
{
    // True only when exactly one row was read.
    return OpenSql(kSelect + QStringLiteral("where w.Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

void TWareSet::ReadRow(RWare &w) const
{
    // Cleared first, so an inactive or empty set gives a cleared record.
    w.Clear();
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return;
    w.Id = IdFld->AsInteger();
    // ClassId stays a QVariant, so null (unclassified) stays distinct from a number. Prices and
    // quantities are kept the same way.
    w.ClassId = ClassIdFld->Value();
    w.CataCode = CatacodeFld->AsString();
    w.CataName = CataNameFld->AsString();
    w.CataPath = CataPathFld->AsString();
    w.Code = CodeFld->AsString();
    w.Name = NameFld->AsString();
    w.LookId = LookIdFld->AsString();
    w.PartNo = PartNoFld->AsString();
    w.Brand = BrandFld->AsString();
    w.Package = PackageFld->AsString();
    w.Barcode = BarcodeFld->AsString();
    w.Unit = UnitFld->AsString();
    w.CostPrice = CostPriceFld->Value();
    w.InnerPrice = InnerPriceFld->Value();
    w.SalePrice1 = SalePrice1Fld->Value();
    w.SalePrice2 = SalePrice2Fld->Value();
    w.SalePrice3 = SalePrice3Fld->Value();
    w.ProfitRate = ProfitRateFld->Value();
    w.S08 = S08Fld->AsString();
    w.S09 = S09Fld->AsString();
    w.S10 = S10Fld->AsString();
    w.S11 = S11Fld->AsString();
    w.F01 = F01Fld->Value();
    w.F02 = F02Fld->Value();
    w.F03 = F03Fld->Value();
    w.F04 = F04Fld->Value();
    w.F05 = F05Fld->Value();
    w.Note = NoteFld->AsString();
    w.Location = LocationFld->AsString();
    w.MinQty = MinQtyFld->Value();
    w.MaxQty = MaxQtyFld->Value();
    w.InPrice = InPriceFld->Value();
    w.OutPrice = OutPriceFld->Value();
    w.CostId = CostIdFld->Value();
    w.CostName = CostNameFld->AsString();
}

// Convenience form of the overload above.
RWare TWareSet::ReadRow() const
{
    RWare w;
    ReadRow(w);
    return w;
}

void TWareSet::WriteRow(const RWare &w)
{
    WriteRecordRow(*dataSet_, w.Id, [this, &w] {
        IdFld->SetValue(w.Id);
        ClassIdFld->SetValue(w.ClassId);
        // A goods item without a catalogue has no catalogue texts, so the
        // "未分类" filter finds it.
        const bool classed = VariantToInt(w.ClassId) > 0;
        CatacodeFld->SetValue(classed ? QVariant(w.CataCode) : QVariant());
        CataNameFld->SetValue(classed ? QVariant(w.CataName) : QVariant());
        CataPathFld->SetValue(classed ? QVariant(w.CataPath.isEmpty() ? w.CataName : w.CataPath) : QVariant());
        CodeFld->SetValue(w.Code);
        NameFld->SetValue(w.Name);
        LookIdFld->SetValue(w.LookId);
        PartNoFld->SetValue(w.PartNo);
        BrandFld->SetValue(w.Brand);
        PackageFld->SetValue(w.Package);
        BarcodeFld->SetValue(w.Barcode);
        UnitFld->SetValue(w.Unit);
        S08Fld->SetValue(w.S08);
        S09Fld->SetValue(w.S09);
        S10Fld->SetValue(w.S10);
        S11Fld->SetValue(w.S11);
        F01Fld->SetValue(w.F01);
        F02Fld->SetValue(w.F02);
        F03Fld->SetValue(w.F03);
        F04Fld->SetValue(w.F04);
        F05Fld->SetValue(w.F05);
        NoteFld->SetValue(w.Note);
        CostPriceFld->SetValue(w.CostPrice);
        InnerPriceFld->SetValue(w.InnerPrice);
        SalePrice1Fld->SetValue(w.SalePrice1);
        SalePrice2Fld->SetValue(w.SalePrice2);
        SalePrice3Fld->SetValue(w.SalePrice3);
        ProfitRateFld->SetValue(w.ProfitRate);
        InPriceFld->SetValue(w.InPrice);
        OutPriceFld->SetValue(w.OutPrice);
        MinQtyFld->SetValue(w.MinQty);
        MaxQtyFld->SetValue(w.MaxQty);
        CostIdFld->SetValue(w.CostId);
        CostNameFld->SetValue(w.CostName);
        LocationFld->SetValue(w.Location);
    });
}

// The order keeps Filtered on only while an expression is installed.
void TWareSet::ApplyFilter(TFilterExpr::Ptr expr)
{
    // One rebuild of the rows either way.
    if (!expr) {
        dataSet_->SetFiltered(false);
        dataSet_->SetFilterExpr(nullptr);
    } else {
        dataSet_->SetFilterExpr(std::move(expr));
        dataSet_->SetFiltered(true);
    }
}

// An empty code or sys-all means no filter. byClassId chooses which field the null tests look at:
// ClassId for setPart and WhereFilter, CataCode for FilterByCata. The prefix match always uses
// CataCode.
TFilterExpr::Ptr TWareSet::cataFilter(const QString &code, bool byClassId) const
{
    if (code.isEmpty() || code == kSysAll)
        return nullptr;
    const int nullField = byClassId ? ClassIdFld->Index() : CatacodeFld->Index();
    if (code == kSysNulled)
        return TFilterExpr::IsNull(nullField);
    if (code == kSysClassed)
        return TFilterExpr::Not(TFilterExpr::IsNull(nullField));
    // Codes end with a dot, so "1.2." never takes in "1.21.".
    return TFilterExpr::StartsWith(CatacodeFld->Index(), code);
}

void TWareSet::FilterByCata(const QString &code)
{
    ApplyFilter(cataFilter(code, false));
}

void TWareSet::setPart(Part part, const QString &value)
{
    // The part is stored before the active check, so a part set while the set is closed is
    // included by a later call that finds it open.
    parts_[size_t(part)] = value;
    if (!dataSet_->Active())
        return;
    // Every call rebuilds the whole expression from all stored parts, so changing one part keeps
    // the others in force.
    TFilterExpr::Ptr expr = cataFilter(parts_[PartClassId], true);
    const std::pair<Part, TField *> texts[] = {
        {PartLookId, LookIdFld}, {PartName, NameFld}, {PartPartNo, PartNoFld}, {PartCode, CodeFld}};
    for (const auto &[p, field] : texts)
        if (!parts_[size_t(p)].isEmpty())
            expr = TFilterExpr::And(expr, TFilterExpr::Contains(field->Index(), parts_[size_t(p)]));
    ApplyFilter(expr);
}

// Applies in memory the catalogue and text conditions that whereSql puts in the query, and also
// the location condition. The Id condition is not included.
TFilterExpr::Ptr TWareSet::WhereFilter(TWareWhere *where) const
{
    TFilterExpr::Ptr expr = cataFilter(textOf(where->CataCodeFld->Value()), true);
    const std::pair<TField *, TField *> contains[] = {
        {where->LookIdFld, LookIdFld},   {where->WareCodeFld, CodeFld},   {where->WareNameFld, NameFld},
        {where->PartNoFld, PartNoFld},   {where->PackageFld, PackageFld}, {where->BarCodeFld, BarcodeFld},
        {where->LocationFld, LocationFld},
    };
    for (const auto &[condition, field] : contains) {
        const QString text = condition->AsString();
        if (!text.isEmpty())
            expr = TFilterExpr::And(expr, TFilterExpr::Contains(field->Index(), text));
    }
    return expr;
}

void TWareSet::FilterByWhere(TWareWhere *where)
{
    where->PostEdits();
    where->DataSet()->CheckBrowseMode();
    // The condition row was posted just above, so text still being typed is part of the filter.
    ApplyFilter(WhereFilter(where));
}

// The database is updated first, and the in-memory row is edited only when exactly one goods row
// changed. A catalogue with Id 0 or below makes the goods item unclassified and clears its
// catalogue texts.
bool TWareSet::ChangeCata(const RWareCata &cata)
{
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return false;
    const QVariant classId = classIdOf(cata.Id);
    if (!SetWareCata(classId, IdFld->AsInteger()))
        return false;
    dataSet_->Edit();
    ClassIdFld->SetValue(classId);
    CatacodeFld->SetValue(classId.isNull() ? QVariant() : QVariant(cata.Code));
    CataNameFld->SetValue(classId.isNull() ? QVariant() : QVariant(cata.Name));
    dataSet_->Post();
    return true;
}

double TWareSet::LowestInPrice() const { return 0.0; }
double TWareSet::HighestInPrice() const { return 0.0; }
double TWareSet::AvgInPrice() const { return 0.0; }
double TWareSet::LastInPrice() const { return 0.0; }

bool TWareSet::SaveWare(RWare &w)
{
    // ClassId goes through classIdOf, so a null or 0 is stored as null.
    const TDBParameters params{
        DBParam(QStringLiteral("ClassId"), classIdOf(VariantToInt(w.ClassId))),
        DBParam(QStringLiteral("Code"), w.Code),
        DBParam(QStringLiteral("Name"), w.Name),
        DBParam(QStringLiteral("PartNo"), w.PartNo),
        DBParam(QStringLiteral("Brand"), w.Brand),
        DBParam(QStringLiteral("Package"), w.Package),
        DBParam(QStringLiteral("Barcode"), w.Barcode),
        DBParam(QStringLiteral("LookId"), w.LookId),
        DBParam(QStringLiteral("Unit"), w.Unit),
        DBParam(QStringLiteral("Note"), w.Note),
        DBParam(QStringLiteral("S08"), w.S08),
        DBParam(QStringLiteral("S09"), w.S09),
        DBParam(QStringLiteral("S10"), w.S10),
        DBParam(QStringLiteral("S11"), w.S11),
        DBParam(QStringLiteral("F01"), w.F01),
        DBParam(QStringLiteral("F02"), w.F02),
        DBParam(QStringLiteral("F03"), w.F03),
        DBParam(QStringLiteral("F04"), w.F04),
        DBParam(QStringLiteral("F05"), w.F05),
        DBParam(QStringLiteral("InPrice"), w.InPrice),
        DBParam(QStringLiteral("OutPrice"), w.OutPrice),
        DBParam(QStringLiteral("MinQty"), w.MinQty),
        DBParam(QStringLiteral("MaxQty"), w.MaxQty),
        DBParam(QStringLiteral("Location"), w.Location),
        DBParam(QStringLiteral("CostId"), w.CostId),
        DBParam(QStringLiteral("CostPrice"), w.CostPrice),
        DBParam(QStringLiteral("InnerPrice"), w.InnerPrice),
        DBParam(QStringLiteral("SalePrice1"), w.SalePrice1),
        DBParam(QStringLiteral("SalePrice2"), w.SalePrice2),
        DBParam(QStringLiteral("SalePrice3"), w.SalePrice3),
        DBParam(QStringLiteral("ProfitRate"), w.ProfitRate),
    };
    // The update succeeds only when exactly one row changes.
    if (w.Id > 0) {
        TDBParameters update = params;
        update << DBParam(QStringLiteral("Id"), w.Id);
        return Database->ExecSql(
                   QStringLiteral("update Ware set ClassId=:ClassId,Code=:Code,Name=:Name,PartNo=:PartNo,Brand=:Brand,"
                                  "Package=:Package,Barcode=:Barcode,LookId=:LookId,Unit=:Unit,[Note]=:Note,S08=:S08, "
                                  "S09=:S09, S10=:S10, S11=:S11, F01=:F01, F02=:F02, F03=:F03, F04=:F04, F05=:F05, "
                                  "InPrice=:InPrice, OutPrice=:OutPrice, MinQty=:MinQty, MaxQty=:MaxQty, "
                                  "Location=:Location, CostId=:CostId, CostPrice=:CostPrice, InnerPrice=:InnerPrice, "
                                  "SalePrice1=:SalePrice1,SalePrice2=:SalePrice2, SalePrice3=:SalePrice3, "
                                  "ProfitRate=:ProfitRate  where Id=:Id"),
                   update)
            == 1;
    }
    // The new Id is written into w only when the insert hit one row, so a failed insert leaves
    // w.Id as it was.
    const int newId = NextId(QStringLiteral("Ware"));
    TDBParameters insert = params;
    insert << DBParam(QStringLiteral("Id"), newId);
    const bool saved =
        Database->ExecSql(
            QStringLiteral("insert into Ware(ClassId,Code,Name,PartNo,Brand,Package,Barcode,LookId,Unit,[Note],S08, S09, "
                           "S10, S11, F01, F02, F03, F04, F05, InPrice, OutPrice, MinQty, MaxQty, Location, CostId, "
                           "CostPrice,InnerPrice,SalePrice1,SalePrice2,SalePrice3,ProfitRate,Id)values(:ClassId,:Code,"
                           ":Name,:PartNo,:Brand,:Package,:Barcode,:LookId,:Unit,:Note,:S08, :S09, :S10, :S11, :F01, "
                           ":F02, :F03, :F04, :F05, :InPrice, :OutPrice, :MinQty, :MaxQty, :Location, :CostId, "
                           ":CostPrice,:InnerPrice,:SalePrice1,:SalePrice2,:SalePrice3,:ProfitRate,:Id)"),
            insert)
        == 1;
    if (saved)
        w.Id = newId;
    return saved;
}

bool TWareSet::DeleteWare(int id)
{
    // True only when exactly one row was deleted.
    return Database->ExecSql(QStringLiteral("delete from Ware where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TWareSet::LoadWare(int id, RWare &w)
{
    // A local set, so this set's rows and position stay as they are. w is filled only when the Id
    // is found.
    TWareSet set;
    const bool found = set.OpenById(id);
    if (found)
        set.ReadRow(w);
    return found;
}

// Returns the number of goods moved. A source Id of 0 or below means the unclassified goods, and a
// target Id of 0 or below unclassifies them. For example, from 0 to 5 sets ClassId 5 on every
// goods item with a null ClassId.
int TWareSet::MoveWares(const RWareCata &from, const RWareCata &to)
{
    const QVariant newClassId = classIdOf(to.Id);
    if (from.Id > 0)
        return Database->ExecSql(QStringLiteral("update ware set ClassId=:NewClassId where ClassId=:OldClassId"),
                                 {DBParam(QStringLiteral("NewClassId"), newClassId),
                                  DBParam(QStringLiteral("OldClassId"), from.Id)});
    return Database->ExecSql(QStringLiteral("update ware set ClassId=:NewClassId where ClassId is null"),
                             {DBParam(QStringLiteral("NewClassId"), newClassId)});
}

bool TWareSet::SetWareCata(const QVariant &classId, int id)
{
    // The catalogue Id is normalised, so a value of 0 stores null. True only when exactly one
    // goods row changed.
    return Database->ExecSql(QStringLiteral("update ware set ClassId=:ClassId where Id=:Id"),
                             {DBParam(QStringLiteral("ClassId"), classIdOf(VariantToInt(classId))),
                              DBParam(QStringLiteral("Id"), id)})
        == 1;
}
