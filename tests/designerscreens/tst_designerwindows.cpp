/*
 * Qt Test cases for the report designer and the template chooser. They check where the designer's
 * frame lands on the screen, and which windows keep the stay-on-top flag while the designer is
 * open. They also cover template import, export, default and delete in the chooser, and whether an
 * owner window takes input again after the chooser and designer close. Each case starts from a
 * fresh test database with the report table emptied and a recording message sink installed, so
 * template ids, list contents and message counts start from nothing. Modal windows are driven
 * through AnswerModal callbacks, and Seen() is checked afterwards to prove each callback ran.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MemDataSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/TemplateDefaults.h"
#include "print/engine/ReportTemplate.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/ReporterFrm.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace
{
bool onTop(const QWidget &w)
{
    return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Returns the chooser's list texts in row order, so tests can compare ordering as well as content.
QStringList titles(const TReporterFrm &frm)
{
    QStringList out;
    for (int i = 0; i < frm.List()->count(); ++i)
        out << frm.List()->item(i)->text();
    return out;
}
} // namespace

class TestDesignerWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set on every init. Messages collects shown messages, while Answers and Choices hold preset
    // replies to questions.
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Emptying the table keeps templates left by an earlier case out of the lists and id
        // comparisons.
        Database->ExecSql(QStringLiteral("delete from report"));
    }
    void cleanup() { db.reset(); }

    // A 1280x800 screen with a 30-pixel panel at the bottom; the designer's
    // frame asks for 1110x790.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("expected");
        const QRect none;
        // Height 790 exceeds the 770 available, so it becomes 770. x centres on the owner and is
        // then clamped. Owner centre 550 gives 550-555=-5, clamped to 0. Centre 650 gives 95.
        // Centre 1090 gives 535, but 535+1110 passes 1280, so x becomes 170. With no owner,
        // (1280-1110)/2=85.
        QTest::newRow("owner at the top edge") << QRect(200, 0, 700, 400) << QRect(0, 0, 1110, 770);
        QTest::newRow("owner above the top edge") << QRect(300, -25, 700, 400) << QRect(95, 0, 1110, 770);
        QTest::newRow("owner low on the right") << QRect(900, 600, 380, 170) << QRect(170, 0, 1110, 770);
        QTest::newRow("no owner: centred") << none << QRect(85, 0, 1110, 770);
    }
    void fitsTheScreen()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, expected);
        // 800 minus the 30-pixel panel leaves 770 rows.
        const QRect available(0, 0, 1280, 770);
        const QRect frame = TDesignerFrm::FitOnScreen(owner, QSize(1110, 790), available);
        QCOMPARE(frame, expected);
        QVERIFY(available.contains(frame));
        // A small window is centred on its owner.
        const QRect small = TDesignerFrm::FitOnScreen(QRect(100, 100, 600, 400), QSize(300, 200), available);
        // Owner centre (400,300) minus half of 300x200 gives (250,200); nothing needs clamping.
        QCOMPARE(small, QRect(250, 200, 300, 200));
    }

    void openedFromAWindowAtTheTopEdgeItLiesOnTheScreen()
    {
        QWidget owner;
        QScreen *screen = owner.screen();
        const QRect available = screen->availableGeometry();
        // The owner sits flush with the top of the usable area, so a placement centred on it would
        // stick out above the screen.
        owner.setGeometry(available.left() + 40, available.top(), 500, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TRep rep;
        rep.Report().AddPage();
        QRect frame;
        QSize size;
        // Geometry is recorded while the designer is open, because it is gone once Run returns.
        auto designer = AnswerModal<TDesignerFrm>([&](TDesignerFrm &frm) {
            frame = frm.frameGeometry();
            size = frm.size();
        });
        TDesignerFrm::Run(rep, &owner, [](TDesignerFrm &frm) { frm.exec(); });
        QVERIFY(designer.Seen());
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())
                                                           .arg(available.width())
                                                           .arg(available.height())));
        // Width must not exceed PreferredSize, even though the height may have to shrink.
        QVERIFY(size.width() <= TDesignerFrm::PreferredSize.width());
    }

    // The plan editor stays on top; the chooser opened from it must not end
    // up behind it once the designer is closed.
    void theChooserIsAboveItsOwnerAfterTheDesigner()
    {
        QWidget owner(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        owner.setGeometry(50, 50, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The only template in the group, so it is the one the chooser selects and opens.
        const int id = TRep::AddTemplate(QStringLiteral("默认样式"), 1054);
        TProjRep rep;
        TReporterFrm chooser(&owner);
        // Checked right after construction, before any flag is set on the chooser itself.
        QVERIFY(onTop(chooser)); // a stay-on-top owner never covers its chooser
        chooser.SetReper(&rep);
        chooser.SetCanDesign(true);
        chooser.SetGroupId(1054);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        bool ownerOnTop = true, chooserOnTop = true;
        // Records both flags at the moment the designer is up; the asserts after DesignSelected
        // compare them with the restored state.
        auto designer = AnswerModal<TDesignerFrm>([&](TDesignerFrm &) {
            ownerOnTop = onTop(owner);
            chooserOnTop = onTop(chooser);
        });
        chooser.DesignSelected();
        QVERIFY(designer.Seen());
        QVERIFY(!ownerOnTop); // both normal while the designer is open
        QVERIFY(!chooserOnTop);
        // Both flags must be back once the designer closes.
        QVERIFY(onTop(owner));
        QVERIFY(onTop(chooser));
        QVERIFY(chooser.isVisible());
        // The chooser must still belong to the owner, or the window system could stack it below.
        QCOMPARE(chooser.windowHandle()->transientParent(), owner.windowHandle());
        // Activation arrives through the event loop, so the check retries.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&chooser));
        QCOMPARE(chooser.SelectedId(), id);
    }

    void importExportAndTheDefault()
    {
        QTemporaryDir dir;
        TReportTemplate file;
        // One title band gives the round-trip XML something to compare.
        file.AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Imported"), 0, 30);
        const QString fr3 = dir.filePath(QStringLiteral("计划.fr3"));
        file.SaveToFile(fr3);

        // Added with no layout; exporting it later fails for that reason.
        const int first = TRep::AddTemplate(QStringLiteral("默认样式"), 1054);
        TReporterFrm chooser;
        chooser.SetCanDesign(true);
        chooser.SetGroupId(1054);
        QVERIFY(chooser.ImportAction()->isEnabled());

        // Import: a new template from the file, selected.
        const int imported = chooser.ImportFile(fr3, QStringLiteral("A 导入的样式"));
        QVERIFY(imported > first);
        QCOMPARE(chooser.SelectedId(), imported);
        // The list is in title order here, so the imported "A" title comes first.
        QCOMPARE(titles(chooser), (QStringList{"A 导入的样式", "默认样式"}));
        TRep back;
        back.LoadTemplate(imported);
        QCOMPARE(back.Report().SaveToXml(), file.SaveToXml());
        // A file that is not a template adds nothing.
        QFile bad(dir.filePath(QStringLiteral("bad.fr3")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<html/>");
        bad.close();
        // A non-template file yields 0, leaves the list unchanged and reports exactly one message.
        QCOMPARE(chooser.ImportFile(bad.fileName(), QStringLiteral("坏")), 0);
        QCOMPARE(chooser.List()->count(), 2);
        QCOMPARE(sink->Messages.size(), 1);

        // Export writes the stored template; an empty one says so.
        const QString out = dir.filePath(QStringLiteral("out.fr3"));
        // The imported template is still selected, so its stored layout is written.
        QVERIFY(chooser.ExportSelected(out));
        TReportTemplate written;
        written.LoadFromFile(out);
        QCOMPARE(written.SaveToXml(), file.SaveToXml());
        // Row 1 is the first template, which has no layout; the failed export adds the second
        // message.
        chooser.List()->setCurrentRow(1);
        QVERIFY(!chooser.ExportSelected(dir.filePath(QStringLiteral("empty.fr3"))));
        QCOMPARE(sink->Messages.size(), 2);

        // The chosen default leads the list and is preselected, also after a new template.
        chooser.SetDefaultSelected();
        QCOMPARE(TTemplateDefaults::Get(1054), first);
        QCOMPARE(titles(chooser), (QStringList{"默认样式", "A 导入的样式"}));
        QVERIFY(chooser.List()->item(0)->font().bold());
        const auto savedBox = TReporterFrm::InputBox;
        // Replaces the static name prompt so NewTemplate gets a title without a dialog; the
        // original is put back at once so later cases get the real prompt.
        TReporterFrm::InputBox = [](QWidget *, const QString &, const QString &, QString &text) {
            text = QStringLiteral("0 新样式");
            return true;
        };
        chooser.NewTemplate();
        TReporterFrm::InputBox = savedBox;
        // The new template sorts among the non-default rows, and the selection stays on the
        // default.
        QCOMPARE(titles(chooser), (QStringList{"默认样式", "0 新样式", "A 导入的样式"}));
        QCOMPARE(chooser.SelectedId(), first);
        TReporterFrm other;
        other.SetGroupId(1054);
        // A separate chooser for the same group preselects the stored default.
        QCOMPARE(other.SelectedId(), first);
        other.SetGroupId(1048); // another group keeps its own (none)
        QCOMPARE(TTemplateDefaults::Get(1048), 0);

        // Deleting the default falls back to the plain order.
        sink->Answers = {true};
        // Deletes the selected row, which is the default, so the stored default is cleared.
        chooser.DeleteSelected();
        QCOMPARE(TTemplateDefaults::Get(1054), 0);
        QCOMPARE(titles(chooser), (QStringList{"0 新样式", "A 导入的样式"}));
    }

    // From a stay-on-top list, as the goods list prints: the chooser, the
    // designer on a template file the engine wrote (many bands), an edit or
    // none, closed by the designer's own command or by the window's, "否" to
    // the save question. Then the list takes clicks again.
    void openEditCloseThenTheOpenerTakesInput_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("ownCommand");
        QTest::newRow("edited, own close command") << true << true;
        QTest::newRow("edited, window closed") << true << false;
        QTest::newRow("unchanged, own close command") << false << true;
        QTest::newRow("unchanged, window closed") << false << false;
    }
    void openEditCloseThenTheOpenerTakesInput()
    {
        QFETCH(bool, edit);
        QFETCH(bool, ownCommand);
        QTemporaryDir dir;
        TMemDataSet goods;
        // Twelve string fields make the engine build a template with many bands.
        for (int i = 0; i < 12; ++i)
            goods.AddField(QStringLiteral("F%1").arg(i), TFieldType::String, 20, true, QStringLiteral("栏目%1").arg(i));
        goods.CreateDataSet();
        TReportTemplate real;
        BuildListTemplate(real, goods, QStringLiteral("货物资料"));
        const QString file = dir.filePath(QStringLiteral("货物.fr3"));
        real.SaveToFile(file);

        QWidget owner(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        // Clicks are counted so the final click proves the owner accepts input again.
        auto *button = new QPushButton(QStringLiteral("打印"), &owner);
        int clicks = 0;
        connect(button, &QPushButton::clicked, &owner, [&clicks] { ++clicks; });
        owner.setGeometry(60, 60, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TRep::AddTemplate(QStringLiteral("默认样式"), 1027);

        // Nothing may hide the list or the chooser meanwhile: a dialog
        // hidden while it runs its own event loop (the chooser) ends it.
        struct THides : QObject {
            int Count = 0;
            // Counts Hide events and lets every event through.
            bool eventFilter(QObject *, QEvent *e) override
            {
                // The bool adds 1 only for Hide.
                Count += e->type() == QEvent::Hide;
                return false;
            }
        } hides;
        owner.installEventFilter(&hides);
        bool canvasFollowed = true, loaded = false, chooserShown = false;
        // -1 marks that the chooser callback has not yet recorded a value.
        int chooserHides = -1;
        int saved = -1;
        TProjRep rep;
        // Nested: the chooser's callback opens the designer, and the designer's callback edits and
        // closes it, all inside chooser.exec().
        auto chooserAnswer = AnswerModal<TReporterFrm>([&](TReporterFrm &chooser) {
            auto designer = AnswerModal<TDesignerFrm>([&](TDesignerFrm &frm) {
                // Whenever the undo stack moves, the canvas shows the template's page.
                connect(frm.UndoStack(), &QUndoStack::indexChanged, &frm, [&] {
                    // The && makes a single mismatch stick for the rest of the case.
                    canvasFollowed = canvasFollowed && frm.Canvas()->Page() == rep.Report().Pages.front().get();
                });
                // Opening the file must fill rep's own report, since the band is looked up there.
                loaded = frm.OpenFile(file) && rep.Report().Pages.front()->FindBand(QStringLiteral("MasterData1"));
                frm.Canvas()->update();
                // Placing a memo leaves the undo stack dirty; otherwise it is marked clean so no
                // change is pending.
                if (edit)
                    frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("ReportTitle1"), {10, 10});
                else
                    frm.UndoStack()->setClean();
                // One preset "No". If the save question is asked, it is used up.
                sink->Choices = {TMessageSink::Answer::No};
                if (ownCommand)
                    frm.Action(QStringLiteral("关闭"))->trigger();
                else
                    frm.close();
                // 0 means the question was asked, 1 means it was not.
                saved = int(sink->Choices.size());
            });
            // The same filter now counts hides of both the owner and the chooser.
            chooser.installEventFilter(&hides);
            chooser.DesignSelected();
            QVERIFY(designer.Seen());
            chooserShown = chooser.isVisible();
            // Read before the chooser ends, so 0 means neither window was hidden while the
            // designer ran.
            chooserHides = hides.Count;
        });
        TReporterFrm chooser(&owner);
        chooser.SetReper(&rep);
        chooser.SetCanDesign(true);
        chooser.SetGroupId(1027);
        // Runs the whole nested sequence; the checks below read what the callbacks stored.
        chooser.exec();
        QVERIFY(chooserAnswer.Seen());
        QVERIFY(loaded);
        QVERIFY(canvasFollowed);
        QCOMPARE(saved, edit ? 0 : 1); // the question only with changes
        QVERIFY(chooserShown); // the chooser outlives the designer
        QCOMPARE(chooserHides, 0);
        // No modal window may remain, or it would block input to the owner.
        QVERIFY(!QApplication::activeModalWidget());
        // Retried because the owner may become visible again only after pending events run.
        QTRY_VERIFY(owner.isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

XIANGBO_TEST(TestDesignerWindows);
#include "tst_designerwindows.moc"
