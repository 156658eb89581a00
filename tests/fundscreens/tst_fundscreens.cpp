// The fund summary and the ageing screens: the timing line, footer sums
// over the suppliers, the supplier text, and "查阅明细" (menu or double
// click) opening the statement of the row's supplier for the period shown.
#include "fund/FundFixtures.h"
#include "inquiryscreens/InquiryScreenFixture.h"

#include "data/Field.h"
#include "master/ui/UisComboBox.h"
#include "payables/statements/PayAgeing.h"
#include "payables/statements/ShldoutBook.h"
#include "payables/statements/ShldoutFundSet.h"
#include "payables/statements/ui/PayAgeingFrm.h"
#include "payables/statements/ui/ShldoutBookFrm.h"
#include "payables/statements/ui/ShldoutFundFrm.h"
#include "payables/ui/PayablesScreens.h"
#include "print/Rep.h"
#include "print/ui/ReporterFrm.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QRegularExpression>
#include <QtTest>

using namespace fundfix;

namespace
{

double footer(TzqDBGrid *grid, const TField *field)
{
    return QString(grid->FooterText(grid->FindColumn(field))).remove(u',').toDouble();
}

// Supplier Ids in the dataset's row order, which the tests compare as whole lists.
QList<int> suppliersShown(TMemDataSet *ds)
{
    QList<int> out;
    const int index = ds->FieldByName(S("SupplierId"))->Index();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VariantToInt(ds->ValueAt(r, index));
    return out;
}

// Only fills in the period; nothing runs until Query. statementOfTheRowsSupplier relies on this to
// type a period without running it.
void setPeriod(TBillConditions *c, const QDate &from, const QDate &to)
{
    c->BeginDate()->SetAsDate(Day(from));
    c->EndDate()->SetAsDate(Day(to));
}

// Double-clicks the grid's row Row.
void doubleClickRow(TzqDBGrid *grid, int row)
{
    // The row is scrolled into view before its rectangle is taken. A single click comes first
    // because mouseDClick sends only the double-click event, not the press and release that come
    // before it.
    const QModelIndex index = grid->model()->index(row, 1);
    grid->scrollTo(index);
    const QRect rect = grid->visualRect(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// The print chooser's group and the texts of the first style's pages.
TModalAnswer capturePrint(int &group, QStringList &texts, QStringList &errors)
{
    // Answers the print chooser when the print action opens it: records its group, renders the
    // selected template with the chooser's reporter, and collects the page texts and render
    // errors. Callers keep the returned object in a block around the trigger.
    return AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
        group = chooser.GroupId();
        TRep *rep = chooser.Reper();
        rep->LoadTemplate(chooser.SelectedId());
        for (const auto &page : rep->Render())
            texts << page.Texts();
        errors = rep->RenderErrors();
    });
}

} // namespace

class TestFundScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Kept from Install so the statement test can check that nothing was reported.
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        InsertMasterRows();
        // The LookId texts are what the supplier field matches; summaryFooterAndTiming types
        // supplier 3's NJ. Supplier 2 gets no documents.
        master::AddSupplier(S("西部五金"), 2, {{S("LookId"), S("XBWJ")}});
        master::AddSupplier(S("南京五金"), 3, {{S("LookId"), S("NJ")}});
        LogIn(S("sa"), S(",1029,"));
        // Supplier 1 owes 1000 + 20 - 600 - 50 = 370, supplier 3 800 - 300
        // = 500, supplier 2 nothing.
        AddArrival(1, QDate(2026, 2, 25), {600, 400});
        // In the March summary, payment 600 and discount 50 count together as 650 paid in the
        // period.
        AddPayment(1, QDate(2026, 3, 5), {600, 50, {}, {}});
        AddOther(1, QDate(2026, 3, 6), 20);
        // Supplier 3's arrival and prepayment both fall in March, so they are period movements in
        // the March summary, not opening balance.
        AddArrival(3, QDate(2026, 3, 4), {800});
        AddPayment(3, QDate(2026, 3, 9), {{}, {}, 300, {}});
    }
    // Closes the windows the screens opened and undoes Mall's registrations and the login, all
    // before the database is dropped.
    void cleanup()
    {
        inqui::CloseTopLevels();
        Mall.Clear();
        CurOperator.Clear();
        db.reset();
    }

    void summaryFooterAndTiming()
    {
        TShldoutFundFrm f;
        f.show();
        QCOMPARE(f.windowTitle(), S("应付款汇总"));
        QCOMPARE(f.Grid()->LayoutId(), 1228);
        // This month up to today by default.
        const QDate today = QDate::currentDate();
        QCOMPARE(f.ConditionControls()->BeginDate()->AsDate().toDate(), QDate(today.year(), today.month(), 1));
        QCOMPARE(f.ConditionControls()->EndDate()->AsDate().toDate(), today);

        setPeriod(f.ConditionControls(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.Query();
        // The timing line shows the seconds with six decimals.
        QVERIFY2(QRegularExpression(S("^用时 \\d+\\.\\d{6} 秒$")).match(f.StatusLabel()->text()).hasMatch(),
                 qPrintable(f.StatusLabel()->text()));
        TShldoutFundSet *s = f.Set();
        // Supplier 2 is listed even though it has no documents.
        QCOMPARE(suppliersShown(s->DataSet()), (QList<int>{1, 2, 3}));
        QVERIFY(f.Grid()->FooterVisible());
        // The opening 1000 is supplier 1's February arrival. In March, 800 + 20 = 820 came in, 600
        // + 50 = 650 was paid and 300 was prepaid. With no invoices, all of 1000 + 800 = 1800 is
        // 未开 at the end, and the balance is 370 + 500 = 870.
        QCOMPARE(footer(f.Grid(), s->ShldoutFundAFld), 1000.0);
        QCOMPARE(footer(f.Grid(), s->ShldoutFund1Fld), 820.0);
        QCOMPARE(footer(f.Grid(), s->PayFund1Fld), 650.0);
        QCOMPARE(footer(f.Grid(), s->PreoutFund1Fld), 300.0);
        QCOMPARE(footer(f.Grid(), s->UinvFundZFld), 1800.0);
        QCOMPARE(footer(f.Grid(), s->BalanceFundFld), 870.0);

        // The supplier text, and the department: supplier 3's documents
        // are all of department 1.
        f.SupplierEdit()->setText(S("NJ"));
        f.Query();
        QCOMPARE(suppliersShown(s->DataSet()), QList<int>{3});
        QCOMPARE(footer(f.Grid(), s->BalanceFundFld), 500.0);
        // Department 2 has none of supplier 3's documents, so the footer balance drops to 0.
        static_cast<TComboBox *>(f.ConditionControls()->Control(S("部门")))->SelectId(2);
        f.Query();
        QCOMPARE(footer(f.Grid(), s->BalanceFundFld), 0.0);
        // Runs only when the environment variable gives a path prefix. After Reset the period is
        // set again, and the wait lets the grid paint before the grab.
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_FUND_PNG"); !keep.isEmpty()) {
            f.Reset();
            setPeriod(f.ConditionControls(), QDate(2026, 3, 1), QDate(2026, 3, 31));
            f.Query();
            QTest::qWait(200);
            f.grab().save(keep + S("-summary.png"));
        }
    }

    // "查阅明细" from the menu and by double click: the statement of the
    // row's supplier for the period the rows were computed for.
    void statementOfTheRowsSupplier()
    {
        // Registers the payables screens with Mall so that 查阅明细 can open the statement.
        RegisterPayablesScreens(Mall);
        TShldoutFundFrm f;
        f.show();
        setPeriod(f.ConditionControls(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.Query();
        // The statement must use March, the period the rows were computed for, not these January
        // dates.
        setPeriod(f.ConditionControls(), QDate(2026, 1, 1), QDate(2026, 1, 31)); // typed, not run

        // Makes supplier 3 the current row; the menu action opens that row's statement.
        QVERIFY(f.Set()->DataSet()->Locate(S("SupplierId"), 3));
        f.MenuAction(S("查阅明细"))->trigger();
        auto *book = inqui::VisibleWindow<TShldoutBookFrm>();
        QVERIFY(book);
        QCOMPARE(book->ShownSupplier(), 3);
        QCOMPARE(book->ConditionControls()->BeginDate()->AsDate().toDate(), QDate(2026, 3, 1));
        TShldoutBook *rows = book->Book();
        QCOMPARE(rows->DataSet()->RecordCount(), 3); // opening, arrival, prepayment
        rows->DataSet()->Last();
        // The statement ends at 800 - 300 = 500.
        QCOMPARE(rows->BalanceFundFld->AsFloat(), 500.0);
        // Deleted so that the next VisibleWindow lookup finds the window the double click opens.
        delete book;

        // Row 0 is supplier 1, since the rows are 1, 2, 3; its statement ends at 370.
        doubleClickRow(f.Grid(), 0);
        book = inqui::VisibleWindow<TShldoutBookFrm>();
        QVERIFY(book);
        QCOMPARE(book->ShownSupplier(), 1);
        book->Book()->DataSet()->Last();
        QCOMPARE(book->Book()->BalanceFundFld->AsFloat(), 370.0);
        QVERIFY(sink->Messages.isEmpty());
    }

    void ageingFooterAndStatement()
    {
        RegisterPayablesScreens(Mall);
        Mall.ShowPayAgeing(nullptr);
        auto *f = inqui::VisibleWindow<TPayAgeingFrm>();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), S("账龄分析"));
        QCOMPARE(f->Grid()->LayoutId(), 1231);
        auto *day = static_cast<TzqDateTimePicker *>(f->ConditionControls()->Control(S("截止日期")));
        // The day defaults to the real current date.
        QCOMPARE(day->AsDate().toDate(), QDate::currentDate());
        day->SetAsDate(Day(QDate(2026, 4, 30)));
        f->Query();
        TPayAgeing *s = f->Set();
        // Supplier 1: 350 of the 1000 of 25 February (64 days) after 650
        // paid, 20 of 6 March (55 days); supplier 3: 500 of the 800 of 4
        // March (57 days).
        QCOMPARE(suppliersShown(s->DataSet()), (QList<int>{1, 3}));
        QVERIFY(f->Grid()->FooterVisible());
        // Fund60Fld is the 31-60 column (20 + 500) and Fund90Fld the 61-90 column (350).
        QCOMPARE(footer(f->Grid(), s->Fund60Fld), 520.0);
        QCOMPARE(footer(f->Grid(), s->Fund90Fld), 350.0);
        QCOMPARE(footer(f->Grid(), s->TotalFundFld), 870.0);
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_FUND_PNG"); !keep.isEmpty()) {
            QTest::qWait(200);
            f->grab().save(keep + S("-ageing.png"));
        }

        // Row 1 is supplier 3; its statement runs to the ageing's day, 30 April.
        doubleClickRow(f->Grid(), 1);
        auto *book = inqui::VisibleWindow<TShldoutBookFrm>();
        QVERIFY(book);
        QCOMPARE(book->ShownSupplier(), 3);
        QCOMPARE(book->ConditionControls()->EndDate()->AsDate().toDate(), QDate(2026, 4, 30));
        book->Book()->DataSet()->Last();
        QCOMPARE(book->Book()->BalanceFundFld->AsFloat(), 500.0);
    }

    // Both print the rows shown with their conditions, each in its own
    // template group; a three-part title prints in its three rows.
    void printing()
    {
        TShldoutFundFrm summary;
        setPeriod(summary.ConditionControls(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        summary.Query();
        int group = 0;
        QStringList texts, errors;
        {
            // The answer has to exist before the trigger opens the chooser, and it goes away at
            // the end of the block.
            auto answer = capturePrint(group, texts, errors);
            summary.MenuAction(S("打印"))->trigger();
        }
        // The summary and the ageing print from different template groups, checked here by number.
        QCOMPARE(group, 1011);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QString all = texts.join(u'|');
        for (const char *text : {"应付款汇总", "结余", "南京五金", "370.00"})
            QVERIFY2(texts.contains(S(text)), qPrintable(S(text) + S(" not in ") + all));
        // Titles in rows print in the same rows, top first, as on the screen;
        // a column no row fills (no invoice in the period) is left out.
        for (const char *rows : {"|应付款|期初|", "|发票|未开|期末|"})
            QVERIFY2(all.contains(S(rows)), qPrintable(S(rows) + S(" not in ") + all));
        // No line was invoiced, so the 已开 closing column is empty and is not printed.
        QVERIFY2(!all.contains(S("|发票|已开|期末|")), qPrintable(all));
        QVERIFY2(all.contains(S("时间段: 2026-03-01")), qPrintable(all));

        TPayAgeingFrm ageing;
        static_cast<TzqDateTimePicker *>(ageing.ConditionControls()->Control(S("截止日期")))
            ->SetAsDate(Day(QDate(2026, 4, 30)));
        ageing.Query();
        texts.clear();
        {
            auto answer = capturePrint(group, texts, errors);
            ageing.MenuAction(S("打印"))->trigger();
        }
        QCOMPARE(group, 1073);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        all = texts.join(u'|');
        for (const char *text : {"账龄分析", "31-60天", "合计", "东方钢材", "350.00"})
            QVERIFY2(texts.contains(S(text)), qPrintable(S(text) + S(" not in ") + all));
        // The oldest debt on 30 April is supplier 1's of 25 February, at 64 days, so 90天以上 is
        // empty and left out.
        QVERIFY2(!texts.contains(S("90天以上")), qPrintable(all)); // nothing that old: left out
        QVERIFY2(all.contains(S("截止日期: 2026-04-30")), qPrintable(all));
    }
};

XIANGBO_TEST(TestFundScreens);
#include "tst_fundscreens.moc"
