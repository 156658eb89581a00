#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "master/ui/WareList.h"
#include "master/ui/WareListFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "GoodsFixture.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace goods_fixture;

// The goods screen over a large table: read without freezing the window,
// and the keyword searched once typing pauses.
class TestGoodsListLoad : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // Five keys typed in a row search once (at most twice), after the pause.
    void typedSearchWaitsForThePause()
    {
        AddBranches();
        TWareListFrm frm;
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        TMemDataSet *ds = frm.List()->DataSet();
        frm.SearchField()->setCurrentIndex(4); // brand
        QSignalSpy resets(ds, &TMemDataSet::DataReset);
        QTest::keyClicks(frm.KeywordEdit(), QStringLiteral("brush"));
        QCOMPARE(ds->RecordCount(), 5); // nothing searched while typing
        QTRY_COMPARE(Codes(ds), QStringList{QStringLiteral("P1")});
        QTest::qWait(2 * TWareListFrm::SearchDelay);
        QVERIFY(resets.size() >= 1);
        QVERIFY2(resets.size() <= 2, qPrintable(QString::number(resets.size())));
        // Enter searches at once.
        frm.KeywordEdit()->setText(QStringLiteral("acme"));
        QTest::keyClick(frm.KeywordEdit(), Qt::Key_Return);
        QCOMPARE(Codes(ds), (QStringList{QStringLiteral("D1"), QStringLiteral("T1")}));
        QVERIFY(sink->Messages.isEmpty());
    }

    // 300,000 goods: the window is there at once and its event loop runs
    // while they are read; a second open meanwhile starts no second read,
    // and a keyword typed meanwhile applies to the rows when they come.
    void largeListLoadsWhileTheWindowAnswers()
    {
        if (db->IsPg())
            QFAIL("a screen test runs on the embedded engine");
        constexpr int kGoods = 300000;
        Database->ExecSql(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
            "insert into ware(Id, Code, Name, Brand, Unit, F01) "
            "select i, 'W' || substr('000000' || i, -6), '螺栓' || (i % 97), 'b' || (i % 13), '个', i * 0.5 from n")
                              .arg(kGoods));
        QVERIFY(kGoods >= TWareListFrm::BackgroundFrom);
        auto *frm = new TWareListFrm;
        QPointer<TWareListFrm> guard(frm);
        QSignalSpy loaded(frm, &TWareListFrm::Loaded);
        QVERIFY(frm->Loading());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        frm->show();
        frm->Reload(); // a second open while the first read runs
        QVERIFY(frm->Loading());
        frm->SearchField()->setCurrentIndex(1); // code
        frm->KeywordEdit()->setText(QStringLiteral("W29999"));
        QTRY_VERIFY_WITH_TIMEOUT(!frm->Loading(), 60000);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QCOMPARE(loaded.size(), 1);
        TMemDataSet *ds = frm->List()->DataSet();
        QTRY_COMPARE(ds->RecordCount(), 10); // W299990 .. W299999
        QTest::qWait(300);
        QCOMPARE(loaded.size(), 1); // no second read came in
        frm->KeywordEdit()->setText(QString());
        QTRY_COMPARE(ds->RecordCount(), kGoods);
        QVERIFY(sink->Messages.isEmpty());
        frm->close();
        QTRY_VERIFY(!guard);
    }

    // Closing the window while its rows are on their way drops them.
    void closingWhileLoadingDropsTheRows()
    {
        TWareListFrm::BackgroundFrom = 0;
        const auto restore = qScopeGuard([] { TWareListFrm::BackgroundFrom = 20000; });
        AddBranches();
        auto *frm = new TWareListFrm;
        QPointer<TWareListFrm> guard(frm);
        QVERIFY(frm->Loading());
        frm->close();
        QTRY_VERIFY(!guard);
        QTest::qWait(200);
        QVERIFY(sink->Messages.isEmpty());
        // A new window reads again.
        TWareListFrm again;
        again.setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_VERIFY(!again.Loading());
        QCOMPARE(again.List()->DataSet()->RecordCount(), 5);
    }

    // Reopened with no goods changed, the window shows the rows read the
    // last time at once; after a change it reads them again.
    void reopenUnchangedShowsTheRowsAtOnce()
    {
        TWareListFrm::BackgroundFrom = 0;
        const auto restore = qScopeGuard([] { TWareListFrm::BackgroundFrom = 20000; });
        AddBranches();
        {
            TWareListFrm first;
            first.setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(first.Loading());
            QTRY_VERIFY(!first.Loading());
            first.KeywordEdit()->setText(QStringLiteral("H")); // a filter of that window only
            first.ApplySearch();
            QCOMPARE(first.List()->DataSet()->RecordCount(), 1);
        }
        {
            TWareListFrm again;
            again.setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(!again.Loading());
            QCOMPARE(Codes(again.List()->DataSet()), (QStringList{QStringLiteral("D1"), QStringLiteral("H1"),
                                                                  QStringLiteral("P1"), QStringLiteral("T1"),
                                                                  QStringLiteral("U1")}));
            QCOMPARE(again.Grid()->model()->rowCount(), 5);
            QCOMPARE(Database->ExecSql(QStringLiteral("update ware set Name='hammer 2' where Code='H1'")), 1);
        }
        TWareListFrm third;
        third.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(third.Loading());
        QTRY_VERIFY(!third.Loading());
        TMemDataSet *ds = third.List()->DataSet();
        QVERIFY(ds->Locate(QStringLiteral("Code"), QStringLiteral("H1")));
        QCOMPARE(third.List()->NameFld->AsString(), QStringLiteral("hammer 2"));
        QVERIFY(sink->Messages.isEmpty());
    }
};

XIANGBO_TEST(TestGoodsListLoad);
#include "tst_goodslistload.moc"
