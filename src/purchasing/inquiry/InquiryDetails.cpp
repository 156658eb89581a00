/*
 * Lists inquiry lines with their inquiry header for searching. TInquiryDetailWhere holds the
 * filter fields, and TInquiryDetails adds the inquiry-only columns to the shared line list. Query
 * turns the filter into bound conditions over one joined statement, and AsData reads the current
 * row back as an RInquiryDetail. Query posts the filter's pending edits before it reads any value,
 * so it can run straight after the user has typed.
 */
#include "purchasing/inquiry/InquiryDetails.h"

#include "data/Field.h"
#include "data/Labels.h"
#include "data/Utf8.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/ConditionFields.h"
#include "purchasing/shared/TrackingSupport.h"

TInquiryDetailWhere::TInquiryDetailWhere(QObject *owner) : TCustomWhere(owner)
{
    // Period adds the begin and end date pair, and WareTexts adds three goods text fields into
    // WareSFld.
    const TConditionFields add(*this);
    add.Period(BeginDateFld, EndDateFld);
    SupplierIdFld = add.Key("SupplierId");
    DeptIdFld = add.Key("DeptId");
    BuymanIdFld = add.Key("BuymanId");
    CodeFld = add.Text("Code");
    BillCodeFld = add.Text("BillCode");
    PlanCodeFld = add.Text("PlanCode");
    TimeLimitFld = add.Date("TimeLimit");
    CheckedFld = add.Flag("Checked");
    NotesFld = add.Text("Notes");
    WareIdFld = add.Key("WareId");
    WareCataCodeFld = add.Text("WareCataCode");
    add.WareTexts(WareSFld, 3);
    Init();
}

TInquiryDetails::TInquiryDetails(QObject *owner) : TLineDetails(owner), where_(new TInquiryDetailWhere(this))
{
    const TLabels labels;
    AddHeadColumns({false, 30, labels.GetLabel(S("InquiryBillCode")), labels.GetLabel(S("InquiryDate")),
                    labels.GetLabel(S("InquiryBuyman"))});
    TimeLimitFld = AddField(TFieldType::DateTime, S("TimeLimit"), -1, true, S("有效期限"));
    BillmanFld = AddField(TFieldType::String, S("Billman"), 50, false, S("制单人"));
    BillTimeFld = AddField(TFieldType::DateTime, S("BillTime"), -1, false, S("制单时间"));
    CheckmanFld = AddField(TFieldType::String, S("Checkman"), 50, false, S("审核人"));
    CheckTimeFld = AddField(TFieldType::DateTime, S("CheckTime"), -1, false, S("审核时间"));
    AddNoteColumns(labels.GetLabel(S("InquiryNote")));
    AddWareIdColumn();
    AddCatalogueColumns();
    AddGoodsColumns();
    AddLineNoteColumn();
    PlanCodeFld = AddCodeColumn("PlanCode", "计划号");
    AppCodeFld = AddCodeColumn("AppCode", "申请号");
    // PlandlId and AppdlId have no caption; they hold the plan and application line ids that
    // AsData returns.
    PlandlIdFld = AddField(TFieldType::Integer, S("PlandlId"), -1, false, QString());
    AppdlIdFld = AddField(TFieldType::Integer, S("AppdlId"), -1, false, QString());
}

int TInquiryDetails::Query()
{
    TInquiryDetailWhere *w = where_;
    // Pending edits of the filter are posted before the values below are read.
    w->PostEdits();
    Tracking::TConditions c;
    AddHeadConditions(c, w->BeginDateFld, w->EndDateFld, w->SupplierIdFld, w->DeptIdFld, w->BuymanIdFld);
    c.Contains(S("m.Code"), w->CodeFld->Value());
    c.Contains(S("m.OldCode"), w->BillCodeFld->Value());
    // Matches the plan header reached through the line's PlandlId; when a plan code is given,
    // lines not taken from a plan have a NULL pm.Code and drop out.
    c.Contains(S("pm.Code"), w->PlanCodeFld->Value());
    c.DateTo(S("m.TimeLimit"), w->TimeLimitFld->Value());
    c.Checked(S("m.CheckTime"), w->CheckedFld->Value());
    // The same text is set on both notes, and every condition must hold, so a row needs the text
    // in the inquiry note and in the line note.
    c.Contains(S("m.Note"), w->NotesFld->Value());
    c.Contains(S("d.dlNote"), w->NotesFld->Value());
    AddGoodsConditions(c, w->WareIdFld, S("c.Code"), w->WareCataCodeFld, w->WareSFld);
    // Goods is an inner join, so a line whose goods row is gone is not listed. Department, buyer,
    // supplier, catalogue, plan and application are left joins and come back empty when missing.
    // The plan and application Codes are reached through their line tables to their headers.
    QString sql = S("select m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, m.SupplierId, m.BuymanId, m.TimeLimit, "
                    "m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.Note, d.dlId, d.WareId, d.WareColor, "
                    "d.WareSize, d.WareProp, d.Qty, d.Price, d.Fund, d.dlNote, d.PlandlId, d.AppdlId, "
                    "c.Code as CataCode, c.Name as CataName, h.Name as DeptName, e.Name as BuymanName, "
                    "p.Name as SupplierName, am.Code as AppCode, pm.Code as PlanCode, ") +
                  WareTextSelect() +
                  S(" from ((((((((((buinquiryfrm m inner join buinquiryfrmdl d on m.Id=d.MastId) inner join ware w "
                    "on d.WareId=w.Id) left join departments h on m.DeptId=h.Id) left join employee e on "
                    "m.BuymanId=e.Id) left join supplier p on m.SupplierId=p.Id) left join wareclass c on "
                    "w.ClassId=c.Id) left join buplanfrmdl pd on pd.dlId=d.PlandlId) left join buplanfrm pm on "
                    "pm.Id=pd.MastId) left join buappfrmdl ad on ad.dlId=d.AppdlId) left join buappfrm am on "
                    "am.Id=ad.MastId) where 1=1") +
                  c.Text() + S(" order by m.BizDate desc, m.Id desc, d.dlId");
    return OpenSql(sql, c.Params());
}

RInquiryDetail TInquiryDetails::AsData() const
{
    RInquiryDetail r;
    // A row that cannot be read yields the cleared record, without the inquiry-only fields.
    if (!ReadCurrent(r))
        return r;
    r.TimeLimit = TimeLimitFld->Value();
    r.CheckTime = CheckTimeFld->Value();
    r.PlandlId = IdOf(PlandlIdFld);
    r.AppdlId = IdOf(AppdlIdFld);
    return r;
}
