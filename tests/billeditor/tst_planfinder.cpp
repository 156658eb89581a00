/*
 * Tests the plan finder dialog. init seeds a fresh test database with two departments, two plan
 * types, three goods items and three saved plans. Each condition test then builds a
 * TbuPlanFinderFrm over a TPlanSet, fills in one condition, clicks the query button and compares
 * the sorted plan ids the set holds. Other tests check that reset clears the conditions but keeps
 * the last result, that open is refused while the result is empty, and that the bill editor's find
 * command, driven through the OnCreated hook, shows the chosen plan and walks the result. cleanup
 * clears that hook so a lambda from one test cannot run in the next.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlanSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/plan/ui/PlanFinderFrm.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Builds a plan dated midnight of the given day, billed by the current operator, with one line of
// quantity 1 per ware id. It saves through TPlanBill2::SaveBill and returns the id the save writes
// back into plan.Id; a failed save ends the whole run through qFatal instead of failing just one
// test.
int savePlan(int dept, int type, const QString &batch, const QDate &date, const QList<int> &wares)
{
    RPlan plan;
    plan.DeptId = dept;
    plan.TypeId = type;
    plan.BatchNo = batch;
    plan.BizDate = QDateTime(date, QTime(0, 0));
    plan.Billman = CurOperator.LoginId;
    for (int ware : wares) {
        RPlandl line;
        line.WareId = ware;
        line.Qty = 1.0;
        plan.Lines.append(line);
    }
    QString message;
    if (!TPlanBill2::SaveBill(plan, message))
        qFatal("plan not saved: %s", qPrintable(message));
    return plan.Id;
}

// Collects the id column of every record and sorts it, so comparisons do not depend on the order
// in which the query returns rows.
QList<int> ids(const TPlanSet &set)
{
    QList<int> out;
    for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
        out << VariantToInt(set.DataSet()->ValueAt(r, set.IdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestPlanFinder : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Clears any operator left by an earlier test; the "sa" login becomes the Billman of every
        // plan savePlan writes.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddDepartment(QStringLiteral("工程部"), 2);
        master::AddPlanType(QStringLiteral("常规"), 1);
        master::AddPlanType(QStringLiteral("紧急"), 2);
        master::AddWare(QStringLiteral("W1"), QStringLiteral("芯片"), 0, 1, {{QStringLiteral("LookId"), QStringLiteral("XP")}});
        master::AddWare(QStringLiteral("W2"), QStringLiteral("电阻"), 0, 2, {{QStringLiteral("LookId"), QStringLiteral("DZ")}});
        master::AddWare(QStringLiteral("W3"), QStringLiteral("螺钉"), 0, 3, {{QStringLiteral("LookId"), QStringLiteral("LD")}});
        // The trailing numbers are the ids the tests expect, which relies on a fresh database
        // numbering plans 1, 2, 3 in save order. Plan 2 has type 0, which matches neither added
        // type, so the "type" row with 2 finds only plan 3.
        savePlan(1, 1, QStringLiteral("B-01"), QDate(2026, 1, 5), {1, 2});  // 1
        savePlan(2, 0, QStringLiteral("B-02"), QDate(2026, 2, 5), {3});     // 2
        savePlan(1, 2, QStringLiteral("X-01"), QDate(2026, 3, 5), {2});     // 3
    }
    void cleanup()
    {
        TbuPlanFinderFrm::OnCreated = nullptr;
        CurOperator.Clear();
        db.reset();
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("plans");
        // An empty field matches no branch in conditions(), so the query runs on reset conditions
        // and lists every plan. "电" is in the name 电阻 (W2), which plans 1 and 3 hold, and "W3" is
        // only in plan 2. The "to date" row keeps plan 2, dated 2026-02-05 itself, so the end date
        // is inclusive.
        QTest::newRow("no field: all plans") << QString() << QVariant() << QList<int>{1, 2, 3};
        QTest::newRow("goods name only") << "ware1" << QVariant(QStringLiteral("电")) << QList<int>{1, 3};
        QTest::newRow("goods code") << "ware0" << QVariant(QStringLiteral("W3")) << QList<int>{2};
        QTest::newRow("goods quick code") << "ware2" << QVariant(QStringLiteral("XP")) << QList<int>{1};
        QTest::newRow("department") << "dept" << QVariant(1) << QList<int>{1, 3};
        QTest::newRow("type") << "type" << QVariant(2) << QList<int>{3};
        QTest::newRow("batch") << "batch" << QVariant(QStringLiteral("B-")) << QList<int>{1, 2};
        QTest::newRow("code") << "code" << QVariant(QStringLiteral("PL")) << QList<int>{1, 2, 3};
        QTest::newRow("from date") << "begin" << QVariant(QDate(2026, 2, 1)) << QList<int>{2, 3};
        QTest::newRow("to date") << "end" << QVariant(QDate(2026, 2, 5)) << QList<int>{1, 2};
        // Audit index 0 lists audited plans, of which none exist yet, and index 1 lists unaudited
        // ones.
        QTest::newRow("audited") << "audit" << QVariant(0) << QList<int>{};
        QTest::newRow("not audited") << "audit" << QVariant(1) << QList<int>{1, 2, 3};
    }
    void conditions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, plans);
        TPlanSet set;
        TbuPlanFinderFrm f(&set);
        // Reset puts every condition back to its cleared value before the single condition of this
        // row is set.
        f.Reset();
        // The last character picks the WareEdit index, so "ware0", "ware1" and "ware2" fill the
        // code, name and quick code boxes used by the data rows.
        if (field.startsWith(QStringLiteral("ware")))
            f.WareEdit(field.right(1).toInt())->setText(value.toString());
        else if (field == QStringLiteral("dept"))
            f.DeptBox()->SelectId(value.toInt());
        else if (field == QStringLiteral("type"))
            f.TypeBox()->SelectId(value.toInt());
        else if (field == QStringLiteral("batch"))
            f.BatchNoEdit()->setText(value.toString());
        else if (field == QStringLiteral("code"))
            f.CodeEdit()->setText(value.toString());
        else if (field == QStringLiteral("begin"))
            f.BeginDateEdit()->SetAsDate(QDateTime(value.toDate(), QTime(0, 0)));
        else if (field == QStringLiteral("end"))
            f.EndDateEdit()->SetAsDate(QDateTime(value.toDate(), QTime(0, 0)));
        else if (field == QStringLiteral("audit"))
            f.AuditBox()->setCurrentIndex(value.toInt());
        // The query fills the TPlanSet that was passed to the dialog's constructor, which ids()
        // then reads.
        f.QueryButton()->click();
        QCOMPARE(ids(set), plans);
    }

    // "未审" after an audit and an un-audit lists the plan again.
    void notAuditedAfterUnaudit()
    {
        RPlan plan;
        plan.Id = 2;
        // CheckBill toggles the audit: this first call audits plan 2 and the second call further
        // down un-audits it.
        QVERIFY(TPlanBill2::LoadBill(plan));
        QVERIFY(TPlanBill2::CheckBill(plan)); // audit
        TPlanSet set;
        TbuPlanFinderFrm f(&set);
        f.AuditBox()->setCurrentIndex(1);
        f.QueryButton()->click();
        QCOMPARE(ids(set), (QList<int>{1, 3}));
        f.AuditBox()->setCurrentIndex(0);
        f.QueryButton()->click();
        QCOMPARE(ids(set), (QList<int>{2}));
        QVERIFY(TPlanBill2::CheckBill(plan)); // un-audit
        f.AuditBox()->setCurrentIndex(1);
        f.QueryButton()->click();
        QCOMPARE(ids(set), (QList<int>{1, 2, 3}));
    }

    // Reset clears the batch and date boxes but does not query again, so the set still holds plan
    // 3.
    void resetKeepsTheResult()
    {
        TPlanSet set;
        TbuPlanFinderFrm f(&set);
        f.BatchNoEdit()->setText(QStringLiteral("X"));
        f.BeginDateEdit()->SetAsDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        f.QueryButton()->click();
        QCOMPARE(ids(set), QList<int>{3});
        f.ResetButton()->click();
        QVERIFY(f.BatchNoEdit()->text().isEmpty());
        QVERIFY(f.BeginDateEdit()->AsDate().isNull());
        QCOMPARE(ids(set), QList<int>{3});
    }

    void openNeedsAResult()
    {
        TPlanSet set;
        TbuPlanFinderFrm f(&set);
        // "none" matches no batch, so the result is empty and Open leaves the dialog Rejected.
        // After reset and a new query all plans are listed, and Open accepts.
        f.BatchNoEdit()->setText(QStringLiteral("none"));
        f.QueryButton()->click();
        f.OpenButton()->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        f.ResetButton()->click();
        f.QueryButton()->click();
        f.OpenButton()->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // 查找 in the editor: the chosen plan is shown, and 上一单/下一单 walk the
    // result.
    void editorFindsAndWalksTheResult()
    {
        TbuPlanBillFrm editor;
        // OpenBill(0) is expected to show plan 3, the last of the three saved in init.
        editor.OpenBill(0);
        QCOMPARE(editor.Current().Id, 3);
        // The hook receives each new finder. The zero-delay timer fires only after FindBill hands
        // control to the event loop, so the query and open run while the finder is showing. Using
        // f as the timer's context drops the call if the finder is destroyed first.
        TbuPlanFinderFrm::OnCreated = [](TbuPlanFinderFrm *f) {
            QTimer::singleShot(0, f, [f] {
                f->BatchNoEdit()->setText(QStringLiteral("B-"));
                f->QueryButton()->click();
                f->OpenButton()->click();
            });
        };
        editor.FindBill();
        // "B-" matches plans 1 and 2. Which one is current depends on row order, so the test reads
        // it from the editor's PlanSet and expects NextBill to move to the other.
        const int first = editor.PlanSet()->IdFld->AsInteger();
        QCOMPARE(editor.Current().Id, first);
        QCOMPARE(editor.State(), TBillEditorFrm::bsBrowse);
        editor.NextBill();
        QCOMPARE(editor.Current().Id, first == 1 ? 2 : 1);
    }

    void cancelledFinderKeepsThePlan()
    {
        TbuPlanBillFrm editor;
        editor.OpenBill(1);
        // Cancelling after a query must leave plan 1 in the editor, even though the query replaced
        // the finder's result.
        TbuPlanFinderFrm::OnCreated = [](TbuPlanFinderFrm *f) {
            QTimer::singleShot(0, f, [f] {
                f->QueryButton()->click();
                f->CancelButton()->click();
            });
        };
        editor.FindBill();
        QCOMPARE(editor.Current().Id, 1);
    }
};

XIANGBO_TEST(TestPlanFinder);
#include "tst_planfinder.moc"
