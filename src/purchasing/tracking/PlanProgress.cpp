/*
 * Plan tracking. TPlanProgressWhere holds the search conditions: period, department, type, texts,
 * flags, goods and catalogue. TPlanProgress, a TLineProgress for plan bills, lists one row per
 * plan line. Query turns the conditions into " and ..." terms with parameters, builds the
 * statement, and passes it to Load with a callback that fills AppQty from per-line application
 * sums. SumsSql lists the per-line statements for applied, ordered, arrived and inquired
 * quantities, linked by PlandlId. AsData reads the current row and AsDataChecked the rows whose
 * check box is set.
 */
#include "purchasing/tracking/PlanProgress.h"

#include "data/DataAccess.h"
#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/ConditionFields.h"
#include "purchasing/shared/TrackingSupport.h"

// Conditions are added through TConditionFields; Init runs only after every field exists.
TPlanProgressWhere::TPlanProgressWhere(QObject *owner) : TCustomWhere(owner)
{
    const TConditionFields add(*this);
    add.Period(BeginDateFld, EndDateFld);
    add.KeyAndName("Dept", DeptIdFld, DeptNameFld);
    add.KeyAndName("Type", TypeIdFld, TypeNameFld, 30);
    CodeFld = add.Text("Code");
    PlanNameFld = add.Text("PlanName");
    BatchNoFld = add.Text("BatchNo");
    UnFinishedFld = add.Flag("UnFinished");
    CheckStatusFld = add.Flag("CheckStatus");
    ArriveFld = add.Key("Arrive");
    WareIdFld = add.Key("WareId");
    add.WareTexts(WareSFld, 5);
    WareKeyFld = add.Text("WareKey");
    TimeLimitFld = add.Date("TimeLimit");
    add.CodeAndName("Cata", CataCodeFld, CataNameFld);
    Init();
}

// The columns appear in the order of these calls; CreateDataSet must come after the last one.
TPlanProgress::TPlanProgress(QObject *owner)
    : TLineProgress(TBillKind::Plan, owner), where_(new TPlanProgressWhere(this))
{
    AddBillColumns();
    PlanNameFld = AddFieldDef(TFieldType::String, S("PlanName"), 50, false, S("名称"));
    BatchNoFld = AddFieldDef(TFieldType::String, S("BatchNo"), 50, true, S("批号"));
    AddDateColumns();
    TypeIdFld = AddFieldDef(TFieldType::Integer, S("TypeId"), 0, false, QString());
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 30, true, S("计划类别"));
    PlandlIdFld = AddLineColumns("PlandlId", "计划单价");
    PlanQtyFld = AddQtyColumn("PlanQty", "数量|计划");
    AppQtyFld = AddQtyColumn("AppQty", "数量|申请");
    AddDownstreamColumns(false);
    AddClosingColumns();
    CreateDataSet();
}

QString TPlanProgress::CompletionFlag(bool terminated, const QVariant &residualQty)
{
    static const QString stopped = S("中止"), done = S("√");
    if (terminated)
        return stopped;
    // A NULL remainder counts as 0 and gives "√", as does -1 (over-arrived); 2.5 gives an empty
    // flag. Termination wins whatever the remainder.
    return VariantToDouble(residualQty) <= 0 ? done : QString();
}

QString TPlanProgress::LineFlag(bool terminated, const QVariant &residualQty) const
{
    return CompletionFlag(terminated, residualQty);
}

// The plan lines with their documents, goods and catalogue, each column
// named after its field; the executed quantities are read apart
// (Tracking::TLineSums) and fill the NULL columns.
QString TPlanProgress::StatementSql(const QString &conditions)
{
    // The left joins keep a plan line even when its header, goods, department, catalogue, type or
    // termination mark is missing. ComId is non-NULL only when a buplancom mark exists. "where
    // 1=1" lets the conditions be appended as " and ..." terms.
    return S("select m.Id as BillId, m.Code, m.PlanName, m.BatchNo, m.BizDate, m.DeptId, m.TypeId, m.TimeLimit, "
             "m.Note, m.Billman as BillMan, m.BillTime, m.Checkman as CheckMan, m.CheckTime, d.dlId as PlandlId, "
             "d.WareId, d.WareColor, d.WareSize, d.WareProp, d.Price, d.Qty as PlanQty, d.dlNote, h.Name as DeptName, "
             "t.Name as TypeName, null as AppQty, ")
        + Tracking::DownstreamPlaceholders() + S(", ") + WareTextSelect()
        + S(", pc.PlandlId as ComId, c.Code as CataCode, c.Name as CataName from ((((((buplanfrmdl d left join "
            "buplanfrm m on d.MastId=m.Id) left join ware w on d.WareId=w.Id) left join departments h on "
            "m.DeptId=h.Id) left join wareclass c on w.ClassId=c.Id) left join buplantype t on m.TypeId=t.Id) "
            "left join buplancom pc on pc.PlandlId=d.dlId) where 1=1")
        + conditions;
}

QStringList TPlanProgress::SumsSql()
{
    // The order, arrival and inquiry statements find their plan line through this column; the
    // applications statement takes no link.
    const QString link = S("PlandlId");
    return {BillTracking::AppliedByLineSql(), BillTracking::OrderedByLineSql(link),
            BillTracking::ArrivedByLineSql(link), BillTracking::InquiriesByLineSql(link)};
}

void TPlanProgress::Query()
{
    where_->PostEdits();
    const TPlanProgressWhere &w = *where_;
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w.BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w.EndDateFld->Value());
    // A chosen department (Id 1 or more) filters exactly; otherwise the typed name is matched as
    // contained text. Type below works the same way.
    if (w.DeptIdFld->AsInteger() >= 1)
        c.Key(S("m.DeptId"), w.DeptIdFld->Value());
    else
        c.Contains(S("h.Name"), w.DeptNameFld->Value());
    if (w.TypeIdFld->AsInteger() >= 1)
        c.Key(S("m.TypeId"), w.TypeIdFld->Value());
    else
        c.Contains(S("t.Name"), w.TypeNameFld->Value());
    c.DateTo(S("m.TimeLimit"), w.TimeLimitFld->Value());
    c.Contains(S("m.Code"), w.CodeFld->Value());
    c.Contains(S("m.PlanName"), w.PlanNameFld->Value());
    c.Contains(S("m.BatchNo"), w.BatchNoFld->Value());
    c.Checked(S("m.CheckTime"), w.CheckStatusFld->Value());
    c.Catalogue(S("c.Code"), w.CataCodeFld->Value());
    // A chosen goods Id filters exactly; otherwise the key is searched in five goods columns and
    // the first three goods texts each narrow the match.
    if (w.WareIdFld->AsInteger() >= 1) {
        c.Key(S("d.WareId"), w.WareIdFld->Value());
    } else {
        c.AnyContains({S("w.Code"), S("w.Name"), S("w.LookId"), S("w.PartNo"), S("w.Brand")}, w.WareKeyFld->Value());
        c.Contains(S("w.Code"), w.WareSFld[0]->Value());
        c.Contains(S("w.Name"), w.WareSFld[1]->Value());
        c.Contains(S("w.LookId"), w.WareSFld[2]->Value());
    }
    QVariant completion = w.ArriveFld->Value();
    // An explicit Arrive choice wins; the UnFinished flag only applies when Arrive is empty.
    if (Tracking::IsEmpty(completion) && w.UnFinishedFld->AsBoolean())
        completion = TrackingCompletion::Unfinished;

    // The applied sums are read once, before Load; the callback only looks up each row's plan line
    // in them.
    const Tracking::TLineSums applied(BillTracking::AppliedByLineSql(), Tracking::TLineSums::Qty);
    const size_t appQty = size_t(AppQtyFld->Index());
    Load(StatementSql(c.Text()), c.Params(), PlanQtyFld, completion, [&](TColumnStore &rows, size_t row, int line) {
        double qty = 0;
        // Lines with no applications, or with a NULL sum, keep AppQty NULL.
        if (const int a = applied.Find(line); a >= 0 && applied.QtyOf(a, qty))
            rows.SetReal(row, appQty, qty);
    });
}

RPlanProgress TPlanProgress::AsData() const
{
    // Fills the plan-specific members from the current row.
    return ReadCurrent<RPlanProgress>([this](RPlanProgress &p, const TFilterExpr::Row &row) {
        auto str = [&row](const TField *f) { return Tracking::At(row, f).toString(); };
        auto num = [&row](const TField *f) { return VariantToInt(Tracking::At(row, f)); };
        p.PlanName = str(PlanNameFld);
        p.BatchNo = str(BatchNoFld);
        p.TypeId = num(TypeIdFld);
        p.TypeName = str(TypeNameFld);
        p.PlandlId = num(PlandlIdFld);
        p.PlanQty = Tracking::At(row, PlanQtyFld);
        p.AppQty = Tracking::At(row, AppQtyFld);
    });
}

RPlanProgresses TPlanProgress::AsDataChecked() const
{
    // One record per row whose check box is set, each read through AsData.
    return Tracking::CheckedRows<RPlanProgress>(*dataSet_, CheckBoxFld, [this] { return AsData(); });
}
