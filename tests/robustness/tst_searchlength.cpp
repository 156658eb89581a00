#include "data/CustomWhere.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/LikeText.h"
#include "master/WareSet.h"
#include "master/WareWhere.h"
#include "purchasing/plan/PlanSet.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QtTest>

// Typed search text longer than the engines match is refused with one
// message before any statement runs; up to the limit it is searched.
class TestSearchLength : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;

    // Runs Search; true when it ended with the message, false when it ran.
    bool refused(const std::function<void()> &search)
    {
        sink->Clear();
        try {
            search();
        } catch (const EAbort &) {
            [&] {
                QCOMPARE(sink->Messages,
                         QStringList{QStringLiteral("\r\n") + SearchTextTooLongText + QStringLiteral("\t")});
            }();
            return true;
        }
        [&] { QVERIFY2(sink->Messages.isEmpty(), qPrintable(sink->Messages.join(QLatin1Char('|')))); }();
        return false;
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
    }
    void cleanup()
    {
        db.reset();
        SetMessageSink(nullptr);
    }

    void longTextGivesTheMessage_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the limit") << kMaxSearchTextLength << false;
        QTest::newRow("one above") << kMaxSearchTextLength + 1 << true;
        QTest::newRow("100,000 characters") << 100000 << true;
    }
    void longTextGivesTheMessage()
    {
        QFETCH(int, length);
        QFETCH(bool, refused);
        // Wildcards and Chinese text: the escaped pattern is longer still.
        const QString text = QString(QStringLiteral("螺%_")).repeated(length / 3 + 1).left(length);

        // The plan finder's conditions.
        TPlanSet plans;
        plans.Where()->CodeFld->SetValue(text);
        QCOMPARE(this->refused([&] { plans.OpenWhere(); }), refused);
        if (!refused)
            QCOMPARE(plans.DataSet()->RecordCount(), 0);
        plans.Where()->Reset();
        plans.Where()->WareSFld[1]->SetValue(text);
        QCOMPARE(this->refused([&] { plans.OpenWhere(); }), refused);

        // The goods search in the database.
        TWareSet wares;
        wares.Where()->WareNameFld->SetValue(text);
        QCOMPARE(this->refused([&] { wares.OpenWhere(); }), refused);

        // Any contains-condition of a finder.
        TWhereBuilder where;
        QCOMPARE(this->refused([&] { where.AddContains(QStringLiteral("Code"), text); }), refused);
        QCOMPARE(where.Where().isEmpty(), refused);
    }
};

XIANGBO_TEST(TestSearchLength);
#include "tst_searchlength.moc"
