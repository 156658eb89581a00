/*
 * GUI tests of the report designer form, run against a new test database. Each test works on a new
 * template row opened for design with one report title band. Objects are placed through
 * TDesignerFrm and edited through the property panel and with keys and the mouse on the canvas.
 * Results are checked on the report model, after saving and reloading the template, after
 * rendering, and while stepping through the undo stack. Messages go to the recording sink, whose
 * recorded messages and preset answers let the tests check the questions asked, such as the save
 * prompt on closing.
 */
#include "../reports/ReportFixtures.h"

#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "print/Rep.h"
#include "data/MemDataSet.h"
#include "print/engine/BarcodeView.h"
#include "print/engine/PictureView.h"
#include "print/engine/ShapeView.h"
#include "print/ui/DesignPropPanel.h"
#include "print/ui/DesignerFrm.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFontComboBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

Q_DECLARE_METATYPE(TDesignCanvas::Tool)
Q_DECLARE_METATYPE(TReportBand::Kind)

namespace {

// Returns an impossible rectangle for a null object, so a comparison fails with a visible value
// instead of dereferencing null when a step has lost the object.
QRectF geometry(const TReportObject *o) { return o ? o->Rect() : QRectF(-1, -1, -1, -1); }

} // namespace

class TestDesigner : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Set in init from Install. Tests read its Messages and preset its Answers.
    TRecordingSink *sink = nullptr;
    // One temporary directory for the whole test object, holding picture and template files. Slots
    // and data rows reuse the same file names and overwrite them.
    QTemporaryDir dir;

    // A job on a new template row with one report title band "Title".
    std::unique_ptr<TRep> newJob(int &id)
    {
        // AddTemplate stores a template row and returns the id that is passed back through the out
        // parameter, and Design opens that row. The title band is added in memory at top 0 with
        // height 60. Later checks rely on both values for stacking and band height.
        id = TRep::AddTemplate(QStringLiteral("设计测试"), 1048);
        auto rep = std::make_unique<TRep>();
        rep->Design(id);
        rep->Report().AddPage()->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("Title"), 0, 60);
        return rep;
    }

private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Empties the report table so each slot starts without template rows.
        Database->ExecSql(QStringLiteral("delete from report"));
    }
    void cleanup() { db.reset(); }

    void placedObjectIsSavedAtItsPlace_data()
    {
        QTest::addColumn<TDesignCanvas::Tool>("tool");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("memo") << TDesignCanvas::Tool::Memo << QString(TMemoView::Class) << QPointF(30, 12);
        QTest::newRow("line") << TDesignCanvas::Tool::Line << QString(TLineView::Class) << QPointF(0, 40);
        QTest::newRow("rectangle") << TDesignCanvas::Tool::Rect << QString(TShapeView::Class) << QPointF(200, 5);
        QTest::newRow("picture") << TDesignCanvas::Tool::Picture << QString(TPictureView::Class) << QPointF(7, 9);
        QTest::newRow("barcode") << TDesignCanvas::Tool::Barcode << QString(TBarcodeView::Class) << QPointF(300, 0);
    }
    void placedObjectIsSavedAtItsPlace()
    {
        QFETCH(TDesignCanvas::Tool, tool);
        QFETCH(QString, className);
        QFETCH(QPointF, pos);
        // A 40 by 20 red image is written to a file for the picture tool. The other tools are also
        // given its path.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString picture = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(img.save(picture));

        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        // The placed object must be selected, with its top-left at the requested point in the
        // Title band. After Save and LoadTemplate, the object found by name has the same class and
        // rectangle.
        TReportObject *o = frm.PlaceObject(tool, QStringLiteral("Title"), pos, picture);
        QVERIFY(o);
        QCOMPARE(o->ClassName(), className);
        QCOMPARE(frm.Canvas()->SelectedObject(), o);
        const QString name = o->Name;
        const QRectF placed = o->Rect();
        QCOMPARE(placed.topLeft(), pos);
        frm.Save();

        TRep back;
        back.LoadTemplate(id);
        QCOMPARE(back.Report().Pages.size(), size_t(1));
        TReportBand *band = back.Report().Pages[0]->FindBand(QStringLiteral("Title"));
        QVERIFY(band);
        TReportObject *loaded = band->FindObject(name);
        QVERIFY(loaded);
        QCOMPARE(loaded->ClassName(), className);
        QCOMPARE(loaded->Rect(), placed);
        // A red pixel in the loaded picture shows the image data was saved into the template, not
        // just its path.
        if (auto *p = dynamic_cast<TPictureView *>(loaded))
            QCOMPARE(p->Image().pixelColor(5, 5), QColor(Qt::red)); // stored inline
    }

    void memoTextAndFormatFromThePanel()
    {
        int id = 0;
        auto rep = newJob(id);
        auto goods = MakeGoods(1);
        // The goods set appears in the field tree as d0, and the variable u_Company appears under
        // a top node named u.
        rep->AddDataSets({goods.get()});
        rep->AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博"));
        TDesignerFrm frm(*rep);
        auto *memo = static_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {0, 0}));
        TDesignPropPanel *panel = frm.Props();

        // The field list offers the job's data sets with their fields and the variables.
        QTreeWidget *tree = panel->FieldTree();
        // Child 4 of d0 is Price, so this check depends on the field order that MakeGoods creates.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("d0"));
        QCOMPARE(tree->topLevelItem(0)->child(4)->text(0), QStringLiteral("Price"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("u"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("u_Company"));

        // Panel text edits and field insertions write straight to the selected memo. A field is
        // inserted as [set."field"], and double-clicking a variable in the tree inserts it in the
        // same form.
        panel->TextEdit()->clear();
        QTest::keyClicks(panel->TextEdit(), QStringLiteral("P="));
        panel->InsertField(QStringLiteral("d0"), QStringLiteral("Price"));
        QCOMPARE(memo->Text, QStringLiteral("P=[d0.\"Price\"]"));
        emit tree->itemDoubleClicked(tree->topLevelItem(1)->child(0), 0);
        QCOMPARE(memo->Text, QStringLiteral("P=[d0.\"Price\"][u.\"u_Company\"]"));

        // Each panel control changes the memo at once. Frame checks OR their flags together,
        // alignment index 1 is Right, and format kind index 1 is Numeric.
        panel->FrameCheck(TReportFrame::Left)->setChecked(true);
        panel->FrameCheck(TReportFrame::Bottom)->setChecked(true);
        QCOMPARE(memo->Frame.Typ, TReportFrame::Left | TReportFrame::Bottom);
        panel->HAlignBox()->setCurrentIndex(1);
        QCOMPARE(memo->HAlignment, TMemoView::HAlign::Right);
        panel->FormatKindBox()->setCurrentIndex(1);
        panel->FormatEdit()->setText(QStringLiteral("#,##0.00"));
        QCOMPARE(memo->DisplayKind, TMemoView::FormatKind::Numeric);
        QCOMPARE(memo->DisplayFormat, QStringLiteral("#,##0.00"));
        panel->FontFamilyBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
        // Size 12 is stored as a Height of -16, since 12 × 96 / 72 = 16. The bold button sets
        // Style to 1.
        panel->FontSizeBox()->setValue(12);
        panel->BoldButton()->click();
        QCOMPARE(memo->Font.Name, QStringLiteral("DejaVu Serif"));
        QCOMPARE(memo->Font.Height, -16);
        QCOMPARE(memo->Font.Style, 1);

        // The serif face itself is drawn now (no longer the CJK face), which
        // is wider than a new memo: give the text one line's room.
        memo->Width = 240;
        // Rendering prepares one page whose only text joins the literal, Price formatted with
        // #,##0.00 and the variable's value.
        rep->Render();
        QCOMPARE(rep->Prepared().size(), 1);
        QCOMPARE(rep->Prepared()[0].Texts(), QStringList{QStringLiteral("P=1,001.50湘博")});

        // Undo goes back one change at a time.
        const QString name = memo->Name;
        // Looks the memo up by name each time, because undo steps can remove it. At the end this
        // returns null.
        auto now = [&] {
            return static_cast<TMemoView *>(rep->Report().Pages[0]->FindBand(QStringLiteral("Title"))->FindObject(name));
        };
        QUndoStack *undo = frm.UndoStack();
        // Steps undo in reverse order of the panel edits. Height stays -16 until the size step
        // itself is undone.
        undo->undo(); // bold
        QCOMPARE(now()->Font.Style, 0);
        QCOMPARE(now()->Font.Height, -16);
        undo->undo(); // size
        undo->undo(); // face
        QCOMPARE(now()->DisplayFormat, QStringLiteral("#,##0.00"));
        undo->undo(); // format text, typed as one step
        QVERIFY(now()->DisplayFormat.isEmpty());
        // The kind is still Numeric because its change is a separate, earlier step.
        QCOMPARE(now()->DisplayKind, TMemoView::FormatKind::Numeric);
        QCOMPARE(frm.Props()->FormatEdit()->text(), QString()); // the panel follows
        undo->undo(); // format kind
        undo->undo(); // alignment
        undo->undo(); // bottom frame
        undo->undo(); // left frame
        QCOMPARE(now()->Frame.Typ, 0);
        QCOMPARE(now()->Text, QStringLiteral("P=[d0.\"Price\"][u.\"u_Company\"]"));
        undo->undo(); // clearing, typing and both insertions: one text step
        // 文本 is the text a new memo is placed with, and the panel's editor shows it again.
        QCOMPARE(now()->Text, QStringLiteral("文本"));
        QCOMPARE(frm.Props()->TextEdit()->toPlainText(), QStringLiteral("文本"));
        undo->undo(); // the placing
        QVERIFY(!now());
    }

    // Each row gives the change made by one key press as left, top, width and height. Plain arrows
    // move the object, Shift changes its width or height instead, and Ctrl uses KeyStep in place
    // of GridStep.
    void arrowKeysMoveAndResize_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QRectF>("delta");
        // A grid step; with Ctrl one unit.
        const double g = TDesignCanvas::GridStep, s = TDesignCanvas::KeyStep;
        QTest::newRow("right") << int(Qt::Key_Right) << false << false << QRectF(g, 0, 0, 0);
        QTest::newRow("left") << int(Qt::Key_Left) << false << false << QRectF(-g, 0, 0, 0);
        QTest::newRow("down") << int(Qt::Key_Down) << false << false << QRectF(0, g, 0, 0);
        QTest::newRow("up") << int(Qt::Key_Up) << false << false << QRectF(0, -g, 0, 0);
        QTest::newRow("ctrl right") << int(Qt::Key_Right) << false << true << QRectF(s, 0, 0, 0);
        QTest::newRow("ctrl up") << int(Qt::Key_Up) << false << true << QRectF(0, -s, 0, 0);
        QTest::newRow("shift right") << int(Qt::Key_Right) << true << false << QRectF(0, 0, g, 0);
        QTest::newRow("shift left") << int(Qt::Key_Left) << true << false << QRectF(0, 0, -g, 0);
        QTest::newRow("shift down") << int(Qt::Key_Down) << true << false << QRectF(0, 0, 0, g);
        QTest::newRow("shift up") << int(Qt::Key_Up) << true << false << QRectF(0, 0, 0, -g);
        QTest::newRow("ctrl shift left") << int(Qt::Key_Left) << true << true << QRectF(0, 0, -s, 0);
    }
    void arrowKeysMoveAndResize()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(bool, ctrl);
        QFETCH(QRectF, delta);
        // Shift and Ctrl are combined into one modifier set, so the ctrl shift row resizes by
        // KeyStep.
        const Qt::KeyboardModifiers mods = (shift ? Qt::ShiftModifier : Qt::NoModifier) | (ctrl ? Qt::ControlModifier : Qt::NoModifier);
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        TReportObject *o = frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {50, 20});
        const QString name = o->Name;
        const QRectF before = o->Rect();
        // Two presses must give twice the row's delta, so each press adds its step to the already
        // changed rectangle. The same object, by name, stays selected.
        QTest::keyClick(frm.Canvas(), Qt::Key(key), mods);
        QTest::keyClick(frm.Canvas(), Qt::Key(key), mods);
        const QRectF after = geometry(frm.Canvas()->SelectedObject());
        QCOMPARE(after.left() - before.left(), 2 * delta.left());
        QCOMPARE(after.top() - before.top(), 2 * delta.top());
        QCOMPARE(after.width() - before.width(), 2 * delta.width());
        QCOMPARE(after.height() - before.height(), 2 * delta.height());
        QCOMPARE(frm.Canvas()->SelectedObject()->Name, name);
    }

    // A mouse drag, an arrow key, a handle resize and a band-edge drag each make one undo step.
    // Deleting the memo and undoing the deletion brings it back with its text and place.
    void undoRedoOfMoveAndDelete()
    {
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        TReportObject *o = frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {50, 20});
        static_cast<TMemoView *>(o)->Text = QStringLiteral("保留的文字");
        const QString name = o->Name;
        const QRectF start = o->Rect();
        TReportBand *band = rep->Report().Pages[0]->FindBand(QStringLiteral("Title"));
        auto find = [&] {
            TReportBand *b = rep->Report().Pages[0]->FindBand(QStringLiteral("Title"));
            return b ? b->FindObject(name) : nullptr;
        };
        Q_UNUSED(band);

        // Move with the mouse: one step.
        TDesignCanvas *canvas = frm.Canvas();
        // The grab point is the object's centre in canvas coordinates. The move is sent as a
        // hand-built event with the left button held, because QTest::mouseMove does not carry
        // pressed buttons.
        const QPoint grab = canvas->ObjectRect(canvas->SelectedBand(), o).center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 10)), canvas->mapToGlobal(QPointF(grab + QPoint(30, 10))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, grab + QPoint(30, 10));
        QCOMPARE(geometry(find()), start.translated(30, 10));

        QTest::keyClick(canvas, Qt::Key_Down);
        QCOMPARE(geometry(find()), start.translated(30, 10 + TDesignCanvas::GridStep));

        // The first undo removes the key move and the second removes the drag. Redo then restores
        // only the drag.
        frm.UndoStack()->undo();
        QCOMPARE(geometry(find()), start.translated(30, 10));
        frm.UndoStack()->undo();
        QCOMPARE(geometry(find()), start);
        frm.UndoStack()->redo();
        QCOMPARE(geometry(find()), start.translated(30, 10));

        // Resize with the handle, then drag the band's bottom edge: a step each.
        const QRectF now = canvas->ObjectRect(canvas->SelectedBand(), find());
        // Pressing on the bottom-right corner grabs the resize handle. Dragging by 15,5 grows the
        // size and keeps the top-left where the drag put it.
        const QPoint handle = now.bottomRight().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, handle);
        QMouseEvent grow(QEvent::MouseMove, QPointF(handle + QPoint(15, 5)), canvas->mapToGlobal(QPointF(handle + QPoint(15, 5))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &grow);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, handle + QPoint(15, 5));
        QCOMPARE(geometry(find()), QRectF(start.topLeft() + QPointF(30, 10), start.size() + QSizeF(15, 5)));
        TReportBand *title = rep->Report().Pages[0]->FindBand(QStringLiteral("Title"));
        // A point 300 to the right of the band's left edge on its bottom line grabs the band edge
        // rather than the memo. Dragging down 25 makes the height 60 + 25 = 85.
        const QPoint edge(int(canvas->BandRect(title).left()) + 300, int(canvas->BandRect(title).bottom()));
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, edge);
        QMouseEvent taller(QEvent::MouseMove, QPointF(edge + QPoint(0, 25)), canvas->mapToGlobal(QPointF(edge + QPoint(0, 25))),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &taller);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, edge + QPoint(0, 25));
        QCOMPARE(title->Height, 85.0);
        // The first undo restores the band height of 60, and the second undoes the handle resize.
        frm.UndoStack()->undo();
        QCOMPARE(rep->Report().Pages[0]->FindBand(QStringLiteral("Title"))->Height, 60.0);
        frm.UndoStack()->undo();
        QCOMPARE(geometry(find()), start.translated(30, 10));

        // Delete and bring back, with its text.
        canvas->Select(QStringLiteral("Title"), name);
        // Delete acts on the selection, so the memo is selected by band and name just before.
        QTest::keyClick(canvas, Qt::Key_Delete);
        QVERIFY(!find());
        QVERIFY(!canvas->SelectedObject());
        frm.UndoStack()->undo();
        QVERIFY(find());
        QCOMPARE(static_cast<TMemoView *>(find())->Text, QStringLiteral("保留的文字"));
        QCOMPARE(geometry(find()), start.translated(30, 10));
        frm.UndoStack()->redo();
        QVERIFY(!find());
        // Undo and redo of the deletion leave the job on the template row it was designed on.
        QCOMPARE(rep->TemplateId(), id); // undo never loses the template number

        // Undo of the placing itself leaves the band empty.
        while (frm.UndoStack()->canUndo())
            frm.UndoStack()->undo();
        QVERIFY(rep->Report().Pages[0]->FindBand(QStringLiteral("Title"))->Objects.empty());
    }

    void dataBandBoundToD0RendersTheRows()
    {
        int id = 0;
        auto rep = newJob(id);
        auto goods = MakeGoods(3);
        rep->AddDataSets({goods.get()});
        TDesignerFrm frm(*rep);
        // AddBand adds a master data band below the title and selects it. Choosing d0 in the
        // panel's combo binds the band to the goods set.
        TReportBand *data = frm.AddBand(TReportBand::Kind::MasterData);
        QVERIFY(data);
        QCOMPARE(frm.Canvas()->SelectedBand(), data);
        QVERIFY(data->Top > 60); // stacked below the title
        QComboBox *box = frm.Props()->DataSetBox();
        QVERIFY(box->isEnabled());
        box->setCurrentText(QStringLiteral("d0"));
        QCOMPARE(data->DataSetName, QStringLiteral("d0"));

        frm.PlaceObject(TDesignCanvas::Tool::Memo, data->Name, {0, 0});
        frm.Props()->TextEdit()->clear();
        frm.Props()->InsertField(QStringLiteral("d0"), QStringLiteral("Code"));
        // Preview renders one Code text per goods row, three in all, and opens the preview dialog,
        // which shows a single page.
        frm.Preview();
        QStringList texts;
        for (const TRenderedPage &p : rep->Prepared())
            texts += p.Texts();
        QCOMPARE(texts, (QStringList{QStringLiteral("R001"), QStringLiteral("R002"), QStringLiteral("R003")}));
        QVERIFY(frm.PreviewDialog());
        QCOMPARE(frm.PreviewDialog()->ShownPages(), 1);

        // Its height typed in the panel (millimetres) is one step, and the canvas grows with it.
        frm.Canvas()->Select(data->Name);
        // The canvas height and the undo count are recorded so the height edit can be checked as a
        // single step that grows the canvas.
        const double canvasHeight = frm.Canvas()->sizeHint().height();
        const int steps = frm.UndoStack()->count();
        auto *height = frm.Props()->BandHeightBox();
        QVERIFY(height->isVisible() || !frm.isVisible());
        // The panel shows millimetres at 96 units per inch. Going to 10.6 mm gives 10.6 × 96 /
        // 25.4 ≈ 40.06 units, so the canvas grows by 16, the rounded difference from 24.
        QCOMPARE(height->value(), 6.3); // 24 units
        // Two edits, to 1 and then to 10.6, still add only one step to the recorded count.
        height->setValue(1);
        height->setValue(10.6);
        QCOMPARE(data->Height, 40.06);
        QCOMPARE(frm.UndoStack()->count(), steps + 1);
        QCOMPARE(frm.Canvas()->sizeHint().height(), canvasHeight + 16);

        // The band's removal is a step too.
        frm.Canvas()->Select(data->Name);
        // Deleting the selected band leaves only the title. Undo puts the band back second, still
        // bound to d0.
        frm.DeleteSelected();
        QCOMPARE(rep->Report().Pages[0]->Bands.size(), size_t(1));
        frm.UndoStack()->undo();
        QCOMPARE(rep->Report().Pages[0]->Bands.size(), size_t(2));
        QCOMPARE(rep->Report().Pages[0]->Bands[1]->DataSetName, QStringLiteral("d0"));
    }

    // Bands are placed by kind, not in the order added: a page header right after the title, group
    // headers before master data with the inner group after the outer one, a header above the
    // groups, and footers after. Names are numbered from 1 for each kind.
    void bandsAreAddedWhereTheirKindBelongs_data()
    {
        QTest::addColumn<QList<TReportBand::Kind>>("added");
        QTest::addColumn<QStringList>("order");
        using K = TReportBand::Kind;
        QTest::newRow("group around data") << QList<K>{K::MasterData, K::GroupHeader, K::GroupFooter, K::PageFooter}
                                           << QStringList{"Title", "GroupHeader1", "MasterData1", "GroupFooter1", "PageFooter1"};
        QTest::newRow("page header above") << QList<K>{K::ReportSummary, K::PageHeader}
                                           << QStringList{"Title", "PageHeader1", "ReportSummary1"};
        QTest::newRow("inner group inside outer") << QList<K>{K::MasterData, K::GroupHeader, K::GroupHeader, K::Header}
                                                  << QStringList{"Title", "Header1", "GroupHeader1", "GroupHeader2", "MasterData1"};
    }
    void bandsAreAddedWhereTheirKindBelongs()
    {
        QFETCH(QList<TReportBand::Kind>, added);
        QFETCH(QStringList, order);
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        for (TReportBand::Kind k : added)
            QVERIFY(frm.AddBand(k));
        auto names = [&] {
            QStringList out;
            for (TReportBand *b : rep->Report().Pages[0]->SortedBands())
                out << b->Name;
            return out;
        };
        QCOMPARE(names(), order);
        // Stacked without overlapping, in the canvas too.
        const auto bands = rep->Report().Pages[0]->SortedBands();
        // In the model each band starts at or below the end of the one before it, and on the
        // canvas strictly below it.
        for (size_t i = 1; i < bands.size(); ++i) {
            QVERIFY(bands[i]->Top >= bands[i - 1]->Top + bands[i - 1]->Height);
            QVERIFY(frm.Canvas()->BandRect(bands[i]).top() > frm.Canvas()->BandRect(bands[i - 1]).bottom());
        }

        // Moving the last band up swaps it with its neighbour; undo puts it back.
        frm.Canvas()->Select(order.last());
        frm.MoveBand(-1);
        QStringList moved = order;
        moved.swapItemsAt(moved.size() - 1, moved.size() - 2);
        QCOMPARE(names(), moved);
        frm.MoveBand(-100); // nowhere to go: nothing changes
        // A single undo restores the original order, which shows the move with nowhere to go added
        // no step.
        frm.UndoStack()->undo();
        QCOMPARE(names(), order);
    }

    // OpenFile replaces the report with the template from a file but keeps the job's template id,
    // so Save writes the opened content into the job's own row. Opening is one undo step. A file
    // that is not a template leaves the report as it was and records one message.
    void openKeepsTheTemplateNumber()
    {
        TReportTemplate other;
        AddMemo(other.AddPage(QStringLiteral("P")) ->AddBand(TReportBand::Kind::PageHeader, QStringLiteral("H"), 0, 30),
                QStringLiteral("Loaded"), 5, 6, 70, 20, QStringLiteral("来自文件"));
        other.Tag = 777;
        const QString file = dir.filePath(QStringLiteral("other.fr3"));
        other.SaveToFile(file);

        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        // The report's XML before opening, compared after the undo and after the failed open.
        const QByteArray mine = rep->Report().SaveToXml();
        QVERIFY(frm.OpenFile(file));
        QCOMPARE(rep->TemplateId(), id);
        QCOMPARE(rep->Report().SaveToXml(), other.SaveToXml());
        frm.Save();
        TRep back;
        back.LoadTemplate(id);
        QVERIFY(back.Report().Pages[0]->FindBand(QStringLiteral("H"))->FindObject(QStringLiteral("Loaded")));

        frm.UndoStack()->undo();
        QCOMPARE(rep->Report().SaveToXml(), mine);
        QCOMPARE(rep->TemplateId(), id);

        // A file that is not a template changes nothing.
        const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
        // A file whose root is not a template.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<Other/>");
        f.close();
        QVERIFY(!frm.OpenFile(bad));
        QCOMPARE(sink->Messages.size(), 1);
        QCOMPARE(rep->Report().SaveToXml(), mine);
    }

    void saveAsWritesAFileThatLoadsBackEqual()
    {
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        // A barcode and a memo are saved to a file that loads back to identical XML.
        frm.PlaceObject(TDesignCanvas::Tool::Barcode, QStringLiteral("Title"), {10, 10});
        frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {200, 10});
        const QString file = dir.filePath(QStringLiteral("saved.fr3"));
        QVERIFY(frm.SaveAsFile(file));
        TReportTemplate loaded;
        loaded.LoadFromFile(file);
        QCOMPARE(loaded.SaveToXml(), rep->Report().SaveToXml());
        // Saving into a directory that does not exist returns false and records one message.
        QVERIFY(!frm.SaveAsFile(dir.filePath(QStringLiteral("missing/dir/x.fr3"))));
        QCOMPARE(sink->Messages.size(), 1);
    }

    // The columns are whether the template was changed, the answer to the save question, how many
    // questions are expected, and whether the template row ends up non-empty.
    void closingAsksToSaveChanges_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("stored");
        QTest::newRow("unchanged") << false << true << 0 << false;
        QTest::newRow("changed, save") << true << true << 1 << true;
        QTest::newRow("changed, don't save") << true << false << 1 << false;
    }
    void closingAsksToSaveChanges()
    {
        QFETCH(bool, change);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(bool, stored);
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        if (change)
            frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {1, 1});
        // The preset answer replies to the save question that reject raises when there are unsaved
        // changes.
        sink->Answers = {answer};
        frm.show();
        frm.reject();
        QCOMPARE(sink->Messages.size(), questions);
        if (questions)
            QCOMPARE(sink->Last(), QStringLiteral("\r\n模板已修改, 是否保存?\t\t"));
        TRep back;
        back.LoadTemplate(id);
        // The reloaded template is non-empty only when the answer was to save, since the title
        // band was added in memory.
        QCOMPARE(!back.Report().IsEmpty(), stored);
        QVERIFY(!frm.isVisible());

        // Saved changes do not ask again.
        if (stored) {
            // After the save, closing again must ask nothing, because the saved state counts as
            // unchanged.
            sink->Clear();
            frm.show();
            frm.reject();
            QVERIFY(sink->Messages.isEmpty());
        }
    }

    void captions()
    {
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        // Each caption must name an action of the form, and QVERIFY2 prints any caption that is
        // missing.
        for (const char *c : {"打开", "保存", "另存为", "撤销", "重做", "预览", "关闭", "文本", "线条", "矩形", "图片", "条码", "添加栏", "上移", "下移", "删除", "页面设置", "复制", "剪切", "粘贴", "删除列", "左对齐", "右对齐", "顶端对齐", "底端对齐", "同宽", "同高", "网格对齐", "放大", "缩小", "整页宽", "100%"})
            QVERIFY2(frm.Action(QString::fromUtf8(c)), c);
        QVERIFY(!frm.Action(QStringLiteral("新建"))); // templates are created in the chooser

        // Undo and redo keep their captions and follow the stack.
        QAction *undo = frm.Action(QStringLiteral("撤销"));
        QAction *redo = frm.Action(QStringLiteral("重做"));
        // Undo starts disabled because the title band was added to the report before the form
        // existed, so it is not on the stack.
        QVERIFY(!undo->isEnabled());
        frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {0, 0});
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QVERIFY(rep->Report().Pages[0]->Bands[0]->Objects.empty());
        QCOMPARE(undo->text(), QStringLiteral("撤销"));
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(rep->Report().Pages[0]->Bands[0]->Objects.size(), size_t(1));
        QCOMPARE(redo->text(), QStringLiteral("重做"));
    }

    // Fields show by their captions with the name beside them; what is
    // inserted or dragged is still the field's name.
    void fieldListShowsCaptions()
    {
        int id = 0;
        auto rep = newJob(id);
        TMemDataSet lines;
        // AddField's last argument is the caption shown in the tree. Note gets none.
        lines.AddField(QStringLiteral("WareS01"), TFieldType::String, 50, true, QStringLiteral("货号"));
        lines.AddField(QStringLiteral("dlId"), TFieldType::Integer, 0, false, QStringLiteral("明细ID"));
        lines.AddField(QStringLiteral("Note"), TFieldType::String, 50);
        lines.CreateDataSet();
        rep->AddDataSets({&lines});
        rep->AddVar(QStringLiteral("u_Company"), QStringLiteral("湘博"));
        TDesignerFrm frm(*rep);
        auto *memo = static_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {0, 0}));
        QTreeWidget *tree = frm.Props()->FieldTree();
        QTreeWidgetItem *d0 = tree->topLevelItem(0);
        QCOMPARE(d0->childCount(), 3);
        const QStringList shown[3] = {{QStringLiteral("货号"), QStringLiteral("WareS01")},
                                      {QStringLiteral("明细ID"), QStringLiteral("dlId")},
                                      {QStringLiteral("Note"), QString()}}; // no caption: the name alone
        // Column 0 shows the caption or, without one, the name; column 1 shows the name beside a
        // caption.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d0->child(i)->text(0), shown[i][0]);
            QCOMPARE(d0->child(i)->text(1), shown[i][1]);
        }
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("u_Company"));

        frm.Props()->TextEdit()->clear();
        emit tree->itemDoubleClicked(d0->child(0), 0);
        QCOMPARE(memo->Text, QStringLiteral("[d0.\"WareS01\"]"));
        // The model's mime data for the first field gives the drag text, the same bracketed name
        // that a double click inserts.
        const std::unique_ptr<QMimeData> drag(tree->model()->mimeData({tree->model()->index(0, 0, tree->model()->index(0, 0))}));
        QVERIFY(drag);
        QCOMPARE(drag->text(), QStringLiteral("[d0.\"WareS01\"]"));
    }

    void newObjectsTakeTheTemplatesFont_data()
    {
        QTest::addColumn<QString>("face"); // of the template's texts
        QTest::addColumn<QString>("taken");
        QTest::newRow("a named face") << QStringLiteral("SimSun") << QStringLiteral("SimSun");
        // A template written with the generic sans-serif face leads new objects to take
        // TReportFont::CjkName instead.
        QTest::newRow("the generic face of older files") << QStringLiteral("sans-serif") << QString(TReportFont::CjkName);
    }
    // In a band without texts a new text and a new barcode take the face
    // and size most of the template's texts use; in a band with texts the
    // look of those, but never a generic face.
    void newObjectsTakeTheTemplatesFont()
    {
        QFETCH(QString, face);
        QFETCH(QString, taken);
        int id = 0;
        auto rep = newJob(id);
        TReportPage *page = rep->Report().Pages[0].get();
        TReportBand *title = page->FindBand(QStringLiteral("Title"));
        // The title holds one heading at -24 and the data band three memos at -12, so most of the
        // texts use -12.
        AddMemo(title, QStringLiteral("Heading"), 0, 0, 300, 30, QStringLiteral("标题"))->Font.Height = -24;
        TReportBand *data = page->AddBand(TReportBand::Kind::MasterData, QStringLiteral("Data"), 80, 20);
        for (int c = 0; c < 3; ++c)
            AddMemo(data, QStringLiteral("D%1").arg(c), 100 * c, 0, 100, 20, QStringLiteral("x"))->Font.Height = -12;
        for (TReportBand *b : {title, data})
            for (const auto &o : b->Objects)
                static_cast<TMemoView *>(o.get())->Font.Name = face;
        page->AddBand(TReportBand::Kind::PageFooter, QStringLiteral("Foot"), 200, 20);
        TDesignerFrm frm(*rep);

        // The footer has no texts, so its new memo and barcode take the look most of the
        // template's texts share.
        auto *inFoot = static_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Foot"), {0, 0}));
        QCOMPARE(inFoot->Font.Name, taken);
        QCOMPARE(inFoot->Font.Height, -12); // the body's size, not the heading's
        auto *bar = static_cast<TBarcodeView *>(frm.PlaceObject(TDesignCanvas::Tool::Barcode, QStringLiteral("Foot"), {200, 0}));
        QCOMPARE(bar->Font.Name, taken);
        // The Title band has its own text, so a new memo there copies the heading's -24.
        auto *inTitle = static_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {0, 40}));
        QCOMPARE(inTitle->Font.Name, taken);
        QCOMPARE(inTitle->Font.Height, -24);
        // Saving and reloading shows that the chosen face is stored in the template.
        frm.Save();
        TRep back;
        back.LoadTemplate(id);
        const auto *saved = static_cast<const TMemoView *>(
            back.Report().Pages[0]->FindBand(QStringLiteral("Foot"))->FindObject(inFoot->Name));
        QCOMPARE(saved->Font.Name, taken);
    }

    // A new text reads "文本" in the look of the band's texts (a template
    // without texts: the face that shows Chinese, never a bare "sans-serif");
    // a click on the grey room around the page drops the selection.
    void newTextTakesTheTemplatesFontAndGreyClickClears()
    {
        int id = 0;
        auto rep = newJob(id);
        TDesignerFrm frm(*rep);
        auto *first = dynamic_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {10, 10}));
        QVERIFY(first);
        QCOMPARE(first->Text, QStringLiteral("文本"));
        QCOMPARE(first->Font.Name, QString(TReportFont::CjkName));
        // Once the first memo's face and size change, the next memo in the same band copies them.
        first->Font.Name = QStringLiteral("Noto Serif CJK SC");
        first->Font.Height = -16;
        auto *next = dynamic_cast<TMemoView *>(frm.PlaceObject(TDesignCanvas::Tool::Memo, QStringLiteral("Title"), {200, 10}));
        QVERIFY(next);
        QCOMPARE(next->Font.Name, QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(next->Font.Height, -16);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(!frm.Canvas()->Selection().isEmpty());
        // The canvas sits inside a grey parent that is larger than the page. A point 5 pixels
        // above the parent's bottom lies outside the canvas.
        QWidget *grey = frm.Canvas()->parentWidget();
        const QPoint below(5, grey->height() - 5);
        QVERIFY(!frm.Canvas()->geometry().contains(below));
        // A click on that grey area clears both the object selection and the selected band.
        QTest::mouseClick(grey, Qt::LeftButton, {}, below);
        QVERIFY(frm.Canvas()->Selection().isEmpty());
        QVERIFY(!frm.Canvas()->SelectedBand());
    }
};

XIANGBO_TEST(TestDesigner);
#include "tst_designer.moc"
