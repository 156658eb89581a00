/*
 * Tests the shared form bases: where a window is placed near the cursor, how a dialog derives its
 * help topic, how its keys and OK button behave, when a table window shows its progress bar, and
 * how an exception thrown from an event handler becomes a message. The recording sink installed
 * before each test stands in for the message boxes. It hands back the queued answers and keeps
 * each message text for the checks.
 */
#include "app/ui/Application.h"
#include "data/Exceptions.h"
#include "screens/ui/ADlgFrm.h"
#include "screens/ui/HelpViewer.h"
#include "screens/ui/TblFrm.h"
#include "session/ErrorHandler.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

namespace {

// A dialog with two line edits whose Accepting result the test sets through allow. Its object name
// ends in Frm so that a help topic can be derived from it.
class TwoFieldDlg : public TADlgFrm {
public:
    TwoFieldDlg()
    {
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        Body()->addWidget(first);
        Body()->addWidget(second);
        setObjectName(QStringLiteral("TwoFieldFrm"));
    }
    bool allow = true;
    QLineEdit *first;
    QLineEdit *second;

protected:
    // Returning false is expected to keep OK from closing the dialog and to leave the typed text
    // in place, as okClosesOnlyWhenAccepted checks.
    bool Accepting() override { return allow; }
};

// Throws from an event handler, as a screen's action would.
class Thrower : public QObject {
public:
    bool abort = false;
    int handled = 0;
    // Counts and then throws on every User event and hands all other types to QObject. With abort
    // set, Abort() runs first, and the test expects that path to show no message at all.
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (abort)
            Abort();
        throw std::runtime_error("boom");
    }
};

} // namespace

class TestBaseForms : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;

private slots:
    void init() { sink = TRecordingSink::Install(); }

    void placeNearCursor_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        // A 200 x 100 window on a 1024 x 768 screen.
        QTest::newRow("top-left corner") << QPoint(0, 0) << QPoint(20, 20);
        // At the far corner the window is pushed back on screen: x = 1024 - 200 - 20 = 804 and y =
        // 768 - 100 - 50 = 618. That leaves a 20 pixel margin at the right and 50 at the bottom.
        QTest::newRow("bottom-right corner") << QPoint(1023, 767) << QPoint(1024 - 200 - 20, 768 - 100 - 50);
        // Away from the edges the window is centred on the cursor: 500 - 200/2 = 400 and 400 -
        // 100/2 = 350.
        QTest::newRow("middle") << QPoint(500, 400) << QPoint(400, 350);
    }
    void placeNearCursor()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(TaFrm::PlaceNearCursor(cursor, QSize(200, 100), QRect(0, 0, 1024, 768)), expected);
    }

    void helpTopicIsTheFormNameWithoutFrm()
    {
        TwoFieldDlg dlg;
        QCOMPARE(dlg.HelpTopic(), QStringLiteral("TwoField"));
        // A two-letter name has no Frm suffix to strip, and the topic comes back empty.
        dlg.setObjectName(QStringLiteral("ab"));
        QCOMPARE(dlg.HelpTopic(), QString());
        QCOMPARE(THelpViewer::PageOf(QStringLiteral("faq")), QStringLiteral(":/help/faq.html"));
        QCOMPARE(THelpViewer::PageOf(QStringLiteral("NoSuchTopic")), QStringLiteral(":/help/index.html"));
    }

    void enterMovesFocusAndEscCancels()
    {
        TwoFieldDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.first->setFocus();
        // Return is expected to move focus to the next field and not to trigger OK.
        QTest::keyClick(dlg.first, Qt::Key_Return);
        QCOMPARE(dlg.focusWidget(), dlg.second);
        QVERIFY(dlg.isVisible()); // Enter did not press OK
        QTest::keyClick(dlg.second, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }

    void okClosesOnlyWhenAccepted()
    {
        TwoFieldDlg dlg;
        dlg.allow = false;
        dlg.show();
        dlg.first->setText(QStringLiteral("保留"));
        dlg.OkButton()->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.first->text(), QStringLiteral("保留"));
        dlg.allow = true;
        dlg.OkButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void tableWindowShowsProgressOnlyWhileLoading()
    {
        TTblFrm frm;
        frm.ShowProgress(10, 3);
        QVERIFY(!frm.ProgressBar()->isHidden());
        QCOMPARE(frm.ProgressBar()->value(), 3);
        // Once the position reaches the total, the bar is hidden again.
        frm.ShowProgress(10, 10);
        QVERIFY(frm.ProgressBar()->isHidden());
    }

    void errorsReachTheHandlerAndTheProgramGoesOn()
    {
        Thrower thrower;
        // The queued false answers the error box's question with no, so no reporter is called.
        sink->Answers = {false};
        // The exception leaves event(). The test expects it to be caught before sendEvent returns,
        // with exactly one message recorded.
        QCoreApplication::sendEvent(&thrower, new QEvent(QEvent::User));
        QCOMPARE(sink->Messages.size(), 1);
        QVERIFY(sink->Last().startsWith(QStringLiteral("\r\r\n非常抱歉,系统遇到如下异常:\r\n\r\nboom\r\n\r\n")));
        QVERIFY(sink->Last().endsWith(QStringLiteral("请参考相关异常说明,如果有必要点击\"是\"将此问题发送到我们的网站上!")));

        // "是" hands the error to the reporter.
        QString reported;
        SetErrorReporter([&](const QString &message, const QString &) { reported = message; });
        sink->Answers = {true};
        // This time the queued true answers yes, and the installed reporter must receive the
        // exception's text.
        QCoreApplication::sendEvent(&thrower, new QEvent(QEvent::User));
        QCOMPARE(reported, QStringLiteral("boom"));
        SetErrorReporter(nullptr);

        // The silent abort shows nothing.
        sink->Clear();
        thrower.abort = true;
        QCoreApplication::sendEvent(&thrower, new QEvent(QEvent::User));
        QVERIFY(sink->Messages.isEmpty());
        // All three events reached the handler, the silent one included.
        QCOMPARE(thrower.handled, 3);
    }
};

XIANGBO_TEST(TestBaseForms);
#include "tst_baseforms.moc"
