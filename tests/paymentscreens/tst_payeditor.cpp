// The payment editor end to end: the picker proposes each arrival's open
// balance and drops settled arrivals, "合计" follows every change at once,
// the required items in their order, who may delete, the finder, the facade
// and "调出单据" of the editor and of the picker.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "payment/PaymentFixtures.h"

#include "master/ui/UisComboBox.h"
#include "payables/payment/BuyGathering.h"
#include "payables/payment/ui/PayBillFrm.h"
#include "payables/payment/ui/PayPickerFrm.h"
#include "payables/payment/ui/PaymentFinderFrm.h"
#include "payables/payment/ui/PaymentScreens.h"
#include "payables/ui/PayablesScreens.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/arrival/ui/BuyBillFrm.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace payfix;

namespace {

// The arrival numbers the picker offers with their balances, "AR1=350".
QStringList offered(TPayPickerFrm *picker)
{
    // Lists the picker's rows in data set order, each as its number and balance.
    QStringList out;
    const TBuyGathering *g = picker->Gathering();
    const TMemDataSet *ds = g->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ValueAt(r, g->CodeFld->Index()).toString() + S("=")
                   + QString::number(VariantToDouble(ds->ValueAt(r, g->BalanceFundFld->Index())));
    return out;
}

// Makes the row of arrival Code current and picks it.
void pick(TPayPickerFrm *picker, const QString &code)
{
    // Moves the picker's current record to the arrival, then clicks choose, which acts on the
    // current row.
    TMemDataSet *ds = picker->Gathering()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->ValueAt(r, picker->Gathering()->CodeFld->Index()).toString() == code) {
            ds->SetRecNo(r);
            picker->ChooseButton()->click();
            return;
        }
    QFAIL(qPrintable(S("arrival %1 not offered").arg(code)));
}

} // namespace

class TestPayEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    // Runs once for the class and registers the purchasing screens in Mall, so arrivals can be
    // opened from the editor.
    void initTestCase() { RegisterPurchasingScreens(Mall); }

    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertPaymentMasters();
        // Logs in as "sa", the same name AddArrival writes as Billman.
        LogIn(S("sa"), S(",1024,1026,"));
        // Supplier 1: arrival 1 of 1000 with 600 paid and 50 discounted,
        // a return (arrival 2) of 50, arrival 3 of 300; supplier 2: arrival 4.
        AddArrival(1, 1, QDate(2026, 3, 1), 1000);
        AddArrival(2, 1, QDate(2026, 3, 2), 50, 2);
        AddArrival(3, 1, QDate(2026, 3, 3), 300);
        AddArrival(4, 2, QDate(2026, 3, 4), 80);
        // The earlier payment leaves AR1 with 1000 - 600 - 50 = 350 open.
        SavedPayment(NewPayment(1, {PayLine(1, 600, 50)}));
    }
    // Closes leftover windows and clears the operator before dropping the database they use.
    void cleanup()
    {
        inqui::CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void editorEndToEnd()
    {
        TPayBillFrm f;
        // OpenBill(0) followed by NewBill puts the editor into the new state, titled "新建".
        f.OpenBill(0);
        f.NewBill();
        QCOMPARE(f.windowTitle(), S("采购付款 - 新建"));
        QCOMPARE(f.Grid()->LayoutId(), 1052);
        QCOMPARE(f.SignBox()->currentText(), S("增加"));
        QVERIFY(f.PrefundEdit()->text().isEmpty());
        QCOMPARE(f.TotalEdit()->text(), S("0.00"));

        // "选择单据" needs a partner first.
        sink->Clear();
        // With no supplier chosen, AddLines shows a message and creates no picker.
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择往来单位.\t")});
        QVERIFY(!f.Picker());

        f.SupplierBox()->SelectId(1);
        f.AddLines();
        TPayPickerFrm *picker = f.Picker();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->windowTitle(), S("选择单据"));
        QCOMPARE(picker->SourceGrid(0)->LayoutId(), 1250);
        // Open balances of supplier 1 only; the return is still open (-50).
        QCOMPARE(offered(picker), (QStringList{S("AR1=350"), S("AR2=-50"), S("AR3=300")}));

        // A pick proposes the balance and waits in the amount.
        pick(picker, S("AR1"));
        // A choice hides the picker again.
        QVERIFY(!picker->isVisible());
        TPaymentdlSet *lines = f.Lines();
        QCOMPARE(lines->DataSet()->RecordCount(), 1);
        QCOMPARE(lines->BuyCodeFld->AsString(), S("AR1"));
        QCOMPARE(lines->BuymanFld->AsString(), S("王采购"));
        // The proposed amount is AR1's open balance of 350.
        QCOMPARE(VariantToDouble(lines->dlPayFundFld->Value()), 350.0);
        // The cursor lands in the amount column, ready for typing.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("dlPayFund")));
        QCOMPARE(f.TotalEdit()->text(), S("350.00"));

        // Prepayment, a changed amount (before it is posted) and other money:
        // the total follows each at once.
        f.PrefundEdit()->setText(S("100"));
        QCOMPARE(f.TotalEdit()->text(), S("450.00"));
        lines->DataSet()->Edit();
        // An unposted change already counts: 200 + 100 = 300.
        lines->dlPayFundFld->SetValue(200.0);
        QCOMPARE(f.TotalEdit()->text(), S("300.00"));
        lines->dlDisFundFld->SetValue(10.0);
        lines->DataSet()->Post();
        // The 10 discount is not in the total; other money 5.5 gives 200 + 100 + 5.5 = 305.50.
        f.OtherFundEdit()->setText(S("5.5"));
        QCOMPARE(f.TotalEdit()->text(), S("305.50"));

        f.AddLines();
        // The same picker object is reused. AR3's balance of 300 gives 305.50 + 300 = 605.50.
        pick(picker, S("AR3"));
        QCOMPARE(f.TotalEdit()->text(), S("605.50"));
        // Deleting the line lowers it again.
        QCOMPARE(lines->DataSet()->RecNo(), 1);
        // Removes the current row, the AR3 line, so 300 comes off again.
        f.DeleteLine();
        QCOMPARE(f.TotalEdit()->text(), S("305.50"));

        f.BankBox()->SelectId(2);
        f.HandmanBox()->SelectId(2);
        // A successful save switches to browsing, titled "浏览".
        QVERIFY(f.SaveBill());
        QCOMPARE(f.windowTitle(), S("采购付款 - 浏览"));
        QCOMPARE(f.TotalEdit()->text(), S("305.50"));
        RPayment stored = LoadedPayment(f.Current().Id);
        QVERIFY(stored.Code.startsWith(S("FK")));
        QCOMPARE(stored.Sign, 1);
        QCOMPARE(VariantToDouble(stored.PayFund), 200.0);
        QCOMPARE(VariantToDouble(stored.DisFund), 10.0);
        QCOMPARE(VariantToDouble(stored.Prefund), 100.0);
        QCOMPARE(VariantToDouble(stored.OtherFund), 5.5);
        // Account 2 is "现金" from InsertPaymentMasters.
        QCOMPARE(stored.BankName, S("现金"));
        QCOMPARE(stored.Lines.size(), 1);

        // Shown again the picker reads again: 1000 - 650 - 210 on arrival 1.
        f.AddLines();
        // The picker reads again on every AddLines, so both payments and both discounts now count
        // against AR1.
        QCOMPARE(offered(picker), (QStringList{S("AR1=140"), S("AR2=-50"), S("AR3=300")}));
        picker->hide();
        // Audited, nothing is appended.
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        RBuyGathering row;
        row.Id = 3;
        row.Code = S("AR3");
        // Pick refuses on an audited bill and returns false, so no line is added.
        QVERIFY(!f.Pick(row));
        QCOMPARE(lines->DataSet()->RecordCount(), 1);
    }

    void settledArrivalLeavesThePicker()
    {
        TPayBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.AddLines();
        TPayPickerFrm *picker = f.Picker();
        // The return of 50 settled by a line of -50 in direction "增加".
        pick(picker, S("AR2"));
        // The return's balance of -50 is proposed as-is, although the direction is "增加".
        QCOMPARE(VariantToDouble(f.Lines()->dlPayFundFld->Value()), -50.0);
        QCOMPARE(f.TotalEdit()->text(), S("-50.00"));
        f.BankBox()->SelectId(1);
        f.HandmanBox()->SelectId(1);
        QVERIFY(f.SaveBill());
        f.NewBill();
        f.SupplierBox()->SelectId(1);
        f.AddLines();
        // After the save AR2's balance is 0 and it leaves the picker; the picker serves the next
        // new bill too.
        QCOMPARE(offered(picker), (QStringList{S("AR1=350"), S("AR3=300")}));

        // Typing in the grid goes on in the value box, which filters the
        // chosen column literally.
        QCOMPARE(picker->FieldBox()->currentText(), S("编号"));
        picker->SourceGrid(0)->setFocus();
        // A key typed in the grid goes to the search box, which filters the chosen column, "编号".
        QTest::keyClick(picker->SourceGrid(0), Qt::Key_3);
        QCOMPARE(picker->SearchEdit()->text(), S("3"));
        QCOMPARE(offered(picker), QStringList{S("AR3=300")});
        // "%" is taken literally, and no number contains it.
        picker->SearchEdit()->setText(S("%"));
        QCOMPARE(offered(picker), QStringList{});
        picker->SearchEdit()->clear();
        QCOMPARE(offered(picker).size(), 2);
        pick(picker, S("AR1"));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(f.TotalEdit()->text(), S("350.00"));
        // Screenshots are saved only when the environment variable is set, named after its value.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_PAY_PNG"); !keep.isEmpty()) {
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }
    }

    void requiredItemsInOrder()
    {
        TPayBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        // Index -1 leaves the direction empty. The missing items are listed in a fixed order:
        // direction, supplier, account, handler.
        f.SignBox()->setCurrentIndex(-1);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: 方向, 单位, 账户, 经手人")});
        // Value -1 chooses "减少", which the stored Sign confirms below.
        f.SignBox()->SetValue(-1);
        f.SupplierBox()->SelectId(2);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: 账户, 经手人")});
        // No lines: a pure prepayment saves.
        f.BankBox()->SelectId(1);
        f.HandmanBox()->SelectId(1);
        f.PrefundEdit()->setText(S("500"));
        // A bill with no lines and a prefund of 500 saves.
        QVERIFY(f.SaveBill());
        const RPayment stored = LoadedPayment(f.Current().Id);
        QCOMPARE(stored.Sign, -1);
        QCOMPARE(VariantToDouble(stored.TotalFund), 500.0);
        QCOMPARE(stored.Lines.size(), 0);
    }

    void onlyTheMakerDeletes()
    {
        const RPayment p = SavedPayment(NewPayment(2, {PayLine(4, 80)}));
        // "li" did not make the payment, so the editor refuses the delete, stays in browse state
        // and keeps the row.
        LogIn(S("li"), S(",1024,"));
        TPayBillFrm f;
        QVERIFY(f.OpenBill(p.Id));
        sink->Clear();
        f.DeleteBill();
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起, 您不是该单据的编制人,不允许删除.\t")});
        QCOMPARE(f.State(), TBillEditorFrm::bsBrowse);
        QCOMPARE(Count(S("select count(*) from payment where Id=:Id"), {DBParam(S("Id"), p.Id)}), 1);
    }

    void finderFacadeAndOpeningArrivals()
    {
        RPayment second = NewPayment(2, {PayLine(4, 30)}, -1, QDate(2026, 3, 12));
        second.HandmanId = 2;
        // A later payment with Sign -1 and handler 2, so it is the latest one and the only one for
        // handler 2.
        second = SavedPayment(second);

        // The main menu's entry opens the latest payment through the facade.
        Tmall mall;
        RegisterPayablesScreens(mall);
        QVERIFY(mall.HasBillEditor(FacadeKind::Payment));
        // -1 opens the latest payment, which is the one just saved.
        mall.OpenBill(FacadeKind::Payment, nullptr, -1);
        auto *f = inqui::VisibleWindow<TPayBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->Current().Id, second.Id);
        QCOMPARE(f->SignBox()->currentText(), S("减少"));

        // The finder is kept: conditions by handler, then "上一单" walks its
        // result.
        bool seen = false;
        // Answers the finder when it opens modally. Handler 1 matches only the payment saved in
        // init, so opening it moves the editor to supplier 1.
        auto answer = AnswerModal<TPaymentFinderFrm>([&seen](TPaymentFinderFrm *finder) {
            QCOMPARE(finder->Grid()->LayoutId(), 1229);
            finder->HandmanBox()->SelectId(1);
            finder->QueryButton()->click();
            QCOMPARE(finder->Result()->RecordCount(), 1);
            seen = true;
            finder->OpenButton()->click();
        });
        f->FindBill();
        QVERIFY(seen);
        QCOMPARE(f->Current().SupplierId, 1);

        // "调出单据": the arrival of the current line.
        f->Lines()->DataSet()->First();
        // Opens the arrival of the current line, AR1 with Id 1.
        f->OpenArrival();
        auto *arrival = inqui::VisibleWindow<TBuyBillFrm>();
        QVERIFY(arrival);
        QCOMPARE(arrival->Current().Id, 1);
        arrival->close();

        // A line whose arrival is gone says so and opens nothing.
        Exec(S("delete from buydl where MastId=1"));
        Exec(S("delete from buy where Id=1"));
        // Reloads so the line no longer finds its arrival; the message names Id 1.
        QVERIFY(f->OpenBill(f->Current().Id));
        sink->Clear();
        f->OpenArrival();
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起,找不到单据(1),请刷新检查.\t")});
    }

    // The default template of 1005 prints the payment's values and lines.
    void defaultTemplatePrintsValuesAndLines()
    {
        TPayBillFrm f;
        // The loaded payment carries init's values: supplier 1, and AR1 with 600 paid and 50
        // discount.
        QVERIFY(f.OpenBill(0));
        // Returns the id of layout 1005's template, creating it from TPayBillFrm::DefaultTemplate
        // when needed.
        const int id = EnsureDefaultTemplate(1005, DefaultTemplateTitle, [] { return TPayBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        for (const auto &value : TPaymentSet::PrintValues(f.Current()))
            rep.AddVar(value.first, value.second);
        // The template reads the lines under the name "d0".
        rep.AddDataSet(S("d0"), f.Lines()->DataSet());
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        // Any render error fails the test and is shown in full.
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QString all = pages.first().Texts().join(u'|');
        for (const QString &t : {S("采购付款"), S("东方钢材"), S("AR1"), S("600.00"), S("50.00"), S("本次结算"),
                                 S("工行基本户"), S("增加")})
            QVERIFY2(all.contains(t), qPrintable(t + S(" in ") + all));
    }

    void pickerOpensTheArrivalAndNewPaymentForSupplier()
    {
        // A visible window for the new editor to open near.
        QWidget near;
        near.setGeometry(200, 150, 400, 300);
        near.show();
        // Opens a new payment already set to supplier 2, so the picker offers only AR4.
        OpenNewPayment(2, &near);
        auto *f = inqui::VisibleWindow<TPayBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->State(), TBillEditorFrm::bsNew);
        QCOMPARE(f->SupplierBox()->SelectedId(), 2);
        f->AddLines();
        QCOMPARE(offered(f->Picker()), QStringList{S("AR4=80")});
        QCOMPARE(f->Picker()->OpenArrivalAction()->text(), S("调出单据"));
        // The picker's action opens the arrival of its current row, Id 4.
        f->Picker()->OpenArrivalAction()->trigger();
        auto *arrival = inqui::VisibleWindow<TBuyBillFrm>();
        QVERIFY(arrival);
        QCOMPARE(arrival->Current().Id, 4);

        // Without right 1024 no window opens.
        arrival->close();
        f->close();
        inqui::CloseTopLevels();
        // Without right 1024, OpenNewPayment may throw; catching it lets the checks run, and the
        // message names the right.
        LogIn(S("li"), S(",1026,"));
        try {
            OpenNewPayment(1, &near);
        } catch (...) {
        }
        QVERIFY(!inqui::VisibleWindow<TPayBillFrm>());
        QCOMPARE(sink->Last(), S("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1024).\t"));
    }
};

XIANGBO_TEST(TestPayEditor);
#include "tst_payeditor.moc"
