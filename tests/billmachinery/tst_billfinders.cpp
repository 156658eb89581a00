// The finder and picker machinery the document screens share: the finder
// an editor keeps (over the plan), the condition pieces and a picker with
// several sources, a condition row and progress while loading.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/ZqClientDataSet.h"
#include "master/WareCaptions.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlanSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "purchasing/plan/ui/PlanFinderFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "purchasing/shared/ui/CompanionPickerFrm.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/Operator.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace
{

int savePlan(int dept)
{
    RPlan plan;
    plan.DeptId = dept;
    plan.BizDate = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    plan.Billman = CurOperator.LoginId;
    RPlandl line;
    line.WareId = 1;
    line.Qty = 1.0;
    plan.Lines.append(line);
    QString message;
    if (!TPlanBill2::SaveBill(plan, message))
        qFatal("plan not saved: %s", qPrintable(message));
    return plan.Id;
}

// The plan editor with a finder it keeps, as the order, payment and other
// payables editors have.
class TKeptFinderPlanFrm : public TbuPlanBillFrm
{
  public:
    TPlanSet *Found = new TPlanSet(this);
    int Created = 0;

  protected:
    TBillFinderFrm *CreateFinder() override
    {
        ++Created;
        return new TbuPlanFinderFrm(Found, this);
    }
};

QList<int> resultIds(const TPlanSet &set)
{
    QList<int> out;
    for (int r = 0; r < set.DataSet()->RecordCount(); ++r)
        out << VariantToInt(set.DataSet()->ValueAt(r, set.IdFld->Index()));
    return out;
}

// Rows of a picker source, loaded with progress reports.
class TCountingSet : public TZqClientDataSet
{
  public:
    TCountingSet()
    {
        AddField(TFieldType::Integer, QStringLiteral("N"), true, QStringLiteral("N"));
        CreateDataSet();
    }
    void Load(int rows)
    {
        DataSet()->EmptyDataSet();
        for (int i = 1; i <= rows; ++i) {
            DataSet()->Append();
            DataSet()->FieldByName(QStringLiteral("N"))->SetValue(i);
            DataSet()->Post();
            if (OnProgress)
                OnProgress(rows, i);
        }
    }
};

class TTwoSourcePicker : public TCompanionPickerFrm
{
  public:
    TCountingSet First, Second;
    QStringList Hints; // the hint panel after every progress report
    QList<int> Loads;  // sources loaded, in order
    QList<int> Picked;
    int Rows = 3;

    TTwoSourcePicker() : TCompanionPickerFrm(nullptr, QStringLiteral("搜索(F3)"), false)
    {
        AddSource(QStringLiteral("甲"), First.DataSet(), 0, true);
        AddSource(QStringLiteral("乙"), Second.DataSet(), 0);
        FinishSources();
    }

  protected:
    void LoadSource(int index) override
    {
        Loads << index;
        TCountingSet *set = index == 0 ? &First : &Second;
        LoadWithProgress(set, [this, set] {
            auto report = set->OnProgress;
            set->OnProgress = [this, report](int count, int row) {
                report(count, row);
                Hints << HintPanel()->text();
            };
            set->Load(Rows);
            set->OnProgress = report;
        });
    }
    void FilterByCatalogue(int, const QString &) override {}
    bool PickSource(int index) override
    {
        Picked << index;
        return true;
    }
};

} // namespace

class TestBillFinders : public QObject
{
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
        Database->ExecSql(QStringLiteral("insert into departments(Id, Name) values(1, '采购部'), (2, '工程部')"));
        Database->ExecSql(QStringLiteral("insert into ware(Id, Code, Name) values(1, 'W1', '芯片')"));
        for (int dept : {2, 1, 2, 1, 2}) // plans 1 to 5
            savePlan(dept);
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // 上一单/下一单 stay inside the kept finder's result: at its first and
    // last row they stay there instead of stepping to the plans the search
    // left out.
    void priorAndNextStayInsideTheResult()
    {
        TKeptFinderPlanFrm editor;
        editor.OpenBill(0);
        {
            auto answer = AnswerModal<TbuPlanFinderFrm>([](TbuPlanFinderFrm &f) {
                f.DeptBox()->SelectId(1);
                f.QueryButton()->click();
                f.OpenButton()->click();
            });
            editor.FindBill();
        }
        const QList<int> found = resultIds(*editor.Found);
        QCOMPARE(found.size(), 2);
        QVERIFY(found.contains(2) && found.contains(4));
        QCOMPARE(editor.Current().Id, found.first());
        QCOMPARE(editor.State(), TBillEditorFrm::bsBrowse);

        editor.PriorBill();
        QCOMPARE(editor.Current().Id, found.first());
        editor.NextBill();
        QCOMPARE(editor.Current().Id, found.last());
        editor.NextBill();
        QCOMPARE(editor.Current().Id, found.last());
        editor.PriorBill();
        QCOMPARE(editor.Current().Id, found.first());
        QVERIFY(sink->Messages.isEmpty());
    }

    // The finder is made once, beside the editor; its conditions and
    // result wait for the next 查找.
    void keptFinderKeepsConditionsAndResult()
    {
        TKeptFinderPlanFrm editor;
        editor.OpenBill(0);
        editor.move(100, 80);
        editor.show();
        QPoint placed;
        {
            auto answer = AnswerModal<TbuPlanFinderFrm>([&placed](TbuPlanFinderFrm &f) {
                placed = f.frameGeometry().topLeft();
                f.DeptBox()->SelectId(1);
                f.QueryButton()->click();
                f.CancelButton()->click();
            });
            editor.FindBill();
        }
        QCOMPARE(placed, editor.frameGeometry().topLeft() + QPoint(20, 20));
        QCOMPARE(editor.Current().Id, 5); // cancelled: the plan stays
        int dept = 0;
        int rows = 0;
        {
            auto answer = AnswerModal<TbuPlanFinderFrm>([&](TbuPlanFinderFrm &f) {
                dept = f.DeptBox()->SelectedId();
                rows = f.Grid()->DataSet()->RecordCount();
                f.CancelButton()->click();
            });
            editor.FindBill();
        }
        QCOMPARE(editor.Created, 1);
        QCOMPARE(dept, 1);
        QCOMPARE(rows, 2);
        QVERIFY(editor.OwnedFinder());
    }

    // "打开" on a row whose plan is gone: the editor's message, and the
    // finder stays open for another choice.
    void openRefusedKeepsTheFinder()
    {
        TKeptFinderPlanFrm editor;
        editor.OpenBill(0);
        bool stillOpen = false;
        {
            auto answer = AnswerModal<TbuPlanFinderFrm>([&stillOpen](TbuPlanFinderFrm &f) {
                f.QueryButton()->click();
                Database->ExecSql(QStringLiteral("delete from buplanfrmdl where MastId=1"));
                Database->ExecSql(QStringLiteral("delete from buplanfrm where Id=1"));
                f.Grid()->DataSet()->First();
                f.OpenButton()->click();
                stillOpen = f.isVisible();
                f.CancelButton()->click();
            });
            editor.FindBill();
        }
        QVERIFY(stillOpen);
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n对不起,找不到单据(1),请刷新检查.\t")});
        QCOMPARE(editor.Current().Id, 5);
    }

    // Every piece writes its fields of the conditions row; Reset empties
    // the controls and the next Write clears the row.
    void conditionPiecesFillAndReset()
    {
        QWidget owner;
        auto *grid = new QGridLayout(&owner);
        TBillConditions c(&owner, grid);
        c.AddDateRange(0, 0);
        c.AddText(0, 4, QStringLiteral("编号"), QStringLiteral("Code"));
        TComboBox *dept = c.AddKey(
            1, 0, QStringLiteral("部门"), [](TComboBox &b) { LoadDepts(b); }, QStringLiteral("DeptId"),
            QStringLiteral("DeptName"));
        TComboBox *audit = c.AddAudit(1, 2);
        c.AddWareTexts(2, 0);
        QCOMPARE(c.Caption(WareCaption(QStringLiteral("WareS02")))->text(), WareCaption(QStringLiteral("WareS02")));

        TPlanWhere where;
        c.BeginDate()->SetAsDate(QDate(2026, 2, 1));
        static_cast<TzqEdit *>(c.Control(QStringLiteral("编号")))->setText(QStringLiteral("PL26"));
        dept->SelectId(2);
        audit->SetValue(false);
        c.WareEdit(1)->setText(QStringLiteral("芯"));
        c.Write(&where);
        QCOMPARE(where.BeginDateFld->Value().toDate(), QDate(2026, 2, 1));
        QVERIFY(where.EndDateFld->Value().isNull());
        QCOMPARE(where.CodeFld->AsString(), QStringLiteral("PL26"));
        QCOMPARE(where.DeptIdFld->Value().toInt(), 2);
        QCOMPARE(where.DeptNameFld->AsString(), QStringLiteral("工程部"));
        QCOMPARE(where.CheckedFld->Value(), QVariant(false));
        QCOMPARE(where.WareSFld[1]->AsString(), QStringLiteral("芯"));
        QVERIFY(where.WareSFld[0]->AsString().isEmpty());

        c.Reset();
        QVERIFY(!c.BeginDate()->Checked());
        QVERIFY(!dept->HasSelection());
        QVERIFY(!audit->HasSelection());
        QVERIFY(c.WareEdit(1)->text().isEmpty());
        c.Write(&where);
        QVERIFY(where.BeginDateFld->Value().isNull());
        QVERIFY(where.DeptIdFld->Value().isNull());
        QVERIFY(where.CheckedFld->Value().isNull());
        QVERIFY(where.WareSFld[1]->AsString().isEmpty());
        QVERIFY(where.CodeFld->AsString().isEmpty());

        // An audit list that starts at "已审" goes back to it.
        TComboBox *audited = c.AddAudit(3, 0, QStringLiteral("Checked"), QStringLiteral("状态"), true);
        audited->SetValue(false);
        c.Reset();
        QCOMPARE(audited->Value(), QVariant(true));
    }

    // A picker without the tree and with two sources: each loads once at
    // its first activation with the progress in the hint panel, emptied at
    // the end; "刷新" of the source with conditions loads it again.
    void pickerSourcesAndProgress()
    {
        TTwoSourcePicker p;
        QVERIFY(!p.Tree());
        QVERIFY(p.ConditionRow(0));
        QVERIFY(!p.ConditionRow(1));
        p.ShowPicker();
        QCOMPARE(p.Loads, QList<int>{0});
        QCOMPARE(p.Hints, (QStringList{QStringLiteral("请稍候,正在提取 1 / 3"), QStringLiteral("请稍候,正在提取 2 / 3"),
                                       QString()}));
        QCOMPARE(p.FrontPanel(), p.ConditionRow(0)->parentWidget());
        QVERIFY(!p.First.OnProgress);

        p.SourceButton(1)->click();
        QCOMPARE(p.Loads, (QList<int>{0, 1}));
        QCOMPARE(p.FrontPanel(), p.SourceGrid(1));
        p.PickCurrent();
        QCOMPARE(p.Picked, QList<int>{1});

        p.SourceButton(0)->click();
        QCOMPARE(p.Loads, (QList<int>{0, 1})); // loaded once
        p.Rows = 5;
        p.RefreshButton(0)->click();
        QCOMPARE(p.Loads, (QList<int>{0, 1, 0}));
        QCOMPARE(p.First.DataSet()->RecordCount(), 5);
        QCOMPARE(p.HintPanel()->text(), QString());
        QCOMPARE(p.FrontPanel(), p.ConditionRow(0)->parentWidget());
    }
};

XIANGBO_TEST(TestBillFinders);
#include "tst_billfinders.moc"
