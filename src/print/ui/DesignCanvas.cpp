/*
 * Draws and edits one report page as bands stacked vertically, each with a caption strip above a
 * body whose objects are scaled by zoom. All geometry comes from BandRect, which maps report units
 * to widget pixels, and feeds ObjectRect, ToBand, the hit tests and painting. The selection is
 * stored as band/object name pairs in sel_ plus a current band in selBand_, with the last pair as
 * the current object. A mouse press chooses a drag mode that move and release events carry out.
 * Edits leave through callbacks (BeginDrag, EndDrag, Place, Modify, DeleteSelected, DropField,
 * ContextMenu), each called only when set.
 */
#include "print/ui/DesignCanvas.h"

#include "print/engine/BarcodeView.h"
#include "print/engine/LineView.h"
#include "print/engine/MemoView.h"
#include "print/engine/PictureView.h"
#include "print/engine/ShapeView.h"
#include "print/ui/DesignNames.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

// dropEvent expects this payload as UTF-8 text of exactly two lines, which it passes to DropField
// as two strings.
const QString TDesignCanvas::FieldMime = QStringLiteral("application/x-xiangbo-report-field");

TDesignCanvas::TDesignCanvas(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets arrow and Delete keys reach keyPressEvent after a click.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking off, mouseMoveEvent sees only moves made with a button held, which means only
    // drags.
    setMouseTracking(false);
    setAutoFillBackground(true);
    // The dark role shows as the surround of the white paper that paintEvent fills.
    setBackgroundRole(QPalette::Dark);
    setAcceptDrops(true);
}

void TDesignCanvas::relayout()
{
    // updateGeometry tells the enclosing layout the hint changed, and resize applies the new size
    // at once after a zoom or band-height change.
    updateGeometry();
    resize(sizeHint());
    update();
}

void TDesignCanvas::SetPage(TReportPage *page)
{
    page_ = page;
    // Selection survives a page swap only where names still resolve. A missing current band clears
    // selBand_, and each pair whose band or object is gone is dropped; a null page drops
    // everything.
    if (!SelectedBand())
        selBand_.clear();
    QList<TItem> kept;
    for (const TItem &i : sel_) {
        TReportBand *b = page_ ? page_->FindBand(i.Band) : nullptr;
        if (b && b->FindObject(i.Object))
            kept.append(i);
    }
    sel_ = kept;
    relayout();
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
    sel_.clear();
    // An empty object name selects the band only, and an empty band name also clears the current
    // band.
    if (!objectName.isEmpty())
        sel_.append({bandName, objectName});
    update();
    emit SelectionChanged();
}

void TDesignCanvas::SelectItems(const QList<TItem> &items)
{
    // The last item becomes the current object and its band the current band; an empty list clears
    // the objects but keeps selBand_.
    sel_ = items;
    if (!items.isEmpty())
        selBand_ = items.last().Band;
    update();
    emit SelectionChanged();
}

void TDesignCanvas::ToggleSelected(const QString &bandName, const QString &objectName)
{
    const TItem item{bandName, objectName};
    // Removing the last selected pair leaves selBand_ unchanged.
    if (sel_.contains(item)) {
        sel_.removeAll(item);
        if (!sel_.isEmpty())
            selBand_ = sel_.last().Band;
    } else {
        sel_.append(item);
        selBand_ = bandName;
    }
    update();
    emit SelectionChanged();
}

bool TDesignCanvas::isSelected(const QString &band, const QString &object) const
{
    return sel_.contains(TItem{band, object});
}

TReportBand *TDesignCanvas::SelectedBand() const
{
    return page_ && !selBand_.isEmpty() ? page_->FindBand(selBand_) : nullptr;
}

TReportObject *TDesignCanvas::SelectedObject() const
{
    if (!page_ || sel_.isEmpty())
        return nullptr;
    // The current object is sel_.last(); if its names no longer resolve, the result is null.
    TReportBand *band = page_->FindBand(sel_.last().Band);
    return band ? band->FindObject(sel_.last().Object) : nullptr;
}

QList<QPair<TReportBand *, TReportObject *>> TDesignCanvas::SelectedObjects() const
{
    QList<QPair<TReportBand *, TReportObject *>> out;
    if (!page_)
        return out;
    // Pairs that no longer resolve are skipped, so the result can be shorter than sel_;
    // mouseMoveEvent compares this size with startGeometry_.
    for (const TItem &i : sel_)
        if (TReportBand *b = page_->FindBand(i.Band))
            if (TReportObject *o = b->FindObject(i.Object))
                out.append({b, o});
    return out;
}

QList<TReportObject *> TDesignCanvas::SelectedObjectList() const
{
    QList<TReportObject *> out;
    for (const auto &so : SelectedObjects())
        out.append(so.second);
    return out;
}

void TDesignCanvas::SetZoom(double zoom)
{
    // A change smaller than 1e-9 after clamping counts as none, so no relayout or ZoomChanged
    // follows.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (std::abs(zoom - zoom_) < 1e-9)
        return;
    zoom_ = zoom;
    relayout();
    emit ZoomChanged(zoom_);
}

void TDesignCanvas::SetSnap(bool on)
{
    snap_ = on;
    update();
}

double TDesignCanvas::Snapped(double v) const
{
    // With snapping on, a value of 2.6 grid steps becomes 3 steps; with it off, 12.4 becomes 12.
    return snap_ ? std::round(v / GridStep) * GridStep : std::round(v);
}

void TDesignCanvas::SetOverflowing(const QSet<QString> &names)
{
    overflowing_ = names;
    update();
}

QRectF TDesignCanvas::BandRect(const TReportBand *band) const
{
    if (!page_)
        return {};
    const QRectF content = page_->ContentRect();
    // Bands follow in sorted order. Each adds CaptionHeight above its body, then its scaled height
    // plus BandGap below. The second body therefore starts at Margin + 2·CaptionHeight + h1·zoom +
    // BandGap. Margin, caption and gap stay unscaled, and a band that is not on the page gets an
    // empty rect.
    double y = Margin;
    for (TReportBand *b : page_->SortedBands()) {
        y += CaptionHeight;
        if (b == band)
            return {Margin + content.left() * zoom_, y, content.width() * zoom_, b->Height * zoom_};
        y += b->Height * zoom_ + BandGap;
    }
    return {};
}

QRectF TDesignCanvas::ObjectRect(const TReportBand *band, const TReportObject *object) const
{
    const QRectF r = object->Rect();
    // Object rects are band-relative in report units; they are scaled and then shifted to the band
    // body's top-left.
    return QRectF(r.topLeft() * zoom_, r.size() * zoom_).translated(BandRect(band).topLeft());
}

QPointF TDesignCanvas::ToBand(const TReportBand *band, QPointF pos) const
{
    // Inverts ObjectRect's mapping, turning widget pixels into band-relative units.
    return (pos - BandRect(band).topLeft()) / zoom_;
}

QSize TDesignCanvas::sizeHint() const
{
    if (!page_)
        return {400, 300};
    double h = Margin;
    // Mirrors BandRect's walk, so the hint always covers the last band plus its gap.
    for (TReportBand *b : page_->SortedBands())
        h += CaptionHeight + b->Height * zoom_ + BandGap;
    // Objects beyond the page's right edge widen the canvas so they can be reached.
    double width = page_->PaperSizeUnits().width();
    const double left = page_->ContentRect().left();
    for (TReportBand *b : page_->SortedBands())
        for (const auto &o : b->Objects)
            width = std::max(width, left + o->Rect().normalized().right() + TDesignCanvas::GridStep);
    // Only the paper width scales; the margins on both sides stay fixed pixels.
    return QSize(int(width * zoom_) + 2 * Margin, int(h) + 2 * Margin);
}

TReportBand *TDesignCanvas::BandAt(QPointF pos) const
{
    if (!page_)
        return nullptr;
    for (TReportBand *b : page_->SortedBands()) {
        const QRectF body = BandRect(b);
        // The hit area extends up over the caption, so clicking a caption hits its band.
        if (body.adjusted(0, -CaptionHeight, 0, 0).contains(pos))
            return b;
    }
    // An object beyond the page's right edge stays within reach.
    for (TReportBand *b : page_->SortedBands())
        if (!objectAt(b, pos).isEmpty())
            return b;
    return nullptr;
}

QString TDesignCanvas::objectAt(TReportBand *band, QPointF pos) const
{
    // Walks back to front so the last-drawn, topmost object wins; 3 pixels of slack make thin
    // lines and zero-size objects clickable.
    if (band)
        for (auto it = band->Objects.rbegin(); it != band->Objects.rend(); ++it)
            if (ObjectRect(band, it->get()).adjusted(-3, -3, 3, 3).contains(pos))
                return (*it)->Name;
    return {};
}

QRectF TDesignCanvas::handleRect() const
{
    TReportObject *o = SelectedObject();
    if (!o)
        return {};
    const QRectF r = ObjectRect(page_->FindBand(sel_.last().Band), o);
    // An 8-pixel square centred on the current object's bottom-right corner.
    return {r.right() - 4, r.bottom() - 4, 8, 8};
}

// The painter is already translated and scaled in paintEvent, so r is in band units; types matched
// by no branch draw nothing.
void TDesignCanvas::paintObject(QPainter &p, const TReportObject *object, const QRectF &r) const
{
    if (auto *memo = dynamic_cast<const TMemoView *>(object)) {
        if (memo->Fill.isValid())
            p.fillRect(r, memo->Fill);
        // The dotted outline shows a memo's bounds even without frame lines; width 0 is a cosmetic
        // one-pixel pen at any zoom.
        p.setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
        p.drawRect(r);
        p.setPen(QPen(memo->Frame.Color, memo->Frame.Width));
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
        // Any value other than Right or Center aligns left, and vertically anything but Bottom or
        // Center aligns to the top.
        Qt::Alignment a = memo->HAlignment == TMemoView::HAlign::Right    ? Qt::AlignRight
                          : memo->HAlignment == TMemoView::HAlign::Center ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
        a |= memo->VAlignment == TMemoView::VAlign::Bottom   ? Qt::AlignBottom
             : memo->VAlignment == TMemoView::VAlign::Center ? Qt::AlignVCenter
                                                             : Qt::AlignTop;
        // save and restore scope the clip, so text is cut at the memo's edge without clipping
        // later objects.
        p.save();
        p.setClipRect(r);
        p.drawText(r.adjusted(memo->GapX, memo->GapY, -memo->GapX, -memo->GapY),
                   int(a) | (memo->WordWrap && !memo->AutoWidth ? Qt::TextWordWrap : 0), memo->Text);
        p.restore();
        if (overflowing_.contains(memo->Name)) {
            // The text did not fit in the last preview: a red corner with "!".
            const double s = std::min(12.0, std::max(6.0, r.height()));
            QPolygonF mark({r.topRight(), r.topRight() + QPointF(-s, 0), r.topRight() + QPointF(0, s)});
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 0, 0));
            p.drawPolygon(mark);
            p.setBrush(Qt::NoBrush);
        }
    } else if (auto *line = dynamic_cast<const TLineView *>(object)) {
        p.setPen(QPen(line->Frame.Color, line->Frame.Width));
        // A line is drawn as its rect's diagonal from top-left to bottom-right.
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
        // Resetting the brush keeps later objects in this band from being filled.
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
        // A fixed pattern of bars 4 units apart, 1–3 wide by int(x) % 3 + 1 and 70% of the height,
        // independent of the text.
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
    const QSizeF paper = page_->PaperSizeUnits() * zoom_;
    // The paper spans the page width and the full canvas height inside the margins.
    p.fillRect(QRectF(Margin, Margin, paper.width(), height() - 2 * Margin), Qt::white);
    for (TReportBand *b : page_->SortedBands()) {
        const QRectF body = BandRect(b);
        const QRectF caption(body.left(), body.top() - CaptionHeight, body.width(), CaptionHeight);
        const bool selected = b->Name == selBand_;
        p.fillRect(caption, selected ? QColor(200, 215, 240) : QColor(230, 230, 230));
        p.setPen(Qt::black);
        p.setFont(font());
        QString text = BandKindCaption(b->BandKind) + QStringLiteral(": ") + b->Name;
        if (b->BandKind == TReportBand::Kind::MasterData && !b->DataSetName.isEmpty())
            text += QStringLiteral(" (") + b->DataSetName + QStringLiteral(")");
        p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        // Dots are skipped when a scaled step is under 4 pixels, where they would crowd together.
        if (snap_ && GridStep * zoom_ >= 4) {
            // Grid dots every other step, so the band stays readable.
            p.setPen(QPen(QColor(190, 190, 190), 1));
            const double step = 2 * GridStep * zoom_;
            for (double y = body.top() + step; y < body.bottom(); y += step)
                for (double x = body.left() + step; x < body.right(); x += step)
                    p.drawPoint(QPointF(x, y));
        }
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.drawRect(body);
        p.save();
        // Right of the page too: what lies beyond its edge shows on the grey.
        p.setClipRect(body.adjusted(-1, -1, width() - body.right(), 1));
        // After translate and scale, paintObject works in band units.
        p.translate(body.topLeft());
        p.scale(zoom_, zoom_);
        for (const auto &o : b->Objects)
            paintObject(p, o.get(), o->Rect());
        p.restore();
    }
    // Outlines are drawn after every band, so they sit above all objects; the current object is
    // blue and the others green.
    for (const auto &[band, o] : SelectedObjects()) {
        const bool current = o == SelectedObject();
        p.setPen(QPen(current ? QColor(0, 90, 200) : QColor(0, 150, 90), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ObjectRect(band, o).adjusted(-1, -1, 1, 1));
    }
    if (SelectedObject())
        p.fillRect(handleRect(), QColor(0, 90, 200));
    // The rubber or creation rectangle is in widget pixels, the same space as dragStart_ and
    // dragNow_.
    if (drag_ == Drag::Rubber || drag_ == Drag::Create) {
        p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p.setBrush(QColor(0, 90, 200, 30));
        p.drawRect(QRectF(dragStart_, dragNow_).normalized());
    }
}

void TDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPointF pos = event->position();
    TReportBand *band = BandAt(pos);
    // An object that is already selected keeps the multi-selection, and an unselected one becomes
    // the only selection; contextMenuEvent then shows the menu.
    if (event->button() == Qt::RightButton) {
        // The menu acts on the object under the pointer, added to nothing else.
        const QString name = objectAt(band, pos);
        if (band && !name.isEmpty() && !isSelected(band->Name, name))
            Select(band->Name, name);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    dragStart_ = dragNow_ = pos;
    // An insertion tool starts Create over a band; a press outside every band returns to the
    // Select tool.
    if (tool_ != Tool::Select) {
        if (band) {
            createBand_ = band->Name;
            drag_ = Drag::Create;
        } else {
            SetTool(Tool::Select);
        }
        return;
    }
    const auto nearBottom = [this](TReportBand *b, QPointF at) {
        // A press counts as near when it is within 3 pixels of a band's bottom edge.
        return b && std::abs(at.y() - BandRect(b).bottom()) <= 3;
    };
    TReportBand *above = nullptr; // the band whose bottom edge is under the pointer
    if (page_)
        for (TReportBand *b : page_->SortedBands())
            if (nearBottom(b, pos) && BandRect(b).left() <= pos.x() && pos.x() <= BandRect(b).right())
                above = b;
    // Either Shift or Ctrl means adding to the selection.
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // The resize handle takes precedence over the band edge and objects, but only for a press
    // without modifiers.
    if (SelectedObject() && handleRect().contains(pos) && !adding) {
        drag_ = Drag::Resize;
    } else if (above && !adding) {
        Select(above->Name);
        drag_ = Drag::BandHeight;
        startBandHeight_ = above->Height;
        if (BeginDrag)
            BeginDrag();
        // The early return skips the geometry snapshot, which band-height drags do not use.
        return;
    } else {
        const QString objectName = objectAt(band, pos);
        if (objectName.isEmpty()) {
            // Empty space: a rubber band, which picks what it touches on release.
            if (!adding)
                Select(band ? band->Name : QString());
            rubberAdds_ = adding;
            drag_ = Drag::Rubber;
            return;
        }
        if (adding) {
            // band is non-null here, because objectAt returns a name only for a non-null band.
            ToggleSelected(band->Name, objectName);
            drag_ = Drag::None;
            return;
        }
        if (isSelected(band->Name, objectName)) {
            // Grabbing one of several selected objects moves them all; it becomes the current one.
            QList<TItem> items = sel_;
            items.removeAll(TItem{band->Name, objectName});
            items.append({band->Name, objectName});
            SelectItems(items);
        } else {
            Select(band->Name, objectName);
        }
        drag_ = Drag::Move;
    }
    // Snapshots follow SelectedObjects' order; mouseMoveEvent pairs them by index, and the last
    // one is the lead.
    startGeometry_.clear();
    for (const auto &so : SelectedObjects())
        startGeometry_.append(so.second->Rect());
    if (BeginDrag)
        BeginDrag();
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    dragNow_ = event->position();
    if (drag_ == Drag::Rubber || drag_ == Drag::Create) {
        update();
        return;
    }
    if (drag_ == Drag::BandHeight) {
        if (TReportBand *b = SelectedBand()) {
            // Height comes from the starting height, snapped and not below 0; at zoom 2, dragging
            // 40 pixels down adds 20 units.
            b->Height = std::max(0.0, Snapped(startBandHeight_ + (dragNow_.y() - dragStart_.y()) / zoom_));
            relayout();
        }
        return;
    }
    const auto objects = SelectedObjects();
    // If the selection no longer matches the snapshot one for one, nothing changes.
    if (drag_ == Drag::None || objects.isEmpty() || objects.size() != startGeometry_.size())
        return;
    const QPointF d = (dragNow_ - dragStart_) / zoom_;
    // The current object snaps to the grid; the others keep their distance to it.
    const QRectF lead = startGeometry_.last();
    if (drag_ == Drag::Move) {
        // Only the lead snaps; dx is its actual shift, which is applied to all. Example with
        // snapping off: lead left 10 and d.x 7.3 give 17, so dx is 7 and an object at left 3 moves
        // to 10.
        const double dx = std::max(Snapped(lead.left() + d.x()), 0.0) - lead.left();
        const double dy = std::max(Snapped(lead.top() + d.y()), 0.0) - lead.top();
        for (int i = 0; i < objects.size(); ++i) {
            objects[i].second->Left = std::max(0.0, startGeometry_[i].left() + dx);
            objects[i].second->Top = std::max(0.0, startGeometry_[i].top() + dy);
        }
    } else {
        // The lead's right and bottom edges snap, its size stays at least 0, and the same dw and
        // dh apply to every object.
        const double dw = std::max(Snapped(lead.right() + d.x()) - lead.left(), 0.0) - lead.width();
        const double dh = std::max(Snapped(lead.bottom() + d.y()) - lead.top(), 0.0) - lead.height();
        for (int i = 0; i < objects.size(); ++i) {
            objects[i].second->Width = std::max(0.0, startGeometry_[i].width() + dw);
            objects[i].second->Height = std::max(0.0, startGeometry_[i].height() + dh);
        }
    }
    update();
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that set no drag, such as a toggle click or right press, ends here.
    if (drag_ == Drag::None)
        return;
    const Drag was = drag_;
    drag_ = Drag::None;
    dragNow_ = event->position();
    if (was == Drag::Rubber) {
        const QRectF area = QRectF(dragStart_, dragNow_).normalized();
        QList<TItem> items = rubberAdds_ ? sel_ : QList<TItem>();
        // A rubber band with width plus height of 2 pixels or less counts as a click and picks
        // nothing; touching objects count and are never listed twice.
        if (page_ && area.width() + area.height() > 2)
            for (TReportBand *b : page_->SortedBands())
                for (const auto &o : b->Objects)
                    if (ObjectRect(b, o.get()).adjusted(-0.5, -0.5, 0.5, 0.5).intersects(area)
                        && !items.contains(TItem{b->Name, o->Name}))
                        items.append({b->Name, o->Name});
        // An empty result leaves the selection as the press set it.
        if (!items.isEmpty())
            SelectItems(items);
        update();
        return;
    }
    if (was == Drag::Create) {
        TReportBand *band = page_ ? page_->FindBand(createBand_) : nullptr;
        update();
        if (!band || !Place) {
            SetTool(Tool::Select);
            return;
        }
        const QPointF a = ToBand(band, dragStart_), b = ToBand(band, dragNow_);
        // The corners are ordered and snapped, and a rect above or left of the band is shifted to
        // 0 while keeping its size.
        QRectF r(QPointF(Snapped(std::min(a.x(), b.x())), Snapped(std::min(a.y(), b.y()))),
                 QPointF(Snapped(std::max(a.x(), b.x())), Snapped(std::max(a.y(), b.y()))));
        if (r.left() < 0)
            r.moveLeft(0);
        if (r.top() < 0)
            r.moveTop(0);
        // A click (or a drag shorter than a few pixels) places the tool's default size.
        const QPointF moved = dragNow_ - dragStart_;
        if (std::abs(moved.x()) < 4 && std::abs(moved.y()) < 4)
            r.setSize(QSizeF());
        Place(band, r);
        SetTool(Tool::Select);
        return;
    }
    // EndDrag receives a label naming a move, a band-height change or a resize.
    if (EndDrag)
        EndDrag(was == Drag::Move         ? QStringLiteral("移动")
                : was == Drag::BandHeight ? QStringLiteral("栏高度")
                                          : QStringLiteral("调整大小"));
    emit SelectionChanged();
}

void TDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        if (DeleteSelected)
            DeleteSelected();
        return;
    }
    // A grid step (one unit while snapping is off); Ctrl: one unit, for fine placing.
    const double step = event->modifiers().testFlag(Qt::ControlModifier) || !snap_ ? KeyStep : GridStep;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    // Other keys go to the base class.
    default: QWidget::keyPressEvent(event); return;
    }
    if (sel_.isEmpty() || !Modify)
        return;
    const QList<TItem> items = sel_;
    const bool resize = event->modifiers().testFlag(Qt::ShiftModifier);
    // Shift turns arrows into resizing. The closure captures a copy of the names and resolves them
    // when it runs, so objects gone by then are skipped.
    Modify(resize ? QStringLiteral("调整大小") : QStringLiteral("移动"), [this, items, dx, dy, resize] {
        for (const TItem &i : items) {
            TReportBand *b = page_->FindBand(i.Band);
            TReportObject *obj = b ? b->FindObject(i.Object) : nullptr;
            if (!obj)
                continue;
            if (resize) {
                obj->Width = std::max(0.0, obj->Width + dx);
                obj->Height = std::max(0.0, obj->Height + dy);
            } else {
                obj->Left = std::max(0.0, obj->Left + dx);
                obj->Top = std::max(0.0, obj->Top + dy);
            }
        }
    });
    update();
    emit SelectionChanged();
}

void TDesignCanvas::wheelEvent(QWheelEvent *event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // One notch is 120 units, so smaller partial deltas round to 0 and do not zoom; two notches
    // multiply zoom by 1.5625.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        SetZoom(zoom_ * std::pow(1.25, notches));
    event->accept();
}

void TDesignCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    if (ContextMenu)
        ContextMenu(event->globalPos());
}

void TDesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(FieldMime))
        event->acceptProposedAction();
}

void TDesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    // Accepting only over a band shows the user where a drop is possible.
    if (event->mimeData()->hasFormat(FieldMime) && BandAt(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDesignCanvas::dropEvent(QDropEvent *event)
{
    TReportBand *band = BandAt(event->position());
    // The payload splits at '\n', and exactly two parts are required.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(FieldMime)).split(QLatin1Char('\n'));
    if (!band || parts.size() != 2 || !DropField)
        return;
    event->acceptProposedAction();
    const QPointF at = ToBand(band, event->position());
    // The drop point is snapped and clamped to the band's top-left corner.
    DropField(band, QPointF(std::max(0.0, Snapped(at.x())), std::max(0.0, Snapped(at.y()))), parts[0], parts[1]);
}
