/*
 * Appends demo organisation lists to the master tables: departments, employees, bank accounts,
 * units, warehouses, plan and order types, and other payable items. For each table the maximum Id
 * is read once before its inserts and new Ids continue after it, so stored rows are kept. Only the
 * employee count grows with scale; every other list is fixed.
 */
#include "maintenance/DemoParts.h"

#include "data/Database.h"
#include "data/MemDataSet.h"

#include <QStringList>

namespace {

// Returns 0 when the query yields no row; the table name is spliced into the SQL, so only fixed
// names are passed.
int maxId(TDatabase &db, const QString &table)
{
    TMemDataSet ds;
    db.OpenQuery(QStringLiteral("select max(Id) from %1").arg(table), {}, ds);
    return ds.IsEmpty() ? 0 : VariantToInt(ds.ValueAt(0, 0));
}

// Adds rows of Name and Note after the stored ones.
void addNameNotes(TDatabase &db, const QString &table, const QStringList &names, const QString &note)
{
    // The id is incremented before each insert, so the first new row gets the stored maximum plus
    // one.
    int id = maxId(db, table);
    for (const QString &name : names)
        db.ExecSql(QStringLiteral("insert into %1(Name,[Note],Id)values(:Name,:Note,:Id)").arg(table),
                   {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Note"), note),
                    DBParam(QStringLiteral("Id"), ++id)});
}

const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
const char *const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "强", "磊", "洋", "艳", "军", "杰", "勇"};

} // namespace

void FillOrgDemo(TDatabase &db, int scale)
{
    // Tel and Addr use id before the increment in the same call, so Tel ends in the new row's Id:
    // with maximum 7 the row gets Id 8 and Tel 0571-88000008.
    int id = maxId(db, QStringLiteral("departments"));
    const QStringList depts{QStringLiteral("采购部"), QStringLiteral("财务部"), QStringLiteral("生产部"),
                            QStringLiteral("质检部"), QStringLiteral("仓储部")};
    for (const QString &name : depts)
        db.ExecSql(QStringLiteral("insert into departments(Name,Mgr,Tel,Addr,[Note],Id)values(:Name,:Mgr,:Tel,:Addr,:Note,:Id)"),
                   {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Mgr"), QStringLiteral("王经理")),
                    DBParam(QStringLiteral("Tel"), QStringLiteral("0571-8800%1").arg(id + 1, 4, 10, QLatin1Char('0'))),
                    DBParam(QStringLiteral("Addr"), QStringLiteral("行政楼%1层").arg(id % 5 + 1)),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范部门")), DBParam(QStringLiteral("Id"), ++id)});

    id = maxId(db, QStringLiteral("employee"));
    // At least 10 employees, even when scale is zero or negative.
    const int employees = 10 * qMax(1, scale);
    for (int i = 0; i < employees; ++i) {
        // The surname cycles every 10 and the given name shifts by one more each ten, so all 120
        // pairs below i = 120 differ (i = 13 takes surname 3 and given name 2); from 120 on the
        // pairs repeat and the suffix i / 120 tells them apart.
        const QString name = QString::fromUtf8(kSurnames[i % 10]) + QString::fromUtf8(kGivenNames[(i / 10 + i) % 12])
            + (i >= 120 ? QString::number(i / 120) : QString());
        // Every third employee, starting at i = 1, is recorded as female; the phone number is 138
        // followed by 10000000 plus the new Id.
        db.ExecSql(QStringLiteral("insert into employee(Name,Sex,Tel,Addr,[Note],Id)values(:Name,:Sex,:Tel,:Addr,:Note,:Id)"),
                   {DBParam(QStringLiteral("Name"), name),
                    DBParam(QStringLiteral("Sex"), i % 3 == 1 ? QStringLiteral("女") : QStringLiteral("男")),
                    DBParam(QStringLiteral("Tel"), QStringLiteral("138%1").arg(10000000 + id + 1)),
                    DBParam(QStringLiteral("Addr"), QStringLiteral("杭州市西湖区%1号").arg(i + 1)),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范职员")), DBParam(QStringLiteral("Id"), ++id)});
    }

    addNameNotes(db, QStringLiteral("fn_bank"),
                 {QStringLiteral("工商银行基本户"), QStringLiteral("建设银行一般户"), QStringLiteral("现金")},
                 QStringLiteral("示范账户"));

    id = maxId(db, QStringLiteral("unit"));
    // Each unit's Rate is its size in single pieces: 1, 10, 100 and 12.
    const QList<QPair<QString, double>> units{{QStringLiteral("个"), 1}, {QStringLiteral("盒"), 10},
                                              {QStringLiteral("箱"), 100}, {QStringLiteral("打"), 12}};
    for (const auto &[name, rate] : units)
        db.ExecSql(QStringLiteral("insert into unit(Name, Rate, [NoteX],Id)values(:Name, :Rate, :NoteX,:Id)"),
                   {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Rate"), rate),
                    DBParam(QStringLiteral("NoteX"), QStringLiteral("示范单位")), DBParam(QStringLiteral("Id"), ++id)});

    // Warehouse phone numbers follow the same new-Id scheme as the departments.
    id = maxId(db, QStringLiteral("warehouse"));
    const QStringList houses{QStringLiteral("总仓"), QStringLiteral("原料仓"), QStringLiteral("成品仓")};
    for (const QString &name : houses)
        db.ExecSql(QStringLiteral("insert into warehouse(Name,Mgr,Tel,[Note],Id)values(:Name,:Mgr,:Tel,:Note,:Id)"),
                   {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Mgr"), QStringLiteral("李主管")),
                    DBParam(QStringLiteral("Tel"), QStringLiteral("0571-8900%1").arg(id + 1, 4, 10, QLatin1Char('0'))),
                    DBParam(QStringLiteral("Note"), QStringLiteral("示范仓库")), DBParam(QStringLiteral("Id"), ++id)});

    addNameNotes(db, QStringLiteral("buplantype"),
                 {QStringLiteral("月度计划"), QStringLiteral("临时计划"), QStringLiteral("年度计划")},
                 QStringLiteral("示范类别"));
    addNameNotes(db, QStringLiteral("buordertype"),
                 {QStringLiteral("常规订单"), QStringLiteral("紧急订单"), QStringLiteral("框架协议")},
                 QStringLiteral("示范类别"));
    addNameNotes(db, QStringLiteral("shouldout_item"),
                 {QStringLiteral("运费"), QStringLiteral("装卸费"), QStringLiteral("保险费"), QStringLiteral("其他费用")},
                 QStringLiteral("示范项目"));
}
