#include "purchasing/tracking/AppProgress.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "master/EmployeeSet.h"
#include "master/WareCaptions.h"
#include "purchasing/application/AppBill.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillTracking.h"
#include "purchasing/shared/TrackingSupport.h"
#include "purchasing/tracking/PlanProgress.h"
#include "session/CommonSettings.h"

namespace {


} // namespace

TAppDetailWhere::TAppDetailWhere(QObject *owner) : TCustomWhere(owner)
{
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, true, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, QString());
    AppmanIdFld = AddFieldDef(TFieldType::Integer, S("AppmanId"), 0, true, QString());
    AppmanNameFld = AddFieldDef(TFieldType::String, S("AppmanName"), 50, true, QString());
    BuymanIdFld = AddFieldDef(TFieldType::Integer, S("BuymanId"), 0, true, QString());
    BuymanNameFld = AddFieldDef(TFieldType::String, S("BuymanName"), 50, true, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 50, true, QString());
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 50, true, QString());
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 50, true, QString());
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, true, QString());
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, QString());
    ChecksFld = AddFieldDef(TFieldType::Boolean, S("Checks"), 0, true, QString());
    NotesFld = AddFieldDef(TFieldType::String, S("Notes"), 50, true, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, true, QString());
    for (int i = 0; i < 3; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, true, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, true, QString());
    FinishedFld = AddFieldDef(TFieldType::Integer, S("Finished"), 0, true, QString());
    Init();
}

void TAppDetailWhere::Reset()
{
    CataCodes.clear();
    TCustomWhere::Reset();
}

TAppProgress::TAppProgress(QObject *owner) : TZqClientDataSet(owner), where_(new TAppDetailWhere(this))
{
    auto qty = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = QtyFormat;
        return f;
    };
    CheckBoxFld = AddFieldDef(TFieldType::Boolean, S("CheckBox"), 0, true, S("选定"));
    BillIdFld = AddFieldDef(TFieldType::Integer, S("BillId"), 0, false, QString());
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 20, true, S("编号"));
    AppCodeFld = AddFieldDef(TFieldType::String, S("AppCode"), 50, true, S("批号"));
    AppNameFld = AddFieldDef(TFieldType::String, S("AppName"), 50, false, S("名称"));
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("日期"));
    DeptIdFld = AddFieldDef(TFieldType::Integer, S("DeptId"), 0, false, QString());
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    TimeLimitFld = AddFieldDef(TFieldType::DateTime, S("TimeLimit"), 0, true, S("期限"));
    NoteFld = AddFieldDef(TFieldType::String, S("Note"), 50, true, S("主表备注"));
    AppdlIdFld = AddFieldDef(TFieldType::Integer, S("AppdlId"), 0, false, QString());
    WareIdFld = AddFieldDef(TFieldType::Integer, S("WareId"), 0, false, QString());
    CataCodeFld = AddFieldDef(TFieldType::String, S("CataCode"), 50, false, QString());
    CataNameFld = AddFieldDef(TFieldType::String, S("CataName"), 50, false, QString());
    for (int i = 0; i < 12; ++i)
        WareSFld[i] = AddFieldDef(TFieldType::String, WareTextName(i), 50, true, WareCaption(WareTextName(i)));
    WareColorFld = AddFieldDef(TFieldType::String, S("WareColor"), 30, true, WareCaption(S("WareColorLabel")));
    WareSizeFld = AddFieldDef(TFieldType::String, S("WareSize"), 30, true, WareCaption(S("WareSizeLabel")));
    WarePropFld = AddFieldDef(TFieldType::String, S("WareProp"), 30, true, WareCaption(S("WarePropLabel")));
    PriceFld = AddFieldDef(TFieldType::Float, S("Price"), 0, true, S("单价"));
    PriceFld->DisplayFormat = PriceFormat;
    AppQtyFld = qty("AppQty", "数量|申请");
    InquirysFld = AddFieldDef(TFieldType::Integer, S("Inquirys"), 0, true, S("询价次数"));
    OrderQtyFld = qty("OrderQty", "数量|订单");
    OrderReQtyFld = qty("OrderReQty", "数量|未订");
    ArriveQtyFld = qty("ArriveQty", "数量|到货");
    ResidualQtyFld = qty("ResidualQty", "数量|未到");
    DeadlineFld = AddFieldDef(TFieldType::DateTime, S("Deadline"), 0, true, S("供货期限"));
    AppmanIdFld = AddFieldDef(TFieldType::Integer, S("AppmanId"), 0, false, QString());
    AppmanNameFld = AddFieldDef(TFieldType::String, S("AppmanName"), 50, true, S("申请人"));
    BuymanIdFld = AddFieldDef(TFieldType::Integer, S("BuymanId"), 0, false, QString());
    BuymanNameFld = AddFieldDef(TFieldType::String, S("BuymanName"), 50, true, S("采购员"));
    ArrDateFld = AddFieldDef(TFieldType::DateTime, S("ArrDate"), 0, true, S("到货日期"));
    ComIdFld = AddFieldDef(TFieldType::Integer, S("ComId"), 0, false, QString());
    ComFlagFld = AddFieldDef(TFieldType::String, S("ComFlag"), 10, true, S("完成"));
    dlNoteFld = AddFieldDef(TFieldType::String, S("dlNote"), 50, true, S("细表备注"));
    BillManFld = AddFieldDef(TFieldType::String, S("BillMan"), 50, true, S("制单人"));
    BillTimeFld = AddFieldDef(TFieldType::DateTime, S("BillTime"), 0, true, S("制单时间"));
    CheckManFld = AddFieldDef(TFieldType::String, S("CheckMan"), 50, true, S("审核人"));
    CheckTimeFld = AddFieldDef(TFieldType::DateTime, S("CheckTime"), 0, true, S("审核时间"));
    PlanCodeFld = AddFieldDef(TFieldType::String, S("PlanCode"), 20, true, S("计划号"));
    PlandlIdFld = AddFieldDef(TFieldType::Integer, S("PlandlId"), 0, false, QString());
    CreateDataSet();
}

QString TAppProgress::CompletionFlag(bool terminated, const QVariant &residualQty)
{
    static const QString stopped = S("中止"), done = S("√");
    if (VariantToDouble(residualQty) <= 0)
        return done;
    return terminated ? stopped : QString();
}

// Columns named after the fields; the executed quantities are read apart
// and fill the NULL columns (see TPlanProgress).
QString TAppProgress::StatementSql(const QString &conditions)
{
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
    where_->PostEdits();
    const TAppDetailWhere &w = *where_;
    Tracking::TConditions c;
    c.DateFrom(S("m.BizDate"), w.BeginDateFld->Value());
    c.DateTo(S("m.BizDate"), w.EndDateFld->Value());
    c.Key(S("m.DeptId"), w.DeptIdFld->Value());
    c.Key(S("m.AppmanId"), w.AppmanIdFld->Value());
    c.Key(S("d.BuymanId"), w.BuymanIdFld->Value());
    c.Contains(S("m.Code"), w.CodeFld->Value());
    c.Contains(S("m.AppCode"), w.AppCodeFld->Value());
    c.Contains(S("pm.Code"), w.PlanCodeFld->Value());
    c.Key(S("d.PlandlId"), w.PlandlIdFld->Value());
    c.DateTo(S("d.Deadline"), w.TimeLimitFld->Value());
    c.Checked(S("m.CheckTime"), w.ChecksFld->Value());
    c.Contains(S("m.Note"), w.NotesFld->Value());
    c.Contains(S("d.dlNote"), w.NotesFld->Value());
    c.Key(S("d.WareId"), w.WareIdFld->Value());
    c.StartsWith(S("c.Code"), w.CataCodeFld->Value());
    c.Contains(S("w.Code"), w.WareSFld[0]->Value());
    c.Contains(S("w.Name"), w.WareSFld[1]->Value());
    c.Contains(S("w.LookId"), w.WareSFld[2]->Value());
    c.AnyStartsWith(S("c.Code"), w.CataCodes);
    const QVariant completion = w.FinishedFld->Value();

    TMemDataSet rows;
    Tracking::PrepareRows(*dataSet_, rows);
    Database->OpenQuery(StatementSql(c.Text()), c.Params(), rows);
    const Tracking::TDownstreamSums downstream(S("AppdlId"));

    const Tracking::TLineFields fields = Tracking::LineFieldsOf(*this, AppdlIdFld);
    const int decimals = FormatDecimals(QtyFormat);
    TColumnStore &st = rows.LoadedColumns();
    const size_t dlId = size_t(AppdlIdFld->Index()), comId = size_t(ComIdFld->Index()),
                 comFlag = size_t(ComFlagFld->Index());
    const int total = int(st.RowCount());
    for (int r = 0; r < total; ++r) {
        const size_t row = size_t(r);
        const double residual =
            downstream.Fill(st, row, fields, VariantToInt(st.Get(row, dlId)), AppQtyFld->Index(), decimals);
        st.SetText(row, comFlag, CompletionFlag(!st.IsNull(row, comId), residual));
        if (OnProgress)
            OnProgress(total, r + 1);
    }

    inquiry_ = 0;
    cata_.clear();
    completion_ = completion;
    Tracking::AdoptRows(*dataSet_, rows, completionFilter());
}

TFilterExpr::Ptr TAppProgress::completionFilter() const
{
    return Tracking::CompletionFilter(completion_, ResidualQtyFld->Index(), ComIdFld->Index());
}

RAppProgress TAppProgress::AsData() const
{
    RAppProgress p;
    if (!dataSet_->Active() || dataSet_->IsEmpty() || dataSet_->RecNo() < 0)
        return p;
    const TFilterExpr::Row &row = dataSet_->RowAt(dataSet_->RecNo());
    auto str = [&row](const TField *f) { return Tracking::At(row, f).toString(); };
    auto num = [&row](const TField *f) { return VariantToInt(Tracking::At(row, f)); };
    Tracking::ReadLine(p, row, Tracking::LineFieldsOf(*this, AppdlIdFld));
    p.Checked = Tracking::At(row, CheckBoxFld).toBool();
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
    return p;
}

RAppProgresses TAppProgress::AsDataChecked() const
{
    return Tracking::CheckedRows<RAppProgress>(*dataSet_, CheckBoxFld, [this] { return AsData(); });
}

void TAppProgress::ToggleCheck() { Tracking::ToggleCheck(*dataSet_, CheckBoxFld); }

bool TAppProgress::ToggleTerminate()
{
    return Tracking::ToggleTerminate(*dataSet_, TBillKind::App, Tracking::LineFieldsOf(*this, AppdlIdFld),
                                     [](bool terminated) { return terminated ? S("中止") : QString(); });
}

bool TAppProgress::SetBuyer(const REmployee &buyer)
{
    if (!dataSet_->Active() || dataSet_->IsEmpty() || AppdlIdFld->AsInteger() < 1)
        return false;
    const QVariant id = buyer.Id >= 1 ? QVariant(buyer.Id) : QVariant();
    if (!TAppBill2::SetLineBuyer(AppdlIdFld->AsInteger(), buyer.Id))
        return false;
    dataSet_->Edit();
    BuymanIdFld->SetValue(id);
    BuymanNameFld->SetValue(buyer.Id >= 1 ? buyer.Name : QString());
    dataSet_->Post();
    return true;
}

void TAppProgress::FilterByInquiry(int inquiry)
{
    inquiry_ = inquiry;
    applyFilters();
}

void TAppProgress::FilterByCatalogue(const QString &code)
{
    cata_ = code;
    applyFilters();
}

void TAppProgress::applyFilters()
{
    if (!dataSet_->Active())
        return;
    TFilterExpr::Ptr inquiry;
    const int inq = InquirysFld->Index();
    if (inquiry_ == 1)
        inquiry = Tracking::RowFilter([inq](const TFilterExpr::Row &row) { return row[size_t(inq)].isNull(); });
    else if (inquiry_ == 2)
        inquiry = Tracking::RowFilter([inq](const TFilterExpr::Row &row) { return VariantToInt(row[size_t(inq)]) > 0; });
    Tracking::ApplyFilter(*dataSet_, TFilterExpr::And(completionFilter(),
                                                      TFilterExpr::And(inquiry, Tracking::CatalogueFilter(CataCodeFld->Index(), cata_))));
}
