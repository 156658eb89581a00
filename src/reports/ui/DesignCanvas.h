#pragma once

#include "reports/engine/ReportPage.h"

#include <QWidget>
#include <functional>

// The page being designed: its bands stacked in the order of their Top, each
// under a caption strip, with their objects. Picks, moves and resizes objects
// with the mouse and the arrow keys (Shift+arrow resizes); a band's bottom
// edge drags its height. The selection is
// kept by names, so it survives the template being reloaded by undo.
class TDesignCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Tool { Select, Memo, Line, Rect, Picture, Barcode };
    static constexpr double KeyStep = 1; // units per arrow key press
    static constexpr int Margin = 20;
    static constexpr int CaptionHeight = 18;
    static constexpr int BandGap = 4;

    explicit TDesignCanvas(QWidget *parent = nullptr);

    void SetPage(TReportPage *page);
    TReportPage *Page() const { return page_; }

    Tool CurrentTool() const { return tool_; }
    void SetTool(Tool tool);

    void Select(const QString &bandName, const QString &objectName = QString());
    TReportBand *SelectedBand() const;
    TReportObject *SelectedObject() const;

    // Where a band's body lies on the canvas.
    QRectF BandRect(const TReportBand *band) const;
    QRectF ObjectRect(const TReportBand *band, const TReportObject *object) const;

    // Hooks of the designer: a change made through Modify is one undo step;
    // BeginDrag/EndDrag wrap a mouse drag; Place puts the current tool's
    // object on Band at Pos (band units).
    std::function<void(const QString &text, const std::function<void()> &change)> Modify;
    std::function<void()> BeginDrag;
    std::function<void(const QString &text)> EndDrag;
    std::function<void(TReportBand *band, QPointF pos)> Place;
    std::function<void()> DeleteSelected;

    QSize sizeHint() const override;

signals:
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    TReportBand *bandAt(QPointF pos) const;
    void paintObject(QPainter &p, const TReportObject *object, const QRectF &r) const;
    QRectF handleRect() const;

    TReportPage *page_ = nullptr;
    Tool tool_ = Tool::Select;
    QString selBand_;
    QString selObject_;
    Drag drag_ = Drag::None;
    QPointF dragStart_;
    QRectF startGeometry_;
    double startBandHeight_ = 0;
};
