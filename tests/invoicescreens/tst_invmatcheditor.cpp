// The three-way match in the invoice editor and the "发票核对" list: a line
// whose price is not its order's turns red, the save lists the
// differences and goes on only when the user agrees, and the invoice then
// names who agreed and when; a matching invoice saves without a question.
// The list shows the period's lines with their differences and opens the
// invoice of a row.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "InvScreenFixture.h"
#include "invoice/InvFixtures.h"

#include "master/ui/UisComboBox.h"
#include "payables/invoice/InvMatchRules.h"
#include "payables/invoice/InvMatchSet.h"
#include "payables/invoice/InvMatcher.h"
#include "payables/invoice/ui/InvBillFrm.h"
#include "payables/invoice/ui/InvMatchFrm.h"
#include "payables/invoice/ui/InvPickerFrm.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace invfix;

namespace
{

// Picks the arrival line dlId in the editor's picker.
void pickLine(TbuInvBillFrm &f, int dlId)
{
    f.AddLines();
    invscreens::PickArrivalLine(f.Picker(), dlId);
}

} // namespace

class TestInvMatchEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    // Order 1: 10 of W001 at 5.00. Arrival 1 (Mar 2) brings the 10 at
    // 5.50; arrival 2 (Mar 3) 3 of W002 without an order.
    QList<int> a1, a2;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        QtyFormat = S("0.00");
        PriceFormat = S("0.00");
        LogIn(S("sa"), S(",1066,1067,1068,1037,1074,"));
        inqui::InsertScreenMasterRows();
        const QList<int> ord = AddOrder(1, 0, {{1, 10, 5.0, 1.0}});
        a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 10, 5.5}}, true, 1, ord[0]);
        a2 = AddArrival(2, 1, QDate(2026, 3, 3), {{2, 3, 4.0}});
    }
    void cleanup()
    {
        inqui::CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void differencesListedBeforeSavingAndTheDecisionRecorded()
    {
        TbuInvBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.HandmanBox()->SelectId(1);
        f.InvNoEdit()->setText(S("08812345"));
        f.InvDateEdit()->SetAsDate(QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
        pickLine(f, a2[0]);
        pickLine(f, a1[0]);
        // The match follows the lines once the events are handled.
        QTRY_COMPARE(f.MatchLabel()->text(), S("与订单或到货不符 1 处"));
        QCOMPARE(f.MatchKinds(a1[0]), InvMatchKind::Price);
        QCOMPARE(f.MatchKinds(a2[0]), 0);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_MATCH_PNG"); !keep.isEmpty()) {
            f.resize(1000, 560);
            f.show();
            QApplication::processEvents();
            f.grab().save(keep + S("-editor.png"));
        }

        // Refused: nothing is stored.
        const QString listed = S("\r\n以下明细与订单或到货不符: \r\n第 2 行 W001 钢板1: 单价 5.50, 订单价 5.00 (订单OD1)"
                                 "\r\n\r\n是否仍然保存?\t");
        sink->Clear();
        sink->Answers = {false};
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{listed});
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(Count(S("select count(*) from buinvfrm")), 0);

        // Agreed: saved, with who agreed and when.
        sink->Clear();
        sink->Answers = {true};
        const QDateTime before = Database->ServerNow().addSecs(-1);
        QVERIFY(f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{listed});
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(f.Current().MatchMan, S("sa"));
        const QDateTime at =
            Scalar(S("select MatchTime from buinvfrm where Id=:Id"), {DBParam(S("Id"), f.Current().Id)}).toDateTime();
        QVERIFY2(at >= before && at <= Database->ServerNow().addSecs(1), qPrintable(at.toString()));
        QCOMPARE(Scalar(S("select MatchMan from buinvfrm where Id=:Id"), {DBParam(S("Id"), f.Current().Id)}).toString(),
                 S("sa"));
        QTRY_VERIFY(f.MatchLabel()->text().contains(S("sa 于")));

        // With a limit of 10 % the 0.50 passes: saved again without a
        // question, the decision cleared.
        TInvMatchRules rules;
        rules.Percent = 10;
        rules.Save();
        f.NoteEdit()->setText(S("改"));
        sink->Clear();
        QVERIFY(f.SaveBill());
        QVERIFY(sink->Messages.isEmpty());
        QVERIFY(Scalar(S("select MatchMan from buinvfrm where Id=:Id"), {DBParam(S("Id"), f.Current().Id)}).isNull());
        QTRY_COMPARE(f.MatchLabel()->text(), S("核对相符"));
    }

    void theListShowsThePeriodAndOpensTheInvoice()
    {
        RInv v = NewInv(1, {InvLine(a1[0]), InvLine(a2[0])}, QDate(2026, 3, 20));
        v.MatchMan = S("sa");
        v.MatchTime = QDateTime(QDate(2026, 3, 20), QTime(9, 0));
        v = SavedInv(v);
        TInvMatchFrm frm;
        QCOMPARE(frm.windowTitle(), S("发票核对"));
        frm.ConditionControls()->BeginDate()->SetAsDate(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        frm.ConditionControls()->EndDate()->SetAsDate(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
        // Only the differing lines at first.
        frm.FindButton()->click();
        TInvMatchSet *set = frm.Set();
        QCOMPARE(set->DataSet()->RecordCount(), 1);
        QCOMPARE(set->DataSet()->ValueAt(0, set->DiffersFld->Index()).toString(), S("单价不符"));
        QCOMPARE(set->DataSet()->ValueAt(0, set->MatchManFld->Index()).toString(), S("sa"));
        static_cast<TComboBox *>(frm.ConditionControls()->Control(S("核对结果")))->setCurrentIndex(-1);
        frm.FindButton()->click();
        QCOMPARE(set->DataSet()->RecordCount(), 2);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_MATCH_PNG"); !keep.isEmpty()) {
            frm.resize(1200, 500);
            frm.show();
            QApplication::processEvents();
            frm.grab().save(keep + S("-list.png"));
        }

        // Printed through its own group: a generated list of the rows.
        int group = 0;
        QStringList texts;
        {
            auto answer = AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
                group = chooser.GroupId();
                TRep *rep = chooser.Reper();
                rep->LoadTemplate(chooser.SelectedId());
                const TRenderedPages pages = rep->Render();
                for (const auto &page : pages)
                    texts << page.Texts();
                if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_MATCH_PNG"); !keep.isEmpty())
                    TReportPainter::PageImage(pages.first(), 96).save(keep + S("-print.png"));
            });
            frm.Print();
        }
        QCOMPARE(group, TInvMatchSet::PrintGroup);
        const QString all = texts.join(u'|');
        for (const QString &text : {S("发票核对"), S("单价不符"), S("相符"), S("AR1"), S("OD1"), S("5.00"), S("0.50")})
            QVERIFY2(texts.contains(text), qPrintable(text + S(" not in ") + all));

        set->DataSet()->SetRecNo(0);
        frm.OpenRowBill();
        auto *editor = inqui::VisibleWindow<TbuInvBillFrm>();
        QVERIFY(editor);
        QCOMPARE(editor->Current().Id, v.Id);
    }
};

XIANGBO_TEST(TestInvMatchEditor);
#include "tst_invmatcheditor.moc"
