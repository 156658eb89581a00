/*
 * Tests the purchase assignment screen TCataAssignFrm against a test database that init rebuilds
 * with MakeChain for every test. Each test selects catalogue nodes in the form's tree by code,
 * reads or changes the buyer combo box, then clicks OK or Cancel. buyerOf reads wareclass.BuymanId
 * straight from the database, which proves what was or was not stored. Buyer choices are kept in
 * memory per node until OK, so returning to a node shows the pending value. The recording sink
 * installed in init captures every message the screen shows.
 */
#include "TrackingFixture.h"

#include "master/ui/UisComboBox.h"
#include "master/ui/WarecataTree.h"
#include "purchasing/tracking/ui/CataAssignFrm.h"
#include "screens/ui/zqEdit.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace trackfix;

namespace {

// Returns the BuymanId of the wareclass row with this code. It returns a null QVariant when no row
// matches, so a missing class and a class without a buyer both pass an isNull check.
QVariant buyerOf(const QString &code)
{
    TMemDataSet ds;
    Database->OpenQuery(S("select BuymanId from wareclass where Code=:Code"), {DBParam(S("Code"), code)}, ds);
    return ds.IsEmpty() ? QVariant() : ds.ValueAt(0, 0);
}

} // namespace

class TestCataAssignScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set again by init for each test; the screen's messages collect in its Messages list in the
    // order they are shown.
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        // The sink is installed before any form exists, so every message the screen raises is
        // recorded.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        MakeChain();
    }
    void cleanup()
    {
        // Clears the current operator and drops the database so the next test starts from a fresh
        // fixture.
        CurOperator.Clear();
        db.reset();
    }

    void nodeShowsItsBuyerAndRootDisables()
    {
        // Before any node is picked the buyer box is disabled. Node 1. shows its name and its
        // stored buyer 1. Node 1.1. has no buyer, so the box shows index -1. The sys-all root
        // clears the name and disables both the box and the dots button.
        TCataAssignFrm f;
        QCOMPARE(f.windowTitle(), S("采购分配"));
        QVERIFY(!f.BuyerBox()->isEnabled());
        QVERIFY(f.Tree()->SelectByCode(S("1.")));
        QCOMPARE(f.NameEdit()->text(), S("电子"));
        QVERIFY(f.BuyerBox()->isEnabled());
        QCOMPARE(f.BuyerBox()->SelectedId(), 1);
        QVERIFY(f.Tree()->SelectByCode(S("1.1.")));
        QCOMPARE(f.BuyerBox()->currentIndex(), -1);
        QVERIFY(f.Tree()->SelectByCode(S("sys-all")));
        QVERIFY(f.NameEdit()->text().isEmpty());
        QCOMPARE(f.BuyerBox()->currentIndex(), -1);
        QVERIFY(!f.BuyerBox()->isEnabled());
        QVERIFY(!f.DotsButton()->isEnabled());
    }

    void saveStoresEveryNodeAndSaysSo()
    {
        // A QPointer because OK and Cancel are expected to delete the form; the pointer turning
        // null once deferred deletes are flushed proves the screen closed.
        QPointer<TCataAssignFrm> f = new TCataAssignFrm;
        f->show();
        QVERIFY(f->Tree()->SelectByCode(S("1.1.")));
        f->BuyerBox()->SelectId(2);
        QVERIFY(f->Tree()->SelectByCode(S("1.")));
        f->BuyerBox()->setCurrentIndex(-1);
        // Choosing a node again shows the buyer changed in memory.
        QVERIFY(f->Tree()->SelectByCode(S("1.1.")));
        QCOMPARE(f->BuyerBox()->SelectedId(), 2);
        // Nothing reaches the database before OK.
        QVERIFY(buyerOf(S("1.1.")).isNull());

        f->OkButton()->click();
        // The message text is compared exactly, including its leading line break and trailing
        // tabs.
        QCOMPARE(sink->Messages, QStringList{S("\r\n采购分配设置成功, 数据已保存.\t\t")});
        QCOMPARE(VariantToInt(buyerOf(S("1.1."))), 2);
        QVERIFY(buyerOf(S("1.")).isNull());
        QVERIFY(buyerOf(S("2.")).isNull());
        // Flushes pending deleteLater calls so the form's own close can complete before the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
    }

    // A node renumbered or deleted by another workstation: nothing is
    // stored, the screen stays open on that node and says why, every time.
    void failedSaveSaysWhyAndStaysOpen_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("renumbered") << false;
        QTest::newRow("deleted") << true;
    }
    void failedSaveSaysWhyAndStaysOpen()
    {
        QFETCH(bool, deleted);
        QPointer<TCataAssignFrm> f = new TCataAssignFrm;
        f->show();
        QVERIFY(f->Tree()->SelectByCode(S("1.1.")));
        f->BuyerBox()->SelectId(2);
        if (deleted) {
            Exec(S("update ware set ClassId=null where ClassId=3"), {});
            Exec(S("delete from wareclass where Code=:Code"), {DBParam(S("Code"), S("2."))});
        } else {
            // Renumbering 2. to 9. behind the screen's back makes its remembered code for that
            // node stale, just as the delete branch removes it.
            Exec(S("update wareclass set Code=:New where Code=:Old"),
                 {DBParam(S("New"), S("9.")), DBParam(S("Old"), S("2."))});
        }
        const QString why = S("\r\n分类 五金 已被其他用户修改或删除, 采购分配没有保存.\r\n请关闭后重新打开采购分配再设置.\t");
        // Two clicks prove the failure repeats. Each click adds exactly one message with the same
        // text, and the form moves to the node that failed (五金), not to 1.1. where the buyer was
        // changed.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            f->OkButton()->click();
            QCOMPARE(sink->Messages.size(), attempt);
            QCOMPARE(sink->Messages.last(), why);
            QCOMPARE(f->NameEdit()->text(), S("五金"));
        }
        // The save is all or nothing: 1.1.'s new buyer is not written, and 1. keeps its buyer 1.
        QVERIFY(buyerOf(S("1.1.")).isNull());
        QCOMPARE(VariantToInt(buyerOf(S("1."))), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.isNull());
        QVERIFY(f->isVisible());
        // The buyer chosen stays in memory.
        QVERIFY(f->Tree()->SelectByCode(S("1.1.")));
        QCOMPARE(f->BuyerBox()->SelectedId(), 2);
        // The screen did not delete itself on failure, so the test frees it.
        delete f.data();
    }

    void cancelClosesWithoutSaving()
    {
        QPointer<TCataAssignFrm> f = new TCataAssignFrm;
        f->show();
        QVERIFY(f->Tree()->SelectByCode(S("2.")));
        f->BuyerBox()->SelectId(1);
        // Cancel deletes the form and writes nothing, so 2. stays without a buyer.
        f->CancelButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(buyerOf(S("2.")).isNull());
    }
};

XIANGBO_TEST(TestCataAssignScreen);
#include "tst_cataassign.moc"
