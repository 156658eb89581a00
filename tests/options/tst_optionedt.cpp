/*
 * Exercises the options dialog TOptionEdtFrm against a new test database for each test: its page
 * order and texts, the decimal places and the formats made from them, the invoice-match limits,
 * the pick lists and the label captions. Each test builds the form and changes widgets through its
 * accessors. It then presses OK or Cancel and reads the stored values back through TKeyValue,
 * TInvMatchRules, TPickList and TLabels. This checks that edits stay in the form until OK and that
 * Cancel writes nothing. The last two tests go through ShowOptionsDialog to check the gate on
 * right 1008, with the recording sink catching the refusal message.
 */
#include "session/CommonSettings.h"
#include "session/Operator.h"
#include "app/ui/Application.h"
#include "app/ui/OptionEdtFrm.h"
#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/Labels.h"
#include "data/PickList.h"
#include "payables/invoice/InvMatchRules.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace
{

// The row of a label name in the grid, -1 when it is not listed.
int gridRow(const QTableWidget *grid, const QString &name)
{
    // Scans column 0 and skips rows that have no item there; the first match wins, so a name
    // listed twice gives its upper row.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0) && grid->item(row, 0)->text() == name)
            return row;
    return -1;
}

// Writes a caption into column 1 of the named row. When the row is absent, QVERIFY2 fails the
// running test with the name as its message and returns from this helper before any item is
// touched.
void setCaption(QTableWidget *grid, const QString &name, const QString &caption)
{
    const int row = gridRow(grid, name);
    QVERIFY2(row >= 0, qPrintable(name));
    grid->item(row, 1)->setText(caption);
}

// Reads column 1 of the named row, or gives the marker "<missing>" when gridRow returns -1, so a
// comparison fails with a readable value instead of dereferencing a null item.
QString caption(const QTableWidget *grid, const QString &name)
{
    const int row = gridRow(grid, name);
    return row < 0 ? QStringLiteral("<missing>") : grid->item(row, 1)->text();
}

} // namespace

class TestOptionEdt : public QObject
{
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    // Made in init and destroyed in cleanup, so no test sees rows written by another.
    std::unique_ptr<TTestDatabase> db;

  private slots:
    // Runs before each test. It installs the recording sink, opens a new database, and logs in
    // operator "buyer" with right 1008 alone, the right that opensWithRight1008 needs.
    // LoadCommonSettings comes last so the globals it fills come from the new database.
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("buyer");
        CurOperator.Rights = QStringLiteral(",1008,");
        LoadCommonSettings();
    }
    // The operator is a process-wide global, so it is cleared here as well as in init, before the
    // database goes.
    void cleanup()
    {
        CurOperator.Clear();
        db.reset();
    }

    // The tabs, the restart notice and the ranges of the decimals editors are all checked on a
    // form that is built but never shown.
    void pagesInOrder()
    {
        TOptionEdtFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("选项"));
        // "采购选项" holds the limits of the invoices' match.
        const QStringList expected{QStringLiteral("采购选项"), QStringLiteral("小数位"), QStringLiteral("标签定义"),
                                   QStringLiteral("下拉选项")};
        QStringList pages;
        for (int i = 0; i < frm.Tabs()->count(); ++i)
            pages << frm.Tabs()->tabText(i);
        QCOMPARE(pages, expected);
        QStringList texts;
        for (const QLabel *label : frm.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("部份设置需在下次启动后生效！")));
        QVERIFY(!texts.contains(QStringLiteral("无选项")));
        // The quantity editor tops out at 100 and the price editor starts at 0; the decimals test
        // uses both ends.
        QCOMPARE(frm.QtyDecimalsEdit()->maximum(), 100);
        QCOMPARE(frm.PriceDecimalsEdit()->minimum(), 0);
    }

    // Each row gives the decimal places typed and the formats expected after OK: "0." followed by
    // that many zeros. So 3 becomes "0.000", and 0 leaves the bare "0.".
    void decimalsStoredAndFormatsApplied_data()
    {
        QTest::addColumn<int>("qty");
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("qtyFormat");
        QTest::addColumn<QString>("priceFormat");
        QTest::newRow("three and four") << 3 << 4 << QStringLiteral("0.000") << QStringLiteral("0.0000");
        QTest::newRow("none") << 0 << 0 << QStringLiteral("0.") << QStringLiteral("0.");
        // 100 places, the editor's maximum, gives "0." followed by 100 zeros.
        QTest::newRow("upper bound") << 100 << 1 << QStringLiteral("0.") + QString(100, QLatin1Char('0'))
                                     << QStringLiteral("0.0");
    }
    void decimalsStoredAndFormatsApplied()
    {
        QFETCH(int, qty);
        QFETCH(int, price);
        QFETCH(QString, qtyFormat);
        QFETCH(QString, priceFormat);

        // No data row uses 5 or 6, so the two comparisons after show prove that the editors were
        // filled from the stored keys.
        TKeyValue::SetValue(SettingKey::QtyDecimals, 5);
        TKeyValue::SetValue(SettingKey::PriceDecimals, 6);
        TOptionEdtFrm frm;
        frm.show();
        QCOMPARE(frm.QtyDecimalsEdit()->value(), 5); // read from the table at opening
        QCOMPARE(frm.PriceDecimalsEdit()->value(), 6);
        frm.QtyDecimalsEdit()->setValue(qty);
        frm.PriceDecimalsEdit()->setValue(price);
        // OK stores both keys and also recomputes the global QtyFormat and PriceFormat at once;
        // the last two comparisons read the globals without reloading settings.
        frm.OkButton()->click();

        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(TKeyValue::GetValueDef(SettingKey::QtyDecimals, -1), qty);
        QCOMPARE(TKeyValue::GetValueDef(SettingKey::PriceDecimals, -1), price);
        QCOMPARE(QtyFormat, qtyFormat);
        QCOMPARE(PriceFormat, priceFormat);
    }

    // "采购选项": the invoice match's limits, read at opening and written
    // by "确定" only.
    void invoiceMatchLimitsStored()
    {
        // The limits are stored through TInvMatchRules itself, so the form is checked against the
        // same store it writes to.
        TInvMatchRules before;
        before.Percent = 1.5;
        before.Amount = 20;
        before.Days = 60;
        before.Save();
        TOptionEdtFrm frm;
        frm.show();
        QCOMPARE(frm.MatchPercentEdit()->value(), 1.5);
        QCOMPARE(frm.MatchAmountEdit()->value(), 20.0);
        QCOMPARE(frm.MatchDaysEdit()->value(), 60);
        frm.MatchPercentEdit()->setValue(3);
        // Zero must be stored as a value; before the edit the stored amount was 20.
        frm.MatchAmountEdit()->setValue(0);
        frm.MatchDaysEdit()->setValue(45);
        // Changing the spin boxes alone leaves the stored days at 60 until OK.
        QCOMPARE(TInvMatchRules::Load().Days, 60);
        frm.OkButton()->click();
        const TInvMatchRules after = TInvMatchRules::Load();
        QCOMPARE(after.Percent, 3.0);
        QCOMPARE(after.Amount, 0.0);
        QCOMPARE(after.Days, 45);
    }

    // The pick-list page keeps the text of each list in the form. Text typed for one list survives
    // switching to another and back. OK then writes every edited list, turning the editor's \n
    // line breaks into the stored \r\n separators.
    void pickListEditsSurviveSwitchingLists()
    {
        const QString creditBefore = TPickList::GetList(PickListKey::CreditRatings);
        TOptionEdtFrm frm;
        frm.show();
        // Four lists, with the first selected at opening.
        QCOMPARE(frm.PickListBox()->count(), 4);
        QCOMPARE(frm.PickListBox()->item(0)->text(), QStringLiteral("常用计量单位"));
        QCOMPARE(frm.PickListBox()->item(3)->text(), QStringLiteral("付款方式"));
        QCOMPARE(frm.PickListBox()->currentRow(), 0);
        // One item per line, as stored.
        QCOMPARE(frm.PickListEdit()->toPlainText().split(QLatin1Char('\n')),
                 TPickList::GetList(PickListKey::Units).split(QStringLiteral("\r\n")));

        frm.PickListEdit()->setPlainText(QStringLiteral("个\n打\n卷"));
        // Switching rows must keep the units text inside the form and load the payment methods
        // from the table.
        frm.PickListBox()->setCurrentRow(3);
        QCOMPARE(frm.PickListEdit()->toPlainText().split(QLatin1Char('\n')),
                 TPickList::GetList(PickListKey::PaymentMethods).split(QStringLiteral("\r\n")));
        frm.PickListEdit()->setPlainText(QStringLiteral("现金\n转账"));
        frm.PickListBox()->setCurrentRow(0);
        // Back on row 0, the edited units return, not the stored list.
        QCOMPARE(frm.PickListEdit()->toPlainText(), QStringLiteral("个\n打\n卷"));
        frm.PickListBox()->setCurrentRow(3);
        QCOMPARE(frm.PickListEdit()->toPlainText(), QStringLiteral("现金\n转账"));

        // Nothing is written before OK.
        QVERIFY(TPickList::GetList(PickListKey::Units) != QStringLiteral("个\r\n打\r\n卷"));
        // OK writes both edited lists, even though the units list is no longer the one shown.
        frm.OkButton()->click();
        QCOMPARE(TPickList::GetList(PickListKey::Units), QStringLiteral("个\r\n打\r\n卷"));
        QCOMPARE(TPickList::GetList(PickListKey::PaymentMethods), QStringLiteral("现金\r\n转账"));
        // An untouched list keeps exactly its stored text after OK.
        QCOMPARE(TPickList::GetList(PickListKey::CreditRatings), creditBefore);
    }

    // Text typed into the list on screen is taken by OK with no switch afterwards, so OK must read
    // the current editor and not only the texts held from earlier switches.
    void textOfTheShownListIsSavedWithoutSwitching()
    {
        TOptionEdtFrm frm;
        frm.show();
        frm.PickListBox()->setCurrentRow(2);
        frm.PickListEdit()->setPlainText(QStringLiteral("A级\nB级"));
        frm.OkButton()->click();
        QCOMPARE(TPickList::GetList(PickListKey::CreditRatings), QStringLiteral("A级\r\nB级"));
    }

    void listMissingFromTheTableIsCreated()
    {
        // Deleting the options row with key 1 leaves the list at row 1 with no stored text. It
        // shows empty, and after OK its text must be stored anyway.
        Database->ExecSql(QStringLiteral("delete from options where [Key]=1"));
        TOptionEdtFrm frm;
        frm.show();
        frm.PickListBox()->setCurrentRow(1);
        QCOMPARE(frm.PickListEdit()->toPlainText(), QString());
        frm.PickListEdit()->setPlainText(QStringLiteral("Φ\n±"));
        frm.OkButton()->click();
        QCOMPARE(TPickList::GetList(PickListKey::SpecialCharacters), QStringLiteral("Φ\r\n±"));
    }

    // On a form never shown, the tree already has two nodes with the goods node current. The grid
    // lists that node's 20 names in TLabels::WareLabelNames order, and only the caption column is
    // editable. Selecting the inquiry node refills the grid with its 5 names.
    void labelGridListsTheNodesNames()
    {
        TOptionEdtFrm frm;
        QCOMPARE(frm.LabelTree()->topLevelItemCount(), 2);
        QCOMPARE(frm.LabelTree()->topLevelItem(0)->text(0), QStringLiteral("货品资料"));
        QCOMPARE(frm.LabelTree()->topLevelItem(1)->text(0), QStringLiteral("询价单"));
        QCOMPARE(frm.LabelTree()->currentItem(), frm.LabelTree()->topLevelItem(0));
        QTableWidget *grid = frm.LabelGrid();
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("项目"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("名称"));
        QCOMPARE(grid->rowCount(), 20);
        for (int row = 0; row < grid->rowCount(); ++row) {
            QCOMPARE(grid->item(row, 0)->text(), TLabels::WareLabelNames()[row]);
            QVERIFY(!(grid->item(row, 0)->flags() & Qt::ItemIsEditable));
            QVERIFY(grid->item(row, 1)->flags() & Qt::ItemIsEditable);
        }
        frm.LabelTree()->setCurrentItem(frm.LabelTree()->topLevelItem(1));
        QCOMPARE(grid->rowCount(), 5);
        for (int row = 0; row < grid->rowCount(); ++row)
            QCOMPARE(grid->item(row, 0)->text(), TLabels::InquiryLabelNames()[row]);
    }

    void renamedCaptionShownOnReopening()
    {
        {
            // The inner block destroys this form before the checks, so the reopened form reads the
            // caption from storage and not from a live form.
            TOptionEdtFrm frm;
            frm.show();
            QCOMPARE(caption(frm.LabelGrid(), QStringLiteral("WareS05")), QStringLiteral("品牌"));
            setCaption(frm.LabelGrid(), QStringLiteral("WareS05"), QStringLiteral("材质"));
            frm.OkButton()->click();
        }
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareS05")), QStringLiteral("材质"));
        // OK also updates CommonSettings in memory, so the new caption applies without a restart.
        QCOMPARE(CommonSettings.Caption(QStringLiteral("WareS05")), QStringLiteral("材质")); // applied at once

        TOptionEdtFrm reopened;
        QCOMPARE(caption(reopened.LabelGrid(), QStringLiteral("WareS05")), QStringLiteral("材质"));
        // A neighbouring caption that was never edited keeps its stored text.
        QCOMPARE(caption(reopened.LabelGrid(), QStringLiteral("WareS06")), QStringLiteral("封装"));
    }

    void switchingNodesKeepsEdits()
    {
        // Captions typed in one node's grid are kept while the other node is shown. OK saves edits
        // from both nodes, including the node still on screen.
        TOptionEdtFrm frm;
        frm.show();
        QTreeWidget *tree = frm.LabelTree();
        setCaption(frm.LabelGrid(), QStringLiteral("WareColorLabel"), QStringLiteral("色彩"));
        tree->setCurrentItem(tree->topLevelItem(1));
        setCaption(frm.LabelGrid(), QStringLiteral("InquiryBillName"), QStringLiteral("询价"));
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(caption(frm.LabelGrid(), QStringLiteral("WareColorLabel")), QStringLiteral("色彩"));
        tree->setCurrentItem(tree->topLevelItem(1));
        QCOMPARE(caption(frm.LabelGrid(), QStringLiteral("InquiryBillName")), QStringLiteral("询价"));
        // The inquiry node is still shown: OK takes its grid too.
        setCaption(frm.LabelGrid(), QStringLiteral("InquiryNote"), QStringLiteral("附注"));

        // Before OK, the stored caption is still the old one.
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareColorLabel")), QStringLiteral("颜色"));
        frm.OkButton()->click();
        const TLabels saved;
        QCOMPARE(saved.GetLabel(QStringLiteral("WareColorLabel")), QStringLiteral("色彩"));
        QCOMPARE(saved.GetLabel(QStringLiteral("InquiryBillName")), QStringLiteral("询价"));
        QCOMPARE(saved.GetLabel(QStringLiteral("InquiryNote")), QStringLiteral("附注"));
    }

    void captionStillBeingTypedIsTaken()
    {
        // OK is pressed while a cell editor is still open and the item still holds the old text.
        // OK must take the editor's text, or the typed caption would be lost.
        TOptionEdtFrm frm;
        frm.show();
        // The window has to be active so that editItem gives the line edit focus and focusWidget
        // can find it.
        QApplication::setActiveWindow(&frm);
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QTableWidget *grid = frm.LabelGrid();
        QTableWidgetItem *item = grid->item(gridRow(grid, QStringLiteral("WareS02")), 1);
        grid->setCurrentItem(item);
        grid->editItem(item);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(QStringLiteral("产地")); // typed, not yet committed to the grid
        QCOMPARE(item->text(), QStringLiteral("品名"));
        // A mouse event on the button, as a user would press it with the editor still open.
        QTest::mouseClick(frm.OkButton(), Qt::LeftButton);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareS02")), QStringLiteral("产地"));
    }

    void labelsOutsideTheDialogAreKept()
    {
        // ClientTel is in none of the dialog's nodes, yet it must survive OK. Saving the grids
        // merges into the stored labels rather than replacing them.
        TLabels labels;
        labels.SetLabel(QStringLiteral("ClientTel"), QStringLiteral("客户电话"));
        QVERIFY(labels.Save());
        TOptionEdtFrm frm;
        frm.show();
        setCaption(frm.LabelGrid(), QStringLiteral("WareS01"), QStringLiteral("规格"));
        frm.OkButton()->click();
        QCOMPARE(TLabels().GetLabel(QStringLiteral("ClientTel")), QStringLiteral("客户电话"));
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareS01")), QStringLiteral("规格"));
    }

    void cancelSavesNothing()
    {
        // Every page is touched, including a node switch and a list switch that move edits into
        // the form's own copies. Cancel must then leave the decimals, the labels, the units list
        // and the global format as they were.
        const QString units = TPickList::GetList(PickListKey::Units);
        const QString qtyFormat = QtyFormat;
        const int qty = TKeyValue::GetValueDef(SettingKey::QtyDecimals, -1);
        // The whole stored label string is compared as text, so any write at all would show, even
        // one of unchanged captions.
        const QString labels = TKeyValueSet::GetStr(SettingKey::Labels);
        TOptionEdtFrm frm;
        frm.show();
        frm.QtyDecimalsEdit()->setValue(qty + 3);
        setCaption(frm.LabelGrid(), QStringLiteral("WareS05"), QStringLiteral("材质"));
        frm.LabelTree()->setCurrentItem(frm.LabelTree()->topLevelItem(1));
        frm.PickListEdit()->setPlainText(QStringLiteral("改过"));
        frm.PickListBox()->setCurrentRow(1);
        frm.CancelButton()->click();

        QCOMPARE(frm.result(), int(QDialog::Rejected));
        QCOMPARE(TKeyValue::GetValueDef(SettingKey::QtyDecimals, -1), qty);
        QCOMPARE(TLabels().GetLabel(QStringLiteral("WareS05")), QStringLiteral("品牌"));
        QCOMPARE(TKeyValueSet::GetStr(SettingKey::Labels), labels);
        QCOMPARE(TPickList::GetList(PickListKey::Units), units);
        QCOMPARE(QtyFormat, qtyFormat);
    }

    // Rights match only as whole comma-bounded entries, so 1007 and 10080 do not grant 1008. The
    // refusal goes to the sink as one message, and ShowOptionsDialog throws EAbort without opening
    // a modal window.
    void refusedWithoutRight1008()
    {
        CurOperator.Rights = QStringLiteral(",1007,10080,");
        auto none = ExpectNoModal();
        QVERIFY_THROWS_EXCEPTION(EAbort, ShowOptionsDialog(nullptr));
        QCOMPARE(sink->Messages,
                 QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(1008).\t")});
        // Delivers any events posted during the refusal before the next test starts.
        QCoreApplication::processEvents();
    }

    void opensWithRight1008()
    {
        // With right 1008, the dialog opens as the modal window titled "选项", and no message
        // reaches the sink.
        auto options = AnswerModal();
        ShowOptionsDialog(nullptr);
        QCOMPARE(options.Title(), QStringLiteral("选项"));
        QVERIFY(sink->Messages.isEmpty());
    }
};

XIANGBO_TEST(TestOptionEdt);
#include "tst_optionedt.moc"
