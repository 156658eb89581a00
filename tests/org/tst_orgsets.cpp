/*
 * Tests the master-data record sets (employees, departments, banks, units, warehouses, plan and
 * order types, payables items) against a test database that init creates and cleanup drops around
 * every test function. File-scope helpers build records, turn them into text lists for
 * whole-record comparison, read single values by SQL, and insert linked rows such as catalogue
 * buyers and operators straight into their tables. Data-driven tests choose the set type from a
 * table-name column and run the shared roundTrip template or the length-limit check. Other tests
 * cover captions, defaults, employee deletion and its unlinking, demo filling and warehouse-right
 * strings.
 */
#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/RecordSet.h"
#include "master/BuyTypeSet.h"
#include "master/DeptSet.h"
#include "master/EmployeeSet.h"
#include "master/HouseRightSet.h"
#include "master/HouseSet.h"
#include "master/NameNoteSet.h"
#include "master/UnitSet.h"
#include "maintenance/DemoParts.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// The stored fields of each record as text, to compare records whole.
QStringList fields(const RNameNote &r) { return {QString::number(r.Id), r.Name, r.Note}; }
QStringList fields(const REmployee &r) { return {QString::number(r.Id), r.Name, r.Sex, r.Tel, r.Addr, r.Note}; }
QStringList fields(const RDept &r) { return {QString::number(r.Id), r.Name, r.Mgr, r.Tel, r.Addr, r.Note}; }
QStringList fields(const RHouse &r) { return {QString::number(r.Id), r.Name, r.Mgr, r.Tel, r.Note}; }
// Rate is compared as QString::number text, so 12 and 12.5 must come back exactly as saved to
// compare equal.
QStringList fields(const RUnit &r) { return {QString::number(r.Id), r.Name, QString::number(r.Rate), r.Note}; }

// Only Name and Note are set and Id keeps the record's default, so Save treats the record as new.
// roundTrip then expects Ids 1 and 2 on the empty table.
template <class R>
R nameNote(const QString &name, const QString &note)
{
    R r;
    r.Name = name;
    r.Note = note;
    return r;
}

// Two inserts get Id 1 and 2, an update changes only its row, the rows read
// back as saved (also into the in-memory rows), delete removes one row and
// a missing Id deletes nothing.
template <class Set, class Rec>
void roundTrip(Rec first, Rec second, Rec changed)
{
    // Every test starts from a fresh database made in init, so the first insert into the table is
    // expected to get Id 1.
    Set set;
    // Save takes the record by reference and writes the assigned Id back into it; the Id checks
    // and the later comparisons of fields(first) depend on that.
    QVERIFY(set.Save(first));
    QCOMPARE(first.Id, 1);
    QVERIFY(set.Save(second));
    QCOMPARE(second.Id, 2);

    // OpenAll loads the table into the in-memory dataset. Locate moves the current row, and
    // Current reads that row back as a record.
    set.OpenAll();
    QCOMPARE(set.DataSet()->RecordCount(), 2);
    QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 1));
    QCOMPARE(fields(set.Current()), fields(first));
    QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 2));
    QCOMPARE(fields(set.Current()), fields(second));

    // Giving changed the Id 2 makes this Save an update of the second row rather than a third
    // insert.
    changed.Id = 2;
    QVERIFY(set.Save(changed));
    set.WriteRow(changed); // the in-memory write of the list after a save
    // The current row is still Id 2 from the earlier Locate. A count that stays at 2 shows
    // WriteRow overwrote that row in place and appended nothing.
    QCOMPARE(set.DataSet()->RecordCount(), 2);
    QCOMPARE(fields(set.Current()), fields(changed));
    // Reopening from the database checks that the update was stored, and that row 1 kept its first
    // values.
    set.OpenAll();
    QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 2));
    QCOMPARE(fields(set.Current()), fields(changed));
    QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 1));
    QCOMPARE(fields(set.Current()), fields(first));

    // An update of a row that is not there stores nothing.
    Rec ghost = changed;
    ghost.Id = 77;
    QVERIFY(!set.Save(ghost));

    // Delete reports whether a row went. A second delete of Id 1 and a delete of the never-used Id
    // 99 both return false.
    QVERIFY(set.Delete(1));
    QVERIFY(!set.Delete(1));
    QVERIFY(!set.Delete(99));
    set.OpenAll();
    QCOMPARE(set.DataSet()->RecordCount(), 1);
    // After reopening, only Id 2 is left; IdFld reads the current row, which is that single row.
    QCOMPARE(set.IdFld->AsInteger(), 2);
}

// Returns the first column of the first row as an int, for count(*) and one-column look-ups.
// Callers that must tell NULL from a number use isNull instead.
int scalar(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    rs.OpenSql(sql, params);
    return VariantToInt(rs.FirstValue());
}

bool isNull(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    rs.OpenSql(sql, params);
    return rs.FirstValue().isNull();
}

// Parameter order differs from master::AddEmployee, which takes the name first and the Id second.
void addEmployee(int id, const QString &name)
{
    master::AddEmployee(name, id);
}

// A catalogue row whose Code doubles as its Name. BuymanId links it to an employee, and the
// employee deletion tests expect DeleteEmployee to clear that link.
void addCatalogue(int id, const QString &code, int buymanId)
{
    master::AddRow(QStringLiteral("wareclass"), id,
                   {{QStringLiteral("Code"), code}, {QStringLiteral("Name"), code}, {QStringLiteral("BuymanId"), buymanId}});
}

// Writes the operator row directly. A null QVariant gives an operator with no employee (as
// houseRights uses), and houses is the rights text that THouseRightSet parses. The brackets quote
// the table name in the SQL.
void addOperator(const QString &login, const QVariant &employeeId, const QString &houses = QString())
{
    Database->ExecSql(QStringLiteral("insert into [operator](LoginId, EmployeeId, Houses) values (:LoginId, :EmployeeId, :Houses)"),
                      {DBParam(QStringLiteral("LoginId"), login), DBParam(QStringLiteral("EmployeeId"), employeeId),
                       DBParam(QStringLiteral("Houses"), houses)});
}

TDBParameters login(const QString &id) { return {DBParam(QStringLiteral("LoginId"), id)}; }
TDBParameters catId(int id) { return {DBParam(QStringLiteral("Id"), id)}; }

} // namespace

// Each slot runs between init and cleanup, so it sees a new test database and a newly installed
// recording sink.
class TestOrgSets : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Points at the sink Install returns. Messages gathers what the code under test reports, and
    // overlongTextIsRefused reads and clears it.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    // Dropping the database after each test means the next init starts from empty tables, which
    // the fixed Id expectations rely on.
    void cleanup() { db.reset(); }

    // Each row name equals the table text that saveLoadDelete dispatches on.
    void saveLoadDelete_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("employee") << QStringLiteral("employee");
        QTest::newRow("departments") << QStringLiteral("departments");
        QTest::newRow("fn_bank") << QStringLiteral("fn_bank");
        QTest::newRow("unit") << QStringLiteral("unit");
        QTest::newRow("warehouse") << QStringLiteral("warehouse");
        QTest::newRow("buplantype") << QStringLiteral("buplantype");
        QTest::newRow("buordertype") << QStringLiteral("buordertype");
        QTest::newRow("shouldout_item") << QStringLiteral("shouldout_item");
    }
    void saveLoadDelete()
    {
        QFETCH(QString, table);
        // The final else also takes shouldout_item, so any table name not matched above would run
        // the payables-item set.
        if (table == QLatin1String("employee"))
            roundTrip<TEmployeeSet>(REmployee{0, QStringLiteral("张三"), QStringLiteral("010-1"), QStringLiteral("男"),
                                              QStringLiteral("北京"), QStringLiteral("采购\r\n主管")},
                                    REmployee{0, QStringLiteral("李四"), {}, QStringLiteral("女"), {}, {}},
                                    REmployee{0, QStringLiteral("李四四"), QStringLiteral("139"), QStringLiteral("女"),
                                              QStringLiteral("上海"), QStringLiteral("调岗")});
        else if (table == QLatin1String("departments"))
            roundTrip<TDeptSet>(RDept{0, QStringLiteral("采购部"), QStringLiteral("王"), QStringLiteral("1"),
                                      QStringLiteral("一楼"), QStringLiteral("甲")},
                                RDept{0, QStringLiteral("财务部"), {}, {}, {}, {}},
                                RDept{0, QStringLiteral("财务科"), QStringLiteral("赵"), QStringLiteral("2"),
                                      QStringLiteral("二楼"), QStringLiteral("乙")});
        else if (table == QLatin1String("fn_bank"))
            roundTrip<TBankSet>(nameNote<RBank>(QStringLiteral("工行"), QStringLiteral("基本户")),
                                nameNote<RBank>(QStringLiteral("农行"), {}),
                                nameNote<RBank>(QStringLiteral("农行二"), QStringLiteral("一般户")));
        else if (table == QLatin1String("unit"))
            roundTrip<TUnitSet>(RUnit{0, QStringLiteral("箱"), 12, QStringLiteral("十二个")},
                                RUnit{0, QStringLiteral("个"), 1, {}},
                                RUnit{0, QStringLiteral("打"), 12.5, QStringLiteral("约")});
        else if (table == QLatin1String("warehouse"))
            roundTrip<THouseSet>(RHouse{0, QStringLiteral("总仓"), QStringLiteral("钱"), QStringLiteral("3"),
                                        QStringLiteral("主"), QString()},
                                 RHouse{0, QStringLiteral("分仓"), {}, {}, {}, {}},
                                 RHouse{0, QStringLiteral("东仓"), QStringLiteral("孙"), QStringLiteral("4"),
                                        QStringLiteral("新"), QString()});
        else if (table == QLatin1String("buplantype"))
            roundTrip<TbuPlanTypeSet>(nameNote<RbuPlanType>(QStringLiteral("月度"), QStringLiteral("每月")),
                                      nameNote<RbuPlanType>(QStringLiteral("临时"), {}),
                                      nameNote<RbuPlanType>(QStringLiteral("紧急"), QStringLiteral("加急")));
        else if (table == QLatin1String("buordertype"))
            roundTrip<TbuOrderTypeSet>(nameNote<RbuOrderType>(QStringLiteral("常规"), QStringLiteral("一")),
                                       nameNote<RbuOrderType>(QStringLiteral("框架"), {}),
                                       nameNote<RbuOrderType>(QStringLiteral("框架协议"), QStringLiteral("年")));
        else
            roundTrip<TShldoutItemSet>(nameNote<RShldoutItem>(QStringLiteral("运费"), QStringLiteral("物流")),
                                       nameNote<RShldoutItem>(QStringLiteral("杂费"), {}),
                                       nameNote<RShldoutItem>(QStringLiteral("装卸费"), QStringLiteral("人工")));
    }

    // A text as long as its column is stored; one character more is
    // refused with a message naming the field and nothing is stored (the
    // server engine would otherwise end in a database error).
    void overlongTextIsRefused_data()
    {
        // inNote chooses whether the overlong text goes into Note (with a one-character Name) or
        // into Name. size is the column length, and message is the exact expected text, including
        // its leading CRLF and trailing tab.
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("inNote");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("bank name") << QStringLiteral("fn_bank") << false << 30
                                   << QStringLiteral("\r\n帐户名称不能超过30个字符.\t");
        QTest::newRow("bank note") << QStringLiteral("fn_bank") << true << 50
                                   << QStringLiteral("\r\n备注不能超过50个字符.\t");
        QTest::newRow("plan type name") << QStringLiteral("buplantype") << false << 30
                                        << QStringLiteral("\r\n类别不能超过30个字符.\t");
        QTest::newRow("order type note") << QStringLiteral("buordertype") << true << 250
                                         << QStringLiteral("\r\n备注不能超过250个字符.\t");
        QTest::newRow("payables item name") << QStringLiteral("shouldout_item") << false << 30
                                            << QStringLiteral("\r\n应付项目不能超过30个字符.\t");
        QTest::newRow("department name") << QStringLiteral("departments") << false << 20
                                         << QStringLiteral("\r\n名称不能超过20个字符.\t");
        QTest::newRow("unit note") << QStringLiteral("unit") << true << 50
                                   << QStringLiteral("\r\n备注不能超过50个字符.\t");
        QTest::newRow("employee name") << QStringLiteral("employee") << false << 30
                                       << QStringLiteral("\r\n姓名不能超过30个字符.\t");
    }
    void overlongTextIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(bool, inNote);
        QFETCH(int, size);
        QFETCH(QString, message);
        // Builds a record for the row's table with text of the given length, saves it through a
        // temporary set, and returns Save's result.
        const auto save = [&](int length) -> bool {
            // Each QChar here is one character, so the QString length equals the character count
            // the limit is checked against; size 30 gives 30 characters.
            const QString text(length, QChar(0x7532)); // "甲" repeated
            // When the note is under test, the name stays one character long, so only the note can
            // go over its limit.
            const QString name = inNote ? QStringLiteral("名") : text;
            const QString note = inNote ? text : QString();
            if (table == QLatin1String("fn_bank")) {
                auto r = nameNote<RBank>(name, note);
                return TBankSet().Save(r);
            }
            if (table == QLatin1String("buplantype")) {
                auto r = nameNote<RbuPlanType>(name, note);
                return TbuPlanTypeSet().Save(r);
            }
            if (table == QLatin1String("buordertype")) {
                auto r = nameNote<RbuOrderType>(name, note);
                return TbuOrderTypeSet().Save(r);
            }
            if (table == QLatin1String("shouldout_item")) {
                auto r = nameNote<RShldoutItem>(name, note);
                return TShldoutItemSet().Save(r);
            }
            if (table == QLatin1String("departments")) {
                RDept r{0, name, {}, {}, {}, note};
                return TDeptSet().Save(r);
            }
            if (table == QLatin1String("unit")) {
                RUnit r{0, name, 1, note};
                return TUnitSet().Save(r);
            }
            // Reached only for the employee row; Sex is filled in with a value while the other
            // columns stay empty.
            REmployee r{0, name, {}, QStringLiteral("男"), {}, note};
            return TEmployeeSet().Save(r);
        };
        // The row count is taken first because the accepted save must add exactly one row to
        // whatever is already there.
        const int before = scalar(QStringLiteral("select count(*) from %1").arg(table));
        // One character over the limit must fail, post exactly the expected message and leave the
        // count unchanged. For the bank name row that is 31 characters against a limit of 30.
        QVERIFY(!save(size + 1));
        QCOMPARE(sink->Messages, QStringList{message});
        QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(table)), before);
        // Clearing the sink lets the next check prove that the save exactly at the limit posts no
        // message at all.
        sink->Clear();
        QVERIFY(save(size));
        QVERIFY(sink->Messages.isEmpty());
        QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(table)), before + 1);
    }

    // Captions and visibility differ per set: the employee and payables-item Id columns are shown,
    // while the warehouse and plan-type Id columns are hidden.
    void listCaptionsAndHiddenIds()
    {
        TEmployeeSet employees;
        QCOMPARE(employees.IdFld->Caption(), QStringLiteral("ID"));
        QVERIFY(employees.IdFld->Visible);
        QVERIFY(!employees.NoteFld->Visible);
        QCOMPARE(employees.SexFld->Caption(), QStringLiteral("性别"));
        THouseSet houses;
        QCOMPARE(houses.IdFld->Caption(), QStringLiteral("编码"));
        QVERIFY(!houses.IdFld->Visible);
        TbuPlanTypeSet planTypes;
        QVERIFY(!planTypes.IdFld->Visible);
        QCOMPARE(planTypes.NameFld->Caption(), QStringLiteral("类别"));
        TShldoutItemSet items;
        QVERIFY(items.IdFld->Visible);
        QCOMPARE(items.NameFld->Caption(), QStringLiteral("应付项目"));
        QCOMPARE(TBankSet().NameFld->Caption(), QStringLiteral("帐户名称"));
        QCOMPARE(TUnitSet().RateFld->Caption(), QStringLiteral("换算率"));
    }

    void clearedRecords()
    {
        // A default unit has rate 1.0, and default records have Id 0, the value Save treats as not
        // yet stored.
        QCOMPARE(RUnit{}.Rate, 1.0);
        QCOMPARE(RUnit{}.Id, 0);
        QCOMPARE(REmployee{}.Id, 0);
        QVERIFY(RBank{}.Name.isEmpty());
    }

    void loadEmployeeById()
    {
        addEmployee(4, QStringLiteral("周"));
        TEmployeeSet set;
        QVERIFY(set.LoadEmployee(4));
        QCOMPARE(set.AsData().Name, QStringLiteral("周"));
        // LoadEmployee returns false when no employee has the given Id.
        QVERIFY(!set.LoadEmployee(5));
    }

    // Buy types are not added by this test; a fresh database already holds two of them, Ids 1 and
    // 2, read here in that order.
    void buyTypesComeWithTheDatabase()
    {
        TBuyTypeSet set;
        set.OpenAll();
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        set.DataSet()->First();
        QCOMPARE(set.Current().Name, QStringLiteral("采购进货"));
        set.DataSet()->Next();
        QCOMPARE(set.Current().Id, 2);
        QCOMPARE(set.Current().Name, QStringLiteral("采购退货"));
    }

    void deleteEmployeeUnlinksBuyerAndOperator()
    {
        // Employee 1 buys for catalogues 1 and 2 and is operator zhang's employee; employee 2
        // holds catalogue 3 and operator li. Only employee 1's links should be cleared.
        addEmployee(1, QStringLiteral("张三"));
        addEmployee(2, QStringLiteral("李四"));
        addCatalogue(1, QStringLiteral("01"), 1);
        addCatalogue(2, QStringLiteral("02"), 1);
        addCatalogue(3, QStringLiteral("03"), 2);
        addOperator(QStringLiteral("zhang"), 1);
        addOperator(QStringLiteral("li"), 2);

        TEmployeeSet set;
        QVERIFY(set.DeleteEmployee(1));
        // A depth of 0 shows that any transaction opened by DeleteEmployee was closed before it
        // returned.
        QCOMPARE(Database->TransactionDepth(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from employee where Id=1")), 0);
        QVERIFY(isNull(QStringLiteral("select BuymanId from wareclass where Id=:Id"), catId(1)));
        QVERIFY(isNull(QStringLiteral("select BuymanId from wareclass where Id=:Id"), catId(2)));
        QVERIFY(isNull(QStringLiteral("select EmployeeId from [operator] where LoginId=:LoginId"), login(QStringLiteral("zhang"))));
        // Links to other employees stay.
        QCOMPARE(scalar(QStringLiteral("select BuymanId from wareclass where Id=:Id"), catId(3)), 2);
        QCOMPARE(scalar(QStringLiteral("select EmployeeId from [operator] where LoginId=:LoginId"), login(QStringLiteral("li"))), 2);
    }

    void deleteOfMissingEmployeeChangesNothing()
    {
        addEmployee(2, QStringLiteral("李四"));
        addCatalogue(1, QStringLiteral("01"), 2);
        // An operator still pointing at an employee that is gone already.
        addOperator(QStringLiteral("wang"), 9);

        TEmployeeSet set;
        // Deleting an employee that is not there returns false and clears nothing. Operator wang
        // keeps Id 9, and the catalogue keeps buyer 2.
        QVERIFY(!set.DeleteEmployee(9));
        QCOMPARE(Database->TransactionDepth(), 0);
        QCOMPARE(scalar(QStringLiteral("select EmployeeId from [operator] where LoginId=:LoginId"), login(QStringLiteral("wang"))), 9);
        QCOMPARE(scalar(QStringLiteral("select BuymanId from wareclass where Id=:Id"), catId(1)), 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from employee")), 1);
    }

    void refusedEmployeeDeleteKeepsTheLinks()
    {
        // A document still naming the employee makes the database refuse.
        TTestDatabase::Current()->ExecAsOwner(QStringLiteral("create table empdoc (Id integer primary key, EmpId integer references employee(Id))"));
        addEmployee(1, QStringLiteral("张三"));
        addCatalogue(1, QStringLiteral("01"), 1);
        addOperator(QStringLiteral("zhang"), 1);
        Database->ExecSql(QStringLiteral("insert into empdoc(Id, EmpId) values (1, 1)"));

        TEmployeeSet set;
        // The database error reaches the caller as EDatabaseError. The checks below show the
        // unlinking done before the refusal was undone, with links still 1 and no open
        // transaction.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.DeleteEmployee(1));
        QCOMPARE(Database->TransactionDepth(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from employee")), 1);
        QCOMPARE(scalar(QStringLiteral("select BuymanId from wareclass where Id=:Id"), catId(1)), 1);
        QCOMPARE(scalar(QStringLiteral("select EmployeeId from [operator] where LoginId=:LoginId"), login(QStringLiteral("zhang"))), 1);
    }

    void demoRowsContinueAfterStoredOnes()
    {
        addEmployee(1, QStringLiteral("原有"));
        // One stored employee comes first, so the demo rows are expected to take Ids from 2 onward
        // and add 20 employees (21 in all).
        FillOrgDemo(*Database, 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from employee")), 21);
        QCOMPARE(scalar(QStringLiteral("select min(Id) from employee where Id>1")), 2);
        const QStringList tables{"departments", "fn_bank", "unit", "warehouse", "buplantype", "buordertype",
                                 "shouldout_item"};
        QList<int> first;
        for (const QString &table : tables) {
            first << scalar(QStringLiteral("select count(*) from %1").arg(table));
            QVERIFY2(first.last() > 0, qPrintable(table));
        }
        // A second run adds as many again, after the existing keys.
        FillOrgDemo(*Database, 2);
        // The second run adds another 20 employees (41) and doubles every other table, so each run
        // adds the same number of rows whatever is already stored.
        QCOMPARE(scalar(QStringLiteral("select count(*) from employee")), 41);
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(tables[i])), 2 * first[i]);
        TUnitSet units;
        units.OpenAll();
        QVERIFY(units.DataSet()->Locate(QStringLiteral("Name"), QStringLiteral("箱")));
        // Locate stops at the first unit with this name; its rate must be 100.
        QCOMPARE(units.Current().Rate, 100.0);
    }

    // The Houses text is read as pairs "house.request." in these rows: "3.1.4.2." grants house 3
    // for request 1 and house 4 for request 2. An empty text allows everything, "21.1." shows that
    // house 1 does not match inside 21, and request 0 is allowed for any house.
    void houseRights_data()
    {
        QTest::addColumn<QString>("loginId");
        QTest::addColumn<QString>("houses");
        QTest::addColumn<int>("houseId");
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("sa does everything") << QStringLiteral("sa") << QString() << 3 << 2 << true;
        QTest::newRow("no entries: everything") << QStringLiteral("wang") << QString() << 3 << 1 << true;
        QTest::newRow("put in granted") << QStringLiteral("wang") << QStringLiteral("3.1.4.2.") << 3 << 1 << true;
        QTest::newRow("take out not granted") << QStringLiteral("wang") << QStringLiteral("3.1.4.2.") << 3 << 2 << false;
        QTest::newRow("take out granted") << QStringLiteral("wang") << QStringLiteral("3.1.4.2.") << 4 << 2 << true;
        QTest::newRow("other warehouse") << QStringLiteral("wang") << QStringLiteral("3.1.4.2.") << 5 << 1 << false;
        QTest::newRow("21 is not 1") << QStringLiteral("wang") << QStringLiteral("21.1.") << 1 << 1 << false;
        QTest::newRow("other request") << QStringLiteral("wang") << QStringLiteral("3.1.") << 5 << 0 << true;
    }
    void houseRights()
    {
        QFETCH(QString, loginId);
        QFETCH(QString, houses);
        QFETCH(int, houseId);
        QFETCH(int, request);
        QFETCH(bool, allowed);
        // sa gets no operator row; LoadRights("sa") must still allow every request.
        if (loginId != QLatin1String("sa"))
            addOperator(loginId, QVariant(), houses);
        THouseRightSet rights;
        rights.LoadRights(loginId);
        QCOMPARE(rights.Allowed(houseId, THouseRightSet::TRequest(request)), allowed);
    }
};

XIANGBO_TEST(TestOrgSets);
#include "tst_orgsets.moc"
