/*
 * Tests condition rows and the where builder they feed. A finder-like row with a date range, a
 * department key or name, a code text, two goods texts and a checked flag is filled with values
 * and turned into a where clause with numbered parameters. Empty conditions add nothing. The last
 * test runs such clauses on a real table. It shows that quotes, typed wildcards and the escape
 * character match only themselves, and that contains-matches ignore letter case.
 */
#include "data/CustomWhere.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>
#include <memory>

namespace {

// The plan finder's condition row, as the finder screens declare it.
class TPlanLikeWhere : public TCustomWhere {
public:
    TPlanLikeWhere()
    {
        AddFieldDef(TFieldType::DateTime, QStringLiteral("BeginDate"), 0, true, QString());
        AddFieldDef(TFieldType::DateTime, QStringLiteral("EndDate"), 0, true, QString());
        AddFieldDef(TFieldType::Integer, QStringLiteral("DeptId"), 0, false, QString());
        AddFieldDef(TFieldType::String, QStringLiteral("DeptName"), 50, true, QString());
        AddFieldDef(TFieldType::String, QStringLiteral("Code"), 50, true, QString());
        AddFieldDef(TFieldType::String, QStringLiteral("WareS01"), 50, true, QString());
        AddFieldDef(TFieldType::String, QStringLiteral("WareS02"), 50, true, QString());
        AddFieldDef(TFieldType::Boolean, QStringLiteral("Checked"), 0, true, QString());
        // Init is called once every field is declared.
        Init();
    }

    TWhereBuilder Build()
    {
        // Posts pending edits to the row before its values are read.
        PostEdits();
        TWhereBuilder w;
        w.AddDateFrom(QStringLiteral("BizDate"), Value(QStringLiteral("BeginDate")));
        w.AddDateTo(QStringLiteral("BizDate"), Value(QStringLiteral("EndDate")));
        // A non-zero key gives DeptId=:w1 and the name is ignored. Otherwise a non-empty name
        // gives a like on h.Name.
        w.AddKeyOrName(QStringLiteral("DeptId"), Value(QStringLiteral("DeptId")), QStringLiteral("h.Name"),
                       Value(QStringLiteral("DeptName")));
        w.AddContains(QStringLiteral("Code"), Value(QStringLiteral("Code")));
        w.AddChecked(Value(QStringLiteral("Checked")));
        w.AddGoodsCondition(QStringLiteral("Code"), Value(QStringLiteral("WareS01")));
        w.AddGoodsCondition(QStringLiteral("Name"), Value(QStringLiteral("WareS02")));
        // Wraps both goods conditions into one subquery over planlines and ware, tied to plans.Id,
        // as the goods row of the data shows.
        w.FinishGoods(QStringLiteral("plans.Id"), QStringLiteral("planlines"));
        return w;
    }
};

// Lists each parameter as name=value, in the order the builder added them.
QStringList paramValues(const TWhereBuilder &w)
{
    QStringList out;
    for (const TDBParameter &p : w.Params())
        out << p.Name + QLatin1Char('=') + p.Value.toString();
    return out;
}

} // namespace

class TestConditions : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>(false);
    }
    void cleanup() { db.reset(); }

    void conditionRowBecomesWhere_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("params");
        // Dates are written into the clause as quoted text, not as parameters. The parameters are
        // numbered w1, w2 and on in the order they are added.
        QTest::newRow("all empty") << QVariantMap{} << "" << QStringList{};
        QTest::newRow("only end date") << QVariantMap{{"EndDate", QDate(2013, 1, 16)}}
                                       << "where BizDate<='2013-01-16'" << QStringList{};
        QTest::newRow("both dates") << QVariantMap{{"BeginDate", QDate(2013, 1, 1)}, {"EndDate", QDate(2013, 1, 31)}}
                                    << "where BizDate>='2013-01-01' and BizDate<='2013-01-31'" << QStringList{};
        QTest::newRow("name without key") << QVariantMap{{"DeptId", 0}, {"DeptName", QStringLiteral("采购")}}
                                          << "where h.Name like :w1 escape '!'" << QStringList{"w1=%采购%"};
        QTest::newRow("key wins over name") << QVariantMap{{"DeptId", 5}, {"DeptName", QStringLiteral("采购")}}
                                            << "where DeptId=:w1" << QStringList{"w1=5"};
        // Each typed %, _ and ! is preceded by the escape character !, and the text is then
        // wrapped in % for the contains-match.
        QTest::newRow("wildcards typed are text") << QVariantMap{{"DeptName", QStringLiteral("5%_!")}}
                                                  << "where h.Name like :w1 escape '!'" << QStringList{"w1=%5!%!_!!%"};
        QTest::newRow("checked") << QVariantMap{{"Checked", true}} << "where (not CheckTime is null)" << QStringList{};
        QTest::newRow("not checked") << QVariantMap{{"Checked", false}} << "where CheckTime is null" << QStringList{};
        QTest::newRow("goods texts")
            << QVariantMap{{"Code", QStringLiteral("PL")}, {"WareS01", QStringLiteral("A")}, {"WareS02", QStringLiteral("螺")}}
            << "where Code like :w1 escape '!' and plans.Id in (select MastId from planlines where WareId in "
               "(select Id from ware where Code like :w2 escape '!' and Name like :w3 escape '!'))"
            << QStringList{"w1=%PL%", "w2=%A%", "w3=%螺%"};
    }
    void conditionRowBecomesWhere()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, where);
        QFETCH(QStringList, params);
        TPlanLikeWhere conditions;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            conditions.SetValue(it.key(), it.value());
        const TWhereBuilder w = conditions.Build();
        QCOMPARE(w.Where(), where);
        QCOMPARE(paramValues(w), params);
    }

    void resetClearsTheRow()
    {
        TPlanLikeWhere conditions;
        conditions.SetValue(QStringLiteral("Code"), QStringLiteral("x"));
        // Reset clears the set value and leaves the row's data set in Insert state.
        conditions.Reset();
        QCOMPARE(conditions.Build().Where(), QString());
        QCOMPARE(conditions.DataSet()->GetState(), TMemDataSet::State::Insert);
    }

    void containsMatchWithAQuoteRunsOnTheDatabase()
    {
        Database->ExecDirect(QStringLiteral("create table plans (Id integer primary key, Code varchar(50), BizDate timestamp, "
                                            "CheckTime timestamp, DeptId integer)"));
        const QStringList codes{QStringLiteral("PL'01"), QStringLiteral("PL02"), QStringLiteral("X'Y")};
        for (int i = 0; i < codes.size(); ++i)
            Database->ExecSql(QStringLiteral("insert into plans(Id, Code, BizDate) values (:Id, :Code, :D)"),
                              {DBParam(QStringLiteral("Id"), i + 1), DBParam(QStringLiteral("Code"), codes[i]),
                               DBParam(QStringLiteral("D"), QDate(2013, 1, 10 + i))});
        TPlanLikeWhere conditions;
        // A lone quote as the code keeps the two codes that hold one. The end date still keeps all
        // three seeded rows, so 2 rows are expected.
        conditions.SetValue(QStringLiteral("Code"), QStringLiteral("'"));
        conditions.SetValue(QStringLiteral("EndDate"), QDate(2013, 1, 12));
        TWhereBuilder w;
        w.AddContains(QStringLiteral("Code"), conditions.Value(QStringLiteral("Code")));
        w.AddDateTo(QStringLiteral("BizDate"), conditions.Value(QStringLiteral("EndDate")));
        TRecordSet rs;
        QCOMPARE(rs.OpenSql(QStringLiteral("select Code from plans ") + w.Where() + QStringLiteral(" order by Id"), w.Params()), 2);
        QCOMPARE(rs.JoinValues(rs.DataSet()->Fields(0), QStringLiteral("|")), QStringLiteral("PL'01|X'Y"));

        // Typed wildcards and the escape character match only themselves.
        const QStringList more{QStringLiteral("A%B"), QStringLiteral("A_B"), QStringLiteral("A[B]"), QStringLiteral("A!B")};
        for (int i = 0; i < more.size(); ++i)
            Database->ExecSql(QStringLiteral("insert into plans(Id, Code) values (:Id, :Code)"),
                              {DBParam(QStringLiteral("Id"), 10 + i), DBParam(QStringLiteral("Code"), more[i])});
        // Each typed character must match exactly one of the four codes just added.
        for (const QString &typed : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("["), QStringLiteral("!")}) {
            TWhereBuilder literal;
            literal.AddContains(QStringLiteral("Code"), typed);
            QCOMPARE(rs.OpenSql(QStringLiteral("select Code from plans ") + literal.Where(), literal.Params()), 1);
            QVERIFY2(rs.DataSet()->ValueAt(0, 0).toString().contains(typed), qPrintable(typed));
        }

        TWhereBuilder anyCase; // a contains-match ignores letter case on both engines
        anyCase.AddContains(QStringLiteral("Code"), QStringLiteral("pl"));
        // "pl" matches PL'01 and PL02 only.
        QCOMPARE(rs.OpenSql(QStringLiteral("select Code from plans ") + anyCase.Where(), anyCase.Params()), 2);
    }
};

XIANGBO_TEST(TestConditions);
#include "tst_conditions.moc"
