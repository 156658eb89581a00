// The behaviour every document editor shares, told once over the plan
// editor: store refusals, rights, 取消, the audited states, grid layouts and
// rounding.
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/RecordSet.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/arrival/BuyAprice.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/PlandlSet.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace
{

QVariant scalar(const QString &sql)
{
    SharedRecordSet->OpenSql(sql);
    return SharedRecordSet->FirstValue();
}

RBuyAprice goods(int id, const QVariant &lprice)
{
    RBuyAprice r;
    r.WareId = id;
    r.WareS[0] = QStringLiteral("W%1").arg(id);
    r.WareS[1] = QStringLiteral("货%1").arg(id);
    r.Lprice = lprice;
    return r;
}

void setCell(TbuPlanBillFrm &f, int row, TField *field, const QVariant &value)
{
    TMemDataSet *ds = f.Lines()->DataSet();
    ds->SetRecNo(row);
    ds->Edit();
    field->SetValue(value);
    ds->Post();
}

QVariantList column(TbuPlanBillFrm &f, TField *field)
{
    QVariantList out;
    TMemDataSet *ds = f.Lines()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, field->Index());
    return out;
}

// The plan editor with the hooks a later document turns: a "相关▼"
// command and the price column standing in for the quantity.
class THookedPlanFrm : public TbuPlanBillFrm
{
  public:
    int RelatedRuns = 0;

    THookedPlanFrm() { RefreshCommandMenus(); }

  protected:
    QString QtyFieldName() const override { return QStringLiteral("Price"); }
    void FillRelatedMenu(QMenu *menu) override
    {
        menu->addAction(QStringLiteral("查看订单"), this, [this] { ++RelatedRuns; });
    }
};

} // namespace

class TestBillEditorStates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    QString qtyFormat = QtyFormat;

    // A saved plan of department 1 with two lines (quantities 2 and 5).
    void savedPlan(TbuPlanBillFrm &f)
    {
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(1);
        f.PlanNameEdit()->setText(QStringLiteral("原名"));
        QVERIFY(f.PickWare(goods(1, 10.0)));
        QVERIFY(f.PickWare(goods(2, 3.0)));
        setCell(f, 0, f.Lines()->QtyFld, 2);
        setCell(f, 1, f.Lines()->QtyFld, 5);
        QVERIFY(f.SaveBill());
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
    }

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        Database->ExecSql(QStringLiteral("insert into departments(Id, Name) values(1, '采购部'), (2, '工程部')"));
        Database->ExecSql(
            QStringLiteral("insert into ware(Id, Code, Name) values(1, 'W1', '芯片'), (2, 'W2', '电阻')"));
    }
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
        QtyFormat = qtyFormat;
    }

    // The store refuses a save (here: the plan was deleted or audited
    // elsewhere meanwhile): its message under the editor's heading, as an
    // error box; the editor keeps the changes and its state.
    void saveRefusedByTheStore_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("storeMessage");
        QTest::newRow("deleted") << "delete from buplanfrmdl; delete from buplanfrm"
                                 << "单据已经被删除.";
        QTest::newRow("audited") << "update buplanfrm set Checkman='0009', CheckTime='2026-01-02 03:04:05'"
                                 << "单据已经被用户0009在";
    }
    void saveRefusedByTheStore()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, storeMessage);
        TbuPlanBillFrm f;
        savedPlan(f);
        f.PlanNameEdit()->setText(QStringLiteral("新名"));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        for (const QString &sql : elsewhere.split(QStringLiteral("; ")))
            Database->ExecSql(sql);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages.size(), 1);
        const QString heading = QStringLiteral("\r\n对不起,保存操作失败,返回的提示如下:\r\n\r\n");
        QVERIFY2(sink->Messages.first().startsWith(heading + storeMessage), qPrintable(sink->Messages.first()));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QCOMPARE(f.PlanNameEdit()->text(), QStringLiteral("新名"));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
    }

    // A save refused because another workstation changed, audited or
    // deleted the plan keeps what the user typed; 取消 then shows the plan as
    // it is stored now, in the state that fits it, never the stale copy.
    void cancelAfterRefusedSaveShowsTheStoredPlan_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("storeMessage");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("changed") << "update buplanfrm set PlanName='别处改名', Version=Version+1"
                                 << "单据已被其他用户修改,请重新打开后再保存." << int(TBillEditorFrm::bsBrowse)
                                 << "别处改名";
        QTest::newRow("changed and audited")
            << "update buplanfrm set PlanName='别处改名', Version=Version+1; "
               "update buplanfrm set Checkman='0009', CheckTime='2026-01-02 03:04:05'"
            << "单据已经被用户0009在" << int(TBillEditorFrm::bsAudited) << "别处改名";
        QTest::newRow("deleted") << "delete from buplanfrmdl; delete from buplanfrm"
                                 << "单据已经被删除." << int(TBillEditorFrm::bsClosed) << "";
    }
    void cancelAfterRefusedSaveShowsTheStoredPlan()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, storeMessage);
        QFETCH(int, state);
        QFETCH(QString, name);
        TbuPlanBillFrm f;
        savedPlan(f);
        f.PlanNameEdit()->setText(QStringLiteral("新名"));
        for (const QString &sql : elsewhere.split(QStringLiteral("; ")))
            Database->ExecSql(sql);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QVERIFY2(sink->Last().contains(storeMessage), qPrintable(sink->Last()));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QCOMPARE(f.PlanNameEdit()->text(), QStringLiteral("新名"));

        sink->Clear();
        sink->Answers = {true};
        f.CancelEdit();
        QCOMPARE(int(f.State()), state);
        QCOMPARE(f.PlanNameEdit()->text(), name);
        if (state == TBillEditorFrm::bsClosed) {
            QVERIFY2(sink->Last().contains(QStringLiteral("对不起,找不到单据(1),请刷新检查.")), qPrintable(sink->Last()));
            return;
        }
        QCOMPARE(f.Action(QStringLiteral("审核"))->text(),
                 state == TBillEditorFrm::bsAudited ? QStringLiteral("反审") : QStringLiteral("审核"));
        QCOMPARE(f.Current().Version, 1);
        if (state == TBillEditorFrm::bsBrowse) { // current again: the next save goes through
            f.PlanNameEdit()->setText(QStringLiteral("再改"));
            QVERIFY(f.SaveBill());
            QCOMPARE(scalar(QStringLiteral("select PlanName from buplanfrm")).toString(), QStringLiteral("再改"));
        }
    }

    // Un-audit while the editor shows the plan, by an operator without the
    // audit right or who is not the auditor: refused, the plan stays
    // audited in the database and on the screen.
    void unauditRefused_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("aborts");
        QTest::newRow("no audit right") << ",1057,"
                                        << "\r\n对不起,您没有该功能的操作权限,请与管理员联系(1056).\t" << true;
        QTest::newRow("not the auditor") << ",1056,1057,"
                                         << "\r\n不能反审核该单据,因为您不是该单据的审核人.\t" << false;
    }
    void unauditRefused()
    {
        QFETCH(QString, rights);
        QFETCH(QString, message);
        QFETCH(bool, aborts);
        TbuPlanBillFrm f;
        savedPlan(f);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        CurOperator.LoginId = QStringLiteral("0002");
        CurOperator.Rights = rights;
        sink->Clear();
        if (aborts)
            QVERIFY_THROWS_EXCEPTION(EAbort, f.AuditBill());
        else
            f.AuditBill();
        QCOMPARE(sink->Messages, QStringList{message});
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        QCOMPARE(f.Action(QStringLiteral("审核"))->text(), QStringLiteral("反审"));
        QCOMPARE(f.StatusText(2), QStringLiteral("审核人: sa"));
        QCOMPARE(scalar(QStringLiteral("select Checkman from buplanfrm")).toString(), QStringLiteral("sa"));
        QVERIFY(f.GenerateButton()->isEnabled());
    }

    // The entry right (1057) guards 复制, 保存 and 删除 as it guards 新建;
    // nothing changes when it is missing.
    void entryRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("allowedState");
        QTest::addColumn<int>("allowedCount");
        QTest::newRow("copy") << "复制" << int(TBillEditorFrm::bsNew) << 1;
        QTest::newRow("save") << "保存" << int(TBillEditorFrm::bsBrowse) << 1;
        QTest::newRow("delete") << "删除" << int(TBillEditorFrm::bsClosed) << 0;
    }
    void entryRight()
    {
        QFETCH(QString, command);
        QFETCH(int, allowedState);
        QFETCH(int, allowedCount);
        TbuPlanBillFrm f;
        savedPlan(f);
        // The maker himself, only without the entry right.
        Database->ExecSql(QStringLiteral("update buplanfrm set Billman='0002'"));
        QVERIFY(f.OpenBill(f.Current().Id));
        CurOperator.LoginId = QStringLiteral("0002");
        CurOperator.Rights = QStringLiteral(",1056,");
        if (command == QStringLiteral("保存"))
            f.PlanNameEdit()->setText(QStringLiteral("改过"));
        const TBillEditorFrm::TBillState before = f.State();
        sink->Clear();
        sink->Answers = {true};
        QVERIFY(f.Action(command)->isEnabled());
        QVERIFY_THROWS_EXCEPTION(EAbort, f.Action(command)->trigger());
        QCOMPARE(sink->Messages,
                 QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1057).\t")});
        QCOMPARE(f.State(), before);
        QCOMPARE(scalar(QStringLiteral("select count(*) from buplanfrm")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select PlanName from buplanfrm")).toString(), QStringLiteral("原名"));
        // With the right the same command goes through.
        CurOperator.Rights = QStringLiteral(",1056,1057,");
        sink->Answers = {true};
        f.Action(command)->trigger();
        QCOMPARE(int(f.State()), allowedState);
        QCOMPARE(scalar(QStringLiteral("select count(*) from buplanfrm")).toInt(), allowedCount);
    }

    // 取消 in the modified state: header, lines (edited, removed, added)
    // and the state come back as stored.
    void cancelRestoresHeaderAndLines()
    {
        TbuPlanBillFrm f;
        savedPlan(f);
        f.PlanNameEdit()->setText(QStringLiteral("新名"));
        f.DeptBox()->SelectId(2);
        setCell(f, 0, f.Lines()->QtyFld, 9);
        f.Lines()->DataSet()->SetRecNo(1);
        f.DeleteLine();
        QVERIFY(f.PickWare(goods(2, 1.0)));
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        sink->Answers = {true};
        f.CancelEdit();
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(f.PlanNameEdit()->text(), QStringLiteral("原名"));
        QCOMPARE(f.DeptBox()->SelectedId(), 1);
        QCOMPARE(column(f, f.Lines()->QtyFld), (QVariantList{2.0, 5.0}));
        QCOMPARE(column(f, f.Lines()->WareIdFld), (QVariantList{1, 2}));
        QVERIFY(f.Action(QStringLiteral("新建"))->isEnabled());
        QVERIFY(!f.Action(QStringLiteral("保存"))->isEnabled());
    }

    // Audited (and closed): header and grid are read-only; an attempted
    // edit changes neither the values nor the state.
    void readOnlyWhenAudited()
    {
        TbuPlanBillFrm f;
        savedPlan(f);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        QVERIFY(f.PlanNameEdit()->isReadOnly());
        QVERIFY(!f.DeptBox()->isEnabled());
        QVERIFY(f.NoteEdit()->isReadOnly());
        QVERIFY(!f.Action(QStringLiteral("添加"))->isEnabled());
        QVERIFY(!f.Action(QStringLiteral("删除明细"))->isEnabled());

        QAbstractItemModel *model = f.Grid()->model();
        const int qty = f.Grid()->FindColumn(QStringLiteral("Qty"));
        const QModelIndex cell = model->index(0, qty);
        QVERIFY(!(model->flags(cell) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(cell, 99, Qt::EditRole));
        QCOMPARE(column(f, f.Lines()->QtyFld), (QVariantList{2.0, 5.0}));
        f.PlanNameEdit()->setText(QStringLiteral("强改"));
        QVERIFY(!f.PickWare(goods(1, 1.0)));
        f.DeleteLine();
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        QVERIFY(!f.Action(QStringLiteral("保存"))->isEnabled());

        // Un-audited, the same cell takes a value again.
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QVERIFY(model->flags(cell) & Qt::ItemIsEditable);
        QVERIFY(model->setData(cell, 7, Qt::EditRole));
        f.Lines()->DataSet()->Post();
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
    }

    // "相关▼" shows only with commands; the quantity column named by the
    // type is the one checked on save and where a new line's cursor waits.
    void editorHooks()
    {
        TbuPlanBillFrm plain;
        QVERIFY(plain.RelatedButton()->isHidden());

        THookedPlanFrm f;
        QVERIFY(!f.RelatedButton()->isHidden());
        QCOMPARE(f.RelatedMenu()->actions().size(), 1);
        f.RelatedMenu()->actions().first()->trigger();
        QCOMPARE(f.RelatedRuns, 1);

        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(1);
        QVERIFY(f.PickWare(goods(1, QVariant())));
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(QStringLiteral("Price")));
        setCell(f, 0, f.Lines()->QtyFld, 2);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n明细表第 1 数量不能为空\t")});
        setCell(f, 0, f.Lines()->PriceFld, 4);
        QVERIFY(f.SaveBill());
    }

    // A layout saved in one editor is the layout of the next one.
    void gridLayoutSurvivesANewEditor()
    {
        QString saved;
        int qtyWidth = 0;
        {
            TbuPlanBillFrm f;
            f.OpenBill(0);
            const int qty = f.Grid()->FindColumn(QStringLiteral("Qty"));
            QVERIFY(qty >= 0);
            f.Grid()->setColumnWidth(qty, 211);
            f.Grid()->SaveLayout();
            saved = f.Grid()->LayoutText();
            qtyWidth = f.Grid()->columnWidth(qty);
        }
        TbuPlanBillFrm g;
        g.OpenBill(0);
        QCOMPARE(g.Grid()->LayoutId(), 1261);
        QCOMPARE(g.Grid()->LayoutText(), saved);
        QCOMPARE(g.Grid()->columnWidth(g.Grid()->FindColumn(QStringLiteral("Qty"))), qtyWidth);
    }

    // With 0 decimal places for quantities (setting 6) a typed quantity is
    // rounded on entry, the amount follows, and the stored plan holds the
    // rounded figures.
    void roundingWithoutDecimals_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("qty");
        QTest::newRow("down") << 2.4 << 2.0;
        QTest::newRow("up") << 2.6 << 3.0;
        QTest::newRow("whole") << 4.0 << 4.0;
    }
    void roundingWithoutDecimals()
    {
        QFETCH(double, typed);
        QFETCH(double, qty);
        TKeyValue::SetValue(SettingKey::QtyDecimals, 0);
        LoadCommonSettings();
        TbuPlanBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.DeptBox()->SelectId(1);
        QVERIFY(f.PickWare(goods(1, 2.5)));
        setCell(f, 0, f.Lines()->QtyFld, typed);
        QCOMPARE(f.Lines()->QtyFld->Value().toDouble(), qty);
        QCOMPARE(f.Lines()->FundFld->Value().toDouble(), qty * 2.5);
        QVERIFY(f.SaveBill());
        QCOMPARE(scalar(QStringLiteral("select Qty from buplanfrmdl")).toDouble(), qty);
        QCOMPARE(scalar(QStringLiteral("select Fund from buplanfrmdl")).toDouble(), qty * 2.5);
    }
};

XIANGBO_TEST(TestBillEditorStates);
#include "tst_billeditorstates.moc"
