#pragma once

#include "print/engine/ReportPage.h"

#include <QSet>
#include <QWidget>
#include <functional>

// The page being designed: its bands stacked in the order of their Top, each
// under a caption strip, with their objects, drawn at the zoom over a grid.
// Picks objects (Shift/Ctrl-click adds or removes one, a rubber band drawn
// on empty space picks all it touches), moves and resizes the selection
// together with the mouse and the arrow keys (a grid step; Ctrl: one unit;
// Shift resizes); a band's bottom edge drags its height. With a placing
// tool the dragged rectangle becomes the new object. Moves and sizes snap to
// the grid while snapping is on. The selection is kept by names, so it
// survives the template being reloaded by undo.
class TDesignCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Tool { Select, Memo, Line, Rect, Picture, Barcode };
    static constexpr double KeyStep = 1; // units per arrow key press with Ctrl
    static constexpr double GridStep = 5; // units
    static constexpr int Margin = 20;
    static constexpr int CaptionHeight = 18;
    static constexpr int BandGap = 4;
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 4;
    // The mime type of a field or variable dragged from the panel's list:
    // "data set\nfield".
    static const QString FieldMime;

    struct TItem {
        QString Band;
        QString Object;
        bool operator==(const TItem &o) const { return Band == o.Band && Object == o.Object; }
    };

    explicit TDesignCanvas(QWidget *parent = nullptr);

    void SetPage(TReportPage *page);
    TReportPage *Page() const { return page_; }

    Tool CurrentTool() const { return tool_; }
    void SetTool(Tool tool);

    // One object (or only the band when ObjectName is empty).
    void Select(const QString &bandName, const QString &objectName = QString());
    // Several objects; the last one is the current object shown in the panel.
    void SelectItems(const QList<TItem> &items);
    // Adds the object, or removes it when already selected.
    void ToggleSelected(const QString &bandName, const QString &objectName);
    TReportBand *SelectedBand() const;
    TReportObject *SelectedObject() const;
    // The selected objects that still exist, in selection order.
    QList<QPair<TReportBand *, TReportObject *>> SelectedObjects() const;
    QList<TReportObject *> SelectedObjectList() const;
    QList<TItem> Selection() const { return sel_; }

    // Where a band's body and an object lie on the canvas (widget pixels).
    QRectF BandRect(const TReportBand *band) const;
    QRectF ObjectRect(const TReportBand *band, const TReportObject *object) const;
    // The band under a canvas point and the point in its units.
    TReportBand *BandAt(QPointF pos) const;
    QPointF ToBand(const TReportBand *band, QPointF pos) const;

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    bool Snap() const { return snap_; }
    void SetSnap(bool on);
    double Snapped(double v) const;

    // Memos whose text did not fit their box in the last preview: drawn with a mark.
    void SetOverflowing(const QSet<QString> &names);
    QSet<QString> Overflowing() const { return overflowing_; }

    // Hooks of the designer: a change made through Modify is one undo step;
    // BeginDrag/EndDrag wrap a mouse drag; Place puts the current tool's
    // object on Band into Rect (band units; an empty size: the tool's
    // default); DropField binds a new text to a dragged field; ContextMenu
    // opens the designer's menu at a global point.
    std::function<void(const QString &text, const std::function<void()> &change)> Modify;
    std::function<void()> BeginDrag;
    std::function<void(const QString &text)> EndDrag;
    std::function<void(TReportBand *band, QRectF rect)> Place;
    std::function<void()> DeleteSelected;
    std::function<void(TReportBand *band, QPointF pos, const QString &dataSet, const QString &field)> DropField;
    std::function<void(const QPoint &globalPos)> ContextMenu;

    QSize sizeHint() const override;

signals:
    void SelectionChanged();
    void ZoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber, Create };
    void paintObject(QPainter &p, const TReportObject *object, const QRectF &r) const;
    QRectF handleRect() const;
    QString objectAt(TReportBand *band, QPointF pos) const;
    bool isSelected(const QString &band, const QString &object) const;
    void relayout();

    TReportPage *page_ = nullptr;
    Tool tool_ = Tool::Select;
    QString selBand_;
    QList<TItem> sel_;
    double zoom_ = 1;
    bool snap_ = true;
    QSet<QString> overflowing_;
    Drag drag_ = Drag::None;
    QPointF dragStart_;
    QPointF dragNow_;
    QString createBand_;
    QList<QRectF> startGeometry_; // of sel_, in order
    double startBandHeight_ = 0;
    bool rubberAdds_ = false;
};
