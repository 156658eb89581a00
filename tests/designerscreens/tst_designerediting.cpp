/*
 * Drives the report designer the way a user edits with it: selecting, aligning, moving with grid
 * snap and arrow keys, copy, cut and paste, deleting a column, drawing new objects, panel edits,
 * overflow marks, dropping fields, page setup and fitting, closing with changes, and zoom. Each
 * case builds the three-column template from tableJob and opens a TDesignerFrm on it. It then acts
 * through widgets, events or the form's methods, and checks the TRep model and the undo stack,
 * where most single edits must undo in one step. init gives each case a fresh test database with
 * the report table emptied, plus a recording sink whose Choices answer the designer's questions.
 */
#include "../reports/ReportFixtures.h"

#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "print/Rep.h"
#include "print/engine/PageFit.h"
#include "print/engine/ReportAttr.h"
#include "print/ui/DesignPageDlg.h"
#include "print/ui/DesignPropPanel.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/PreviewExport.h"
#include "print/ui/PreviewFrm.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace
{

// A table of three columns: titles in the header, fields in the data band,
// sums in the footer, and a heading across all three in the report title.
//   Header1:     T1 (0,0,100,20)  T2 (100,0,100,20)  T3 (200,0,100,20)
//   MasterData1: D1               D2                 D3
//   Footer1:     S1               S2                 S3
//   Title1:      Heading (0,0,300,30)
std::unique_ptr<TRep> tableJob(int &id)
{
    // The new template's id goes back through the out-parameter, so a case can later reload what
    // the designer saved with LoadTemplate.
    id = TRep::AddTemplate(QStringLiteral("表格"), 1054);
    auto rep = std::make_unique<TRep>();
    rep->Design(id);
    TReportPage *page = rep->Report().AddPage();
    TReportBand *title = page->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Title1"), 0, 40);
    AddMemo(title, QStringLiteral("Heading"), 0, 0, 300, 30, QStringLiteral("采购计划"));
    // Each row pairs a band name with the prefix of its cells; kinds holds the band kind for the
    // same index.
    const char *bands[3][2] = {{"Header1", "T"}, {"MasterData1", "D"}, {"Footer1", "S"}};
    const TReportBand::Kind kinds[3] = {TReportBand::Kind::Header, TReportBand::Kind::MasterData,
                                        TReportBand::Kind::Footer};
    for (int b = 0; b < 3; ++b) {
        // Bands sit at 60 + 40 * b, so Header1 is at 60, MasterData1 at 100 and Footer1 at 140,
        // each 20 high.
        TReportBand *band = page->AddBand(kinds[b], QString::fromLatin1(bands[b][0]), 60 + 40 * b, 20);
        // For c = 1..3 the cells start at 0, 100 and 200, each 100 wide and framed on all sides;
        // name and text are the same, e.g. "D2" at left 100.
        for (int c = 1; c <= 3; ++c)
            AddMemo(band, QString::fromLatin1(bands[b][1]) + QString::number(c), 100 * (c - 1), 0, 100, 20,
                    QString::fromLatin1(bands[b][1]) + QString::number(c), TReportFrame::All);
    }
    // Binds the data band to the dataset named d0, the name the field drop later sends in its mime
    // data.
    page->FindBand(QStringLiteral("MasterData1"))->DataSetName = QStringLiteral("d0");
    return rep;
}

TReportObject *object(TRep &rep, const QString &band, const QString &name)
{
    TReportBand *b = rep.Report().Pages[0]->FindBand(band);
    // Looks in the first page only; returns null if the band is missing.
    return b ? b->FindObject(name) : nullptr;
}

QRectF rectOf(TRep &rep, const QString &band, const QString &name)
{
    TReportObject *o = object(rep, band, name);
    // A missing object gives the impossible rectangle (-1,-1,-1,-1), so a QCOMPARE fails instead
    // of dereferencing null.
    return o ? o->Rect() : QRectF(-1, -1, -1, -1);
}

void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    // Sends one move event by hand, with the left button in the buttons mask, so the canvas sees a
    // drag between press and release.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

QStringList names(const TDesignCanvas *canvas)
{
    QStringList out;
    // The list keeps the order of Selection(), and the cases compare it in that order.
    for (const auto &item : canvas->Selection())
        out << item.Object;
    return out;
}

} // namespace

class TestDesignerEditing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set by init; cases queue answers in Choices and read the questions from Messages and Last().
    TRecordingSink *sink = nullptr;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Empties the report table so templates from earlier cases do not carry over.
        Database->ExecSql(QStringLiteral("delete from report"));
    }
    void cleanup() { db.reset(); }

    // The case: three title cells picked with a rubber band, made as
    // wide as the last one and left-aligned to it, and one undo each back.
    void rubberBandSameWidthLeftAlignAndUndo()
    {
        int id = 0;
        auto rep = tableJob(id);
        // T1 at 80, T2 at 100 and T3 at 130 differ, so the same-width action has a visible effect.
        rep->Report().Pages[0]->FindBand(QStringLiteral("Header1"))->FindObject(QStringLiteral("T1"))->Width = 80;
        rep->Report().Pages[0]->FindBand(QStringLiteral("Header1"))->FindObject(QStringLiteral("T3"))->Width = 130;
        TDesignerFrm frm(*rep);
        TDesignCanvas *canvas = frm.Canvas();
        // Canvas coordinates are model units times 1.5, so the drag starts at 340 * 1.5 = 510 px
        // from the band's left edge, past T3's end at 200 + 130 = 330 units.
        canvas->SetZoom(1.5); // the band maps with the zoom too
        const QRectF before[3] = {rectOf(*rep, "Header1", "T1"), rectOf(*rep, "Header1", "T2"),
                                  rectOf(*rep, "Header1", "T3")};
        TReportBand *header = rep->Report().Pages[0]->FindBand(QStringLiteral("Header1"));
        const QRectF body = canvas->BandRect(header);
        // From the empty space right of the cells back over all three (the drag touches them).
        drag(canvas, QPoint(int(body.left() + 340 * 1.5), int(body.top() + 2)),
             QPoint(int(body.left() + 5), int(body.bottom() - 2)));
        // The drag touches all three cells. T3, the last one, becomes the current object that the
        // width and the left edge are taken from.
        QCOMPARE(names(canvas), (QStringList{"T1", "T2", "T3"}));
        QCOMPARE(canvas->SelectedObject()->Name, QStringLiteral("T3"));
        QVERIFY(frm.Action(QStringLiteral("同宽"))->isEnabled());

        // Same width copies T3's 130 and left align copies T3's left 200, so all three end as
        // (200,0,130,20).
        frm.Action(QStringLiteral("同宽"))->trigger();
        frm.Action(QStringLiteral("左对齐"))->trigger();
        for (const char *n : {"T1", "T2", "T3"})
            QCOMPARE(rectOf(*rep, "Header1", n), QRectF(200, 0, 130, 20));
        // Nothing outside the selection moved.
        QCOMPARE(rectOf(*rep, "MasterData1", "D1"), QRectF(0, 0, 100, 20));

        // The first undo reverts only the alignment, so the widths stay 130; the second reverts
        // the widths and the starting rectangles return.
        frm.UndoStack()->undo();
        for (const char *n : {"T1", "T2", "T3"})
            QCOMPARE(rectOf(*rep, "Header1", n).width(), 130.0);
        frm.UndoStack()->undo();
        QCOMPARE(rectOf(*rep, "Header1", "T1"), before[0]);
        QCOMPARE(rectOf(*rep, "Header1", "T2"), before[1]);
        QCOMPARE(rectOf(*rep, "Header1", "T3"), before[2]);
        QCOMPARE(names(canvas), (QStringList{"T1", "T2", "T3"})); // the selection survives the undo
    }

    void clicksWithShiftOrCtrlAddAndRemove()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        TDesignCanvas *canvas = frm.Canvas();
        canvas->SetZoom(1);
        auto centre = [&](const char *band, const char *name) {
            TReportBand *b = rep->Report().Pages[0]->FindBand(QString::fromLatin1(band));
            return canvas->ObjectRect(b, b->FindObject(QString::fromLatin1(name))).center().toPoint();
        };
        // Shift and Ctrl both add to the selection; a Ctrl-click on an object that is already
        // selected removes it, as the next check shows.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre("Header1", "T1"));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, centre("MasterData1", "D2"));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, centre("Footer1", "S3"));
        QCOMPARE(names(canvas), (QStringList{"T1", "D2", "S3"}));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, centre("MasterData1", "D2"));
        QCOMPARE(names(canvas), (QStringList{"T1", "S3"}));

        // Dragging one of them moves both, across their bands, as one step; the grid snaps.
        const int steps = frm.UndoStack()->count();
        // At zoom 1 the 12-pixel move snaps to 10. S3, also selected, moves by the same amount,
        // from 200 to 210, all in one undo step.
        drag(canvas, centre("Header1", "T1"), centre("Header1", "T1") + QPoint(12, 0));
        QCOMPARE(rectOf(*rep, "Header1", "T1").left(), 10.0);
        QCOMPARE(rectOf(*rep, "Footer1", "S3").left(), 210.0);
        QCOMPARE(frm.UndoStack()->count(), steps + 1);

        // Arrow keys: a grid step; with Ctrl one unit.
        QTest::keyClick(canvas, Qt::Key_Right);
        // An arrow key moves the whole selection by GridStep.
        QCOMPARE(rectOf(*rep, "Header1", "T1").left(), 10.0 + TDesignCanvas::GridStep);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
        // With Ctrl the step is one unit, and S3 follows T1.
        QCOMPARE(rectOf(*rep, "Header1", "T1").left(), 10.0 + TDesignCanvas::GridStep - 1);
        QCOMPARE(rectOf(*rep, "Footer1", "S3").left(), 210.0 + TDesignCanvas::GridStep - 1);

        // Without snapping the mouse moves by the pixel.
        frm.Action(QStringLiteral("网格对齐"))->trigger();
        // The action toggles snapping, and it was on until now.
        QVERIFY(!canvas->Snap());
        const QPoint at = centre("Header1", "T1");
        drag(canvas, at, at + QPoint(3, 0));
        // With snapping off, the 3-pixel drag moves the cell by exactly 3: from 10 + GridStep - 1
        // to 10 + GridStep + 2.
        QCOMPARE(rectOf(*rep, "Header1", "T1").left(), 10.0 + TDesignCanvas::GridStep + 2);
    }

    void copyPasteIntoAnotherBandAndTemplate()
    {
        int id = 0;
        auto rep = tableJob(id);
        auto *d1 = static_cast<TMemoView *>(object(*rep, "MasterData1", "D1"));
        // Bold style and a fill are set before copying, so the check can see that paste carries
        // them over.
        d1->Font.Style = 1;
        d1->Fill = QColor(255, 255, 200);
        TDesignerFrm frm(*rep);
        frm.Canvas()->Select(QStringLiteral("MasterData1"), QStringLiteral("D1"));
        frm.CopySelected();

        frm.Canvas()->Select(QStringLiteral("Footer1"));
        QVERIFY(frm.Paste());
        TReportBand *footer = rep->Report().Pages[0]->FindBand(QStringLiteral("Footer1"));
        // Footer1 had three cells; the pasted one is added last.
        QCOMPARE(footer->Objects.size(), size_t(4));
        auto *pasted = dynamic_cast<TMemoView *>(footer->Objects.back().get());
        QVERIFY(pasted);
        QVERIFY(pasted->Name != QStringLiteral("D1"));
        QVERIFY(!object(*rep, "MasterData1", pasted->Name)); // a name of its own in the template
        QCOMPARE(pasted->Text, QStringLiteral("D1"));
        QCOMPARE(pasted->Font.Style, 1);
        QCOMPARE(pasted->Fill, QColor(255, 255, 200));
        // Pasted into another band, the copy keeps D1's own rectangle and becomes the selected
        // object.
        QCOMPARE(pasted->Rect(), QRectF(0, 0, 100, 20));
        QVERIFY(object(*rep, "MasterData1", "D1")); // copying keeps the original
        QCOMPARE(frm.Canvas()->SelectedObject(), pasted);

        // Pasted into its own band it does not hide under the original.
        frm.Canvas()->Select(QStringLiteral("MasterData1"));
        QVERIFY(frm.Paste());
        const QRectF again = rep->Report().Pages[0]->FindBand(QStringLiteral("MasterData1"))->Objects.back()->Rect();
        // A paste into D1's own band is moved one GridStep right and down from (0,0).
        QCOMPARE(again.topLeft(), QPointF(TDesignCanvas::GridStep, TDesignCanvas::GridStep));

        // Two undos remove both pastes, the one in MasterData1 first and then the one in Footer1.
        frm.UndoStack()->undo();
        frm.UndoStack()->undo();
        QCOMPARE(rep->Report().Pages[0]->FindBand(QStringLiteral("Footer1"))->Objects.size(), size_t(3));

        // Into another template, through the clipboard.
        int other = 0;
        auto second = tableJob(other);
        TDesignerFrm frm2(*second);
        frm2.Canvas()->Select(QStringLiteral("Title1"));
        // A second form on another template still pastes D1, so the copy goes through the shared
        // clipboard and not through the first form.
        QVERIFY(frm2.Paste());
        TReportBand *title = second->Report().Pages[0]->FindBand(QStringLiteral("Title1"));
        QCOMPARE(title->Objects.size(), size_t(2));
        QCOMPARE(static_cast<TMemoView *>(title->Objects.back().get())->Text, QStringLiteral("D1"));

        // Cut: gone here, still on the clipboard.
        frm.Canvas()->Select(QStringLiteral("MasterData1"), QStringLiteral("D2"));
        // Cut removes D2 from the template, but a later paste still yields a cell with text D2.
        frm.CutSelected();
        QVERIFY(!object(*rep, "MasterData1", "D2"));
        frm.Canvas()->Select(QStringLiteral("Footer1"));
        QVERIFY(frm.Paste());
        QCOMPARE(
            static_cast<TMemoView *>(rep->Report().Pages[0]->FindBand(QStringLiteral("Footer1"))->Objects.back().get())
                ->Text,
            QStringLiteral("D2"));
    }

    void deleteColumnClosesTheGapInEveryBand()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        frm.Canvas()->Select(QStringLiteral("MasterData1"), QStringLiteral("D2"));
        // The delete-column action must be on the canvas's context menu while a cell is selected.
        QVERIFY(frm.ContextMenu()->actions().contains(frm.Action(QStringLiteral("删除列"))));
        // The cells in D2's column in the header and footer go too, the cells to their right shift
        // left by 100, and Heading, which spans the whole table, is left alone.
        frm.Action(QStringLiteral("删除列"))->trigger();
        for (const char *gone : {"T2", "D2", "S2"})
            QVERIFY2(!object(*rep,
                             gone[0] == 'T'   ? "Header1"
                             : gone[0] == 'D' ? "MasterData1"
                                              : "Footer1",
                             gone),
                     gone);
        QCOMPARE(rectOf(*rep, "Header1", "T3"), QRectF(100, 0, 100, 20));
        QCOMPARE(rectOf(*rep, "MasterData1", "D3"), QRectF(100, 0, 100, 20));
        QCOMPARE(rectOf(*rep, "Footer1", "S3"), QRectF(100, 0, 100, 20));
        QCOMPARE(rectOf(*rep, "Header1", "T1"), QRectF(0, 0, 100, 20));
        QCOMPARE(rectOf(*rep, "Title1", "Heading"), QRectF(0, 0, 300, 30)); // the heading across all stays

        // One undo brings the whole column back: S2 returns at 100 and S3 goes back to 200.
        frm.UndoStack()->undo();
        QCOMPARE(rectOf(*rep, "Footer1", "S2"), QRectF(100, 0, 100, 20));
        QCOMPARE(rectOf(*rep, "Footer1", "S3"), QRectF(200, 0, 100, 20));
    }

    void newObjectTakesTheDraggedRectangle_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QRectF>("expected");
        // Every drag starts 20,10 inside the title band. A drag up and left is normalised, so
        // (-20,-10) gives (0,0,20,10), and a 1x1 click gets the default 120x20. A line keeps only
        // the horizontal span, so a drag of (150,3) gives a height of 0.
        QTest::newRow("text 200x30") << int(TDesignCanvas::Tool::Memo) << QPoint(200, 30) << QRectF(20, 10, 200, 30);
        QTest::newRow("text dragged up-left")
            << int(TDesignCanvas::Tool::Memo) << QPoint(-20, -10) << QRectF(0, 0, 20, 10);
        QTest::newRow("text click: default size")
            << int(TDesignCanvas::Tool::Memo) << QPoint(1, 1) << QRectF(20, 10, 120, 20);
        QTest::newRow("line along the drag")
            << int(TDesignCanvas::Tool::Line) << QPoint(150, 3) << QRectF(20, 10, 150, 0);
        QTest::newRow("rectangle") << int(TDesignCanvas::Tool::Rect) << QPoint(60, 25) << QRectF(20, 10, 60, 25);
    }
    void newObjectTakesTheDraggedRectangle()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, drag);
        QFETCH(QRectF, expected);
        int id = 0;
        auto rep = tableJob(id);
        TReportBand *title = rep->Report().Pages[0]->FindBand(QStringLiteral("Title1"));
        // Heading is removed so the new object is the band's only one.
        title->Objects.clear();
        TDesignerFrm frm(*rep);
        TDesignCanvas *canvas = frm.Canvas();
        canvas->SetZoom(1);
        canvas->SetTool(TDesignCanvas::Tool(tool));
        const QPoint from = (canvas->BandRect(title).topLeft() + QPointF(20, 10)).toPoint();
        ::drag(canvas, from, from + drag);
        QCOMPARE(title->Objects.size(), size_t(1));
        QCOMPARE(title->Objects.front()->Rect(), expected);
        // After one object the canvas goes back to the select tool.
        QCOMPARE(canvas->CurrentTool(), TDesignCanvas::Tool::Select);
        if (auto *memo = dynamic_cast<TMemoView *>(title->Objects.front().get()))
            QVERIFY(!memo->WordWrap); // a label stays on its one line
    }

    void fontPropertiesChangeOneAtATime()
    {
        int id = 0;
        auto rep = tableJob(id);
        auto *heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        heading->Font.Name = QStringLiteral("DejaVu Serif");
        // The panel shows 12 for -16 and later stores -24 for 18, which fits height = -size * 4 /
        // 3.
        heading->Font.Height = -16;  // 12 pt
        // Style bits as these checks use them: 1 bold, 2 italic, 4 underline.
        heading->Font.Style = 1 | 4; // bold, underlined
        TDesignerFrm frm(*rep);
        frm.Canvas()->Select(QStringLiteral("Title1"), QStringLiteral("Heading"));
        TDesignPropPanel *panel = frm.Props();
        QCOMPARE(panel->FontSizeBox()->value(), 12.0);
        QVERIFY(panel->BoldButton()->isChecked());

        // A size change touches only Height; style and face stay as they were.
        panel->FontSizeBox()->setValue(18);
        heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        QCOMPARE(heading->Font.Height, -24);
        QCOMPARE(heading->Font.Style, 1 | 4); // still bold and underlined
        QCOMPARE(heading->Font.Name, QStringLiteral("DejaVu Serif"));

        // Italic adds 2 and the bold click clears 1, so 1|4 becomes 2|4.
        panel->ItalicButton()->click();
        panel->BoldButton()->click();
        heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        QCOMPARE(heading->Font.Style, 2 | 4);
        QCOMPARE(heading->Font.Height, -24);

        panel->FontFamilyBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
        heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        QCOMPARE(heading->Font.Name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(heading->Font.Height, -24);
        QCOMPARE(heading->Font.Style, 2 | 4);

        // Replaces the colour dialog with a fixed answer; returning true means a colour was
        // picked.
        panel->PickColor = [](QColor &c) {
            c = QColor(200, 0, 0);
            return true;
        };
        panel->FontColorButton()->click();
        heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        QCOMPARE(heading->Font.Color, QColor(200, 0, 0));
        QCOMPARE(heading->Font.Style, 2 | 4);

        // Each was one step: undo the colour, the face, bold, italic, the size.
        for (int i = 0; i < 5; ++i)
            frm.UndoStack()->undo();
        // After the five undos, the size, style and black colour are the heading's state from
        // before the panel edits.
        heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        QCOMPARE(heading->Font.Height, -16);
        QCOMPARE(heading->Font.Style, 1 | 4);
        QCOMPARE(heading->Font.Color, QColor(Qt::black));
    }

    void frameFillWrapAndUnitsFromThePanel()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        // Three cells at once: frame width, colour and fill reach all of them.
        frm.Canvas()->SelectItems({{"Header1", "T1"}, {"Header1", "T2"}, {"Header1", "T3"}});
        TDesignPropPanel *panel = frm.Props();
        // The same picked colour serves the frame colour button and the fill button that follow.
        panel->PickColor = [](QColor &c) {
            c = QColor(0, 0, 160);
            return true;
        };
        panel->FrameWidthBox()->setValue(2);
        panel->FrameColorButton()->click();
        panel->FillButton()->click();
        // Clearing Top from the All frame leaves Left, Right and Bottom.
        panel->FrameCheck(TReportFrame::Top)->setChecked(false);
        // Index 2 of the vertical alignment box is Center, as the check below expects.
        panel->VAlignBox()->setCurrentIndex(2);
        for (const char *n : {"T1", "T2", "T3"}) {
            auto *m = static_cast<TMemoView *>(object(*rep, "Header1", n));
            QCOMPARE(m->Frame.Width, 2.0);
            QCOMPARE(m->Frame.Color, QColor(0, 0, 160));
            QCOMPARE(m->Fill, QColor(0, 0, 160));
            QCOMPARE(m->Frame.Typ, TReportFrame::Left | TReportFrame::Right | TReportFrame::Bottom);
            QCOMPARE(m->VAlignment, TMemoView::VAlign::Center);
        }
        panel->NoFillButton()->click();
        // No fill is stored as an invalid QColor.
        QVERIFY(!static_cast<TMemoView *>(object(*rep, "Header1", "T2"))->Fill.isValid());

        panel->WordWrapCheck()->setChecked(true);
        panel->AutoWidthCheck()->setChecked(true);
        QVERIFY(static_cast<TMemoView *>(object(*rep, "Header1", "T3"))->WordWrap);
        QVERIFY(static_cast<TMemoView *>(object(*rep, "Header1", "T1"))->AutoWidth);

        // Sizes in millimetres: 100 units are 26.5 mm; typing 50 mm gives 188.98 units.
        QCOMPARE(panel->GeometryBox(2)->suffix(), QStringLiteral(" mm"));
        // The figures match 96 units to the inch: 100 * 25.4 / 96 ≈ 26.46 shows as 26.5, and 50 *
        // 96 / 25.4 ≈ 188.976 is stored as 188.98.
        QCOMPARE(panel->GeometryBox(2)->value(), 26.5);
        panel->GeometryBox(2)->setValue(50);
        QCOMPARE(object(*rep, "Header1", "T3")->Width, 188.98);
        // T3, the current object, is the only one resized, although all three cells are selected.
        QCOMPARE(object(*rep, "Header1", "T1")->Width, 100.0); // place and size: the current object only
    }

    void textThatDoesNotFitIsMarked()
    {
        int id = 0;
        auto rep = tableJob(id);
        // The heading's text refers to this variable, so the preview fills in the long number.
        rep->AddVar(QStringLiteral("u_Tel"), QStringLiteral("0571-88880000"));
        auto *heading = static_cast<TMemoView *>(object(*rep, "Title1", "Heading"));
        heading->Text = QStringLiteral("电话：[u.\"u_Tel\"]");
        // At width 60 and height 18, the wrapped text with the number filled in needs more room
        // than the box has.
        heading->Width = 60; // the box: only "电话：" had room
        heading->WordWrap = true;
        heading->Height = 18;
        TDesignerFrm frm(*rep);
        // The overflow marks and the Warnings label are updated by a preview, not while editing.
        frm.Preview();
        QCOMPARE(frm.Canvas()->Overflowing(), QSet<QString>{QStringLiteral("Heading")});
        auto *warnings = frm.findChild<QLabel *>(QStringLiteral("Warnings"));
        QVERIFY(warnings->text().contains(QStringLiteral("Heading: 文本放不下")));

        // Wide enough: no mark after the next preview.
        frm.Canvas()->Select(QStringLiteral("Title1"), QStringLiteral("Heading"));
        // Width 80, typed in millimetres, makes the box wide enough, so the next preview clears
        // the mark.
        frm.Props()->GeometryBox(2)->setValue(80);
        frm.Preview();
        QVERIFY(frm.Canvas()->Overflowing().isEmpty());
    }

    void draggedFieldBecomesABoundTextWithItsTitle()
    {
        int id = 0;
        auto rep = tableJob(id);
        auto goods = MakeGoods(2);
        goods->FieldByName(QStringLiteral("Price"))->DisplayLabel = QStringLiteral("单价");
        rep->AddDataSets({goods.get()});
        rep->AddVar(QStringLiteral("u_Tel"), QStringLiteral("0571-88880000"));
        TDesignerFrm frm(*rep);
        TDesignCanvas *canvas = frm.Canvas();
        canvas->SetZoom(1);
        TReportBand *data = rep->Report().Pages[0]->FindBand(QStringLiteral("MasterData1"));

        // Dropped as the field list drags it.
        QMimeData mime;
        // The payload is the dataset name and the field name, separated by a newline.
        mime.setData(TDesignCanvas::FieldMime, QByteArray("d0\nPrice"));
        // Dropped at 302,5 in the data band, just right of D3's end at 300; the drop snaps to
        // (300,0) on the row.
        const QPointF at = canvas->BandRect(data).topLeft() + QPointF(302, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &drop);
        auto *cell = dynamic_cast<TMemoView *>(canvas->SelectedObject());
        QVERIFY(cell);
        QCOMPARE(cell->Text, QStringLiteral("[d0.\"Price\"]"));
        QCOMPARE(cell->Rect(), QRectF(300, 0, 100, 20));   // snapped, on the row's line
        QCOMPARE(cell->Frame.Typ, int(TReportFrame::All)); // looks like its neighbours
        TReportBand *header = rep->Report().Pages[0]->FindBand(QStringLiteral("Header1"));
        // The drop also adds the field's display label to the header band, in the same column and
        // at the same width.
        auto *title = dynamic_cast<TMemoView *>(header->Objects.back().get());
        QCOMPARE(title->Text, QStringLiteral("单价"));
        QCOMPARE(title->Left, 300.0);
        QCOMPARE(title->Width, 100.0);
        rep->Render();
        QVERIFY(rep->Prepared()[0].Texts().contains(QStringLiteral("1,001.50")));

        // One step for both.
        frm.UndoStack()->undo();
        // One undo removes both the data cell and the header title.
        QCOMPARE(header->Objects.size(), size_t(3));
        QCOMPARE(rep->Report().Pages[0]->FindBand(QStringLiteral("MasterData1"))->Objects.size(), size_t(3));

        // A variable gets its text only, where it was dropped.
        TReportObject *tel =
            frm.InsertFieldAt(QStringLiteral("Title1"), {0, 30}, QStringLiteral("u"), QStringLiteral("u_Tel"));
        QCOMPARE(static_cast<TMemoView *>(tel)->Text, QStringLiteral("[u.\"u_Tel\"]"));
        QCOMPARE(tel->Rect().topLeft(), QPointF(0, 30));
        QCOMPARE(rep->Report().Pages[0]->FindBand(QStringLiteral("Header1"))->Objects.size(), size_t(3));
    }

    void landscapeA5IsSavedReloadedAndPreviewed()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        auto dialog = AnswerModal<TDesignPageDlg>([](TDesignPageDlg &dlg) {
            // Index 1 of the paper box is A5.
            dlg.PaperBox()->setCurrentIndex(1); // A5
            dlg.LandscapeButton()->setChecked(true);
            dlg.accept();
        });
        frm.PageSetup();
        QVERIFY(dialog.Seen());
        frm.Save();
        QVERIFY(frm.StatusLabel()->text().startsWith(QStringLiteral("模板已保存")));

        TRep back;
        back.LoadTemplate(id);
        const TReportPage &page = *back.Report().Pages[0];
        // Stored as printed, as the program's own landscape templates are.
        QCOMPARE(page.PaperWidth, 210.0);
        QCOMPARE(page.PaperHeight, 148.0);
        QVERIFY(page.Landscape);
        QCOMPARE(page.PaperSizeMm(), QSizeF(210, 148));
        // Read back either way round: A5, landscape.
        for (const TPageLayout &stored : {TPageLayout{page.PaperWidth, page.PaperHeight, true, 10, 10, 10, 10},
                                          TPageLayout{148, 210, true, 10, 10, 10, 10}}) {
            // Given either the turned or the unturned order, the dialog shows A5 landscape and its
            // Layout comes back as 210 by 148.
            TDesignPageDlg again(stored);
            QCOMPARE(again.PaperBox()->currentIndex(), 1);
            QVERIFY(again.LandscapeButton()->isChecked());
            QCOMPARE(again.Layout(), (TPageLayout{210, 148, true, 10, 10, 10, 10}));
        }

        // The preview and its print use the turned A5 page.
        back.Preview(id);
        QCOMPARE(back.Prepared().first().SizeMm, QSizeF(210, 148));
        TPreviewFrm preview(back);
        QCOMPARE(preview.PageCount(), 1);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("a5.pdf")));
        // PrintPages returns the number of pages printed; the PDF page must then measure 210 x 148
        // mm to within 1 mm.
        QCOMPARE(TPreviewExport::PrintPages(printer, back.Prepared()), 1);
        const QSizeF printed = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        QVERIFY2(std::abs(printed.width() - 210) < 1 && std::abs(printed.height() - 148) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height())));

        // Margins too, and undo brings the portrait A4 back.
        frm.SetPageLayout(TPageLayout{148, 210, true, 5, 6, 7, 8});
        QCOMPARE(rep->Report().Pages[0]->ContentRect().left(), 5 * UnitsPerMm);
        // The first undo drops the margin change and the second drops the dialog's page change,
        // bringing back A4 portrait, 210 by 297.
        frm.UndoStack()->undo();
        frm.UndoStack()->undo();
        QCOMPARE(rep->Report().Pages[0]->PaperSizeMm(), QSizeF(210, 297));
    }

    void smallerPageWarnsOfTheObjectsOutside_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("scaled");
        // Yes scales the objects to fit, No changes the page and keeps the objects where they are,
        // and Cancel keeps the old page.
        QTest::newRow("scale") << int(TMessageSink::Answer::Yes) << true << true;
        QTest::newRow("keep as it is") << int(TMessageSink::Answer::No) << true << false;
        QTest::newRow("keep the old page") << int(TMessageSink::Answer::Cancel) << false << false;
    }
    // A paper 80 mm wide (60 mm, 227 units of room) leaves the heading and
    // the third column outside: named in the question, then scaled inside,
    // kept where they are (named above the canvas and still within reach
    // on it), or the page stays as it was.
    void smallerPageWarnsOfTheObjectsOutside()
    {
        QFETCH(int, answer);
        QFETCH(bool, changed);
        QFETCH(bool, scaled);
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        // 80 mm of paper minus 10 mm margins on each side leaves 60 mm. The third column (200 to
        // 300) and Heading (300 wide) cross that edge; T2, ending at 200, does not.
        const TPageLayout narrow{80, 200, false, 10, 10, 10, 10};
        // The one queued answer is used by the single question that ChangePageLayout asks.
        sink->Choices = {TMessageSink::Answer(answer)};
        QCOMPARE(frm.ChangePageLayout(narrow), changed);
        QCOMPARE(sink->Messages.size(), 1);
        for (const char *name : {"Title1: Heading", "Header1: T3", "MasterData1: D3", "Footer1: S3"})
            QVERIFY2(sink->Last().contains(QString::fromLatin1(name)), qPrintable(sink->Last()));
        QVERIFY2(!sink->Last().contains(QStringLiteral("T2")), qPrintable(sink->Last()));

        const TReportPage &page = *rep->Report().Pages[0];
        QCOMPARE(page.PaperSizeMm(), changed ? QSizeF(80, 200) : QSizeF(210, 297));
        const QStringList outside = TPageFit::ObjectsOutside(page);
        QCOMPARE(outside.isEmpty(), !changed || scaled);
        const TReportObject *d3 = object(*rep, QStringLiteral("MasterData1"), QStringLiteral("D3"));
        if (scaled) {
            // When scaled, D3's right edge meets the content width, and its font height is closer
            // to zero, meaning a smaller font.
            QVERIFY(std::abs(d3->Left + d3->Width - page.ContentRect().width()) < 0.01);
            QVERIFY(static_cast<const TMemoView *>(d3)->Font.Height > -13);
        } else {
            QCOMPARE(d3->Rect(), QRectF(200, 0, 100, 20));
        }
        const QLabel *warnings = frm.findChild<QLabel *>(QStringLiteral("Warnings"));
        QCOMPARE(warnings->text().contains(QStringLiteral("MasterData1: D3")), changed && !scaled);
        if (changed && !scaled) {
            // On the canvas beyond the page's edge, and a click there picks it.
            const QRectF at = frm.Canvas()->ObjectRect(page.FindBand(QStringLiteral("MasterData1")), d3);
            // The canvas asks for room past the page's edge, so D3 can still be seen and clicked.
            QVERIFY(frm.Canvas()->sizeHint().width() > at.right());
            frm.Canvas()->resize(frm.Canvas()->sizeHint());
            QTest::mouseClick(frm.Canvas(), Qt::LeftButton, {}, at.center().toPoint());
            QCOMPARE(frm.Canvas()->SelectedObject(), d3);
        }
        // One undo step brings the old page and layout back.
        if (changed) {
            // One undo restores both the paper size and the objects' rectangles.
            frm.UndoStack()->undo();
            QCOMPARE(rep->Report().Pages[0]->PaperSizeMm(), QSizeF(210, 297));
            QCOMPARE(object(*rep, QStringLiteral("MasterData1"), QStringLiteral("D3"))->Rect(), QRectF(200, 0, 100, 20));
        }
    }

    // A page that fits asks nothing.
    void largerPageAsksNothing()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        // 148 by 210 landscape is stored as 210 wide, and every object fits on it, so the sink
        // records no question.
        QVERIFY(frm.ChangePageLayout(TPageLayout{148, 210, true, 10, 10, 10, 10}));
        QVERIFY(sink->Messages.isEmpty());
        QCOMPARE(rep->Report().Pages[0]->PaperWidth, 210.0);
    }

    void closingWithChangesCanBeCancelled()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        frm.Canvas()->Select(QStringLiteral("Header1"), QStringLiteral("T1"));
        // The deletion is an unsaved change; the template itself was never saved, so loading it
        // gives an empty report.
        frm.DeleteSelected();
        frm.show();
        sink->Choices = {TMessageSink::Answer::Cancel};
        // With Cancel queued, reject keeps the form open and saves nothing; with Yes queued, it
        // saves and closes.
        frm.reject();
        QVERIFY(frm.isVisible());
        TRep back;
        back.LoadTemplate(id);
        QVERIFY(back.Report().IsEmpty()); // nothing saved
        sink->Choices = {TMessageSink::Answer::Yes};
        frm.reject();
        QVERIFY(!frm.isVisible());
        back.LoadTemplate(id);
        QVERIFY(!back.Report().Pages[0]->FindBand(QStringLiteral("Header1"))->FindObject(QStringLiteral("T1")));
    }

    void zoomKeepsObjectsInPlace()
    {
        int id = 0;
        auto rep = tableJob(id);
        TDesignerFrm frm(*rep);
        TDesignCanvas *canvas = frm.Canvas();
        canvas->SetZoom(1);
        const int width = canvas->sizeHint().width();
        // A Ctrl+wheel step of 120 is one notch, which raises the zoom from 1 to 1.25.
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
        QCOMPARE(canvas->Zoom(), 1.25);
        QVERIFY(canvas->sizeHint().width() > width);
        TReportBand *data = rep->Report().Pages[0]->FindBand(QStringLiteral("MasterData1"));
        const QRectF d3 = canvas->ObjectRect(data, data->FindObject(QStringLiteral("D3")));
        // D3's offset is 200 * 1.25 = 250 and its width 100 * 1.25 = 125, measured from the band's
        // left edge, so the objects scale with the zoom and keep their places.
        QCOMPARE(d3.left() - canvas->BandRect(data).left(), 250.0);
        QCOMPARE(d3.width(), 125.0);
        // The 100% action sets the zoom straight back to 1.
        frm.Action(QStringLiteral("100%"))->trigger();
        QCOMPARE(canvas->Zoom(), 1.0);
    }
};

XIANGBO_TEST(TestDesignerEditing);
#include "tst_designerediting.moc"
