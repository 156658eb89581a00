/*
 * Drives the zq input controls with simulated keys, focus changes and sent events. It covers
 * TzqEdit's typing rules, its typed value accessors, Enter navigation and focus colours, plus the
 * combo box, memo, date-time picker, picture button and popup menu. Messages raised while typing
 * go to a TRecordingSink, whose Messages list is compared with what the clerk should be told.
 * Tests that depend on focus build a real window and wait until it is active before calling
 * setFocus.
 */
#include "app/ui/Application.h"
#include "data/Exceptions.h"
#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqImgBtn.h"
#include "screens/ui/zqMemo.h"
#include "screens/ui/zqPopupMenu.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(TEditType)

namespace {

// A window with three fields, the middle one under test.
struct Form {
    // window is declared first, so it exists when the member initializers, which run in
    // declaration order, create the three edits as its children. The window owns the edits and
    // deletes them.
    QWidget window;
    TzqEdit *first = new TzqEdit(&window);
    TzqEdit *edit = new TzqEdit(&window);
    TzqEdit *last = new TzqEdit(&window);
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(edit);
        layout->addWidget(last);
        // Shown and activated here; each test still waits with qWaitForWindowActive before it
        // moves the focus.
        window.show();
        window.activateWindow();
    }
};

} // namespace

class TestZqControls : public QObject {
    Q_OBJECT

private slots:
    void init() { TRecordingSink::Install(); }

    void typingRules_data()
    {
        QTest::addColumn<TEditType>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages"); // a refused separator, sign or letter is told
        const auto N = TEditType::etNumber, I = TEditType::etInteger;
        // Keys are typed one at a time, and text is what the edit holds afterwards, so a refused
        // key leaves the text as it was.
        QTest::newRow("number: point first reads 0.5") << N << QStringLiteral(".5") << QStringLiteral(".5") << QStringList();
        QTest::newRow("number: second point refused aloud")
            << N << QStringLiteral("1.2.") << QStringLiteral("1.2")
            << QStringList{QStringLiteral("数量: \"1.2.\" 不是有效的数字.")};
        // A second 0 after a lone leading 0 is dropped without a message.
        QTest::newRow("number: 00 refused quietly") << N << QStringLiteral("00") << QStringLiteral("0") << QStringList();
        QTest::newRow("number: 0.05 accepted") << N << QStringLiteral("0.05") << QStringLiteral("0.05") << QStringList();
        QTest::newRow("number: zeros after other digits") << N << QStringLiteral("100") << QStringLiteral("100") << QStringList();
        // Trace: "-" is refused with the negative message, and "a" with a message quoting just "a"
        // because the edit is still empty. "7" is accepted, and "," is refused with a message
        // quoting "7,", the text the edit would have held.
        QTest::newRow("number: minus, letter, comma")
            << N << QStringLiteral("-a7,") << QStringLiteral("7")
            << QStringList{QStringLiteral("数量不能为负数."), QStringLiteral("数量: \"a\" 不是有效的数字."),
                           QStringLiteral("数量: \"7,\" 不是有效的数字.")};
        // The point is refused aloud rather than dropped silently, so 13 is kept and the clerk is
        // told.
        QTest::newRow("integer: 13. is not 13 silently")
            << I << QStringLiteral("13.") << QStringLiteral("13")
            << QStringList{QStringLiteral("数量: \"13.\" 不是有效的整数.")};
        QTest::newRow("integer: digits") << I << QStringLiteral("150") << QStringLiteral("150") << QStringList();
        QTest::newRow("free: anything") << TEditType::etFree << QStringLiteral("a.-0") << QStringLiteral("a.-0") << QStringList();
    }
    void typingRules()
    {
        QFETCH(TEditType, type);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        // Install is called again here to keep a pointer to the sink whose Messages are read.
        TRecordingSink *sink = TRecordingSink::Install();
        TzqEdit edit;
        edit.EditType = type;
        // FieldCaption becomes the prefix of every message in the expected texts.
        edit.FieldCaption = QStringLiteral("数量");
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), text);
        QCOMPARE(sink->Messages, messages);
    }

    // Key filtering must let editing keys through: Backspace removes the last digit, and Ctrl+A
    // selects all so that the next Backspace empties the edit.
    void backspaceAndShortcutsStillWork()
    {
        TzqEdit edit;
        edit.EditType = TEditType::etNumber;
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier); // select all
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
    }

    void readingValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("error"); // empty when the text reads
        // Empty text reads as 0 instead of failing.
        QTest::newRow("empty is 0") << QString() << 0.0 << QString();
        QTest::newRow("decimal") << QStringLiteral("0.05") << 0.05 << QString();
        // No FieldCaption is set in these rows, so the message has no caption prefix.
        QTest::newRow("bad") << QStringLiteral("1.2x") << 0.0 << QStringLiteral("\"1.2x\" 不是有效的数字.");
        QTest::newRow("grouped") << QStringLiteral("1,234.5") << 1234.5 << QString();
        QTest::newRow("pasted letters") << QStringLiteral("ab13.5") << 0.0 << QStringLiteral("\"ab13.5\" 不是有效的数字.");
    }
    void readingValues()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(QString, error);
        TzqEdit edit;
        edit.setText(text);
        if (error.isEmpty()) {
            QCOMPARE(edit.AsDouble(), number);
            return;
        }
        // AsDouble throws EDatabaseError on unreadable text; QFAIL catches the case where it
        // returns instead.
        try {
            edit.AsDouble();
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), error);
        }
    }

    void typedValuesWriteAndRead()
    {
        TzqEdit edit;
        // Zero is written as empty text, for doubles here and for integers below.
        edit.SetAsDouble(0);
        QCOMPARE(edit.text(), QString());
        edit.SetAsDouble(2.5);
        QCOMPARE(edit.text(), QStringLiteral("2.5"));
        edit.SetAsDouble(0.1 + 0.2); // shortest form that reads back exactly
        QCOMPARE(edit.AsDouble(), 0.1 + 0.2);
        // Written out in full with no exponent; typed-number reading refuses exponent forms such
        // as 1e5.
        edit.SetAsDouble(1e20);
        QCOMPARE(edit.text(), QStringLiteral("100000000000000000000"));

        edit.SetAsInteger(0);
        QCOMPARE(edit.text(), QString());
        edit.SetAsInteger(-42);
        QCOMPARE(edit.AsInteger(), -42);
        edit.setText(QStringLiteral("4.5"));
        // A fraction in the text makes AsInteger throw.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, edit.AsInteger());

        edit.setText(QString());
        QVERIFY(edit.AsDate().isNull());
        edit.SetAsDate(QDate(2013, 1, 16));
        // Dates are written as yyyy-MM-dd and date-times as yyyy-MM-dd hh:mm:ss, zero-padded.
        QCOMPARE(edit.text(), QStringLiteral("2013-01-16"));
        QCOMPARE(edit.AsDate().toDate(), QDate(2013, 1, 16));
        edit.SetAsDateTime(QDateTime(QDate(2013, 1, 16), QTime(8, 5, 9)));
        QCOMPARE(edit.text(), QStringLiteral("2013-01-16 08:05:09"));
        QCOMPARE(edit.AsDateTime().toDateTime(), QDateTime(QDate(2013, 1, 16), QTime(8, 5, 9)));
        // A null variant clears the text.
        edit.SetAsDate(QVariant());
        QCOMPARE(edit.text(), QString());
        // Month 13 and day 45 are out of range, so AsDate throws with the text quoted.
        edit.setText(QStringLiteral("2013-13-45"));
        try {
            edit.AsDate();
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("\"2013-13-45\" 不是有效的日期."));
        }
    }

    void variantFollowsTheEditType()
    {
        TzqEdit edit;
        // With the default EditType, empty text gives a null variant and any other text gives a
        // QString.
        QVERIFY(edit.AsVariant().isNull());
        edit.setText(QStringLiteral("12"));
        QCOMPARE(edit.AsVariant().typeId(), int(QMetaType::QString));
        edit.EditType = TEditType::etInteger;
        // Under etInteger the same text becomes the int 12, and under etNumber a double.
        QCOMPARE(edit.AsVariant(), QVariant(12));
        edit.EditType = TEditType::etNumber;
        QCOMPARE(edit.AsVariant().typeId(), int(QMetaType::Double));
        edit.SetAsVariant(QVariant());
        QCOMPARE(edit.text(), QString());
    }

    void enterMovesTheFocus()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.edit->setFocus();
        // Return moves the focus from the middle edit to the next one, and Shift+Return moves it
        // back; with TabOnEnter off, Return leaves the focus where it is.
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.last);
        form.last->setFocus();
        QTest::keyClick(form.last, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.edit);
        form.edit->TabOnEnter = false;
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.edit);
    }

    void focusColours()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // The unfocused base colour, kept so the test can check it is restored.
        const QColor before = form.edit->palette().color(QPalette::Base);
        form.edit->setFocus();
        // Focused and editable: the base becomes (0, 255, 255).
        QCOMPARE(form.edit->palette().color(QPalette::Base), QColor(0, 255, 255));
        form.first->setFocus();
        QCOMPARE(form.edit->palette().color(QPalette::Base), before);
        form.edit->setReadOnly(true);
        form.edit->setFocus();
        // Focused but read-only: the base becomes (255, 255, 0) instead.
        QCOMPARE(form.edit->palette().color(QPalette::Base), QColor(255, 255, 0));
        form.first->setFocus();
        // With ParentColor set, the edit keeps its normal base even while focused.
        form.edit->ParentColor = true;
        form.edit->setFocus();
        QCOMPARE(form.edit->palette().color(QPalette::Base), before);
    }

    void comboDeleteClearsTheChoice()
    {
        QWidget window;
        auto *combo = new TzqComboBox(&window);
        auto *next = new TzqEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(next);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        combo->setCurrentIndex(1);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        combo->setFocus();
        // The combo box takes the same focus colour as TzqEdit.
        QCOMPARE(combo->palette().color(QPalette::Base), QColor(0, 255, 255));
        QSignalSpy changed(combo, &QComboBox::currentIndexChanged);
        // Delete clears the choice to index -1 and emits currentIndexChanged once.
        QTest::keyClick(combo, Qt::Key_Delete);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(changed.count(), 1);
        // Nothing selected: the change still fires, with no item.
        QTest::keyClick(combo, Qt::Key_Delete);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(changed.count(), 2);
        // The second signal carries -1, the index the combo was already at.
        QCOMPARE(changed.last().constFirst().toInt(), -1);
        QTest::keyClick(combo, Qt::Key_Return);
        // Return moves on as it does in TzqEdit, and the combo loses the focus colour and ends
        // white.
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(combo->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void memoColours()
    {
        QWidget window;
        auto *memo = new TzqMemo(&window);
        auto *other = new TzqEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus goes to the other edit first, so that memo->setFocus is a real focus change.
        other->setFocus();
        memo->setFocus();
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(0, 255, 255));
        other->setFocus();
        memo->setReadOnly(true);
        memo->setFocus();
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(255, 255, 0));
        other->setFocus();
        // After losing the focus, even the read-only memo shows white.
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void dateTimePickerReadsNullWhenUnchecked()
    {
        TzqDateTimePicker picker;
        QVERIFY(!picker.AsDateTime().isNull()); // no check box: always a value
        picker.SetShowCheckbox(true);
        // Once the check box is shown, the picker starts unchecked and reads null for both date
        // and date-time.
        QVERIFY(!picker.Checked());
        QVERIFY(picker.AsDateTime().isNull());
        QVERIFY(picker.AsDate().isNull());
        const QDateTime when(QDate(2013, 1, 16), QTime(9, 30));
        // Setting a value checks the box, and Clear unchecks it again.
        picker.SetAsDateTime(when);
        QVERIFY(picker.Checked());
        QCOMPARE(picker.AsDateTime().toDateTime(), when);
        QCOMPARE(picker.AsDate().toDate(), QDate(2013, 1, 16));
        QCOMPARE(picker.AsTime().toTime(), QTime(9, 30));
        picker.Clear();
        QVERIFY(picker.AsDateTime().isNull());
        // SetFirstDayOfMonth sets day 1 of the current month.
        picker.SetFirstDayOfMonth();
        const QDate today = QDate::currentDate();
        QCOMPARE(picker.AsDate().toDate(), QDate(today.year(), today.month(), 1));
    }

    void pictureButtonSwapsOnHover()
    {
        // Each pixmap is a single solid colour, so pixel (0, 0) tells which one the button shows.
        QPixmap normal(8, 8), hover(8, 8);
        normal.fill(Qt::blue);
        hover.fill(Qt::green);
        TzqImgBtn button;
        button.SetPictures(normal, hover);
        QSignalSpy entered(&button, &TzqImgBtn::MouseEnter);
        QSignalSpy left(&button, &TzqImgBtn::MouseLeave);
        const auto shown = [&button] { return button.pixmap().toImage().pixelColor(0, 0); };
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QEvent leave(QEvent::Leave);
        // The events are sent directly, so no real mouse and no shown window are needed.
        QCoreApplication::sendEvent(&button, &enter);
        QCOMPARE(shown(), QColor(Qt::green));
        QCoreApplication::sendEvent(&button, &leave);
        QCOMPARE(shown(), QColor(Qt::blue));
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
        // A disabled button ignores the enter event: it keeps the normal picture and emits no
        // MouseEnter.
        button.setEnabled(false);
        QCoreApplication::sendEvent(&button, &enter);
        QCOMPARE(shown(), QColor(Qt::blue));
        QCOMPARE(entered.count(), 1);
    }

    void popupMenuBuilding()
    {
        TzqPopupMenu menu;
        QAction a(QStringLiteral("甲")), b(QStringLiteral("乙"));
        // Order trace: a alone; b inserted at index 0 gives b, a; AddItem with true puts its item
        // first, giving top, b, a; the handler-less item goes last; the separator at index 1 gives
        // top, separator, b, a, last item.
        menu.InsertAction(&a);
        menu.InsertAction(&b, 0);
        int clicks = 0;
        QAction *top = menu.AddItem(QStringLiteral("添加"), [&clicks] { ++clicks; }, true);
        menu.AddItem(QStringLiteral("末"), nullptr);
        QAction *sep = menu.InsertSeparator(1);
        const QList<QAction *> items = menu.actions();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[0], top);
        QCOMPARE(items[1], sep);
        QVERIFY(sep->isSeparator());
        QCOMPARE(items[2], &b);
        QCOMPARE(items[3], &a);
        QCOMPARE(items[4]->text(), QStringLiteral("末"));
        top->trigger();
        items[4]->trigger(); // no handler: nothing happens
        // Only top's handler ran.
        QCOMPARE(clicks, 1);
        QMenu sub;
        // When a menu is given, InsertAction adds the action to that menu.
        menu.InsertAction(&a, -1, &sub);
        QCOMPARE(sub.actions().size(), 1);
    }
};

XIANGBO_TEST(TestZqControls);
#include "tst_zqcontrols.moc"
