/*
 * Shared helpers for the backup tests. One fills the global Database with a small fixed set of
 * rows: master data, two purchase plans of three lines each, an order pointing at a plan line, and
 * a link. The others work on any connection: they name the tables whose rows are compared, turn
 * those tables into comparable text rows, count a table, and save one plan with its lines in a
 * single transaction. Because the reading and saving helpers take a TDatabase argument, the same
 * checks run against a second connection, a restored copy or a child process.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "support/MasterFixtures.h"

#include <QDate>
#include <QDateTime>

// Rows of the backup and clearing tests: master data, two documents and a
// link, with Chinese texts and a quote.
namespace backupfixture {


inline void AddMasterAndDocuments()
{
    const int dept = master::AddDepartment(QStringLiteral("采购部"));
    const int buyer = master::AddEmployee(QStringLiteral("张三"));
    // The trailing list sets extra columns of the new row, here making the employee just added the
    // catalogue's buyer.
    const int cata = master::AddCatalogue(QStringLiteral("1."), QStringLiteral("五金"), 1, 0, 0,
                                          {{QStringLiteral("BuymanId"), buyer}});
    // The ware name holds double quotes; the copy test later reads this exact name back, so
    // quoting must survive every round trip.
    const int ware = master::AddWare(QStringLiteral("W-001"), QStringLiteral("螺丝 \"M8\""), cata);
    const int supplier = master::AddSupplier(QStringLiteral("上海五金厂"));
    master::AddRow(QStringLiteral("suppwares"), 0,
                   {{QStringLiteral("SupplierId"), supplier}, {QStringLiteral("WareId"), ware},
                    {QStringLiteral("Price"), 1.5}});
    master::AddRow(QStringLiteral("fn_bank"), 0, {{QStringLiteral("Name"), QStringLiteral("工商银行")}});
    Database->ExecSql(QStringLiteral("insert into supplierdocs(dlId,SupplierId,DocName) values(1,:S,:N)"),
                      {DBParam(QStringLiteral("S"), supplier), DBParam(QStringLiteral("N"), QStringLiteral("营业执照"))});
    // Plan codes append the id, so plan 2 gets PL13010002, the code the damage tests search for
    // inside a backup file.
    for (int id = 1; id <= 2; ++id) {
        Database->ExecSql(QStringLiteral("insert into buplanfrm(Id,Code,BizDate,DeptId,PlanName) values(:Id,:Code,:D,:Dept,:Name)"),
                          {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("PL1301000%1").arg(id)),
                           DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 16), QTime(0, 0))),
                           DBParam(QStringLiteral("Dept"), dept), DBParam(QStringLiteral("Name"), QStringLiteral("一月计划"))});
        for (int k = 0; k < 3; ++k)
            Database->ExecSql(QStringLiteral("insert into buplanfrmdl(dlId,MastId,WareId,Qty,Price) values(:dl,:M,:W,:Q,2.25)"),
                              {DBParam(QStringLiteral("dl"), id * 10 + k), DBParam(QStringLiteral("M"), id),
                               DBParam(QStringLiteral("W"), ware), DBParam(QStringLiteral("Q"), 10 + k)});
    }
    Database->ExecSql(QStringLiteral("insert into buorderfrm(Id,Code,BizDate,SupplierId,BuymanId) values(1,'PO13010001',:D,:S,:B)"),
                      {DBParam(QStringLiteral("D"), QDateTime(QDate(2013, 1, 17), QTime(0, 0))),
                       DBParam(QStringLiteral("S"), supplier), DBParam(QStringLiteral("B"), buyer)});
    Database->ExecSql(QStringLiteral("insert into buorderfrmdl(dlId,MastId,WareId,Qty,Price,PlandlId) values(1,1,:W,5,2.5,10)"),
                      {DBParam(QStringLiteral("W"), ware)});
    Database->ExecSql(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,Note) values(0,:T,'IEXPLORE.EXE','http://x',:N)"),
                      {DBParam(QStringLiteral("T"), QStringLiteral("公司网站")), DBParam(QStringLiteral("N"), QStringLiteral("说明"))});
}

// Snapshot reads these tables in this order; keyvalue is among them, so the schema version row and
// the awkward keyvalue row are compared too.
inline QStringList ComparedTables()
{
    return {QStringLiteral("departments"), QStringLiteral("employee"),   QStringLiteral("wareclass"),
            QStringLiteral("ware"),        QStringLiteral("supplier"),   QStringLiteral("suppwares"),
            QStringLiteral("buplanfrm"),   QStringLiteral("buplanfrmdl"), QStringLiteral("buorderfrm"),
            QStringLiteral("buorderfrmdl"), QStringLiteral("link"),      QStringLiteral("keyvalue"),
            QStringLiteral("operator")};
}

// Each row becomes "table|cell|cell…", with cells converted by QVariant::toString. Rows are sorted
// by their first column within each table, so two databases with the same rows give equal lists
// whatever their physical order. An empty table adds no entries, which means the list's size
// counts rows.
inline QStringList Snapshot(TDatabase &db, const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        TMemDataSet ds;
        db.OpenQuery(QStringLiteral("select * from %1 order by 1").arg(table), {}, ds);
        for (int r = 0; r < ds.RecordCount(); ++r) {
            QStringList cells{table};
            for (int c = 0; c < ds.FieldCount(); ++c)
                cells << ds.ValueAt(r, c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

inline int Count(TDatabase &db, const QString &table)
{
    // The table name is pasted into the SQL text, so callers may pass a quoted name such as
    // "[backup]".
    return VariantToInt(db.QueryValue(QStringLiteral("select count(*) from %1").arg(table)));
}

// Writes plan Id with code C<id> and lines dlId = id*1000+k and Qty k, for k from 0 to lines-1.
// For example, id 7 with 2 lines writes dlId 7000 and 7001. All rows go in under one transaction,
// so another reader sees the plan with all of its lines or not at all; the concurrent-backup test
// depends on this.
inline void SavePlan(TDatabase &db, int id, int lines)
{
    TTransaction transaction(db);
    db.ExecSql(QStringLiteral("insert into buplanfrm(Id,Code,PlanName) values(:Id,:Code,'并发')"),
               {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("C%1").arg(id))});
    for (int k = 0; k < lines; ++k)
        db.ExecSql(QStringLiteral("insert into buplanfrmdl(dlId,MastId,Qty) values(:dl,:M,:Q)"),
                   {DBParam(QStringLiteral("dl"), id * 1000 + k), DBParam(QStringLiteral("M"), id),
                    DBParam(QStringLiteral("Q"), k)});
    // An ExecSql that throws leaves before this line, so the commit is reached only when every row
    // went in.
    transaction.Commit();
}

} // namespace backupfixture
