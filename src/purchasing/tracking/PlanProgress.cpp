#include "purchasing/tracking/PlanProgress.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/WareCaptions.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/TrackingSupport.h"
#include "session/CommonSettings.h"

namespace {

// A field of the set's own row by index.

} // namespace

TPlanProgressWhere::TPlanProgressWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    TypeIdFld = AddFieldDef(TFieldType::Integer, S("TypeId"), 0, true, QString());
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 30, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    PlanNameFld = AddFieldDef(TFieldType::String, S("PlanName"), 50, true, QString());
    BatchNoFld = AddFieldDef(TFieldType::String, S("BatchNo"), 50, true, QString());
    UnFinishedFld = AddFieldDef(TFieldType::Boolean, S("UnFinished"), 0, true, QString());
    CheckStatusFld = AddFieldDef(TFieldType::Boolean, S("CheckStatus"), 0, true, QString());
    ArriveFld = AddFieldDef(TFieldType::Integer, S("Arrive"), 0, true, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, true, QString());
    for (int i = 0; i < 5; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareKeyFld = AddFieldDef(TFieldType::String, S("WareKey"), 50, true, QString());
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, true, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, true, QString());
    Init();
}

TPlanProgress::TPlanProgress(QObject *owner) : TZqClientDataSet(owner), where_(new TPlanProgressWhere(this))
{
    auto qty = [this](const char *name, const char *label, bool visible = true) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, visible, S(label));
        f->DisplayFormat = QtyFormat;
        return f;
    };
    CheckBoxFld = AddFieldDef(TFieldType::Boolean, S("CheckBox"), 0, true, S("选定"));
    BillIdFld = AddFieldDef(TFieldType::Integer, S("BillId"), 0, false, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 20, true, S("编号"));
    PlanNameFld = AddFieldDef(TFieldType::String, S("PlanName"), 50, false, S("名称"));
    BatchNoFld = AddFieldDef(TFieldType::String, S("BatchNo"), 50, true, S("批号"));
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("日期"));
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, false, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    TypeIdFld = AddFieldDef(TFieldType::Integer, S("TypeId"), 0, false, QString());
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 30, true, S("计划类别"));
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, S("期限"));
    NoteFld = AddFieldDef(TFieldType::String, S("Note"), 50, true, S("主表备注"));
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, false, QString());
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    PriceFld = AddFieldDef(TFieldType::Float, S("Price"), 0, true, S("计划单价"));
    PriceFld->DisplayFormat = PriceFormat;
    PlanQtyFld = qty("PlanQty", "数量|计划");
    AppQtyFld = qty("AppQty", "数量|申请");
    InquirysFld = AddFieldDef(TFieldType::Integer, S("Inquirys"), 0, false, S("询价次数"));
    OrderQtyFld = qty("OrderQty", "数量|订单");
    OrderReQtyFld = qty("OrderReQty", "数量|未订");
    ArriveQtyFld = qty("ArriveQty", "数量|到货");
    ResidualQtyFld = qty("ResidualQty", "数量|未到");
    ArrDateFld = AddFieldDef(TFieldType::DateTime, S("ArrDate"), 0, true, S("到货日期"));
    ComIdFld = AddFieldDef(TFieldType::Integer, S("ComId"), 0, false, QString());
    ComFlagFld = AddFieldDef(TFieldType::String, S("ComFlag"), 10, true, S("完成"));
    dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    BillManFld = AddFieldDef(TFieldType::String, S("BillMan"), 50, true, S("制单人"));
    BillTimeFld = AddFieldDef(TFieldType::DateTime, S("BillTime"), 0, true, S("制单时间"));
    CheckManFld = AddFieldDef(TFieldType::String, S("CheckMan"), 50, true, S("审核人"));
    CheckTimeFld = AddFieldDef(TFieldType::DateTime, S("CheckTime"), 0, true, S("审核时间"));
    CreateDataSet();
}

QString TPlanProgress::CompletionFlag(bool terminated, const QVariant &residualQty)
{
    static const QString stopped = S("中止"), done = S("√");
    if (terminated)
        return stopped;
    return VariantToDouble(residualQty) <= 0 ? done : QString();
}

// The plan lines with their documents, goods and catalogue, each column
// named after its field; the executed quantities are read apart
// (Tracking::TLineSums) and fill the NULL columns.
QString TPlanProgress::StatementSql(const QString &conditions)
{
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
    c.StartsWith(S("c.Code"), w.CataCodeFld->Value());
    if (w.WareIdFld->AsInteger() >= 1) {
        c.Key(S("d.WareId"), w.WareIdFld->Value());
    } else {
        c.AnyContains({S("w.Code"), S("w.Name"), S("w.LookId"), S("w.PartNo"), S("w.Brand")}, w.WareKeyFld->Value());
        c.Contains(S("w.Code"), w.WareSFld[0]->Value());
        c.Contains(S("w.Name"), w.WareSFld[1]->Value());
        c.Contains(S("w.LookId"), w.WareSFld[2]->Value());
    }
    QVariant completion = w.ArriveFld->Value();
    if (Tracking::IsEmpty(completion) && w.UnFinishedFld->AsBoolean())
        completion = TrackingCompletion::Unfinished;

    // Read straight into rows with this set's fields, the figures filled in
    // place: no value is copied from one set into another.
    TMemDataSet rows;
    Tracking::PrepareRows(*dataSet_, rows);
    Database->OpenQuery(StatementSql(c.Text()), c.Params(), rows);
    const Tracking::TLineSums applied(BillTracking::AppliedByLineSql());
    const Tracking::TDownstreamSums downstream(S("PlandlId"));

    const Tracking::TLineFields fields = Tracking::LineFieldsOf(*this, PlandlIdFld);
    const int decimals = FormatDecimals(QtyFormat);
    TColumnStore &st = rows.LoadedColumns();
    const size_t dlId = size_t(PlandlIdFld->Index()), appQty = size_t(AppQtyFld->Index()),
                 comId = size_t(ComIdFld->Index()), comFlag = size_t(ComFlagFld->Index());
    const int total = int(st.RowCount());
    for (int r = 0; r < total; ++r) {
        const size_t row = size_t(r);
        const int line = VariantToInt(st.Get(row, dlId));
        if (const Tracking::TLineSums::TSums *a = applied.Find(line))
            st.Set(row, appQty, a->First);
        const double residual = downstream.Fill(st, row, fields, line, PlanQtyFld->Index(), decimals);
        st.SetText(row, comFlag, CompletionFlag(!st.IsNull(row, comId), residual));
        if (OnProgress)
            OnProgress(total, r + 1);
    }

    inquiry_ = order_ = arrive_ = 0;
    cata_.clear();
    completion_ = completion;
    Tracking::AdoptRows(*dataSet_, rows, completionFilter());
}

TFilterExpr::Ptr TPlanProgress::completionFilter() const
{
    return Tracking::CompletionFilter(completion_, ResidualQtyFld->Index(), ComIdFld->Index());
}

RPlanProgress TPlanProgress::AsData() const
{
    RPlanProgress p;
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TFilterExpr::Row &row = dataSet_->RowAt(dataSet_->RecNo());
    auto str = [&row](const TField *f) { return Tracking::At(row, f).toString(); };
    auto num = [&row](const TField *f) { return VariantToInt(Tracking::At(row, f)); };
    Tracking::ReadLine(p, row, Tracking::LineFieldsOf(*this, PlandlIdFld));
    p.Checked = Tracking::At(row, CheckBoxFld).toBool();
    p.PlanName = str(PlanNameFld);
    p.BatchNo = str(BatchNoFld);
    p.TypeId = num(TypeIdFld);
    p.TypeName = str(TypeNameFld);
    p.PlandlId = num(PlandlIdFld);
    p.PlanQty = Tracking::At(row, PlanQtyFld);
    p.AppQty = Tracking::At(row, AppQtyFld);
    return p;
}

RPlanProgresses TPlanProgress::AsDataChecked() const
{
    return Tracking::CheckedRows<RPlanProgress>(*dataSet_, CheckBoxFld, [this] { return AsData(); });
}

void TPlanProgress::ToggleCheck() { Tracking::ToggleCheck(*dataSet_, CheckBoxFld); }

bool TPlanProgress::ToggleTerminate()
{
    return Tracking::ToggleTerminate(*dataSet_, TBillKind::Plan, Tracking::LineFieldsOf(*this, PlandlIdFld),
                                     [this](bool terminated) { return CompletionFlag(terminated, ResidualQtyFld->Value()); });
}

void TPlanProgress::FilterByProgress(int inquiry, int order, int arrive)
{
    inquiry_ = inquiry;
    order_ = order;
    arrive_ = arrive;
    applyFilters();
}

void TPlanProgress::FilterByCatalogue(const QString &code)
{
    cata_ = code;
    applyFilters();
}

void TPlanProgress::applyFilters()
{
    if (!dataSet_->Active())
        return;
    const int inq = InquirysFld->Index(), ord = OrderQtyFld->Index(), ordRe = OrderReQtyFld->Index(),
              arr = ArriveQtyFld->Index(), res = ResidualQtyFld->Index();
    const int inquiry = inquiry_, order = order_, arrive = arrive_;
    TFilterExpr::Ptr progress;
    if (inquiry || order || arrive)
        progress = Tracking::RowFilter([=](const TFilterExpr::Row &row) {
            auto isNull = [&row](int i) { return row[size_t(i)].isNull(); };
            auto num = [&row](int i) { return VariantToDouble(row[size_t(i)]); };
            if (inquiry == 1 && !isNull(inq))
                return false;
            if (inquiry == 2 && !(num(inq) > 0))
                return false;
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
    Tracking::ApplyFilter(*dataSet_, TFilterExpr::And(completionFilter(),
                                                      TFilterExpr::And(progress, Tracking::CatalogueFilter(CataCodeFld->Index(), cata_))));
}
