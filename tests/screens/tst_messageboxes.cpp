/*
 * Checks which window owns the program's message boxes once TMessageBoxSink is the installed sink.
 * An active window that raised the box owns it; with no active window, the visible stays-on-top
 * window does. AnswerModal runs the given check against the next modal QMessageBox while it is
 * open, and Seen reports that the check ran. The box must itself carry the stays-on-top hint and
 * become the active window.
 */
#include "data/MessageSink.h"
#include "screens/ui/MessageBoxSink.h"
#include "support/ModalDialog.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QtTest>
#include <memory>

// The system's message boxes come above the window that raised them, also
// when that window or another visible one stays on top (document editors).
class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh box sink; cleanup removes it so that later tests do not show real
    // boxes.
    void init() { SetMessageSink(std::make_unique<TMessageBoxSink>()); }
    void cleanup() { SetMessageSink(nullptr); }

    void boxComesAboveItsWindow_data()
    {
        QTest::addColumn<bool>("editorActive");
        QTest::newRow("raised by the editor that stays on top") << true;
        QTest::newRow("raised by the main window, an editor on top of it") << false;
    }
    void boxComesAboveItsWindow()
    {
        QFETCH(bool, editorActive);
        QWidget mainWindow;
        mainWindow.setWindowTitle(QStringLiteral("main"));
        mainWindow.resize(600, 400);
        mainWindow.show();
        // A separate top-level window owned by mainWindow that stays above it, as a document
        // editor does.
        QWidget editor(&mainWindow, Qt::Window | Qt::WindowStaysOnTopHint);
        editor.setWindowTitle(QStringLiteral("editor"));
        editor.resize(300, 200);
        editor.show();
        QWidget *raiser = editorActive ? &editor : &mainWindow;
        raiser->activateWindow();
        // Activation arrives through the window system, so the test polls for it instead of
        // checking once.
        QTRY_COMPARE(QApplication::activeWindow(), raiser);

        bool asked = false;
        auto box = AnswerModal<QMessageBox>([&](QMessageBox *b) {
            QCOMPARE(b->parentWidget(), raiser);
            QVERIFY(b->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(b));
            // Pressing Yes closes the modal box, and that is what makes AskYesNo return true
            // below.
            b->button(QMessageBox::Yes)->click();
        });
        asked = AskYesNo(QStringLiteral("该功能尚未提供."));
        QVERIFY(box.Seen());
        QVERIFY(asked);
    }

    // Nothing active (the splash window never takes the focus): the box
    // belongs to the visible window that stays on top.
    void withoutAnActiveWindowTheBoxJoinsTheOneOnTop()
    {
        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        splash.resize(386, 271);
        // Shown without activation, the splash leaves no active window, as at start-up.
        splash.setAttribute(Qt::WA_ShowWithoutActivating);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // Focus and any active window left over from an earlier test are dropped. This forces the
        // box to find its owner among the visible windows.
        if (QApplication::activeWindow())
            QApplication::activeWindow()->clearFocus();
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        auto box = AnswerModal<QMessageBox>([&](QMessageBox *b) {
            QCOMPARE(b->parentWidget(), &splash);
            QVERIFY(b->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(b));
        });
        ShowMsg(QStringLiteral("连接时失败,提示如下:\r\n..."));
        QVERIFY(box.Seen());
    }
};

XIANGBO_TEST(TestMessageBoxes);
#include "tst_messageboxes.moc"
