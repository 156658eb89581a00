/*
 * Checks that windows flagged to stay on top lose that flag while the report designer is open, and
 * get it back afterwards. The flag must also come back when an error unwinds out of a
 * TTopMostGuard scope or out of TDesignerFrm::Run, and a window destroyed while the guard lives
 * must be skipped. Before each case, init shows one window with the stay-on-top hint and one plain
 * window; cleanup destroys both.
 */
#include "app/ui/Application.h"
#include "print/Rep.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/ReportDesigner.h"
#include "print/ui/TopMostGuard.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestMain.h"

#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {
// Reads the hint straight from the window flags, so the check sees what the code set rather than
// what the window manager shows.
bool onTop(const QWidget &w) { return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
} // namespace

class TestDesignerTopMost : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> tool;
    std::unique_ptr<QWidget> plain;

private slots:
    void init()
    {
        TRecordingSink::Install();
        // A fixed geometry lets the first case check that restoring the hint does not move the
        // window.
        tool = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        tool->setGeometry(40, 50, 200, 100);
        tool->show();
        plain = std::make_unique<QWidget>();
        plain->show();
        // Waits until the window is exposed, so the guard acts on a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(tool.get()));
    }
    void cleanup()
    {
        // In the last case tool is already empty; resetting an empty unique_ptr does nothing.
        tool.reset();
        plain.reset();
    }

    void normalWhileTheDesignerIsOpen()
    {
        TRep rep;
        bool toolWasOnTop = true, toolWasVisible = false;
        // Runs while the designer is up and takes a snapshot of the tool window then; the checks
        // after ShowDesigner compare it with the state after the designer closed.
        auto designer = AnswerModal<TDesignerFrm>([&](TDesignerFrm *) {
            toolWasOnTop = onTop(*tool);
            toolWasVisible = tool->isVisible();
        });
        ShowDesigner(rep);
        QVERIFY(designer.Seen());
        QVERIFY(!toolWasOnTop);
        QVERIFY(toolWasVisible);
        QVERIFY(onTop(*tool));
        QVERIFY(tool->isVisible());
        // Setting window flags hides a Qt window, so the restore must show it again and keep its
        // place.
        QCOMPARE(tool->geometry().topLeft(), QPoint(40, 50));
        QVERIFY(!onTop(*plain)); // a normal window stays normal
        QCOMPARE(rep.Report().Pages.size(), size_t(1)); // the designer gave the empty template a page
    }

    void restoredWhenAnErrorUnwinds()
    {
        bool caught = false;
        try {
            // Only tool carries the hint, so the guard holds exactly one window.
            TTopMostGuard guard;
            QCOMPARE(guard.Count(), 1);
            QVERIFY(!onTop(*tool));
            throw std::runtime_error("designer failed");
        } catch (const std::runtime_error &) {
            caught = true;
        }
        QVERIFY(caught);
        QVERIFY(onTop(*tool));
        QVERIFY(tool->isVisible());
    }

    // A failure while the designer is open (injected in place of its event
    // loop): the error leaves, the designer is gone and the window is on top again.
    void restoredWhenTheDesignerFails()
    {
        TRep rep;
        bool toolWasOnTop = true;
        QPointer<TDesignerFrm> designer;
        // The QPointer turns null once the form is deleted, which shows that Run destroys the form
        // on the throw path too.
        auto failing = [&](TDesignerFrm &frm) {
            designer = &frm;
            frm.show();
            toolWasOnTop = onTop(*tool);
            throw std::runtime_error("designer failed");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TDesignerFrm::Run(rep, nullptr, failing));
        QVERIFY(!toolWasOnTop);
        QVERIFY(designer.isNull());
        QVERIFY(onTop(*tool));
        QVERIFY(tool->isVisible());
    }

    void aWindowClosedMeanwhileIsSkipped()
    {
        {
            TTopMostGuard guard;
            // Destroys the guarded window inside the guard's scope; the guard's destructor must
            // not touch it, and the plain window must stay normal.
            tool.reset();
        }
        QVERIFY(!onTop(*plain));
    }
};

XIANGBO_TEST(TestDesignerTopMost);
#include "tst_designertopmost.moc"
