#pragma once

#include "print/engine/ReportBand.h"
#include "print/engine/ReportFont.h"
#include "print/ui/DesignCanvas.h"
#include "print/ui/DesignPageDlg.h"
#include "print/ui/DesignPreviewDlg.h"

#include <QDialog>
#include <QPointer>
#include <QUndoStack>

class QAction;
class QLabel;
class QMenu;
class TDesignPropPanel;
class TRep;

// The template designer: the job's current template on a canvas with a
// property panel. Every change is an undo step. "打开" loads a .fr3 file into
// the current template (the template number stays), "保存" stores it into the
// report table, "另存为" writes a .fr3 file. There is no "new": templates are
// created in the chooser.
class TDesignerFrm : public QDialog {
    Q_OBJECT
public:
    static const QString FileFilter;
    // The clipboard format of copied objects: their elements as in a template file.
    static const QString ObjectsMime;
    // The size the designer asks for; a smaller screen gets less.
    static constexpr QSize PreferredSize{1100, 760};

    enum class Edge { Left, Right, Top, Bottom };

    explicit TDesignerFrm(TRep &rep, QWidget *parent = nullptr);
    // Creates the designer with the stay-on-top windows set back to normal
    // and hands it to Body (ShowDesigner: exec); the windows are on top again
    // when Body ends, also when it throws.
    static void Run(TRep &rep, QWidget *parent, const std::function<void(TDesignerFrm &)> &body);
    ~TDesignerFrm() override;

    TDesignCanvas *Canvas() const { return canvas_; }
    TDesignPropPanel *Props() const { return props_; }
    QUndoStack *UndoStack() { return &undo_; }
    TDesignPreviewDlg *PreviewDialog() const { return preview_; }
    QAction *Action(const QString &caption) const;
    QLabel *StatusLabel() const { return status_; }
    // The context menu of the canvas (its commands enabled for the selection).
    QMenu *ContextMenu();

    // Puts a new object of Tool's kind on the band at Pos (band units) and
    // selects it; a picture is read from PictureFile. Size (when not empty)
    // is the rectangle the user dragged, else the tool's default. Null when
    // nothing was placed.
    TReportObject *PlaceObject(TDesignCanvas::Tool tool, const QString &bandName, QPointF pos,
                               const QString &pictureFile = QString(), QSizeF size = QSizeF());
    // A text bound to a field of a data set or to a variable ("u") at Pos of
    // the band. A field of the data band's own data set also gets its title
    // cell (the field's caption) in the header band above, at the same left
    // and width. Returns the new text.
    TReportObject *InsertFieldAt(const QString &bandName, QPointF pos, const QString &dataSet, const QString &field);
    // Adds a band of Kind where its kind belongs (after the last band of the
    // same or an earlier kind: a group header above the data band, a footer
    // below it) and selects it.
    TReportBand *AddBand(TReportBand::Kind kind);
    // Moves the selected band one place up (-1) or down (1).
    void MoveBand(int step);
    // Deletes the selected objects, or the selected band when no object is.
    void DeleteSelected();

    // Selection commands, each one undo step.
    void AlignSelected(Edge edge); // to the current (last selected) object
    void SameSize(bool width, bool height); // as the current object
    void CopySelected();
    void CutSelected();
    // Pastes the clipboard's objects into the selected band (keeping their
    // places; moved by a grid step when they would cover the originals) and
    // selects them. False when there is nothing to paste or no band.
    bool Paste();
    // Deletes the column of the current object: in every band the cells in
    // its horizontal span go, and what lies right of it moves left by its width.
    void DeleteColumn();

    // The page's paper, orientation and margins.
    TPageLayout PageLayout();
    void SetPageLayout(const TPageLayout &layout);
    // The page setup's change: objects the new page leaves outside are
    // listed in a question that offers to scale the layout to the page (Yes),
    // to keep it as it is (No) or to keep the old page (Cancel, false). One
    // undo step.
    bool ChangePageLayout(const TPageLayout &layout);
    void PageSetup();
    void FitPage(); // zoom so that the page's width fits the view

    // One undo step around Change.
    void Modify(const QString &text, const std::function<void()> &change, const QString &mergeKey = QString());

    // The font a new object takes: that of the band's texts (a generic face
    // named by the template's face), else the template's default font.
    TReportFont DefaultFont(const TReportBand *band);

    // Loads a template file into the current template, keeping its number.
    // False (with a message) when the file is not a template.
    bool OpenFile(const QString &fileName);
    bool SaveAsFile(const QString &fileName);
    void Save();
    void Preview();
    // Closing with changes not yet saved asks whether to save them first
    // (Cancel stays in the designer).
    void reject() override;

    // The frame rectangle for a window of FrameSize opened over Owner (a
    // null Owner: the screen): at most the available area, centred on the
    // owner, moved inside the available area.
    static QRect FitOnScreen(const QRect &owner, const QSize &frameSize, const QRect &available);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOnScreen();
    TReportPage *page();
    void applyXml(const QByteArray &xml);
    void refresh();
    // What the template holds that is kept but not drawn, and what lies
    // outside the page.
    QStringList pageWarnings();
    static void restack(TReportPage *page, const std::vector<TReportBand *> &order);
    void buildToolBar(class QToolBar *bar, QToolBar *toolBar);
    void openClicked();
    void saveAsClicked();
    void placeClicked(TReportBand *band, QRectF rect);
    void updateActions();

    TRep &rep_;
    QUndoStack undo_;
    TDesignCanvas *canvas_;
    TDesignPropPanel *props_;
    class QScrollArea *scroll_;
    QLabel *warnings_; // what the template holds that is kept but not drawn
    QLabel *status_;
    QLabel *zoomLabel_;
    QMenu *menu_ = nullptr;
    QList<QAction *> selectionActions_; // need a selected object
    QList<QAction *> multiActions_; // need two selected objects
    QPointer<TDesignPreviewDlg> preview_;
    QByteArray dragBefore_;
    bool placed_ = false;
};
