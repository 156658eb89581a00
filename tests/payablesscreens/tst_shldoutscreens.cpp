// The other-payables editor end to end, and the payables statement screen:
// "生成发票单" with no, one and several selected ledger rows (already
// invoiced ones and rows that are no arrival lines dropped) and twice over
// the same rows, "查看发票信息",
// and the statement opened for a supplier and run at once.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "payables/ShldoutFixtures.h"

#include "master/ui/UisComboBox.h"
#include "payables/invoice/ui/InvBillFrm.h"
#include "payables/otherpayables/ui/ShldoutBillFrm.h"
#include "payables/otherpayables/ui/ShldoutFinderFrm.h"
#include "payables/otherpayables/ui/ShldoutScreens.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutBookdl.h"
#include "payables/statements/ui/ShldoutBookFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace shldoutfix;

namespace {

// Gathers the visible top-level windows of type T, so a window that is closed or hidden is not
// counted.
template <class T>
QList<T *> openWindows()
{
    QList<T *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            out << t;
    return out;
}

// Selects exactly the grid rows at the given positions.
void selectRows(TShldoutBookFrm &f, const QList<int> &rows)
{
    TzqDBGrid *grid = f.Grid();
    // The old selection is cleared first, so an empty list leaves nothing selected.
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// Every test gets a fresh database and sink in init, and cleanup closes all windows, so window
// counts and messages start from nothing in each test.
class TestShldoutScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;

  private slots:
    // The screens are registered once for the whole run, not once for each test.
    void initTestCase() { RegisterPayablesScreens(Mall); }
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        LogIn(S("sa"), S(",1023,1025,1029,1066,1067,"));
        inqui::InsertScreenMasterRows();
        AddItems();
    }
    void cleanup()
    {
        // OnCreated is static, so without this reset the hook would drive finders opened by later
        // tests.
        TShldoutFinderFrm::OnCreated = nullptr;
        inqui::CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void editorEndToEnd()
    {
        TShldoutBillFrm f;
        // With id 0 nothing is loaded and the editor stays closed.
        f.OpenBill(0);
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
        // A document without lines: no grid, no line buttons.
        QVERIFY(f.Grid()->isHidden());
        f.NewBill();
        QCOMPARE(f.windowTitle(), S("其他应付 - 新建"));
        QCOMPARE(f.SignBox()->currentText(), S("增加"));

        // Required, in order: direction, partner, item, amount, handler.
        f.SignBox()->setCurrentIndex(-1);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: 方向, 单位, 项目, 金额, 经手人")});
        f.SignBox()->SetValue(-1);
        f.SupplierBox()->SelectId(2);
        f.ItemBox()->SelectId(2);
        f.HandmanBox()->SelectId(1);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        // With direction, partner, item and handler filled, only the amount is still reported.
        QCOMPARE(sink->Messages, QStringList{S("\r\n必须填写以下项目: 金额")});
        f.FundEdit()->setText(S("120.5"));
        f.DeptBox()->SelectId(1);
        f.NoteEdit()->setText(S("质量罚款"));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.windowTitle(), S("其他应付 - 浏览"));
        QVERIFY(f.Current().Code.startsWith(S("YF")));
        // After saving, the amount is shown with two decimals: 120.5 becomes 120.50.
        QCOMPARE(f.FundEdit()->text(), S("120.50"));
        RShldout stored;
        stored.Id = f.Current().Id;
        QVERIFY(TShldoutSet::LoadBill(stored));
        QCOMPARE(stored.SupplierName, S("南方五金"));
        QCOMPARE(stored.ItemName, S("罚款"));
        // SetValue(-1) above is saved as Sign -1; the print test shows that -1 prints as "减少".
        QCOMPARE(stored.Sign, -1);
        QCOMPARE(VariantToDouble(stored.Fund), 120.5);
        QCOMPARE(stored.HandmanId, 1);
        QCOMPARE(stored.DeptId, 1);
        QCOMPARE(stored.Note, S("质量罚款"));
        // Billman is the operator who was logged in when the document was first saved.
        QCOMPARE(stored.Billman, S("sa"));

        // Another operator changes it; deleting stays with its maker.
        LogIn(S("li"), S(",1023,1025,"));
        f.FundEdit()->setText(S("99"));
        // Typing into a saved document moves the editor to bsModified, and saving as li succeeds
        // while deleting does not.
        QCOMPARE(f.State(), TBillEditorFrm::bsModified);
        QVERIFY(f.SaveBill());
        QCOMPARE(VariantToDouble(Scalar(S("select Fund from shouldout"))), 99.0);
        sink->Clear();
        f.DeleteBill();
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起, 您不是该单据的编制人,不允许删除.\t")});
        QCOMPARE(Count(S("select count(*) from shouldout")), 1);

        // Its maker deletes it after the confirmation.
        LogIn(S("sa"), S(",1023,1025,"));
        // The answer true confirms the deletion prompt; the document is then removed and the
        // editor closes.
        sink->Answers = {true};
        f.DeleteBill();
        QCOMPARE(Count(S("select count(*) from shouldout")), 0);
        QCOMPARE(f.State(), TBillEditorFrm::bsClosed);
    }

    // Template 1006 prints the document's values; it has no lines.
    void defaultTemplatePrintsTheValues()
    {
        // The supplier's Tel is set so that the SupplierTel print value can be checked below.
        Exec(S("update supplier set Tel='021-7' where Id=2"));
        RShldout s;
        s.Id = SavedShldout(NewShldout(2, QDate(2026, 3, 4), 88.5, -1, 2)).Id;
        QVERIFY(TShldoutSet::LoadBill(s));
        // EnsureDefaultTemplate gives the id of template 1006, building it from the lambda when it
        // does not exist.
        const int id = EnsureDefaultTemplate(1006, DefaultTemplateTitle, [] { return TShldoutBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        for (const auto &value : TShldoutSet::PrintValues(s))
            rep.AddVar(value.first, value.second);
        TShldoutBillFrm f;
        // The document has no lines, so an empty editor's line dataset fills the d0 slot that the
        // template expects.
        rep.AddDataSet(S("d0"), f.Lines()->DataSet());
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QString all = pages.first().Texts().join(u'|');
        for (const QString &t : {S("其他应付"), s.Code, S("南方五金"), S("罚款"), S("88.50"), S("减少"), S("王采购"),
                                 S("杂费")})
            QVERIFY2(all.contains(t), qPrintable(t + S(" in ") + all));
        const QList<QPair<QString, QString>> values = TShldoutSet::PrintValues(s);
        // PrintValues gives 19 name and value pairs for this document.
        QCOMPARE(values.size(), 19);
        QVERIFY(values.contains(qMakePair(S("SupplierTel"), S("021-7"))));
    }

    void finderOpensTheChosenDocument()
    {
        SavedShldout(NewShldout(1, QDate(2026, 3, 4), 10.0));
        const RShldout second = SavedShldout(NewShldout(2, QDate(2026, 3, 5), 20.0, 1, 2));
        TShldoutBillFrm f;
        f.OpenBill(0);
        int found = -1;
        // The hook's actions are queued on a zero-delay timer, so they run after the finder is
        // created. Because found is already 1 when FindBill returns, they run while FindBill is
        // still active.
        TShldoutFinderFrm::OnCreated = [&found](TShldoutFinderFrm *finder) {
            QTimer::singleShot(0, finder, [finder, &found] {
                finder->SupplierBox()->SelectId(2);
                finder->QueryButton()->click();
                // Only the second document belongs to supplier 2, so the query finds one.
                found = finder->Result()->RecordCount();
                finder->OpenButton()->click();
            });
        };
        f.FindBill();
        QCOMPARE(found, 1);
        QCOMPARE(f.Current().Id, second.Id);
        QCOMPARE(f.ItemBox()->currentText(), S("罚款"));
        QCOMPARE(f.windowTitle(), S("其他应付 - 浏览"));
    }

    // Ledger rows: opening, AR1 line 1, AR1 line 2, AR2 line 1 (invoiced),
    // FK1.
    void makeInvoiceFromSelectedRows()
    {
        // Arrival returns the ids of its lines in order; the amounts are quantity times price,
        // here 2×10=20 and 3×10=30.
        const QList<int> a1 = Arrival(1, 1, QDate(2026, 3, 2), {{1, 2, 10.0}, {2, 3, 10.0}});
        const QList<int> a2 = Arrival(2, 1, QDate(2026, 3, 3), {{3, 4, 5.0}});
        // The invoice covers a2's only line, which makes ledger row 3 an invoiced row.
        Invoice(1, 1, QDate(2026, 3, 4), {a2[0]});
        Payment(1, 1, QDate(2026, 3, 5), {10.0, {}, {}, {}});
        TShldoutBookFrm f;
        f.SetReport(TShldoutBookFrm::Ledger);
        QCOMPARE(f.Grid()->LayoutId(), 1259);
        f.SetConditions(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.Query();
        // Five rows: the opening balance, three arrival lines and the payment.
        QCOMPARE(f.Bookdl()->DataSet()->RecordCount(), 5);
        // A screenshot is saved only when the variable is set; it changes no assertion.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_SHLDOUT_PNG"); !keep.isEmpty()) {
            f.resize(1300, 520);
            f.grab().save(keep + S("-ledger.png"));
        }
        QVERIFY2(f.StatusLabel()->text().startsWith(S("用时 ")) && f.StatusLabel()->text().endsWith(S(" 秒")),
                 qPrintable(f.StatusLabel()->text()));

        // None selected.
        selectRows(f, {});
        sink->Clear();
        f.MakeInvoice();
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现您没有选择任何记录, 请选择相关记录再操作.\t")});

        // One: asked first; cancel stops.
        const QString one = S("\r\n发现您只选择了一条记录, 系统支持多条记录合并生成发票单\t\r\n\r\n确定,这张发票只有一条货物记录"
                              "\r\n取消,选择更多的记录,提示您按住Ctrl键再单击记录\r\n");
        // Row 2 is AR1's second line, so the invoice made from it must reference a1[1].
        selectRows(f, {2});
        sink->Clear();
        // Answering false cancels, and no invoice editor opens.
        sink->Answers = {false};
        f.MakeInvoice();
        QCOMPARE(sink->Messages, QStringList{one});
        QVERIFY(openWindows<TbuInvBillFrm>().isEmpty());
        sink->Clear();
        sink->Answers = {true};
        f.MakeInvoice();
        QCOMPARE(sink->Messages, QStringList{one});
        QList<TbuInvBillFrm *> made = openWindows<TbuInvBillFrm>();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0]->windowTitle(), S("发票 - 新建"));
        QCOMPARE(made[0]->Current().Id, 0);
        QCOMPARE(made[0]->Lines()->DataSet()->RecordCount(), 1);
        QCOMPARE(made[0]->Lines()->AsDatas()[0].BuydlId, a1[1]);
        QCOMPARE(made[0]->SupplierBox()->SelectedId(), 1);
        made[0]->close();
        made[0]->deleteLater();
        // Posted deferred deletes are run at once, so the closed editor is really gone before
        // openWindows looks again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Several, with the opening row, the invoiced line and the payment.
        selectRows(f, {0, 1, 2, 3, 4});
        sink->Clear();
        f.MakeInvoice();
        // The opening row, the invoiced row 3 and the payment row 4 are dropped; that is 3. Rows 1
        // and 2 stay in grid order.
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现有 3 条记录已经或不需要生成发票, 我们已将其消除\t")});
        made = openWindows<TbuInvBillFrm>();
        QCOMPARE(made.size(), 1);
        const RInvdls lines = made[0]->Lines()->AsDatas();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].BuydlId, a1[0]);
        QCOMPARE(lines[1].BuydlId, a1[1]);
        made[0]->close();
        made[0]->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Only rows that need none.
        selectRows(f, {0, 3});
        sink->Clear();
        f.MakeInvoice();
        // When every selected row is dropped, no editor opens and the message carries the number
        // selected, here 2.
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现全部的2条记录均已生成或不需要生成发票, 请重新选择\t")});
        QVERIFY(openWindows<TbuInvBillFrm>().isEmpty());
    }

    // "生成发票单" twice over the same rows: once the first invoice is saved
    // the ledger shows its rows invoiced, so the command makes nothing more;
    // an editor made from the same rows before that save cannot save them
    // again. The invoice counts the return negative.
    void makeInvoiceTwiceOverTheSameRows()
    {
        // Ledger rows: opening, two arrival lines, and the return line, which makes 4.
        Arrival(1, 1, QDate(2026, 3, 2), {{1, 2, 10.0}, {2, 3, 10.0}});
        Arrival(2, 1, QDate(2026, 3, 3), {{3, 4, 5.0}}, 2); // a return of 20
        TShldoutBookFrm f;
        f.SetReport(TShldoutBookFrm::Ledger);
        f.SetConditions(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.Query();
        QCOMPARE(f.Bookdl()->DataSet()->RecordCount(), 4);
        // Rows 1 to 3 are the three arrival lines; row 0, the opening, is left out.
        const QList<int> rows{1, 2, 3};
        selectRows(f, rows);
        f.MakeInvoice();
        QCOMPARE(openWindows<TbuInvBillFrm>().size(), 1);
        TbuInvBillFrm *first = openWindows<TbuInvBillFrm>()[0];
        // The same rows are selected again so the second command works on exactly the rows of the
        // first.
        selectRows(f, rows);
        f.MakeInvoice();
        QList<TbuInvBillFrm *> made = openWindows<TbuInvBillFrm>();
        QCOMPARE(made.size(), 2);
        // topLevelWidgets gives no fixed order, so the second editor is whichever one is not the
        // first.
        TbuInvBillFrm *second = made[0] == first ? made[1] : made[0];
        for (TbuInvBillFrm *editor : {first, second}) {
            QCOMPARE(editor->Lines()->DataSet()->RecordCount(), 3);
            // A handler is set in both editors so that saving is refused only over the lines
            // already invoiced.
            editor->HandmanBox()->SelectId(1);
        }

        first->InvNoEdit()->setText(S("00000001"));
        sink->Clear();
        QVERIFY(first->SaveBill());
        QCOMPARE(first->TotalEdit()->text(), S("30.00")); // 20 + 30 - 20
        // The ledger read again: every arrival line now carries the invoice.
        QCOMPARE(f.Bookdl()->DataSet()->RecordCount(), 4);
        for (int r : rows)
            QCOMPARE(f.Bookdl()->DataSet()->ValueAt(r, f.Bookdl()->InvNoFld->Index()).toString(), S("00000001"));
        selectRows(f, rows);
        f.MakeInvoice();
        // All three rows now count as invoiced, so nothing opens and only the two earlier editors
        // remain.
        QCOMPARE(sink->Messages, QStringList{S("\r\n发现全部的3条记录均已生成或不需要生成发票, 请重新选择\t")});
        QCOMPARE(openWindows<TbuInvBillFrm>().size(), 2);

        second->InvNoEdit()->setText(S("00000002"));
        sink->Clear();
        // The second save is refused with one line per detail row, each naming the first invoice's
        // code. The editor stays new, and the database keeps one invoice with 3 lines.
        QVERIFY(!second->SaveBill());
        const QString code = first->Current().Code;
        QString refused = S("\r\n对不起,保存操作失败,返回的提示如下:\r\n\r\n");
        for (int line = 1; line <= 3; ++line)
            refused += S("\r\n明细第 %1 行: 发票单%2已引用此到货记录, 不能重复开票.").arg(line).arg(code);
        QCOMPARE(sink->Messages, QStringList{refused});
        QCOMPARE(second->State(), TBillEditorFrm::bsNew);
        QCOMPARE(Count(S("select count(*) from buinvfrm")), 1);
        QCOMPARE(Count(S("select count(*) from buinvfrmdl")), 3);
    }

    void showInvoiceOfARow()
    {
        const QList<int> a1 = Arrival(1, 1, QDate(2026, 3, 2), {{1, 2, 10.0}, {2, 3, 10.0}});
        Invoice(5, 1, QDate(2026, 3, 4), {a1[1]});
        TShldoutBookFrm f;
        f.SetReport(TShldoutBookFrm::Ledger);
        f.SetConditions(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.Query();
        // Row 1 is a1[0], which has no invoice, so a message is shown; row 2 is a1[1], covered by
        // invoice 5.
        f.Bookdl()->DataSet()->SetRecNo(1);
        sink->Clear();
        f.ShowInvoice();
        QCOMPARE(sink->Messages, QStringList{S("\r\n对不起,没有发票信息可供查询.\t")});
        QVERIFY(openWindows<TbuInvBillFrm>().isEmpty());
        f.Bookdl()->DataSet()->SetRecNo(2);
        f.ShowInvoice();
        const QList<TbuInvBillFrm *> shown = openWindows<TbuInvBillFrm>();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0]->Current().Id, 5);
    }

    // The statement for a supplier run at once; "调出单据" opens a row's
    // document through the facade, "应付" a new one for the supplier.
    void statementOpenedForASupplier()
    {
        Arrival(1, 2, QDate(2026, 3, 2), {{1, 2, 10.0}});
        const RShldout s = SavedShldout(NewShldout(2, QDate(2026, 3, 4), 5.0));
        // OpenStatement opens the statement for supplier 2 and runs it at once, so the rows are
        // there with no Query call.
        OpenStatement(2, QDate(2026, 3, 1), QDate(2026, 3, 31), nullptr);
        const QList<TShldoutBookFrm *> frms = openWindows<TShldoutBookFrm>();
        QCOMPARE(frms.size(), 1);
        TShldoutBookFrm &f = *frms[0];
        QCOMPARE(f.windowTitle(), S("应付账"));
        QCOMPARE(f.Report(), TShldoutBookFrm::Statement);
        QCOMPARE(f.Grid()->LayoutId(), 1227);
        TMemDataSet *rows = f.Book()->DataSet();
        // Three rows: the opening, the arrival of 2×10=20 and the document of 5. The last balance,
        // 20+5=25, shows that the default direction adds to what is owed.
        QCOMPARE(rows->RecordCount(), 3);
        QCOMPARE(VariantToDouble(rows->ValueAt(2, f.Book()->BalanceFundFld->Index())), 25.0);
        QCOMPARE(f.Grid()->FooterText(f.Grid()->FindColumn(S("InFund"))), S("25.00"));
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_SHLDOUT_PNG"); !keep.isEmpty()) {
            f.resize(1100, 520);
            f.grab().save(keep + S("-statement.png"));
        }

        // The opening row has no document, so OpenRowBill opens nothing; row 2 opens the saved
        // document.
        rows->SetRecNo(0);
        f.OpenRowBill();
        QVERIFY(openWindows<TShldoutBillFrm>().isEmpty());
        rows->SetRecNo(2);
        f.OpenRowBill();
        QList<TShldoutBillFrm *> editors = openWindows<TShldoutBillFrm>();
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors[0]->Current().Id, s.Id);
        editors[0]->close();

        // NewShldout opens a new document with the statement's supplier already chosen.
        f.NewShldout();
        editors = openWindows<TShldoutBillFrm>();
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors[0]->State(), TBillEditorFrm::bsNew);
        QCOMPARE(editors[0]->SupplierBox()->SelectedId(), 2);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_SHLDOUT_PNG"); !keep.isEmpty())
            editors[0]->grab().save(keep + S("-editor.png"));

        // "付款": a new payment to the statement's supplier.
        LogIn(S("sa"), S(",1023,1024,1025,1026,1029,"));
        f.NewPayment();
        QWidget *payment = nullptr;
        // The payment window is found by its title; if several match, the last one is kept.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == S("采购付款 - 新建"))
                payment = w;
        QVERIFY(payment);
        const QList<TComboBox *> boxes = payment->findChildren<TComboBox *>();
        // Some combo box on the payment window must have supplier 2 selected and show its name.
        QVERIFY(std::any_of(boxes.begin(), boxes.end(),
                            [](TComboBox *b) { return b->SelectedId() == 2 && b->currentText() == S("南方五金"); }));
    }
};

XIANGBO_TEST(TestShldoutScreens);
#include "tst_shldoutscreens.moc"
