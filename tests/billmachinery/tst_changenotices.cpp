// Change notices: what a store writes is announced once committed, reaches
// the other workstations on the server, and marks their open lists and
// editors without touching what the user typed.
#include "data/ChangeNotices.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/plan/ui/PlanPickerFrm.h"
#include "purchasing/shared/ui/TrackingFrm.h"
#include "purchasing/tracking/ui/PlanReportsFrm.h"
#include "screens/ui/ChangeBar.h"
#include "screens/ui/RecordChangedBar.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(RChangeNotice)

namespace {

RChangeNotice noticeAt(const QSignalSpy &spy, int i) { return spy.at(i).at(0).value<RChangeNotice>(); }

RPlan newPlan(const QString &name)
{
    RPlan plan;
    plan.DeptId = 1;
    plan.PlanName = name;
    RPlandl line;
    line.WareId = 1;
    line.Qty = 2;
    plan.Lines << line;
    return plan;
}

} // namespace

class TestChangeNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

    // A workstation of its own on the same database.
    std::unique_ptr<TDatabase> otherWorkstation()
    {
        auto other = std::make_unique<TDatabase>();
        QString error;
        if (!other->TryConnect(db->ConnectionString(), error))
            qFatal("%s", qPrintable(error));
        return other;
    }

private slots:
    void initTestCase() { qRegisterMetaType<RChangeNotice>(); }
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        Database->ExecSql(QStringLiteral("insert into departments(Id, Name) values(1, '采购部')"));
        Database->ExecSql(QStringLiteral("insert into ware(Id, Code, Name) values(1, 'W1', '芯片')"));
        TChangeNotices::Instance().Listen(*Database);
    }
    void cleanup()
    {
        TChangeNotices::Instance().Stop();
        CurOperator.Clear();
        db.reset();
    }

    // Announced once committed, in order; nothing of what rolled back, a
    // savepoint's own included.
    void onlyCommittedChangesAreAnnounced()
    {
        QSignalSpy spy(&TChangeNotices::Instance(), &TChangeNotices::Changed);
        {
            TTransaction outer(*Database);
            Database->NoteChange(QStringLiteral("buplanfrm"), 1, RChangeNotice::Kind::Saved);
            {
                TTransaction inner(*Database);
                Database->NoteChange(QStringLiteral("buplanfrm"), 2, RChangeNotice::Kind::Deleted);
            } // rolled back to its savepoint
            {
                TTransaction kept(*Database);
                Database->NoteChange(QStringLiteral("buy"), 3, RChangeNotice::Kind::Audited);
                kept.Commit();
            }
            QCOMPARE(spy.count(), 0);
            outer.Commit();
        }
        QCOMPARE(spy.count(), 2);
        QCOMPARE(noticeAt(spy, 0).Payload(), QStringLiteral("buplanfrm 1 saved"));
        QCOMPARE(noticeAt(spy, 1).Payload(), QStringLiteral("buy 3 audited"));
        QVERIFY(!noticeAt(spy, 0).Elsewhere);
        {
            TTransaction lost(*Database);
            Database->NoteChange(QStringLiteral("buy"), 4, RChangeNotice::Kind::Saved);
        }
        Database->NoteChange(QStringLiteral("payment"), 5, RChangeNotice::Kind::Deleted);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(noticeAt(spy, 2).Payload(), QStringLiteral("payment 5 deleted"));
    }

    // The store names what it saved, audited and deleted.
    void theStoreAnnouncesItsWrites()
    {
        QSignalSpy spy(&TChangeNotices::Instance(), &TChangeNotices::Changed);
        RPlan plan = newPlan(QStringLiteral("甲"));
        QString message;
        QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message));
        QVERIFY(TPlanBill2::CheckBill(plan));
        QVERIFY(TPlanBill2::CheckBill(plan)); // and back
        QVERIFY2(TPlanBill2::DeleteBill(plan, message), qPrintable(message));
        QStringList seen;
        for (int i = 0; i < spy.count(); ++i)
            seen << noticeAt(spy, i).Payload();
        const QString id = QString::number(plan.Id);
        QCOMPARE(seen, (QStringList{QStringLiteral("buplanfrm %1 saved").arg(id), QStringLiteral("buplanfrm %1 audited").arg(id),
                                    QStringLiteral("buplanfrm %1 audited").arg(id),
                                    QStringLiteral("buplanfrm %1 deleted").arg(id)}));
    }

    // A save on another workstation reaches this one's open tracking screen
    // and the editor holding that document: on the server as a notice, on
    // the embedded file (no notices between programs) through the file's
    // counter once the window comes to the front. What the user typed stays
    // until "重新载入".
    void anotherWorkstationMarksTheListAndTheEditor()
    {
        RPlan plan = newPlan(QStringLiteral("原名"));
        QString message;
        QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message));

        QPointer<TbuPlanReportsFrm> tracking = ShowPlanReports(nullptr);
        tracking->Query();
        QVERIFY(!tracking->Changes()->isVisible());
        TbuPlanBillFrm editor;
        QVERIFY(editor.OpenBill(plan.Id));
        editor.show();
        editor.PlanNameEdit()->setText(QStringLiteral("我的修改"));
        QCOMPARE(editor.State(), TBillEditorFrm::bsModified);

        auto other = otherWorkstation();
        {
            TTransaction t(*other);
            other->ExecSql(QStringLiteral("update buplanfrm set PlanName='他改', Version=coalesce(Version,0)+1 where Id=:Id"),
                           {DBParam(QStringLiteral("Id"), plan.Id)});
            other->NoteChange(QStringLiteral("buplanfrm"), plan.Id, RChangeNotice::Kind::Saved);
            t.Commit();
        }
        if (db->IsPg()) {
            QTRY_VERIFY_WITH_TIMEOUT(tracking->Changes()->isVisible(), 5000);
            QCOMPARE(tracking->Changes()->Text()->text(), QStringLiteral("其他工作站修改了 1 张单据, 按刷新查看"));
            QTRY_VERIFY(editor.ChangedBar()->isVisible());
        } else {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(tracking.data(), &activate);
            QVERIFY(tracking->Changes()->isVisible());
            QCOMPARE(tracking->Changes()->Text()->text(), QStringLiteral("其他工作站修改了单据, 按刷新查看"));
            QVERIFY(!editor.ChangedBar()->isVisible());
            // The editor looks at its document again when it comes to the front.
            QApplication::setActiveWindow(&editor);
            QEvent activated(QEvent::ActivationChange);
            QApplication::sendEvent(&editor, &activated);
            QVERIFY(editor.ChangedBar()->isVisible());
        }
        QVERIFY(editor.ChangedBar()->Text()->text().startsWith(QStringLiteral("其他工作站修改了这张单据")));
        QCOMPARE(editor.PlanNameEdit()->text(), QStringLiteral("我的修改"));
        QCOMPARE(editor.State(), TBillEditorFrm::bsModified);

        editor.ChangedBar()->ReloadButton()->click();
        QCOMPARE(editor.PlanNameEdit()->text(), QStringLiteral("他改"));
        QCOMPARE(editor.State(), TBillEditorFrm::bsBrowse);
        QVERIFY(!editor.ChangedBar()->isVisible());

        tracking->Changes()->RefreshButton()->click();
        QVERIFY(!tracking->Changes()->isVisible());

        // The editor's own save is no news to itself.
        editor.PlanNameEdit()->setText(QStringLiteral("再改"));
        QVERIFY(editor.SaveBill());
        QVERIFY(!editor.ChangedBar()->isVisible());
        delete tracking.data();
    }

    // A picker beside an editor counts the documents changed since it read
    // its rows; "刷新" reads them again.
    void aPickerCountsChangedDocuments()
    {
        TbuPlanPickerFrm picker(nullptr);
        picker.ShowPicker();
        QVERIFY(!picker.Changes()->isVisible());
        QString message;
        for (const char *name : {"甲", "乙"}) {
            RPlan plan = newPlan(QString::fromUtf8(name));
            QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message)); // another window
        }
        QVERIFY(picker.Changes()->isVisible());
        QCOMPARE(picker.Changes()->Text()->text(), QStringLiteral("其他工作站修改了 2 张单据, 按刷新查看"));
        picker.Changes()->RefreshButton()->click();
        QVERIFY(!picker.Changes()->isVisible());
    }

    // Deleted elsewhere: the editor says so, and "重新载入" closes it.
    void aDocumentDeletedElsewhereClosesOnReload()
    {
        RPlan plan = newPlan(QStringLiteral("甲"));
        QString message;
        QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message));
        TbuPlanBillFrm editor;
        QVERIFY(editor.OpenBill(plan.Id));
        QVERIFY2(TPlanBill2::DeleteBill(plan, message), qPrintable(message)); // another window
        QVERIFY(editor.ChangedBar()->Text()->text().startsWith(QStringLiteral("其他工作站删除了这张单据")));
        editor.ChangedBar()->ReloadButton()->click();
        QCOMPARE(editor.State(), TBillEditorFrm::bsClosed);
    }
};

XIANGBO_TEST(TestChangeNotices);
#include "tst_changenotices.moc"
