/*
 * Checks AdaptSql, which rewrites the program's SQL for SQLite and for PostgreSQL, and
 * RestoreIdentifierCase. For SQLite only TOP n is rewritten, to a trailing LIMIT n. For
 * PostgreSQL, bracketed names become lower-case double-quoted names, named parameters become
 * positional '?' with their names recorded in order, and LIKE becomes ILIKE. Quoted literals, '::'
 * casts and words that merely begin like a keyword stay as they are.
 */
#include "data/SqlAdapter.h"

#include "support/TestMain.h"

#include <QtTest>

class TestSqlAdapter : public QObject {
    Q_OBJECT

private slots:
    void adaptsForEachEngine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("brackets and parameters")
            << "update [keyvalue] set [Value]=:Value where [KeyId]=:KeyId"
            << "update [keyvalue] set [Value]=:Value where [KeyId]=:KeyId"
            << "update \"keyvalue\" set \"value\"=? where \"keyid\"=?" << QStringList{"Value", "KeyId"};
        QTest::newRow("top becomes limit")
            << "select top 1 Id from report order by Id desc"
            << "select Id from report order by Id desc limit 1"
            << "select Id from report order by Id desc limit 1" << QStringList{};
        QTest::newRow("distinct top") << "select distinct top 5 Code from t" << "select distinct Code from t limit 5"
                                      << "select distinct Code from t limit 5" << QStringList{};
        QTest::newRow("literals are left alone")
            << "select '[x] :y like' as a, \"[q]\" from t where n like :p"
            << "select '[x] :y like' as a, \"[q]\" from t where n like :p"
            << "select '[x] :y like' as a, \"[q]\" from t where n ilike ?" << QStringList{"p"};
        // The repeated :A becomes two placeholders, so its name is listed twice in ParamOrder,
        // once per '?'.
        QTest::newRow("casts and repeated names")
            << "select x::integer from t where a=:A or b=:A"
            << "select x::integer from t where a=:A or b=:A"
            << "select x::integer from t where a=? or b=?" << QStringList{"A", "A"};
        QTest::newRow("a column named like a keyword stays") << "select Likes from t" << "select Likes from t"
                                                             << "select Likes from t" << QStringList{};
    }
    void adaptsForEachEngine()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QFETCH(QStringList, params);
        QCOMPARE(AdaptSql(sql, TSqlDialect::Sqlite).Text, sqlite);
        const TAdaptedSql pg = AdaptSql(sql, TSqlDialect::Postgres);
        QCOMPARE(pg.Text, postgres);
        QCOMPARE(pg.ParamOrder, params);
    }

    // PostgreSQL folds unquoted result names to lower case. RestoreIdentifierCase maps them back
    // to the spelling in the adapted query, whether it came from an alias or a bracketed name, and
    // returns a name it does not know unchanged.
    void resultColumnsGetTheirCaseBack()
    {
        const TAdaptedSql pg = AdaptSql(QStringLiteral("select h.Name as DeptName, [Note] from t"), TSqlDialect::Postgres);
        QCOMPARE(RestoreIdentifierCase(QStringLiteral("deptname"), pg), QStringLiteral("DeptName"));
        QCOMPARE(RestoreIdentifierCase(QStringLiteral("note"), pg), QStringLiteral("Note"));
        QCOMPARE(RestoreIdentifierCase(QStringLiteral("Quoted"), pg), QStringLiteral("Quoted"));
    }
};

XIANGBO_TEST(TestSqlAdapter);
#include "tst_sqladapter.moc"
