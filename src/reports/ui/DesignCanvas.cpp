/*
 * Draws the report page as a vertical stack of bands, each body under a caption strip, and turns
 * mouse and key input into edits of band heights and object geometry. BandRect is the layout rule
 * that hit-testing, painting and drags all take positions from, and sizeHint repeats the same
 * stacking arithmetic over SortedBands. The selection is held as band and object names and looked
 * up in the page on every use, so names that no longer resolve simply yield null. Mouse drags
 * change the model directly between the BeginDrag and EndDrag hooks, while key edits and
 * placements go through the Modify and Place hooks.
 */
#include "reports/ui/DesignCanvas.h"

#include "reports/engine/BarcodeView.h"
#include "reports/engine/LineView.h"
#include "reports/engine/MemoView.h"
#include "reports/engine/PictureView.h"
#include "reports/engine/ShapeView.h"
#include "reports/ui/DesignNames.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TDesignCanvas::TDesignCanvas(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets the canvas receive arrow and Delete keys; with mouse tracking off,
    // mouseMoveEvent only arrives while a button is held, which is when drags happen.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

// Swapping the page keeps whichever part of the selection still resolves by name in the new page:
// an unknown band clears both names, an unknown object clears only the object name.
void TDesignCanvas::SetPage(TReportPage *page)
{
    page_ = page;
    if (!SelectedBand()) {
        selBand_.clear();
        selObject_.clear();
    } else if (!SelectedObject()) {
        selObject_.clear();
    }
    updateGeometry();
    resize(sizeHint());
    update();
    emit SelectionChanged();
}

void TDesignCanvas::SetTool(Tool tool)
{
    tool_ = tool;
    setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TDesignCanvas::Select(const QString &bandName, const QString &objectName)
{
    selBand_ = bandName;
    selObject_ = objectName;
    update();
    emit SelectionChanged();
}

TReportBand *TDesignCanvas::SelectedBand() const
{
    // Null when there is no page, no band name, or the name is not found in the page.
    return page_ && !selBand_.isEmpty() ? page_->FindBand(selBand_) : nullptr;
}

TReportObject *TDesignCanvas::SelectedObject() const
{
    TReportBand *band = SelectedBand();
    return band && !selObject_.isEmpty() ? band->FindObject(selObject_) : nullptr;
}

// Walks the bands in display order, adding a caption strip before each body and a gap after it.
// Example with Margin 20, CaptionHeight 18 and BandGap 4: a first band 50 high has its body at y
// 38, and the second band's body starts at 38 + 50 + 4 + 18 = 110. A band not on the page gets an
// empty rect.
QRectF TDesignCanvas::BandRect(const TReportBand *band) const
{
    if (!page_)
        return {};
    const QRectF content = page_->ContentRect();
    double y = Margin;
    for (TReportBand *b : page_->SortedBands()) {
        y += CaptionHeight;
        if (b == band)
            return {Margin + content.left(), y, content.width(), b->Height};
        y += b->Height + BandGap;
    }
    return {};
}

QRectF TDesignCanvas::ObjectRect(const TReportBand *band, const TReportObject *object) const
{
    // Object coordinates are relative to the top-left of their band's body.
    return object->Rect().translated(BandRect(band).topLeft());
}

QSize TDesignCanvas::sizeHint() const
{
    if (!page_)
        return {400, 300};
    double h = Margin;
    for (TReportBand *b : page_->SortedBands())
        h += CaptionHeight + b->Height + BandGap;
    // h already holds the top margin before 2 * Margin is added. Example with one band 50 high: h
    // = 20 + 18 + 50 + 4 = 92, so the hinted height is 132.
    return QSize(int(page_->PaperSizeUnits().width()) + 2 * Margin, int(h) + 2 * Margin);
}

TReportBand *TDesignCanvas::bandAt(QPointF pos) const
{
    if (!page_)
        return nullptr;
    for (TReportBand *b : page_->SortedBands()) {
        const QRectF body = BandRect(b);
        // The hit area includes the caption strip above the body, so clicking a caption picks that
        // band.
        if (body.adjusted(0, -CaptionHeight, 0, 0).contains(pos))
            return b;
    }
    return nullptr;
}

QRectF TDesignCanvas::handleRect() const
{
    TReportObject *o = SelectedObject();
    if (!o)
        return {};
    const QRectF r = ObjectRect(SelectedBand(), o);
    // An 8 by 8 square centred on the selected object's bottom-right corner; empty when no object
    // is selected.
    return {r.right() - 4, r.bottom() - 4, 8, 8};
}

void TDesignCanvas::paintObject(QPainter &p, const TReportObject *object, const QRectF &r) const
{
    if (auto *memo = dynamic_cast<const TMemoView *>(object)) {
        if (memo->Fill.isValid())
            p.fillRect(r, memo->Fill);
        // A faint dotted outline marks the memo's bounds even when none of its frame sides is set.
        p.setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
        p.drawRect(r);
        p.setPen(QPen(memo->Frame.Color, memo->Frame.Width));
        // Each frame side is a separate bit of Frame.Typ and is drawn on its own.
        if (memo->Frame.Typ & TReportFrame::Left)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (memo->Frame.Typ & TReportFrame::Right)
            p.drawLine(r.topRight(), r.bottomRight());
        if (memo->Frame.Typ & TReportFrame::Top)
            p.drawLine(r.topLeft(), r.topRight());
        if (memo->Frame.Typ & TReportFrame::Bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        QFont f = memo->Font.ToFont();
        p.setFont(f);
        p.setPen(memo->Font.Color);
        Qt::Alignment a = memo->HAlignment == TMemoView::HAlign::Right    ? Qt::AlignRight
                          : memo->HAlignment == TMemoView::HAlign::Center ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
        a |= memo->VAlignment == TMemoView::VAlign::Bottom   ? Qt::AlignBottom
             : memo->VAlignment == TMemoView::VAlign::Center ? Qt::AlignVCenter
                                                             : Qt::AlignTop;
        // The text is inset by GapX on the left and right and GapY on the top and bottom.
        p.drawText(r.adjusted(memo->GapX, memo->GapY, -memo->GapX, -memo->GapY),
                   int(a) | (memo->WordWrap ? Qt::TextWordWrap : 0), memo->Text);
    } else if (auto *line = dynamic_cast<const TLineView *>(object)) {
        p.setPen(QPen(line->Frame.Color, line->Frame.Width));
        // A line is drawn along its rectangle's diagonal from the top-left to the bottom-right
        // corner.
        p.drawLine(r.topLeft(), r.bottomRight());
    } else if (auto *shape = dynamic_cast<const TShapeView *>(object)) {
        p.setPen(QPen(shape->Frame.Color, shape->Frame.Width));
        p.setBrush(shape->Fill.isValid() ? QBrush(shape->Fill) : QBrush(Qt::NoBrush));
        if (shape->Shape == TShapeView::Kind::Ellipse)
            p.drawEllipse(r);
        else if (shape->Shape == TShapeView::Kind::RoundRectangle)
            p.drawRoundedRect(r, 6, 6);
        else
            p.drawRect(r);
        // Resets the brush so later drawing with the same painter is not filled.
        p.setBrush(Qt::NoBrush);
    } else if (auto *picture = dynamic_cast<const TPictureView *>(object)) {
        const QImage &img = picture->Image();
        if (img.isNull()) {
            p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
            p.drawRect(r);
        } else {
            p.drawImage(r, img);
        }
    } else if (auto *barcode = dynamic_cast<const TBarcodeView *>(object)) {
        // A sketch of bars; the real symbol appears in the preview.
        p.setPen(QPen(Qt::gray, 0, Qt::DotLine));
        p.drawRect(r);
        // Bars are drawn every 4 units, their widths of 1 to 3 taken from the x position modulo 3,
        // so the pattern depends only on position.
        for (double x = r.left() + 2; x < r.right() - 2; x += 4)
            p.fillRect(QRectF(x, r.top() + 2, (int(x) % 3) + 1, r.height() * 0.7), Qt::black);
        p.setPen(Qt::black);
        p.setFont(barcode->Font.ToFont());
        p.drawText(r, Qt::AlignBottom | Qt::AlignHCenter, barcode->Text);
    }
}

void TDesignCanvas::paintEvent(QPaintEvent *)
{
    if (!page_)
        return;
    QPainter p(this);
    const QSizeF paper = page_->PaperSizeUnits();
    // The white paper spans the widget's height minus the margins, not only the area taken by
    // bands.
    p.fillRect(QRectF(Margin, Margin, paper.width(), height() - 2 * Margin), Qt::white);
    for (TReportBand *b : page_->SortedBands()) {
        const QRectF body = BandRect(b);
        const QRectF caption(body.left(), body.top() - CaptionHeight, body.width(), CaptionHeight);
        // The caption of the selected band is tinted so the band selection is visible even without
        // a selected object.
        const bool selected = b->Name == selBand_;
        p.fillRect(caption, selected ? QColor(200, 215, 240) : QColor(230, 230, 230));
        p.setPen(Qt::black);
        p.setFont(font());
        QString text = BandKindCaption(b->BandKind) + QStringLiteral(": ") + b->Name;
        if (b->BandKind == TReportBand::Kind::MasterData && !b->DataSetName.isEmpty())
            text += QStringLiteral(" (") + b->DataSetName + QStringLiteral(")");
        p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.drawRect(body);
        p.save();
        // Clipping to the body, widened by one unit, keeps objects from painting over neighbouring
        // captions while leaving edge lines visible; the save/restore pair undoes the clip
        // together with any pen, brush or font the objects set.
        p.setClipRect(body.adjusted(-1, -1, 1, 1));
        for (const auto &o : b->Objects)
            paintObject(p, o.get(), ObjectRect(b, o.get()));
        p.restore();
    }
    // The selection outline and resize handle are painted after every band so they sit above all
    // objects.
    if (TReportObject *o = SelectedObject()) {
        p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ObjectRect(SelectedBand(), o).adjusted(-1, -1, 1, 1));
        p.fillRect(handleRect(), QColor(0, 90, 200));
    }
}

void TDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button takes keyboard focus, but only the left button starts selection, placement
    // or drags.
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    TReportBand *band = bandAt(pos);
    // With a placement tool, a press inside a band, caption included, places an object at the
    // press point in band units, clamped to non-negative so a caption press lands at the body's
    // top; the tool reverts to Select whether or not anything was placed.
    if (tool_ != Tool::Select) {
        if (band && Place) {
            const QRectF body = BandRect(band);
            Place(band, QPointF(std::max(0.0, pos.x() - body.left()), std::max(0.0, pos.y() - body.top())));
        }
        SetTool(Tool::Select);
        return;
    }
    // A band's bottom edge can be grabbed within 3 units above or below it.
    const auto nearBottom = [this](TReportBand *b, QPointF at) {
        return b && std::abs(at.y() - BandRect(b).bottom()) <= 3;
    };
    TReportBand *above = nullptr; // the band whose bottom edge is under the pointer
    // When edges of several bands are near the pointer, the last one in display order wins.
    if (page_)
        for (TReportBand *b : page_->SortedBands())
            if (nearBottom(b, pos) && BandRect(b).left() <= pos.x() && pos.x() <= BandRect(b).right())
                above = b;
    // The resize handle takes priority over band edges and objects, and it keeps the current
    // selection.
    if (SelectedObject() && handleRect().contains(pos)) {
        drag_ = Drag::Resize;
    } else if (above) {
        // Selecting the band clears any object selection; the starting height is kept so moves set
        // the height relative to the press instead of accumulating.
        Select(above->Name);
        drag_ = Drag::BandHeight;
        dragStart_ = pos;
        startBandHeight_ = above->Height;
        if (BeginDrag)
            BeginDrag();
        // Returns here because the geometry setup below needs a selected object, which a
        // band-height drag does not have.
        return;
    } else {
        QString objectName;
        if (band)
            for (auto it = band->Objects.rbegin(); it != band->Objects.rend(); ++it)
                if (ObjectRect(band, it->get()).adjusted(-3, -3, 3, 3).contains(pos)) {
                    objectName = (*it)->Name;
                    break;
                }
        // A press on empty canvas clears the selection; one on a band's empty area selects just
        // the band.
        Select(band ? band->Name : QString(), objectName);
        drag_ = objectName.isEmpty() ? Drag::None : Drag::Move;
    }
    if (drag_ != Drag::None) {
        dragStart_ = pos;
        // The geometry at press time is recorded so every move sets absolute values from it.
        startGeometry_ = SelectedObject()->Rect();
        if (BeginDrag)
            BeginDrag();
    }
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (drag_ == Drag::BandHeight) {
        if (TReportBand *b = SelectedBand()) {
            // The height follows the vertical distance from the press, rounded to whole units and
            // never negative; the canvas is resized because the stack's total height changes.
            b->Height = std::max(0.0, std::round(startBandHeight_ + event->position().y() - dragStart_.y()));
            updateGeometry();
            resize(sizeHint());
            update();
        }
        return;
    }
    TReportObject *o = SelectedObject();
    if (drag_ == Drag::None || !o)
        return;
    const QPointF d = event->position() - dragStart_;
    // Move shifts Left and Top, while resize changes Width and Height; both round to whole units
    // and clamp at 0, measured from the geometry at press time.
    if (drag_ == Drag::Move) {
        o->Left = std::max(0.0, std::round(startGeometry_.left() + d.x()));
        o->Top = std::max(0.0, std::round(startGeometry_.top() + d.y()));
    } else {
        o->Width = std::max(0.0, std::round(startGeometry_.width() + d.x()));
        o->Height = std::max(0.0, std::round(startGeometry_.height() + d.y()));
    }
    update();
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (drag_ == Drag::None)
        return;
    // drag_ is cleared before EndDrag runs, so anything the hook triggers sees no drag in
    // progress; the hook gets an undo text that matches the drag kind.
    const Drag was = drag_;
    drag_ = Drag::None;
    if (EndDrag)
        EndDrag(was == Drag::Move         ? QStringLiteral("移动")
                : was == Drag::BandHeight ? QStringLiteral("栏高度")
                                          : QStringLiteral("调整大小"));
    // Emitted so listeners can read the geometry or band height the drag left behind.
    emit SelectionChanged();
}

void TDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    TReportObject *o = SelectedObject();
    // Delete goes to the hook whether or not an object is selected.
    if (event->key() == Qt::Key_Delete) {
        if (DeleteSelected)
            DeleteSelected();
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -KeyStep; break;
    case Qt::Key_Right: dx = KeyStep; break;
    case Qt::Key_Up: dy = -KeyStep; break;
    case Qt::Key_Down: dy = KeyStep; break;
    // Keys other than the arrows go to QWidget so they are handled as usual.
    default: QWidget::keyPressEvent(event); return;
    }
    // Arrow keys with no selected object or no Modify hook are consumed and ignored.
    if (!o || !Modify)
        return;
    // The change captures names instead of pointers and looks the object up again when it runs; a
    // band or object that cannot be found makes it do nothing.
    const QString band = selBand_, name = selObject_;
    const bool resize = event->modifiers().testFlag(Qt::ShiftModifier);
    Modify(resize ? QStringLiteral("调整大小") : QStringLiteral("移动"), [this, band, name, dx, dy, resize] {
        TReportBand *b = page_->FindBand(band);
        TReportObject *obj = b ? b->FindObject(name) : nullptr;
        if (!obj)
            return;
        if (resize) {
            obj->Width = std::max(0.0, obj->Width + dx);
            obj->Height = std::max(0.0, obj->Height + dy);
        } else {
            obj->Left = std::max(0.0, obj->Left + dx);
            obj->Top = std::max(0.0, obj->Top + dy);
        }
    });
    // Repaints and notifies listeners after the change has gone through the hook.
    update();
    emit SelectionChanged();
}
