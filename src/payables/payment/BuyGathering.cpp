/*
 * Lists arrivals with what payments settled on each. OpenWhere reads one row per arrival that has
 * a line meeting the where conditions. It then fills the paid, discount and balance columns from
 * one grouped read of all payment lines, matched by arrival code. The rows are adopted into the
 * set's own data set under a filter that combines the open-only switch and a text search;
 * ShowOpenOnly and SetSearch reapply that filter without reading again. AsData copies out the
 * current row.
 */
#include "payables/payment/BuyGathering.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/Utf8.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/TrackingSupport.h"

#include <QHash>

namespace BuyGatheringParts {

// What the payments settled on one arrival number.
struct TSettled {
    QVariant Paid;
    QVariant Discounted;
};

// Every payment line, audited or not, grouped once by the arrival number.
QHash<QString, TSettled> settledByCode()
{
    TMemDataSet ds;
    // Each line is multiplied by its payment's sign, so a payment with sign -1 subtracts.
    // Unaudited payments count as well, and a code whose amounts are all NULL sums to NULL.
    Database->OpenQuery(S("select d.BuyCode, sum(m.Sign*d.dlPayFund) as PayFund, sum(m.Sign*d.dlDisFund) as DisFund "
                          "from paymentdl d inner join payment m on d.MastId=m.Id group by d.BuyCode"),
                        {}, ds);
    QHash<QString, TSettled> out;
    out.reserve(ds.RecordCount());
    // One entry per code; the amounts stay QVariant so that a NULL sum can be told apart from 0.
    for (int r = 0; r < ds.RecordCount(); ++r)
        out.insert(ds.ValueAt(r, 0).toString(),
                   {Tracking::NumberOrNull(ds.ValueAt(r, 1)), Tracking::NumberOrNull(ds.ValueAt(r, 2))});
    return out;
}

} // namespace BuyGatheringParts

TBuyGathering::TBuyGathering(QObject *owner) : TZqClientDataSet(owner), where_(new TBuyWhere(this))
{
    // Keys get no label, and the money columns display two decimals.
    auto key = [this](const char *name) { return AddFieldDef(TFieldType::Integer, S(name), 0, false, QString()); };
    auto money = [this](const char *name, const char *label) {
        TField *f = AddFieldDef(TFieldType::Float, S(name), 0, true, S(label));
        f->DisplayFormat = S("0.00");
        return f;
    };
    BillIdFld = AddFieldDef(TFieldType::Integer, S("Id"), 0, true, S("BillId"));
    CodeFld = AddFieldDef(TFieldType::String, S("Code"), 20, true, S("编号"));
    OldCodeFld = AddFieldDef(TFieldType::String, S("OldCode"), 50, true, S("单号"));
    BizDateFld = AddFieldDef(TFieldType::DateTime, S("BizDate"), 0, true, S("日期"));
    DeptIdFld = key("DeptId");
    DeptNameFld = AddFieldDef(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    SupplierIdFld = key("SupplierId");
    SupplierNameFld = AddFieldDef(TFieldType::String, S("SupplierName"), 50, true, S("供应商"));
    BuymanIdFld = key("BuymanId");
    BuymanNameFld = AddFieldDef(TFieldType::String, S("BuymanName"), 50, true, S("采购员"));
    TypeIdFld = key("TypeId");
    TypeNameFld = AddFieldDef(TFieldType::String, S("TypeName"), 20, true, S("类别"));
    NoteFld = AddFieldDef(TFieldType::String, S("Note"), 50, true, S("备注"));
    TotalFundFld = money("TotalFund", "金额");
    PaymentFundFld = money("PaymentFund", "付款");
    DiscountFundFld = money("DiscountFund", "折扣");
    BalanceFundFld = money("BalanceFund", "结余");
    CreateDataSet();
}

int TBuyGathering::OpenWhere()
{
    where_->PostEdits();
    Tracking::TConditions c;
    // AddConditions writes the where conditions into c; its text is appended inside the exists
    // subquery on buydl. The total is multiplied by the arrival type's sign, so a type with sign
    // -1 gives a negative total and balance.
    TBuyBillSums::AddConditions(*where_, c);
    // One row per arrival with a line that meets the line conditions.
    const QString sql =
        S("select m.Id, m.Code, m.OldCode, m.BizDate, m.DeptId, h.Name as DeptName, m.SupplierId, p.Name as "
          "SupplierName, m.BuymanId, e.Name as BuymanName, m.TypeId, t.Name as TypeName, t.Sign*m.TotalFund as "
          "TotalFund, m.Note, null as PaymentFund, null as DiscountFund, null as BalanceFund from ((((buy m left "
          "join buytype t on m.TypeId=t.Id) left join departments h on m.DeptId=h.Id) left join employee e on "
          "m.BuymanId=e.Id) left join supplier p on m.SupplierId=p.Id) where exists (select 1 from buydl d where "
          "d.MastId=m.Id")
        + c.Text() + S(") order by m.BizDate, m.Id");

    // Read straight into rows with this set's fields; the settled amounts
    // are filled in place from one grouped read, looked up by number.
    TMemDataSet rows;
    // PrepareRows shapes the temporary set after dataSet_, so the field indexes taken below
    // address the loaded columns.
    Tracking::PrepareRows(*dataSet_, rows);
    Database->OpenQuery(sql, c.Params(), rows);
    // The grouped payment read runs once per OpenWhere, however many arrivals were read.
    const QHash<QString, BuyGatheringParts::TSettled> settled = BuyGatheringParts::settledByCode();
    TColumnStore &st = rows.LoadedColumns();
    const size_t code = size_t(CodeFld->Index()), total = size_t(TotalFundFld->Index()),
                 paid = size_t(PaymentFundFld->Index()), discounted = size_t(DiscountFundFld->Index()),
                 balance = size_t(BalanceFundFld->Index());
    const int count = int(st.RowCount());
    for (int r = 0; r < count; ++r) {
        const size_t row = size_t(r);
        double totalFund = 0, paidFund = 0, discountFund = 0;
        // A NULL total leaves totalFund at 0 and its cell untouched; any other total is rounded to
        // 4 places.
        if (st.Number(row, total, totalFund))
            st.SetReal(row, total, RoundTo(totalFund, 4));
        // An arrival that no payment names keeps a NULL paid and discount, and its balance equals
        // its total.
        if (const auto it = settled.constFind(st.Get(row, code).toString()); it != settled.cend()) {
            paidFund = VariantToDouble(it->Paid);
            discountFund = VariantToDouble(it->Discounted);
            if (!it->Paid.isNull())
                st.SetReal(row, paid, RoundTo(paidFund, 4));
            if (!it->Discounted.isNull())
                st.SetReal(row, discounted, RoundTo(discountFund, 4));
        }
        // The balance is always set. A total of 1000 with 600 paid and 50 discounted gives 350; a
        // NULL total with 600 paid gives -600.
        st.SetReal(row, balance, RoundTo(totalFund - paidFund - discountFund, 4));
        // OnProgress receives the row count and the number of rows done, from 1 up to count.
        if (OnProgress)
            OnProgress(count, r + 1);
    }
    // The current filter is applied on adoption, but the returned count covers every row read,
    // including those the filter hides.
    Tracking::AdoptRows(*dataSet_, rows, filter());
    return count;
}

TFilterExpr::Ptr TBuyGathering::filter() const
{
    TFilterExpr::Ptr open;
    if (openOnly_) {
        const int index = BalanceFundFld->Index();
        // Open-only hides rows whose balance is exactly 0; negative balances stay visible.
        open = Tracking::RowFilter([index](const TFilterExpr::Row &row) { return VariantToDouble(row[size_t(index)]) != 0; });
    }
    TFilterExpr::Ptr search;
    // A search needs both a field and non-empty text, and matches rows whose column in that field
    // contains the text.
    if (searchField_ && !searchText_.isEmpty())
        search = TFilterExpr::Contains(searchField_->Index(), searchText_);
    return TFilterExpr::And(open, search);
}

void TBuyGathering::ShowOpenOnly(bool openOnly)
{
    openOnly_ = openOnly;
    // The filter is reapplied to the rows already loaded; nothing is read again.
    Tracking::ApplyFilter(*dataSet_, filter());
}

void TBuyGathering::SetSearch(TField *field, const QString &text)
{
    searchField_ = field;
    searchText_ = text;
    Tracking::ApplyFilter(*dataSet_, filter());
}

RBuyGathering TBuyGathering::AsData() const
{
    RBuyGathering out;
    // An inactive or empty set returns a default RBuyGathering, with Id 0.
    if (!dataSet_->Active() || dataSet_->IsEmpty())
        return out;
    out.Id = BillIdFld->AsInteger();
    out.Code = CodeFld->AsString();
    out.BizDate = BizDateFld->Value();
    out.BuymanName = BuymanNameFld->AsString();
    out.TotalFund = TotalFundFld->Value();
    out.BalanceFund = BalanceFundFld->Value();
    return out;
}
