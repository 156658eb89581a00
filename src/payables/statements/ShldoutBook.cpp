/*
 * Builds a supplier's payables ledger for a period. The conditions hold the supplier and the two
 * days, and any missing day is given a default. OpenWhere gets the balance carried in from the day
 * before the period through TShldoutFundCalc. It then reads one union of the period's arrivals,
 * other payables, payments and discounts, ordered by date, time, order and bill. It writes an
 * opening row, then one row per document, which shows an increase or decrease and the running
 * balance. The TNoFields constructor builds only the conditions, so the caller must add the fields
 * and create the dataset itself.
 */
#include "payables/statements/ShldoutBook.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "payables/statements/ShldoutBookParts.h"
#include "payables/statements/ShldoutFundCalc.h"
#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QElapsedTimer>

TShldoutBookWhere::TShldoutBookWhere(QObject *owner) : TCustomWhere(owner)
{
    SupplierIdFld = AddFieldDef(TFieldType::Integer, S("SupplierId"), 0, true, QString());
    BeginDateFld = AddFieldDef(TFieldType::DateTime, S("BeginDate"), 0, true, QString());
    EndDateFld = AddFieldDef(TFieldType::DateTime, S("EndDate"), 0, true, QString());
    Init();
}

void TShldoutBookWhere::Set(int supplierId, const QDate &begin, const QDate &end)
{
    SupplierIdFld->SetValue(supplierId);
    // An invalid day is stored as null, which conditionsOf later replaces with its default.
    BeginDateFld->SetValue(begin.isValid() ? QVariant(QDateTime(begin, QTime(0, 0))) : QVariant());
    EndDateFld->SetValue(end.isValid() ? QVariant(QDateTime(end, QTime(0, 0))) : QVariant());
}

namespace ShldoutBookParts {

// A null field gives an invalid date.
QDate dayOf(const TField *f) { return f->IsNull() ? QDate() : f->AsDateTime().date(); }

void conditionsOf(TShldoutBookWhere *w, int &supplierId, QDate &begin, QDate &end)
{
    // Posting first makes any pending edits in the conditions count.
    w->PostEdits();
    supplierId = w->SupplierIdFld->AsInteger();
    begin = dayOf(w->BeginDateFld);
    end = dayOf(w->EndDateFld);
    // No period given: from the first document to today.
    if (!begin.isValid())
        begin = QDate(1900, 1, 1);
    if (!end.isValid())
        end = QDate::currentDate();
}

// For an end day D, EndNext is D+1 at midnight. A document stamped D at 15:30 is inside the
// period, and one stamped D+1 at 00:00 is not.
TDBParameters periodParams(int supplierId, const QDate &begin, const QDate &end)
{
    // The end is bound as the first day after the period, so that a date
    // stored with a time of day still belongs to its day.
    return {DBParam(S("Sup"), supplierId), DBParam(S("Begin"), QDateTime(begin, QTime(0, 0))),
            DBParam(S("EndNext"), QDateTime(end.addDays(1), QTime(0, 0)))};
}

// Every branch of the union appends this, and all of them use the same three parameters.
QString periodCondition() { return S(" and m.SupplierId=:Sup and m.BizDate>=:Begin and m.BizDate<:EndNext"); }

QString periodSql(const QString &arrivals, const QString &lineNulls)
{
    // Other payables, payments and discounts, after the arrivals (whose
    // select names the columns). The brief texts are finished in code. A
    // discount follows its payment (OrderId 2).
    const QString cond = periodCondition();
    // A union joins its branches by position, so every branch must keep the column order of the
    // arrivals' select and append the same lineNulls. The payment branch leaves out DisFund. The
    // discount comes as its own row, only when it is above 0, with OrderId 2 so that it sorts
    // after its payment's OrderId 1.
    return arrivals
        + S(" union all select m.BizDate, t.Name, m.Sign*coalesce(m.Fund,0), 3, m.Id, m.BillTime, 0, m.Code, "
            "m.[Note], null")
        + lineNulls + S(" from (shouldout m left join shouldout_item t on m.ItemId=t.Id) where 1=1") + cond
        + S(" union all select m.BizDate, '付款 ', "
            "-m.Sign*(coalesce(m.PayFund,0)+coalesce(m.OtherFund,0)+coalesce(m.Prefund,0)), 2, m.Id, m.BillTime, 1, "
            "m.Code, m.[Note], null")
        + lineNulls + S(" from payment m where 1=1") + cond
        + S(" union all select m.BizDate, '折扣 ', -m.Sign*m.DisFund, 2, m.Id, m.BillTime, 2, m.Code, m.[Note], null")
        + lineNulls + S(" from payment m where m.DisFund>0") + cond;
}

QString summarySql()
{
    // Arrivals of a department that is gone still count (left join).
    return periodSql(S("select m.BizDate as BizDate, t.Name as Brief, t.Sign*coalesce(m.TotalFund,0) as Fund, 1 as "
                       "TypeId, m.Id as BillId, m.BillTime as BillTime, 0 as OrderId, m.Code as BillCode, m.[Note] as "
                       "BillNote, h.Name as DeptName from ((buy m left join buytype t on m.TypeId=t.Id) left join "
                       "departments h on m.DeptId=h.Id) where 1=1")
                         + periodCondition(),
                     QString())
        + S(" order by BizDate, BillTime, OrderId, BillId");
}

QString briefOf(int typeId, const QString &text)
{
    // Only these two row kinds get a prefix. All other text is returned unchanged.
    if (typeId == TShldoutBook::ShldoutRow)
        return S("应付 ") + text;
    if (typeId == TShldoutBook::InvoiceRow)
        return S("发票 ") + text;
    return text;
}

void TRunning::Add(double v, TMemDataSet::Row &row, const TField *in, const TField *out, const TField *balanceFld)
{
    // A positive amount goes to the increase column. Zero or a negative amount goes to the
    // decrease column as its opposite. For example, a balance of 100 and v = -30 give a decrease
    // of 30 and a balance of 70. Rounding at each step keeps the running balance from drifting.
    if (v > 0)
        row[size_t(in->Index())] = v;
    else
        row[size_t(out->Index())] = -v;
    balance = RoundTo(balance + v, 2);
    row[size_t(balanceFld->Index())] = balance;
}

} // namespace ShldoutBookParts

TShldoutBook::TShldoutBook(QObject *owner) : TShldoutBook(owner, TNoFields{})
{
    // The delegated constructor has already made the conditions. The fields are added before the
    // dataset is created.
    AddCommonFields();
    CreateDataSet();
}

// Builds only the conditions. No fields are added and no dataset is created.
TShldoutBook::TShldoutBook(QObject *owner, TNoFields) : TZqClientDataSet(owner), where_(new TShldoutBookWhere(this))
{
}

TShldoutBook::~TShldoutBook() = default;

void TShldoutBook::AddCommonFields()
{
    BizDateFld = AddField(TFieldType::DateTime, S("BizDate"), true, S("日期"));
    BizDateFld->DisplayFormat = S("yyyy-MM-dd");
    BriefFld = AddFieldDef(TFieldType::String, S("Brief"), 50, true, S("摘要"));
    InFundFld = AddField(TFieldType::Float, S("InFund"), true, S("应付款|增加"));
    OutFundFld = AddField(TFieldType::Float, S("OutFund"), true, S("应付款|减少"));
    BalanceFundFld = AddField(TFieldType::Float, S("BalanceFund"), true, S("应付款|结余"));
    for (TField *f : {InFundFld, OutFundFld, BalanceFundFld})
        f->DisplayFormat = S("0.00");
    BillIdFld = AddField(TFieldType::Integer, S("BillId"), false, S("BillId"));
    TypeIdFld = AddField(TFieldType::Integer, S("TypeId"), false, S("TypeId"));
    BillCodeFld = AddFieldDef(TFieldType::String, S("BillCode"), 30, true, S("编号"));
    BillNoteFld = AddFieldDef(TFieldType::String, S("BillNote"), 50, true, S("备注"));
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 30, true, S("部门"));
}

double TShldoutBook::OpeningBalance(int supplierId, const QDate &begin)
{
    TShldoutFundCalc calc;
    // The balance up to and including the day before the period, rounded to two places like
    // TRunning's steps.
    calc.Calc(supplierId, -1, begin.addDays(-1));
    return RoundTo(calc.Funds(supplierId).Balance(), 2);
}

int TShldoutBook::OpenWhere()
{
    using namespace ShldoutBookParts;
    QElapsedTimer timer;
    timer.start();
    int supplierId = 0;
    QDate begin, end;
    conditionsOf(Where(), supplierId, begin, end);

    TMemDataSet src;
    // The columns are read by position below: 0 date, 1 brief, 2 amount, 3 type, 4 bill, 7 code, 8
    // note, 9 department.
    Database->OpenQuery(summarySql(), periodParams(supplierId, begin, end), src);

    TRunning running;
    running.balance = OpeningBalance(supplierId, begin);
    Tracking::BeginRows(*dataSet_, true);
    {
        // The opening row is dated the day before the period and carries only its brief and the
        // balance, with both amount columns left empty.
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        row[size_t(TypeIdFld->Index())] = int(OpeningRow);
        row[size_t(BizDateFld->Index())] = QDateTime(begin.addDays(-1), QTime(0, 0));
        row[size_t(BriefFld->Index())] = S("结存");
        row[size_t(BalanceFundFld->Index())] = running.balance;
        dataSet_->AppendLoadedRow(std::move(row));
    }
    Tracking::TDateReader date;
    for (int r = 0; r < src.RecordCount(); ++r) {
        TMemDataSet::Row row = dataSet_->NewLoadedRow();
        const int typeId = VariantToInt(src.ValueAt(r, 3));
        row[size_t(BizDateFld->Index())] = date(src.ValueAt(r, 0));
        row[size_t(BriefFld->Index())] = briefOf(typeId, src.ValueAt(r, 1).toString());
        row[size_t(TypeIdFld->Index())] = typeId;
        row[size_t(BillIdFld->Index())] = VariantToInt(src.ValueAt(r, 4));
        row[size_t(BillCodeFld->Index())] = src.ValueAt(r, 7).toString();
        row[size_t(BillNoteFld->Index())] = src.ValueAt(r, 8).toString();
        row[size_t(DeptNameFld->Index())] = src.ValueAt(r, 9).toString();
        // Fills the amount columns and the balance after the balance carried by every earlier row.
        running.Add(VariantToDouble(src.ValueAt(r, 2)), row, InFundFld, OutFundFld, BalanceFundFld);
        dataSet_->AppendLoadedRow(std::move(row));
    }
    Tracking::EndRows(*dataSet_);
    LostTime = double(timer.nsecsElapsed()) / 1e6;
    // The count includes the opening row, so it is never below 1.
    return dataSet_->RecordCount();
}
