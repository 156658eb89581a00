#include "analysis/BuySumPartySets.h"

#include "data/Utf8.h"

// Each arrival's lines are summed first, then the arrivals per party: the
// embedded engine reads the lines in arrival order through an index that
// holds quantity and price, and sorts one row per arrival instead of every
// line (half the time of grouping the lines by the party).

TBuysum4supplierSet::TBuysum4supplierSet(QObject *owner) : TBuySumSet(S("供货商"), Layout, Group, owner)
{
    SupplierNameFld = AddField(TFieldType::String, S("SupplierName"), 50, true, S("供货商"));
    SupplierTelFld = AddField(TFieldType::String, S("SupplierTel"), 50, true, S("电话"));
    SupplierLinkmanFld = AddField(TFieldType::String, S("SupplierLinkman"), 50, true, S("联系人"));
    AddSums();
}

QString TBuysum4supplierSet::Head() const
{
    return S("select p.Name as SupplierName, p.Tel as SupplierTel, p.Linkman as SupplierLinkman, sum(s.Qty) as Qty, "
             "sum(s.Fund) as Fund from (select m.Id, m.SupplierId, ") +
           SignedSums();
}

QString TBuysum4supplierSet::Tail() const
{
    return S(
        " group by m.Id, m.SupplierId) s inner join supplier p on p.Id=s.SupplierId group by p.Name, p.Tel, p.Linkman "
        "order by p.Name, p.Tel, p.Linkman");
}

TBuysum4deptSet::TBuysum4deptSet(QObject *owner) : TBuySumSet(S("部门"), Layout, Group, owner)
{
    DeptNameFld = AddField(TFieldType::String, S("DeptName"), 50, true, S("部门"));
    AddSums();
}

QString TBuysum4deptSet::Head() const
{
    return S("select h.Name as DeptName, sum(s.Qty) as Qty, sum(s.Fund) as Fund from (select m.Id, m.DeptId, ") +
           SignedSums();
}

QString TBuysum4deptSet::Tail() const
{
    return S(" group by m.Id, m.DeptId) s inner join departments h on h.Id=s.DeptId group by h.Name order by h.Name");
}

TBuysum4manSet::TBuysum4manSet(QObject *owner) : TBuySumSet(S("采购员"), Layout, Group, owner)
{
    BuymanFld = AddField(TFieldType::String, S("Buyman"), 50, true, S("采购员"));
    AddSums();
}

QString TBuysum4manSet::Head() const
{
    return S("select e.Name as Buyman, sum(s.Qty) as Qty, sum(s.Fund) as Fund from (select m.Id, m.BuymanId, ") +
           SignedSums();
}

QString TBuysum4manSet::Tail() const
{
    return S(" group by m.Id, m.BuymanId) s inner join employee e on e.Id=s.BuymanId group by e.Name order by e.Name");
}
