/*
 * Reads and writes the buyer assigned to each goods catalogue node in wareclass, and finds an
 * employee from a ware's own node or from an operator's login. Both look-ups read a single Id from
 * the database and hand it to loadEmployee, which fills the REmployee through TEmployeeSet.
 */
#include "purchasing/tracking/CataAssign.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "data/Utf8.h"
#include "master/EmployeeSet.h"

namespace {

// Ids below 1 stop here before any query. On a false return the Employee argument is left as it
// was.
bool loadEmployee(int id, REmployee &employee)
{
    if (id < 1)
        return false;
    TEmployeeSet set;
    if (!set.LoadEmployee(id))
        return false;
    employee = set.AsData();
    return true;
}

} // namespace

RCataAssigns TCataAssignSet::LoadAssignments()
{
    TMemDataSet ds;
    // There is no order by clause, so rows come in whatever order the database returns them.
    Database->OpenQuery(S("select Code, BuymanId from wareclass"), {}, ds);
    RCataAssigns out;
    out.reserve(ds.RecordCount());
    for (int i = 0; i < ds.RecordCount(); ++i)
        out.append({ds.ValueAt(i, 0).toString(), VariantToInt(ds.ValueAt(i, 1))});
    return out;
}

bool TCataAssignSet::SaveAssignments(const RCataAssigns &assignments, QString &failedCode)
{
    failedCode.clear();
    TTransaction transaction(*Database);
    for (const RCataAssign &a : assignments) {
        // A BuymanId below 1 is written as NULL, so 0 clears the node's buyer.
        const int rows = Database->ExecSql(S("update wareclass set BuymanId=:BuymanId where Code=:Code"),
                                           {DBParam(S("BuymanId"), a.BuymanId >= 1 ? QVariant(a.BuymanId) : QVariant()),
                                            DBParam(S("Code"), a.Code)});
        // Zero rows (the code is gone) and more than one row (a duplicated code) both fail. The
        // loop stops at the first such code, so later codes are not tried.
        if (rows != 1) {
            failedCode = a.Code;
            return false; // the transaction rolls back
        }
    }
    // The commit is reached only when every update hit exactly one node. An empty list commits
    // with nothing changed.
    transaction.Commit();
    return true;
}

bool TCataAssignSet::BuyerOfWare(int wareId, REmployee &buyer)
{
    // The left join yields a NULL BuymanId for a ware whose class has no row. Only the ware's own
    // class is read.
    const QVariant id = Database->QueryValue(S("select BuymanId from ware w left join wareclass c on w.ClassId=c.Id where w.Id=:WareId"),
                               {DBParam(S("WareId"), wareId)});
    return loadEmployee(VariantToInt(id), buyer);
}

bool TCataAssignSet::EmployeeOfLogin(const QString &loginId, REmployee &employee)
{
    const QVariant id = Database->QueryValue(S("select EmployeeId from [operator] where LoginId=:LoginId"),
                               {DBParam(S("LoginId"), loginId)});
    return loadEmployee(VariantToInt(id), employee);
}
