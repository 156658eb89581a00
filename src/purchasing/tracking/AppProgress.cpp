/*
 * Defines the conditions row and the data set of purchase-application tracking. TAppDetailWhere
 * declares its condition fields and also clears CataCodes on Reset. TAppProgress declares its
 * columns in display order, builds the SQL over the application headers and lines with the
 * condition terms, and passes it to the inherited Load. AsData and AsDataChecked read rows back
 * into RAppProgress records. SetBuyer writes a line's buyer to the database before it changes the
 * row.
 */
#include "purchasing/tracking/AppProgress.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Utf8.h"
#include "master/EmployeeSet.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/ConditionFields.h"
#include "purchasing/shared/TrackingSupport.h"

TAppDetailWhere::TAppDetailWhere(QObject *owner) : TCustomWhere(owner)
{
    const TConditionFields add(*this);
    add.Period(BeginDateFld, EndDateFld);
    add.KeyAndName("Dept", DeptIdFld, DeptNameFld);
    add.KeyAndName("Appman", AppmanIdFld, AppmanNameFld);
    add.KeyAndName("Buyman", BuymanIdFld, BuymanNameFld);
    CodeFld = add.Text("Code");
    AppCodeFld = add.Text("AppCode");
    PlanCodeFld = add.Text("PlanCode");
    PlandlIdFld = add.Key("PlandlId");
    TimeLimitFld = add.Date("TimeLimit");
    ChecksFld = add.Flag("Checks");
    NotesFld = add.Text("Notes");
    WareIdFld = add.Key("WareId");
    add.WareTexts(WareSFld, 3);
    add.CodeAndName("Cata", CataCodeFld, CataNameFld);
    FinishedFld = add.Key("Finished");
    // Init runs last, after every field has been declared.
    Init();
}

void TAppDetailWhere::Reset()
{
    // CataCodes is a plain list, not one of the declared fields, so it is cleared here as well as
    // in the base reset.
    CataCodes.clear();
    TCustomWhere::Reset();
}

TAppProgress::TAppProgress(QObject *owner) : TLineProgress(TBillKind::App, owner), where_(new TAppDetailWhere(this))
{
    // Columns are added in display order. CreateDataSet comes last, after every field definition.
    AddBillColumns();
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 50, true, S("批号"));
    // No screen writes an application's batch number: the column stays
    // empty unless an older database brought one.
    AppCodeFld->HiddenByDefault = true;
    AppNameFld = AddFieldDef(TFieldType::String, S("AppName"), 50, false, S("名称"));
    AddDateColumns();
    AppdlIdFld = AddLineColumns("AppdlId", "单价");
    AppQtyFld = AddQtyColumn("AppQty", "数量|申请");
    AddDownstreamColumns(true);
    DeadlineFld = AddFieldDef(TFieldType::DateTime, S("Deadline"), 0, true, S("供货期限"));
    AppmanIdFld = AddFieldDef(TFieldType::Integer, S("AppmanId"), 0, false, QString());
    AppmanNameFld = AddFieldDef(TFieldType::String, S("AppmanName"), 50, true, S("申请人"));
    BuymanIdFld = AddFieldDef(TFieldType::Integer, S("BuymanId"), 0, false, QString());
    BuymanNameFld = AddFieldDef(TFieldType::String, S("BuymanName"), 50, true, S("采购员"));
    AddClosingColumns();
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    CreateDataSet();
}

QString TAppProgress::CompletionFlag(bool terminated, const QVariant &residualQty)
{
    static const QString stopped = S("中止"), done = S("√");
    // A remaining quantity of zero or less wins over termination. Residual 0 gives "√" even when
    // the line is terminated. Residual 5 gives "中止" when terminated, otherwise empty.
    if (VariantToDouble(residualQty) <= 0)
        return done;
    return terminated ? stopped : QString();
}

QString TAppProgress::LineFlag(bool terminated, const QVariant &residualQty) const
{
    return CompletionFlag(terminated, residualQty);
}

// The remaining quantity is not looked at, so a terminated line shows "中止" even when it is fully
// carried out.
QString TAppProgress::ToggledFlag(bool terminated) const { return terminated ? S("中止") : QString(); }

// Columns named after the fields; the executed quantities are read apart
// and fill the NULL columns (see TPlanProgress).
QString TAppProgress::StatementSql(const QString &conditions)
{
    // The inner joins keep only lines whose header and ware exist. The left joins leave the names,
    // the plan code and ComId null when there is no match. "where 1=1" lets each condition be
    // appended as " and ...".
    return S("select m.Id as BillId, m.Code, m.AppCode, m.AppName, m.BizDate, m.DeptId, m.TimeLimit, m.Note, "
             "m.AppmanId, m.Billman as BillMan, m.BillTime, m.Checkman as CheckMan, m.CheckTime, d.dlId as AppdlId, "
             "d.WareId, d.WareColor, d.WareSize, d.WareProp, d.Price, d.Qty as AppQty, d.Deadline, d.BuymanId, "
             "d.dlNote, d.PlandlId, "
             "c.Code as CataCode, c.Name as CataName, ")
        + Tracking::DownstreamPlaceholders()
        + S(", h.Name as DeptName, e.Name as AppmanName, e1.Name as BuymanName, pm.Code as PlanCode, ")
        + WareTextSelect()
        + S(", o.AppdlId as ComId from (((((((((buappfrm m inner join buappfrmdl d on m.Id=d.MastId) inner join "
            "ware w on d.WareId=w.Id) left join departments h on m.DeptId=h.Id) left join employee e on "
            "m.AppmanId=e.Id) left join wareclass c on w.ClassId=c.Id) left join employee e1 on d.BuymanId=e1.Id) "
            "left join buappcom o on o.AppdlId=d.dlId) left join buplanfrmdl pd on pd.dlId=d.PlandlId) left join "
            "buplanfrm pm on pm.Id=pd.MastId) where 1=1")
        + conditions;
}

void TAppProgress::Query()
{
    // Pending edits are posted first, so the values read below match what is on screen.
    where_->PostEdits();
    const TAppDetailWhere &w = *where_;
    Tracking::TConditions c;
    // The one note text is matched against both the header note and the line note. The three ware
    // texts match code, name and LookId, in that order.
    c.DateFrom(S("m.BizDate"), w.BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w.EndDateFld->Value());
    c.Key(S("m.DeptId"), w.DeptIdFld->Value());
    c.Key(S("m.AppmanId"), w.AppmanIdFld->Value());
    c.Key(S("d.BuymanId"), w.BuymanIdFld->Value());
    c.Contains(S("m.Code"), w.CodeFld->Value());
    c.Contains(S("m.AppCode"), w.AppCodeFld->Value());
    c.Contains(S("pm.Code"), w.PlanCodeFld->Value());
    c.Key(S("d.PlandlId"), w.PlandlIdFld->Value());
    // TimeLimit bounds the line's Deadline, not the header's TimeLimit column.
    c.DateTo(S("d.Deadline"), w.TimeLimitFld->Value());
    c.Checked(S("m.CheckTime"), w.ChecksFld->Value());
    c.Contains(S("m.Note"), w.NotesFld->Value());
    c.Contains(S("d.dlNote"), w.NotesFld->Value());
    c.Key(S("d.WareId"), w.WareIdFld->Value());
    c.Catalogue(S("c.Code"), w.CataCodeFld->Value());
    c.Contains(S("w.Code"), w.WareSFld[0]->Value());
    c.Contains(S("w.Name"), w.WareSFld[1]->Value());
    c.Contains(S("w.LookId"), w.WareSFld[2]->Value());
    // CataCodes adds an any-of prefix match on the catalogue code, besides the single catalogue
    // condition.
    c.AnyStartsWith(S("c.Code"), w.CataCodes);
    Load(StatementSql(c.Text()), c.Params(), AppQtyFld, w.FinishedFld->Value());
}

RAppProgress TAppProgress::AsData() const
{
    // The lambda fills the application's own members from the row it is given. Ids go through
    // VariantToInt and texts through toString. AppQty and Deadline stay variants, so a null is
    // kept.
    return ReadCurrent<RAppProgress>([this](RAppProgress &p, const TFilterExpr::Row &row) {
        auto str = [&row](const TField *f) { return Tracking::At(row, f).toString(); };
        auto num = [&row](const TField *f) { return VariantToInt(Tracking::At(row, f)); };
        p.AppCode = str(AppCodeFld);
        p.AppName = str(AppNameFld);
        p.AppdlId = num(AppdlIdFld);
        p.AppQty = Tracking::At(row, AppQtyFld);
        p.Deadline = Tracking::At(row, DeadlineFld);
        p.AppmanId = num(AppmanIdFld);
        p.AppmanName = str(AppmanNameFld);
        p.BuymanId = num(BuymanIdFld);
        p.BuymanName = str(BuymanNameFld);
        p.PlanCode = str(PlanCodeFld);
        p.PlandlId = num(PlandlIdFld);
    });
}

RAppProgresses TAppProgress::AsDataChecked() const
{
    // Builds one record with AsData for each row whose CheckBox field is ticked.
    return Tracking::CheckedRows<RAppProgress>(*dataSet_, CheckBoxFld, [this] { return AsData(); });
}

bool TAppProgress::SetBuyer(const REmployee &buyer)
{
    // Fails when there is no active, non-empty data set or the row has no line id. The database
    // write comes before the row edit, so a failed write leaves the row as it was.
    if (!dataSet_->Active() || dataSet_->IsEmpty() || AppdlIdFld->AsInteger() < 1)
        return false;
    // A buyer whose Id is below 1 clears the row: the id becomes null and the name empty.
    const QVariant id = buyer.Id >= 1 ? QVariant(buyer.Id) : QVariant();
    if (!TAppBill2::SetLineBuyer(AppdlIdFld->AsInteger(), buyer.Id))
        return false;
    dataSet_->Edit();
    BuymanIdFld->SetValue(id);
    BuymanNameFld->SetValue(buyer.Id >= 1 ? buyer.Name : QString());
    dataSet_->Post();
    return true;
}

void TAppProgress::FilterByInquiry(int inquiry) { FilterByProgress(inquiry, 0, 0); }
